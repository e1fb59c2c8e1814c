/*
 * Opens, reads, writes, locks and looks up files through plain descriptors. An open takes its lock
 * at once and releases the descriptor to the caller only when everything succeeded; from then on
 * closeFile has to end it. No state is kept here between calls: the file position that reads,
 * writes and seeks share belongs to the open file. The helpers for whole files open their own
 * descriptors and need no handle.
 */
#include "core/Files.h"

#include "core/Folders.h"
#include "core/Memory.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

// Does not wait: a conflicting lock makes it answer false. The lock belongs to the open file, so
// closing the descriptor gives it up without a separate unlock.
bool takeShareLock(int fd, uint32_t share)
{
    platform::LockKind kind = share == kFileShareNone ? platform::LockKind::Exclusive : platform::LockKind::Shared;
    return platform::lockFd(fd, kind, platform::LockWait::Try);
}

// Without either access bit the file is opened for reading. Write alone gives O_WRONLY, and reads
// on such a handle fail.
int openFlagsFor(uint32_t access)
{
    bool read = (access & kFileAccessRead) != 0;
    bool write = (access & kFileAccessWrite) != 0;
    if (read && write)
        return O_RDWR;
    return write ? O_WRONLY : O_RDONLY;
}

int rangeLock(int handle, uint64_t offset, uint64_t count, bool lock)
{
    // The offset is tested first so that the subtraction cannot wrap. With an offset of INT64_MAX
    // - 10 a count of 10 passes and 11 is refused.
    if (handle < 0 || offset > static_cast<uint64_t>(INT64_MAX) || count > static_cast<uint64_t>(INT64_MAX) - offset)
        return 0;
    if (count == 0)
        return 1; // an empty range has nothing to lock (a zero length would mean "to the end")
    int mode = ::fcntl(handle, F_GETFL);
    if (mode < 0)
        return 0;
    struct flock fl {};
    // A write lock needs a descriptor open for writing, so a read-only handle takes a read lock
    // instead. Two read-only handles can thus hold the same range at once.
    fl.l_type = !lock ? F_UNLCK : ((mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(count);
    int rc;
    do {
        // An open file description lock survives when another descriptor of the same file is
        // closed, which a plain F_SETLK lock would not. It requires l_pid to be 0, which the empty
        // initializer of fl provides.
        rc = ::fcntl(handle, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 1 : 0;
}

bool hasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool usableFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // The bytes are taken as unsigned, so those of UTF-8 names, 0x80 and up, are not mistaken for
    // control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace

// The access argument has no effect: the file is opened for reading and writing, as ftruncate
// needs a writable descriptor.
int createFile(const std::string& path, uint32_t /*access*/, uint32_t share)
{
    // Emptied only once the lock is ours: a file another holder has open keeps its content.
    platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_CREAT, 0644));
    if (!fd.valid())
        return -1;
    if (!takeShareLock(fd.get(), share) || ::ftruncate(fd.get(), 0) != 0)
        return -1;
    return fd.release();
}

int openFileRead(const std::string& path, uint32_t access, uint32_t share)
{
    platform::UniqueFd fd(platform::openFile(path, openFlagsFor(access)));
    if (!fd.valid())
        return -1;
    if (!takeShareLock(fd.get(), share))
        return -1;
    return fd.release();
}

int closeFile(int handle)
{
    if (handle < 0)
        return 0;
    // Linux always releases the descriptor, even when close reports an error; retrying would
    // close someone else's.
    return ::close(handle) == 0 || errno == EINTR ? 1 : 0;
}

int64_t writeFile(int handle, const void* buffer, size_t count)
{
    if (handle < 0 || (buffer == nullptr && count > 0))
        return -1;
    return platform::writeAll(handle, buffer, count) ? static_cast<int64_t>(count) : -1;
}

int64_t readFile(int handle, void* buffer, size_t count)
{
    if (handle < 0 || (buffer == nullptr && count > 0))
        return -1;
    return platform::readFully(handle, buffer, count);
}

int64_t seekFile(int handle, int64_t distance, int method)
{
    // An unknown method maps to SEEK_SET here, but the test below refuses it before lseek runs.
    int whence = method == kSeekCurrent ? SEEK_CUR : method == kSeekEnd ? SEEK_END : SEEK_SET;
    if (handle < 0 || method < kSeekBegin || method > kSeekEnd)
        return -1;
    off_t pos = ::lseek(handle, static_cast<off_t>(distance), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int getFileSize(int handle, uint64_t& size)
{
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0 || st.st_size < 0)
        return 0;
    size = static_cast<uint64_t>(st.st_size);
    return 1;
}

int flushFile(int handle)
{
    return handle >= 0 && ::fsync(handle) == 0 ? 1 : 0;
}

int lockFileRange(int handle, uint64_t offset, uint64_t count)
{
    return rangeLock(handle, offset, count, true);
}

int unlockFileRange(int handle, uint64_t offset, uint64_t count)
{
    return rangeLock(handle, offset, count, false);
}

int deleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 1 : 0;
}

int fileExists(const std::string& pathOrPattern)
{
    if (pathOrPattern.empty())
        return -1;
    size_t slash = pathOrPattern.find_last_of('/');
    std::string name = slash == std::string::npos ? pathOrPattern : pathOrPattern.substr(slash + 1);
    if (!hasWildcard(name)) {
        struct stat st {};
        // lstat does not follow links, so a link whose target is gone still counts as an entry.
        return ::lstat(pathOrPattern.c_str(), &st) == 0 ? 1 : -1;
    }
    // "a*" searches ".", "/a*" searches "/", and "/tmp/a*" searches "/tmp".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pathOrPattern.substr(0, slash);
    // fnmatch would demand a dot for "*.*"; as "*" it also finds names without one, such as
    // "README".
    if (name == "*.*")
        name = "*";
    platform::UniqueFd fd(platform::openFile(folder, O_RDONLY | O_DIRECTORY));
    if (!fd.valid())
        return -1;
    DIR* dir = ::fdopendir(fd.get());
    if (dir == nullptr)
        return -1;
    // From here the directory stream owns the descriptor and closedir closes it; without the
    // release it would be closed twice. When fdopendir fails, fd still owns it.
    fd.release();
    int found = -1;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (::fnmatch(name.c_str(), entry->d_name, FNM_CASEFOLD) == 0) {
            found = 1;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int isFileLocked(const std::string& path)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid())
        return 1;
    // Asking for an exclusive lock makes shared holders count too. The lock ends with fd on
    // return, so the answer describes only this moment and reserves nothing.
    return platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try) ? 0 : 1;
}

char* readWholeFile(const std::string& path, int64_t& size)
{
    // Read-only, so files on read-only media and program data under /usr/share can be read;
    // non-blocking, so a named pipe cannot hang the open.
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid())
        return nullptr;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return nullptr;
    if (!platform::lockFd(fd.get(), platform::LockKind::Shared, platform::LockWait::Try))
        return nullptr;
    uint64_t length = static_cast<uint64_t>(st.st_size);
    // Keeps the addition of 10 below from wrapping: with a 32-bit size_t a length of 4294967290
    // would ask for only 4 bytes.
    if (length > SIZE_MAX - 10)
        return nullptr;
    auto* buffer = static_cast<char*>(gmalloc(static_cast<size_t>(length) + 10));
    if (buffer == nullptr)
        return nullptr;
    int64_t got = platform::readFully(fd.get(), buffer, static_cast<size_t>(length));
    // The file may have shrunk since fstat, and a short read counts as failure. The buffer is
    // freed here, and size is written only on success.
    if (got < 0 || static_cast<uint64_t>(got) != length) {
        gfree(buffer);
        return nullptr;
    }
    size = static_cast<int64_t>(length);
    return buffer;
}

int saveBufferToTempFile(const std::string& sourcePath, const void* buffer, size_t count, std::string& outPath)
{
    if (buffer == nullptr && count > 0)
        return 0;
    // Both separators count, so "C:\docs\a.pdf" gives "a.pdf". Only this last part is used, which
    // keeps folders in a stored name from steering where the file lands.
    size_t cut = sourcePath.find_last_of("/\\");
    std::string name = cut == std::string::npos ? sourcePath : sourcePath.substr(cut + 1);
    if (!usableFileName(name))
        return 0;
    std::string path;
    if (!getTempFilePath(name, path))
        return 0;
    // Set before the save is tried, so it can hold a path even when the answer is 0; callers have
    // to go by the return value.
    outPath = path;

    // An older file of that name is replaced by a private, never executable one. Anything but a
    // regular file in its place (a link above all, which the save would follow) is removed.
    struct stat st {};
    // lstat looks at the entry itself, so a link is seen as a link and not as the file it points
    // to.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            ::chmod(path.c_str(), 0600);
        else if (!S_ISDIR(st.st_mode))
            ::unlink(path.c_str());
    }
    platform::AtomicFile file(path);
    return file.open(0600) && file.write(buffer, count) && file.commit() ? 1 : 0;
}

} // namespace kelvra
