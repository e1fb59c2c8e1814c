#pragma once
// RecordBlock: the memory behind a table's record slots. Capacity grows geometrically, so adding
// a million records costs a few dozen reallocations instead of a million. Small blocks come from
// gmalloc; blocks of 1 MiB and more are anonymous mappings with transparent huge pages asked for
// (page faults dominate the cost of filling a large block) and grow in place with mremap.
//
// The last large mappings let go of (up to three: a table's block and a sort's two key arrays)
// are kept, their pages handed back lazily with MADV_FREE, and given to the next large blocks:
// closing a database and opening it again, loading a table in its place, or sorting a large
// list again then costs no page faults. trimCache() gives them back at once.

#include <cstddef>
#include <cstdint>

namespace kelvra {

class RecordBlock {
public:
    RecordBlock() = default;
    ~RecordBlock() { release(); }
    RecordBlock(const RecordBlock&) = delete;
    RecordBlock& operator=(const RecordBlock&) = delete;

    uint8_t* data() const { return m_data; }
    size_t capacity() const { return m_capacity; }

    // Replaces the block by `bytes` zero-filled bytes. False (and the block unchanged) when
    // memory is short.
    bool allocateZeroed(size_t bytes);
    // As allocateZeroed, for callers that overwrite every byte: the content is unspecified.
    bool allocate(size_t bytes);
    // Makes room for at least `bytes`, keeping the first `keep` bytes. False when memory is short.
    bool reserve(size_t bytes, size_t keep);
    void release();
    void swap(RecordBlock& other);

    // Unmaps the kept large mappings, if any.
    static void trimCache();
    // How many times a reserve() has grown a block, over the whole process: what shows that
    // growth is geometric.
    static uint64_t growthCount();

private:
    bool allocateFresh(size_t bytes, bool zeroed);

    uint8_t* m_data { nullptr };
    size_t m_capacity { 0 };
    bool m_mapped { false };
};

} // namespace kelvra
