#pragma once
// BlobStore: the process-wide owner of Memo data. A record or buffer never holds a pointer to
// its Memo data, only a 32-bit handle (24-bit index, 8-bit generation): a stale or twice-released
// handle resolves to nothing instead of to freed memory, and handles read from files are zeroed.
//
// Ownership: an entry is either detached (owned by the record buffer that carries its handle) or
// attached (owned by exactly one record slot of one table). Tables attach a buffer's detached
// handles when the buffer is written into a slot, copy a handle that is attached elsewhere, and
// release the handles a slot drops. liveCount() is what the tests use as a leak detector.
//
// One thread uses the engine at a time, as for tables themselves.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvra {

class BlobStore {
public:
    static BlobStore& instance();

    // A new detached entry holding a copy of size bytes; 0 when memory is short or the store full.
    uint32_t create(const void* data, int32_t size);
    // As create, with the entry's bytes left for the caller to fill through *data.
    uint32_t createUnfilled(int32_t size, uint8_t** data);
    // A new entry with a copy of h's data, attached or not; 0 when h is stale or memory short.
    uint32_t duplicate(uint32_t handle, bool attached);
    // Frees the entry; a stale handle (or 0) is ignored.
    void release(uint32_t handle);

    bool valid(uint32_t handle) const { return entryOf(handle) != nullptr; }
    bool isAttached(uint32_t handle) const;
    void setAttached(uint32_t handle, bool attached);
    // The data and its size; null and 0 for a stale handle.
    const uint8_t* data(uint32_t handle) const;
    int32_t size(uint32_t handle) const;

    size_t liveCount() const { return m_live; }

private:
    struct Entry {
        uint8_t* data { nullptr };
        int32_t size { 0 };
        uint8_t generation { 1 };
        bool inUse { false };
        bool attached { false };
    };
    const Entry* entryOf(uint32_t handle) const;
    Entry* entryOf(uint32_t handle) { return const_cast<Entry*>(static_cast<const BlobStore*>(this)->entryOf(handle)); }

    std::vector<Entry> m_entries { Entry {} }; // index 0 is never handed out
    std::vector<uint32_t> m_freeIndexes;
    size_t m_live { 0 };
};

} // namespace kelvra
