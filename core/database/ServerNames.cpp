/*
 * Percent-encodes a user name byte by byte into a folder name, and parses an inbox file name back
 * into its number. Neither function keeps any state.
 */
#include "core/database/ServerNames.h"

#include <cstdio>

namespace kelvra {

std::string serverFolderName(const std::string& userName)
{
    std::string out;
    for (size_t i = 0; i < userName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(userName[i]);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-';
        const bool inner = (c == '.' || c == ' ') && i > 0 && i + 1 < userName.size();
        if (plain || inner) {
            out += char(c);
        } else {
            // '%' is itself encoded, so "a%" gives "a%25" and cannot collide with another name.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

int32_t inboxFileNumber(const std::string& name)
{
    const size_t digits = name.size() >= 3 ? name.size() - 3 : 0;
    // Nine digits at most keep n within int32_t: 999999999 still fits.
    if (digits < 1 || digits > 9 || name.compare(digits, 3, ".tb") != 0)
        return -1;
    int32_t n = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

} // namespace kelvra
