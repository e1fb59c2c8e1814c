/*
 * Cuts text to a byte limit, copies it with a closing NUL, and measures text in bounded buffers.
 */
#include "core/TextCopy.h"

#include "core/Utf8.h"

#include <cstring>

namespace kelvra {

size_t utf8FitLength(std::string_view text, size_t maxBytes)
{
    return utf8::cutLength(text, maxBytes);
}

size_t copyTextToBuffer(char* out, size_t capacity, std::string_view text)
{
    if (!out || capacity == 0)
        return 0;
    size_t n = utf8FitLength(text, capacity - 1);
    // Source and buffer may overlap, hence memmove; an empty view's data may be null.
    if (n > 0)
        std::memmove(out, text.data(), n);
    out[n] = '\0';
    return n;
}

size_t boundedLength(const char* text, size_t capacity)
{
    if (!text)
        return 0;
    const void* nul = std::memchr(text, '\0', capacity);
    // A full buffer without a NUL counts whole.
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : capacity;
}

} // namespace kelvra
