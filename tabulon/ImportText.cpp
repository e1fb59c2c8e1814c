/*
 * Blanks control characters in UTF-8 text, in one pass shared by both functions, which differ only
 * in keepLineBreaks.
 */
#include "tabulon/ImportText.h"

namespace kelvra {

namespace {

// "a", CR, LF, "b" becomes "a", LF, "b" with line breaks kept, otherwise "a", two blanks, "b". The
// result is never longer than the input.
std::string cleaned(std::string_view text, bool keepLineBreaks)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, or bytes from 0x80 up could compare as below 0x20 and be blanked.
        const auto c = static_cast<unsigned char>(text[i]);
        if (keepLineBreaks && (c == '\n' || c == '\r')) {
            out += '\n';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' '; // U+0080..U+009F
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace

std::string oneLineText(std::string_view text)
{
    return cleaned(text, false);
}

std::string multiLineText(std::string_view text)
{
    return cleaned(text, true);
}

} // namespace kelvra
