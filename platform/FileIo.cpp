/*
 * File access that copes with interrupted and partial calls, plus locks and the replacement of
 * whole files. AtomicFile writes to a locked temporary file beside the target, flushes it and
 * renames it over the target, so readers see the old or the new content but no mixture. The order
 * is open, writes, then commit() or commitKeepOpen(); without a commit, the destructor deletes the
 * temporary. removeStaleTemporaries clears what a killed save left behind and relies on the same
 * lock to spare saves in progress.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace platform {

namespace {

// Writing, flushing and renaming go through this table, so setDiskCalls can put others in their
// place; reading and opening do not. Only the pointer is kept, so a table passed in must outlive
// its use.
const DiskCalls kSystemCalls { ::write, ::pwrite, ::fsync, ::rename };
const DiskCalls* g_disk = &kSystemCalls;

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six random characters follow the prefix, as mkostemp makes them.
constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandom = 6;

} // namespace

void setDiskCalls(const DiskCalls* calls)
{
    g_disk = calls ? calls : &kSystemCalls;
}

std::string resolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return path; // a dangling link, or a file we may not search for
    // The file does not exist yet, so only its folder can be resolved: with /link pointing to
    // /data, "/link/new.ini" becomes "/data/new.ini".
    std::string name = nameOf(path);
    if (name.empty() || name == "." || name == ".." || ::realpath(folderOf(path).c_str(), resolved) == nullptr)
        return path;
    std::string folder = resolved;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

int removeStaleTemporaries(const std::string& target)
{
    const std::string resolved = resolvedPath(target);
    const std::string prefix = nameOf(resolved) + kTempInfix;
    DIR* dir = ::opendir(folderOf(resolved).c_str());
    if (!dir)
        return 0;
    // Names are collected before anything is removed, so the deletions do not disturb the
    // directory walk.
    std::vector<std::string> candidates;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // For the target "db.ini" the prefix "db.ini.tmp-" has 11 characters, so only names of
        // exactly 17 match.
        if (name.size() == prefix.size() + kTempRandom && name.substr(0, prefix.size()) == prefix)
            candidates.emplace_back(name);
    }
    int removed = 0;
    for (const std::string& name : candidates) {
        // O_NOFOLLOW refuses a symbolic link with a matching name, and O_NONBLOCK keeps a FIFO
        // from holding up the open.
        UniqueFd fd(::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat held {};
        if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        // Locked: a save is writing it right now.
        if (!lockFd(fd.get(), LockKind::Exclusive, LockWait::Try))
            continue;
        // Remove the file we hold, not another that took its name meanwhile.
        struct stat named {};
        if (::fstatat(::dirfd(dir), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino
            && ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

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
        ssize_t n = g_disk->write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that takes nothing counts as failure, since retrying could loop forever.
        if (n == 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Returns fewer bytes than asked only at the end of the file; -1 means an error, even if some
// bytes had already arrived.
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

// Device and inode together identify a file. lstat does not follow a link at the path, so a link
// to the held file does not count as that file.
bool pathNamesFile(const std::string& path, int fd)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

// Reaching the end of the file early is a failure, and the buffer may then be partly filled.
bool readExactlyAt(int fd, void* data, size_t size, int64_t position)
{
    auto* p = static_cast<unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, off_t(position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        position += n;
        size -= size_t(n);
    }
    return true;
}

// Fills several buffers from one contiguous stretch of the file. With parts of 100, 0 and 50 bytes
// and a first read of 120, the first piece is dropped, the last moves on by 20 with 30 left, and
// the next read starts 120 bytes further on.
bool readExactlyIntoAt(int fd, const ReadPart* parts, size_t count, int64_t position)
{
    std::vector<iovec> pending;
    size_t next = 0;
    while (next < count || !pending.empty()) {
        // Refill up to the kernel's limit of pieces per call.
        while (next < count && pending.size() < size_t(IOV_MAX)) {
            // Empty parts are left out: a call made up of them alone would return 0 and look like
            // the end of the file.
            if (parts[next].size > 0)
                pending.push_back(iovec { parts[next].data, parts[next].size });
            ++next;
        }
        if (pending.empty())
            break;
        ssize_t n = ::preadv(fd, pending.data(), int(pending.size()), off_t(position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        position += n;
        // Drop the pieces this read filled and move into the one it filled in part.
        size_t done = 0;
        size_t got = size_t(n);
        while (done < pending.size() && got >= pending[done].iov_len)
            got -= pending[done++].iov_len;
        if (done < pending.size() && got > 0) {
            pending[done].iov_base = static_cast<unsigned char*>(pending[done].iov_base) + got;
            pending[done].iov_len -= got;
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(done));
    }
    return true;
}

// flock ties the lock to the open file description, so a second open of the same file conflicts
// even within one process. With LockWait::Try a lock held elsewhere gives false at once.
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
    // The former lock is given up first, so it is gone even when the new one cannot be had.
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
    // Unlocking explicitly matters when a forked child still has a copy of the descriptor; closing
    // ours alone would leave the lock in place.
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

// Keeps only the first error and returns false so that callers can pass it on. It reads errno, so
// a caller that finds a problem without a failed system call sets errno beforehand.
bool AtomicFile::fail(const char* step)
{
    if (!m_failed) {
        m_failed = true;
        m_error = std::string(step) + " " + (m_tempPath.empty() ? m_target : m_tempPath) + ": " + std::strerror(errno);
    }
    return false;
}

// The descriptor is borrowed, not owned: it has to stay open until the commit, and be set before
// open() for the checks there to apply.
void AtomicFile::replaceOnly(int heldFd)
{
    m_heldFd = heldFd;
}

bool AtomicFile::stillHeld()
{
    if (m_heldFd < 0 || pathNamesFile(m_target, m_heldFd))
        return true;
    m_targetReplaced = true;
    errno = ESTALE;
    return false;
}

bool AtomicFile::open(mode_t mode)
{
    // Makes the object reusable: an unfinished earlier save loses its temporary before the state
    // is reset.
    abort();
    m_failed = false;
    m_committed = false;
    m_targetReplaced = false;
    m_error.clear();

    // Save through symbolic links to the file they name, so a link stays a link; a save that may
    // replace only the file it holds follows none.
    if (m_heldFd >= 0 && !stillHeld())
        return fail("replace a file no longer at");
    if (m_heldFd < 0)
        m_target = resolvedPath(m_target);
    // A path that is still a link after resolving leads to no reachable file, and the rename would
    // replace the link itself.
    struct stat st {};
    if (::lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        errno = ENOENT;
        return fail("resolve");
    }
    if (::stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EISDIR;
            return fail("save over non-regular file");
        }
        // An existing file keeps its permission bits; the mode argument counts only for a new one.
        mode = st.st_mode & 07777;
    }

    removeStaleTemporaries(m_target);
    // The temporary file is locked while it exists (see removeStaleTemporaries). Another save's
    // cleaner may take a new file for a leftover in the instant before it is locked: then it is
    // gone or going, and a new one is made.
    for (int attempt = 0;; ++attempt) {
        // The temporary shares the target's folder because rename cannot cross file systems.
        std::string buf = m_target + kTempInfix + std::string(kTempRandom, 'X');
        UniqueFd fd(::mkostemp(buf.data(), O_CLOEXEC));
        if (!fd.valid())
            return fail("create temporary file for");
        struct stat own {};
        // The link count is read after locking: 0 means that a cleaner unlinked the file first,
        // and data written to it would be lost.
        if (lockFd(fd.get(), LockKind::Exclusive, LockWait::Try) && ::fstat(fd.get(), &own) == 0 && own.st_nlink > 0) {
            m_tempPath = buf;
            m_fd = std::move(fd);
            break;
        }
        // Attempts count from 0, so the ninth failure gives up.
        if (attempt == 8) {
            errno = EBUSY;
            return fail("lock temporary file for");
        }
    }
    // mkostemp creates the file as 0600, and fchmod sets the wanted bits without the umask cutting
    // them.
    if (::fchmod(m_fd.get(), mode) != 0)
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

// pwrite does not move the file position, so a header can be filled in later while write() goes on
// where it stopped.
bool AtomicFile::writeAt(uint64_t offset, const void* data, size_t size)
{
    if (m_failed || !m_fd.valid())
        return false;
    auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = g_disk->pwrite(m_fd.get(), p, size, static_cast<off_t>(offset));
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
    // Flushed before the rename; otherwise a crash could leave the target's name on incomplete
    // data.
    if (g_disk->fsync(m_fd.get()) != 0)
        return fail("flush");
    // Checked again at the last moment: the file may have been replaced while this one was written.
    if (!stillHeld())
        return fail("replace a file no longer at");
    if (g_disk->rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        return fail("rename");
    // The old name is forgotten so that a later abort() does not unlink whatever bears it by then.
    m_tempPath.clear();
    m_committed = true;

    // The rename is only durable once the folder entry is on disk too. The new content is the
    // target by now whatever this answers, so a failure here is not the caller's failure.
    UniqueFd dir(openFile(folderOf(m_target), O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        g_disk->fsync(dir.get());
    return true;
}

bool AtomicFile::commit()
{
    // On success, closing the descriptor also drops the lock; on failure, abort() removes the
    // temporary file.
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
    // The descriptor refers to the file now at the target and still carries the exclusive lock
    // taken in open().
    return std::move(m_fd);
}

void AtomicFile::abort()
{
    // Harmless after a commit, since the cleared path leaves nothing to delete.
    m_fd.reset();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool saveFileAtomically(const std::string& path, std::string_view data, mode_t mode)
{
    AtomicFile file(path);
    // If a step fails, the rest are skipped and the destructor removes the temporary file.
    return file.open(mode) && file.write(data) && file.commit();
}

} // namespace platform

} // namespace kelvra
