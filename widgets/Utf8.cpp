/*
 * Walks UTF-8 by the lead byte, which tells how many continuation bytes must follow. decode checks
 * the whole sequence before moving past it, while the two length functions only look for character
 * boundaries near the cut.
 */
#include "widgets/Utf8.h"

namespace utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}

// The index must be below text.size(), as the first byte is read unchecked.
uint32_t decode(std::string_view text, size_t& i)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    uint32_t cp;
    uint32_t minimum;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last byte needed is at i + extra: a three-byte lead at index 4 of a 6-byte text needs
    // index 6 and is refused.
    if (i + extra >= n) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (!isContinuation(s[i + k])) {
            // Steps over the lead byte only, so the byte that broke the sequence is decoded on its
            // own next.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Rejects longer encodings than needed (C0 80 gives 0, below 0x80), surrogates and values past
    // the Unicode range.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

size_t cutLength(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // text[n] is the first byte left out; if it continues a character, the cut splits one. Cutting
    // the two-byte C3 A9 to 1 byte therefore gives 0.
    size_t n = maxBytes;
    // Back off over continuation bytes to the start of the character that would be split.
    while (n > 0 && isContinuation(static_cast<unsigned char>(text[n])))
        --n;
    return n;
}

size_t completeLength(std::string_view text)
{
    const size_t n = text.size();
    size_t lead = n;
    // Find the start of the last character (at most three continuation bytes back).
    for (size_t back = 1; back <= 4 && back <= n; ++back) {
        const unsigned char c = static_cast<unsigned char>(text[n - back]);
        if (!isContinuation(c)) {
            lead = n - back;
            break;
        }
    }
    // Reached for an empty text and for one without a lead byte in its last four bytes; both keep
    // their full length.
    if (lead == n)
        return n;
    const unsigned char c = static_cast<unsigned char>(text[lead]);
    size_t need = 1;
    if ((c & 0xE0) == 0xC0)
        need = 2;
    else if ((c & 0xF0) == 0xE0)
        need = 3;
    else if ((c & 0xF8) == 0xF0)
        need = 4;
    // E2 82 at the end needs 3 bytes but has 2, so the cut goes before E2.
    return n - lead < need ? lead : n;
}

} // namespace utf8
