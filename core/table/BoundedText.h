#pragma once
// Zero-filled copies into the engine's fixed text members: the bytes after the text are part of
// stored records and descriptors, and are written as zero so a table always saves the same way.

#include "core/TextCopy.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kelvra {

// Fills dest[0..destSize) with zeros and copies at most destSize - 1 bytes of the NUL-terminated
// text (none for null), cut at a character boundary; dest is always terminated.
inline void copyBoundedText(char* dest, size_t destSize, const char* text)
{
    if (destSize == 0)
        return;
    std::memset(dest, 0, destSize);
    if (text)
        copyTextToBuffer(dest, destSize, std::string_view(text, strnlen(text, destSize)));
}

} // namespace kelvra
