/*
 * Keeps Memo bytes in a vector of slots and gives out handles that are checked against the slot
 * before its data is touched. Creation reuses a freed slot or appends one; release frees the bytes
 * and moves the slot to its next generation. Lookups answer null, 0 or false for a handle that no
 * longer matches. The slots, the free list and the live count describe the same state and have to
 * change together.
 */
#include "core/table/BlobStore.h"

#include "core/Memory.h"

#include <cstring>

namespace kelvra {

namespace {
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxIndex = kIndexMask;

// The index must fit in the low 24 bits: index 5 with generation 2 gives 0x02000005.
uint32_t makeHandle(uint32_t index, uint8_t generation)
{
    return (uint32_t(generation) << kIndexBits) | index;
}
}

BlobStore& BlobStore::instance()
{
    static BlobStore store;
    return store;
}

const BlobStore::Entry* BlobStore::entryOf(uint32_t handle) const
{
    uint32_t index = handle & kIndexMask;
    if (index == 0 || index >= m_entries.size())
        return nullptr;
    const Entry& e = m_entries[index];
    if (!e.inUse || e.generation != uint8_t(handle >> kIndexBits))
        return nullptr;
    return &e;
}

uint32_t BlobStore::create(const void* data, int32_t size)
{
    uint8_t* copy = nullptr;
    uint32_t handle = createUnfilled(size, &copy);
    if (handle && size > 0)
        std::memcpy(copy, data, size_t(size));
    return handle;
}

uint32_t BlobStore::createUnfilled(int32_t size, uint8_t** data)
{
    if (size < 0)
        return 0;
    // The slot is only chosen here and claimed once the allocation has succeeded, so a refused
    // allocation leaves the store unchanged.
    uint32_t index;
    if (!m_freeIndexes.empty()) {
        index = m_freeIndexes.back();
    } else {
        if (m_entries.size() > kMaxIndex)
            return 0;
        index = uint32_t(m_entries.size());
    }
    auto* bytes = static_cast<uint8_t*>(gmalloc(size_t(size)));
    if (!bytes)
        return 0;
    if (!m_freeIndexes.empty())
        m_freeIndexes.pop_back();
    else
        m_entries.emplace_back();
    Entry& e = m_entries[index];
    e.data = bytes;
    e.size = size;
    e.inUse = true;
    e.attached = false;
    ++m_live;
    *data = bytes;
    return makeHandle(index, e.generation);
}

uint32_t BlobStore::duplicate(uint32_t handle, bool attached)
{
    const Entry* e = entryOf(handle);
    if (!e)
        return 0;
    // create() may grow m_entries and move e: copy what is needed first.
    const uint8_t* data = e->data;
    // Growing the vector moves the entries but not the bytes they point to, so data stays readable
    // during the copy.
    int32_t size = e->size;
    uint32_t copy = create(data, size);
    if (copy)
        m_entries[copy & kIndexMask].attached = attached;
    return copy;
}

void BlobStore::release(uint32_t handle)
{
    Entry* e = entryOf(handle);
    if (!e)
        return;
    gfree(e->data);
    e->data = nullptr;
    e->size = 0;
    e->inUse = false;
    e->attached = false;
    // Handles already given out for this slot stop matching here. After 255 the count goes to 1,
    // so a handle whose top byte is 0 never resolves.
    ++e->generation;
    if (e->generation == 0)
        e->generation = 1;
    m_freeIndexes.push_back(handle & kIndexMask);
    --m_live;
}

bool BlobStore::isAttached(uint32_t handle) const
{
    const Entry* e = entryOf(handle);
    return e && e->attached;
}

void BlobStore::setAttached(uint32_t handle, bool attached)
{
    if (Entry* e = entryOf(handle))
        e->attached = attached;
}

const uint8_t* BlobStore::data(uint32_t handle) const
{
    const Entry* e = entryOf(handle);
    return e ? e->data : nullptr;
}

int32_t BlobStore::size(uint32_t handle) const
{
    const Entry* e = entryOf(handle);
    return e ? e->size : 0;
}

} // namespace kelvra
