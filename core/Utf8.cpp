/*
 * Decodes, encodes and steps through UTF-8 text. Decoding, stepping and validation rest on one
 * strict decoder, decodeAt, so they agree on where a character ends and on what is invalid.
 * Counting, indexing and cutting are built on next, and an invalid byte moves them on by exactly
 * one, which lets each loop reach the end of a damaged text. encode goes the other way and
 * replaces what UTF-8 cannot carry.
 */
#include "core/Utf8.h"

namespace kelvra {

namespace utf8 {

namespace {

// Continuation bytes have the bit form 10xxxxxx, 0x80 to 0xBF.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes at pos; answers the byte count consumed (0 at the end) and the code point, with
// invalid input reported as one byte of kReplacement.
size_t decodeAt(std::string_view text, size_t pos, char32_t& cp)
{
    if (pos >= text.size()) {
        cp = 0;
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms. Like stray
    // continuation bytes and leads above 0xF4, they end in the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        value = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        value = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        value = b0 & 0x07;
        minimum = 0x10000;
    } else {
        cp = kReplacement;
        return 1;
    }
    if (pos + len > text.size()) {
        cp = kReplacement;
        return 1;
    }
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(b)) {
            cp = kReplacement;
            return 1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // The lead byte alone does not rule out everything: E0 80 80 gives 0, below the minimum 0x800,
    // ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        cp = kReplacement;
        return 1;
    }
    cp = value;
    return len;
}

} // namespace

char32_t decode(std::string_view text, size_t& pos)
{
    char32_t cp = 0;
    pos += decodeAt(text, pos, cp);
    return cp;
}

void encode(char32_t cp, std::string& out)
{
    // Replaced before the length is chosen, so a refused value takes the three-byte branch as
    // U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte takes the high bits and each later byte six more: 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encode(char32_t cp)
{
    std::string out;
    encode(cp, out);
    return out;
}

// Looks at the lead byte only; the bytes after it may still be missing or wrong.
size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

size_t next(std::string_view text, size_t pos)
{
    if (pos >= text.size())
        return text.size();
    char32_t cp = 0;
    return pos + decodeAt(text, pos, cp);
}

// Walks back over continuation bytes to the nearest other byte and accepts it only if its
// character ends exactly at pos. After E2 82 AC it skips two bytes and answers the place of E2. A
// pos past the end is first pulled back to size().
size_t prev(std::string_view text, size_t pos)
{
    if (pos == 0)
        return 0;
    if (pos > text.size())
        pos = text.size();
    // A character is at most four bytes: try the starts that could end exactly at pos.
    for (size_t back = 1; back <= 4 && back <= pos; ++back) {
        const size_t start = pos - back;
        if (isContinuation(static_cast<unsigned char>(text[start])))
            continue;
        char32_t cp = 0;
        if (start + decodeAt(text, start, cp) == pos)
            return start;
        // The character found ends before pos, so the byte just before pos is a stray one and
        // counts alone. In "a" followed by 0x80, 'a' ends at 1, not 2, and the answer is 1.
        break;
    }
    return pos - 1;
}

bool isValid(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const size_t len = decodeAt(text, pos, cp);
        // A genuine U+FFFD in the text takes three bytes, so only a length of 1 marks an invalid
        // byte.
        if (cp == kReplacement && len == 1)
            return false;
        pos += len;
    }
    return true;
}

size_t length(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos = next(text, pos))
        ++count;
    return count;
}

size_t offsetOf(std::string_view text, size_t index)
{
    size_t pos = 0;
    while (index > 0 && pos < text.size()) {
        pos = next(text, pos);
        --index;
    }
    return pos;
}

// Text that already fits is kept whole. Otherwise whole characters are added while they fit: for
// "a" followed by E2 82 AC and a limit of 3, the ends are 1 and 4, so the answer is 1.
size_t cutLength(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t after = next(text, pos);
        if (after > maxBytes)
            break;
        pos = after;
    }
    return pos;
}

std::string cut(std::string_view text, size_t maxBytes)
{
    return std::string(text.substr(0, cutLength(text, maxBytes)));
}

std::u32string toCodePoints(std::string_view text)
{
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
        out += decode(text, pos);
    return out;
}

std::string fromCodePoints(std::u32string_view cps)
{
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps)
        encode(cp, out);
    return out;
}

size_t completeLength(std::string_view text)
{
    const size_t n = text.size();
    size_t lead = n;
    // The last character starts at most three continuation bytes back.
    for (size_t back = 1; back <= 4 && back <= n; ++back) {
        if ((static_cast<unsigned char>(text[n - back]) & 0xC0) != 0x80) {
            lead = n - back;
            break;
        }
    }
    // Empty text, or four continuation bytes in a row at the end, shows no lead byte to judge by;
    // the length is then left as it is.
    if (lead == n)
        return n;
    // "a" followed by E2 82 has its lead at 1 with two of three bytes present, so 1 is the answer.
    return n - lead < sequenceLength(static_cast<unsigned char>(text[lead])) ? lead : n;
}

bool isPrintable(char32_t cp)
{
    // Tested before the control range, which would refuse it; a tab is refused there.
    if (cp == '\n')
        return true;
    if (cp < 32 || (cp >= 127 && cp < 160))
        return false;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return false;
    return cp <= 0x10FFFF;
}

} // namespace utf8

} // namespace kelvra
