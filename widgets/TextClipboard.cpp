/*
 * Holds one block of bytes with a format number; set replaces it, and append builds the joined
 * bytes and hands them to set. The object owns the block, and empty means a null pointer with
 * format and length 0.
 */
#include "widgets/TextClipboard.h"

#include "core/Memory.h"

#include <cstring>

namespace kelvra {

namespace {
constexpr int32_t Padding = 10;
// Leaves room for the padding, so that length + Padding still fits an int32_t.
constexpr int32_t MaxLength = INT32_MAX - Padding;
} // namespace

TextClipboard::~TextClipboard() { clear(); }

void TextClipboard::clear()
{
    gfree(m_data);
    m_data = nullptr;
    m_format = 0;
    m_length = 0;
}

int TextClipboard::set(int32_t format, const void* data, int32_t length)
{
    if (!data || length <= 0 || length > MaxLength)
        return 0;
    // The new content may come from the old block (an append builds its own, but a caller may
    // hand data() back): copy before freeing.
    char* block = static_cast<char*>(gmalloc(size_t(length) + Padding));
    if (!block) {
        clear();
        return 0;
    }
    std::memset(block, 0, size_t(length) + Padding);
    std::memcpy(block, data, size_t(length));
    clear();
    m_data = block;
    m_format = format;
    m_length = length;
    return 1;
}

int TextClipboard::append(int32_t format, const void* data, int32_t length)
{
    // Empty content has format 0, so appending FormatText to it is refused: the first text has to
    // go in through set.
    if (!data || length <= 0 || format != m_format)
        return 0;
    // Compared by subtraction because m_length + length could overflow an int32_t.
    if (length > MaxLength - m_length)
        return 0;
    const size_t total = size_t(m_length) + size_t(length);
    char* block = static_cast<char*>(gmalloc(total));
    if (!block)
        return 0;
    if (m_length > 0)
        std::memcpy(block, m_data, size_t(m_length));
    std::memcpy(block + m_length, data, size_t(length));
    int ok = set(format, block, int32_t(total));
    gfree(block);
    return ok;
}

TextClipboard& toolkitClipboard()
{
    static TextClipboard clipboard;
    return clipboard;
}

} // namespace kelvra
