#include "core/table/RecordBlock.h"

#include "core/Memory.h"

#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr size_t kMapThreshold = size_t(64) << 20;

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

void RecordBlock::release()
{
    if (m_data) {
        if (m_mapped)
            munmap(m_data, m_capacity);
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
    RecordBlock fresh;
    if (bytes >= kMapThreshold) {
        fresh.m_data = mapZeroed(bytes);
        fresh.m_mapped = true;
    } else {
        fresh.m_data = static_cast<uint8_t*>(gmalloc(bytes));
        if (fresh.m_data)
            std::memset(fresh.m_data, 0, bytes);
    }
    if (!fresh.m_data)
        return false;
    fresh.m_capacity = bytes;
    swap(fresh);
    return true;
}

bool RecordBlock::reserve(size_t bytes, size_t keep)
{
    if (bytes <= m_capacity)
        return true;
    if (m_mapped) {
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
    if (bytes >= kMapThreshold) {
        fresh.m_data = mapZeroed(bytes);
        fresh.m_mapped = true;
    } else {
        fresh.m_data = static_cast<uint8_t*>(gmalloc(bytes));
    }
    if (!fresh.m_data)
        return false;
    fresh.m_capacity = bytes;
    if (keep > 0)
        std::memcpy(fresh.m_data, m_data, keep);
    swap(fresh);
    return true;
}
