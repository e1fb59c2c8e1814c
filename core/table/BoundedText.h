#pragma once
// Bounded copies of the engine's fixed text members. Byte limits stay byte limits, and a cut
// never splits a UTF-8 character.

#include <cstddef>
#include <cstring>

// The longest prefix of text[0..len) of at most max bytes that ends on a character boundary.
inline size_t utf8CutLength(const char* text, size_t len, size_t max)
{
    if (len <= max)
        return len;
    size_t cut = max;
    // Step back over continuation bytes (10xxxxxx) so the byte at `cut` starts a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Fills dest[0..destSize) with zeros and copies at most destSize - 1 bytes of the NUL-terminated
// text (none for null), cut at a character boundary; dest is always terminated.
inline void copyBoundedText(char* dest, size_t destSize, const char* text)
{
    std::memset(dest, 0, destSize);
    if (!text || destSize == 0)
        return;
    size_t len = strnlen(text, destSize);
    std::memcpy(dest, text, utf8CutLength(text, len, destSize - 1));
}

// The length of a text member that may lack its terminator.
inline size_t boundedLength(const char* member, size_t size)
{
    return strnlen(member, size);
}
