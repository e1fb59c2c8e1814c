#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace platform {

int openFile(const std::string& path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release()
{
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool writeAll(int fd, const void* data, size_t size)
{
    auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int64_t readFully(int fd, void* data, size_t size)
{
    auto* p = static_cast<unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool lockFd(int fd, LockKind kind, LockWait wait)
{
    int op = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | (wait == LockWait::Try ? LOCK_NB : 0);
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void unlockFd(int fd)
{
    ::flock(fd, LOCK_UN);
}

bool FileLock::acquire(const std::string& lockPath, LockKind kind, LockWait wait)
{
    release();
    UniqueFd fd(openFile(lockPath, O_RDWR | O_CREAT, 0600));
    if (!fd.valid())
        return false;
    if (!lockFd(fd.get(), kind, wait))
        return false;
    m_fd = std::move(fd);
    return true;
}

void FileLock::release()
{
    if (m_fd.valid())
        unlockFd(m_fd.get());
    m_fd.reset();
}

AtomicFile::AtomicFile(std::string targetPath)
    : m_target(std::move(targetPath))
{
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        abort();
}

bool AtomicFile::fail(const char* step)
{
    if (!m_failed) {
        m_failed = true;
        m_error = std::string(step) + " " + (m_tempPath.empty() ? m_target : m_tempPath) + ": " + std::strerror(errno);
    }
    return false;
}

bool AtomicFile::open(mode_t mode)
{
    abort();
    m_failed = false;
    m_committed = false;
    m_error.clear();

    // Save through a symbolic link to the file it names, so the link stays a link.
    struct stat st {};
    if (::lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(m_target.c_str(), resolved) == nullptr)
            return fail("resolve");
        m_target = resolved;
    }
    if (::stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EISDIR;
            return fail("save over non-regular file");
        }
        mode = st.st_mode & 07777;
    }

    std::string pattern = m_target + ".tmp-XXXXXX";
    std::string buf = pattern;
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("create temporary file for");
    m_tempPath = buf;
    m_fd.reset(fd);
    if (::fchmod(fd, mode) != 0)
        return fail("set mode of");
    return true;
}

bool AtomicFile::write(const void* data, size_t size)
{
    if (m_failed || !m_fd.valid())
        return false;
    if (!writeAll(m_fd.get(), data, size))
        return fail("write");
    return true;
}

bool AtomicFile::writeAt(uint64_t offset, const void* data, size_t size)
{
    if (m_failed || !m_fd.valid())
        return false;
    auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::pwrite(m_fd.get(), p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("write");
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool AtomicFile::finish()
{
    if (m_failed || !m_fd.valid())
        return false;
    if (::fsync(m_fd.get()) != 0)
        return fail("flush");
    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        return fail("rename");
    m_tempPath.clear();
    m_committed = true;

    // The rename is only durable once the folder entry is on disk too.
    std::string folder = ".";
    auto slash = m_target.find_last_of('/');
    if (slash != std::string::npos)
        folder = slash == 0 ? "/" : m_target.substr(0, slash);
    UniqueFd dir(openFile(folder, O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        ::fsync(dir.get());
    return true;
}

bool AtomicFile::commit()
{
    bool ok = finish();
    if (ok)
        m_fd.reset();
    else
        abort();
    return ok;
}

UniqueFd AtomicFile::commitKeepOpen()
{
    if (!finish()) {
        abort();
        return UniqueFd();
    }
    return std::move(m_fd);
}

void AtomicFile::abort()
{
    m_fd.reset();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool saveFileAtomically(const std::string& path, std::string_view data, mode_t mode)
{
    AtomicFile file(path);
    return file.open(mode) && file.write(data) && file.commit();
}

} // namespace platform

} // namespace kelvra
