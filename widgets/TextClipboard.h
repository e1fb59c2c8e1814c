#pragma once
// The toolkit's own text clipboard: the edit boxes and the memo editor cut, copy and paste
// through it. Its data is always followed by at least 10 zero bytes, so a text in it can be read
// as a terminated string.

#include <cstdint>

namespace kelvra {

class TextClipboard {
public:
    static constexpr int32_t FormatText = 1;

    TextClipboard() = default;
    ~TextClipboard();
    TextClipboard(const TextClipboard&) = delete;
    TextClipboard& operator=(const TextClipboard&) = delete;

    // 1 stored; 0 when data is null, length is not above 0 (content unchanged) or the block
    // cannot be had (the clipboard is then empty).
    int set(int32_t format, const void* data, int32_t length);
    // 1 appended; 0 when data is null, length is not above 0, the format differs from the
    // content's, or the result would not fit (content unchanged).
    int append(int32_t format, const void* data, int32_t length);
    int32_t format() const { return m_format; }
    int32_t length() const { return m_length; }
    const char* data() const { return m_data; }
    int isEmpty() const { return m_data == nullptr ? 1 : 0; }
    void clear();

private:
    int32_t m_format { 0 };
    int32_t m_length { 0 };
    char* m_data { nullptr };
};

// The one process-wide clipboard of the toolkit.
TextClipboard& toolkitClipboard();

} // namespace kelvra
