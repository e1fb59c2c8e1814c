#pragma once
// TextPages: a source file's text in pages of its own, which an importer hands back as it goes.
// An importer reads the text once to learn the fields and once more to fill the table; on that
// second reading each part already in the table is given back, so memory holds about the larger
// of text and table, never the whole of both.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvra {

class TextPages {
public:
    TextPages() = default;
    ~TextPages() { unmap(); }
    TextPages(const TextPages&) = delete;
    TextPages& operator=(const TextPages&) = delete;

    // Room for `bytes` bytes (zero-filled), replacing what was held; false when memory is short.
    bool allocate(size_t bytes);
    // The whole of a regular file of at most maxBytes, read under a shared lock (opened
    // read-only and without blocking, so that a named pipe cannot hang the open); false for
    // anything else, with nothing held.
    bool readFile(const char* path, size_t maxBytes = SIZE_MAX / 2);
    // Holds a copy of the text instead of what was held.
    bool assign(std::string_view text);

    char* data() { return m_data; }
    // The text's length, at most what was allocated (an importer that puts the text right in
    // place shortens it).
    void setSize(size_t size) { m_size = size < m_capacity ? size : m_capacity; }
    std::string_view text() const { return { m_data, m_size }; }

    // Gives back the memory of the text before `offset`, which must not be read again.
    void release(size_t offset);

private:
    void unmap();

    char* m_data { nullptr };
    size_t m_capacity { 0 };
    size_t m_size { 0 };
    size_t m_released { 0 };
};

} // namespace kelvra
