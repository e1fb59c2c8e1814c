/*
 * Provides the memory behind a record block: small blocks come from gmalloc, blocks of 1 MiB and
 * more from anonymous mappings. Released mappings go into a small process-wide cache guarded by a
 * mutex, and later large requests look there before asking the kernel. The mapped flag and the
 * capacity travel with the data pointer, because they decide how the memory is grown and given
 * back. New memory is obtained first and swapped in afterwards, so a failed request leaves the
 * block as it was.
 */
#include "core/table/RecordBlock.h"

#include "core/Memory.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <utility>

namespace kelvra {

namespace {
constexpr size_t kMapThreshold = size_t(1) << 20;

// Released large mappings, kept for the next large blocks: a table's block, and the two key
// arrays of a sort of a large list.
constexpr int kKeptMappings = 3;

struct KeptMappings {
    std::mutex lock;
    uint8_t* data[kKeptMappings] {};
    size_t capacity[kKeptMappings] {};
};

KeptMappings& kept()
{
    static KeptMappings k;
    return k;
}

// Takes over the mapping: it is either cached or unmapped. With 4, 2 and 8 MiB kept, a 3 MiB
// mapping replaces the 2 MiB one, while a 1 MiB mapping is unmapped at once.
void keepMapping(uint8_t* data, size_t capacity)
{
    KeptMappings& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    // A free place, else the place of the smallest kept mapping when this one is larger.
    int place = -1;
    for (int i = 0; i < kKeptMappings; ++i) {
        if (!k.data[i]) {
            place = i;
            break;
        }
        if (k.capacity[i] < capacity && (place < 0 || k.capacity[i] < k.capacity[place]))
            place = i;
    }
    if (place < 0) {
        munmap(data, capacity);
        return;
    }
    if (k.data[place])
        munmap(k.data[place], k.capacity[place]);
#ifdef MADV_FREE
    // The kernel may take these pages back whenever it needs memory, while the address range stays
    // reserved for reuse.
    madvise(data, capacity, MADV_FREE);
#endif
    k.data[place] = data;
    k.capacity[place] = capacity;
}

// The smallest kept mapping that holds at least `bytes`; its pages may have been reclaimed (they
// then read as zero) or may hold old bytes.
uint8_t* takeMapping(size_t bytes, size_t* capacity)
{
    KeptMappings& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    int best = -1;
    for (int i = 0; i < kKeptMappings; ++i) {
        if (k.data[i] && k.capacity[i] >= bytes && (best < 0 || k.capacity[i] < k.capacity[best]))
            best = i;
    }
    // On a miss *capacity is left alone; allocateFresh relies on this and has already set it to
    // the requested size.
    if (best < 0)
        return nullptr;
    uint8_t* data = k.data[best];
    *capacity = k.capacity[best];
    // Emptying the place hands ownership to the caller, so trimCache cannot unmap memory that is
    // in use.
    k.data[best] = nullptr;
    k.capacity[best] = 0;
    return data;
}

uint8_t* mapZeroed(size_t bytes)
{
    // One failure seam for both kinds of memory: the test hook on gmalloc also refuses mappings.
    void* probe = gmalloc(1);
    if (!probe)
        return nullptr;
    gfree(probe);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<uint8_t*>(p);
}
}

void RecordBlock::trimCache()
{
    KeptMappings& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    for (int i = 0; i < kKeptMappings; ++i) {
        if (k.data[i])
            munmap(k.data[i], k.capacity[i]);
        k.data[i] = nullptr;
        k.capacity[i] = 0;
    }
}

void RecordBlock::release()
{
    if (m_data) {
        if (m_mapped)
            keepMapping(m_data, m_capacity);
        else
            gfree(m_data);
    }
    m_data = nullptr;
    m_capacity = 0;
    m_mapped = false;
}

void RecordBlock::swap(RecordBlock& other)
{
    std::swap(m_data, other.m_data);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_mapped, other.m_mapped);
}

bool RecordBlock::allocateZeroed(size_t bytes)
{
    return allocateFresh(bytes, true);
}

bool RecordBlock::allocate(size_t bytes)
{
    return allocateFresh(bytes, false);
}

// With zeroed false the contents are unspecified, since a reused mapping may hold old bytes. The
// zeroed form clears only the requested bytes, not the rest of a larger mapping.
bool RecordBlock::allocateFresh(size_t bytes, bool zeroed)
{
    RecordBlock fresh;
    if (bytes >= kMapThreshold) {
        size_t capacity = bytes;
        fresh.m_data = takeMapping(bytes, &capacity);
        if (fresh.m_data) {
            if (zeroed)
                std::memset(fresh.m_data, 0, bytes);
        } else {
            // Fresh anonymous pages read as zero, so this path needs no memset.
            fresh.m_data = mapZeroed(bytes);
        }
        fresh.m_mapped = true;
        // Records the mapping's full length: a 2 MiB request served by a 5 MiB mapping has a
        // capacity of 5 MiB, which later unmapping needs and reserve can use without growing.
        bytes = capacity;
    } else {
        fresh.m_data = static_cast<uint8_t*>(gmalloc(bytes));
        if (fresh.m_data && zeroed)
            std::memset(fresh.m_data, 0, bytes);
    }
    if (!fresh.m_data)
        return false;
    fresh.m_capacity = bytes;
    swap(fresh);
    return true;
}

namespace {
std::atomic<uint64_t> g_growths { 0 };
}

uint64_t RecordBlock::growthCount()
{
    return g_growths.load(std::memory_order_relaxed);
}

// Bytes past the old contents are not promised to be zero. For an unmapped block, keep must not
// exceed the current capacity.
bool RecordBlock::reserve(size_t bytes, size_t keep)
{
    if (bytes <= m_capacity)
        return true;
    // Counts each request that exceeds the capacity, even if it then fails.
    g_growths.fetch_add(1, std::memory_order_relaxed);
    if (m_mapped) {
        // Carries the whole old mapping over, so keep plays no part here. The address may change,
        // which makes earlier pointers into the block invalid.
        void* p = mremap(m_data, m_capacity, bytes, MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            return false;
#ifdef MADV_HUGEPAGE
        madvise(p, bytes, MADV_HUGEPAGE);
#endif
        m_data = static_cast<uint8_t*>(p);
        m_capacity = bytes;
        return true;
    }
    RecordBlock fresh;
    if (!fresh.allocate(bytes))
        return false;
    if (keep > 0)
        std::memcpy(fresh.m_data, m_data, keep);
    swap(fresh);
    return true;
}

} // namespace kelvra
