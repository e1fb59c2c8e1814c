#include "tabulon/vcard/VCardValue.h"

#include "core/Charset.h"
#include "core/TextEncoding.h"

namespace kelvra {

namespace vcard {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isSingleByteWesternSet(std::string_view charset)
{
    for (std::string_view name : { "WINDOWS-1252", "CP1252", "ISO-8859-1", "ISO_8859-1", "LATIN1", "ISO-LATIN-1" }) {
        if (charset == name)
            return true;
    }
    return false;
}

} // namespace

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string decodeQuotedPrintable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 1 == text.size())
            break; // a soft break at the very end
        int hi = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        int lo = hi >= 0 ? hexValue(text[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string toUtf8(std::string_view bytes, std::string_view charset)
{
    // Latin-1 and Windows-1252 agree on every printable character; where Latin-1 has a C1
    // control, writers that say Latin-1 mean Windows-1252.
    if (isSingleByteWesternSet(charset))
        return encoding::cp1252ToUtf8(bytes);
    // Any other set iconv knows (SHIFT_JIS, GB2312, KOI8-R ...), before any escape is read: a
    // trail byte 0x5C of a two-byte character is part of the character, never a backslash.
    std::string out;
    if (!charset.empty() && charset != "UTF-8" && charset != "US-ASCII" && charset != "ASCII"
        && charset::toUtf8(bytes, charset, out))
        return out;
    return encoding::legacyToUtf8(bytes);
}

std::string unescapeText(std::string_view text, bool legacyEscapes)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        char next = text[i + 1];
        if (legacyEscapes) {
            if (next == ';') {
                out += ';';
                ++i;
            } else {
                out += c;
            }
            continue;
        }
        switch (next) {
        case 'n':
        case 'N': out += '\n'; break;
        case '\\':
        case ',':
        case ';':
        case ':': out += next; break;
        default: out += c; continue; // not an escape: the backslash is text
        }
        ++i;
    }
    return out;
}

std::vector<std::string> splitComponents(std::string_view text, bool legacyEscapes)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i; // whatever follows belongs to this component
            continue;
        }
        if (text[i] == ';') {
            parts.push_back(unescapeText(text.substr(start, i - start), legacyEscapes));
            start = i + 1;
        }
    }
    parts.push_back(unescapeText(text.substr(start), legacyEscapes));
    return parts;
}

} // namespace vcard

} // namespace kelvra
