/*
 * Keeps a text in an anonymous private mapping, filled from a file or a copy. Every fill goes
 * through allocate, which drops the old mapping first; release then returns leading pages while
 * the mapping itself stays until unmap.
 */
#include "tabulon/TextPages.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

void TextPages::unmap()
{
    if (m_data)
        ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = m_size = m_released = 0;
}

bool TextPages::allocate(size_t bytes)
{
    unmap();
    // mmap refuses a length of zero, so an empty text still gets one byte mapped.
    const size_t capacity = std::max<size_t>(bytes, 1);
    void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    m_data = static_cast<char*>(p);
    m_capacity = capacity;
    m_size = bytes;
    return true;
}

bool TextPages::readFile(const char* path, size_t maxBytes)
{
    unmap();
    platform::UniqueFd fd(platform::openFile(path ? path : "", O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    // The lock is only tried: a file locked against sharing fails at once.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0
        || uint64_t(st.st_size) > std::min<uint64_t>(maxBytes, SIZE_MAX / 2)
        || !platform::lockFd(fd.get(), platform::LockKind::Shared, platform::LockWait::Try))
        return false;
    const auto length = size_t(st.st_size);
    if (!allocate(length) || platform::readFully(fd.get(), m_data, length) != int64_t(length)) {
        unmap();
        return false;
    }
    return true;
}

// The text must not lie in this object's own pages, which allocate unmaps before the copy.
bool TextPages::assign(std::string_view text)
{
    if (!allocate(text.size()))
        return false;
    std::memcpy(m_data, text.data(), text.size());
    return true;
}

void TextPages::release(size_t offset)
{
    // Whole pages only, and a megabyte at a time, so that the calls stay few.
    static const auto page = size_t(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, offset 1500000 rounds down to 1499136; less than a megabyte since the
    // last release does nothing.
    const size_t end = std::min(offset, m_size) / page * page;
    if (!m_data || end < m_released + (size_t(1) << 20))
        return;
    ::madvise(m_data + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}

} // namespace kelvra
