#pragma once
// File descriptors the way Kelvra uses them: every descriptor is opened close-on-exec (a child
// started by the shell services must never inherit a database or instance lock), locks are
// flock() locks on a descriptor we hold, and every save goes through AtomicFile.
//
// Implemented: [x] O_CLOEXEC open  [x] owning descriptor  [x] flock shared/exclusive, wait or try
//              [x] crash-safe save (temp in the same folder, fsync, rename, fsync of the folder)
//              [x] leftovers of killed saves removed  [x] one resolved path for every spelling

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kelvra {

namespace platform {

// Opens with O_CLOEXEC added to flags; retries on EINTR. Answers the descriptor or -1 (errno set).
int openFile(const std::string& path, int flags, mode_t mode = 0644);

// Owns one descriptor and closes it once.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) { }
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) { }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd { -1 };
};

// The file a path names with every symbolic link on the way resolved, the folders' too: two
// spellings of one file give one answer, so they share one lock. A missing file is named inside
// its resolved folder; a link that points nowhere, or a missing folder, gives the path unchanged.
std::string resolvedPath(const std::string& path);

// True when `path` itself names the file `fd` is open on (same device and inode). The last part
// of the path is not followed: a symbolic link put in the file's place names the link.
bool pathNamesFile(const std::string& path, int fd);

// Writes all of the bytes, retrying short writes and EINTR. False on any failure.
bool writeAll(int fd, const void* data, size_t size);
// Reads exactly size bytes unless the file ends first; answers the number read, or -1 on error.
int64_t readFully(int fd, void* data, size_t size);
// Reads exactly size bytes at a file position, retrying short reads and EINTR; false when the
// file ends first or on any error. The descriptor's own position does not move.
bool readExactlyAt(int fd, void* data, size_t size, int64_t position);
// One piece of a scattered read: `size` bytes into `data`.
struct ReadPart {
    void* data;
    size_t size;
};
// Reads the bytes at a file position into the parts one after the other, with as few system
// calls as the kernel allows; false when the file ends first or on any error.
bool readExactlyIntoAt(int fd, const ReadPart* parts, size_t count, int64_t position);

enum class LockKind { Shared, Exclusive };
enum class LockWait { Wait, Try };

// flock() on an open descriptor. True when the lock is held.
bool lockFd(int fd, LockKind kind, LockWait wait);
void unlockFd(int fd);

// A lock file held for the lifetime of the object: the cross-process lock of files that two
// processes share (ini files, the instance lock). The file is created 0600 if it is missing.
class FileLock {
public:
    FileLock() = default;
    bool acquire(const std::string& lockPath, LockKind kind, LockWait wait);
    void release();
    bool held() const { return m_fd.valid(); }

private:
    UniqueFd m_fd;
};

// The crash-safe save: bytes go to a new temporary file in the target's own folder; commit()
// flushes it to disk, renames it over the target and flushes the folder. Until commit() succeeds
// the old target is untouched; an AtomicFile destroyed uncommitted removes its temporary file,
// and one of a process that was killed is removed by the next save of the target.
// A target reached through symbolic links is saved to the file they point at (resolvedPath),
// unless the save may replace only a file held open (replaceOnly).
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Call before open(): the save replaces only the file `heldFd` is open on. The target path is
    // taken as it is, and must name that very file (pathNamesFile) when the save opens and again
    // just before the rename; otherwise the step fails with ESTALE, targetReplaced() answers true
    // and nothing is written at the path. For a file held locked since it was opened: whatever
    // was put in its place meanwhile (another file, a link to one) is left alone.
    void replaceOnly(int heldFd);
    bool targetReplaced() const { return m_targetReplaced; }

    // Creates the temporary file. A new target gets `mode`; an existing one keeps its own mode.
    bool open(mode_t mode = 0644);
    // Checked writes; the first failure sticks and makes commit() fail.
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // Writes at an absolute position of the temporary file (for headers patched after the body).
    bool writeAt(uint64_t offset, const void* data, size_t size);
    // The temporary file's descriptor, for callers that write through their own routines.
    int fd() const { return m_fd.get(); }

    // Makes the new content the target. False when any step failed; the target is then as before.
    bool commit();
    // As commit(), but hands over the descriptor of the renamed file (now the target), which
    // stays open: the caller keeps its lock on it.
    UniqueFd commitKeepOpen();
    // Throws the new content away.
    void abort();

    const std::string& targetPath() const { return m_target; }
    const std::string& error() const { return m_error; }

private:
    bool fail(const char* step);
    bool finish();

    bool stillHeld();

    std::string m_target;
    std::string m_tempPath;
    UniqueFd m_fd;
    int m_heldFd { -1 };
    bool m_targetReplaced { false };
    bool m_failed { false };
    bool m_committed { false };
    std::string m_error;
};

// Removes what saves of target that were killed before they finished left behind: their
// temporary files "<name>.tmp-XXXXXX" beside it. A save holds an exclusive flock on its temporary
// file for as long as the file exists, so one that can be locked is a leftover, and a save under
// way in another process is never touched. Every AtomicFile::open does this for its target; a
// program may call it at start for the files it keeps. Answers how many files went.
int removeStaleTemporaries(const std::string& target);

// Test seam: the calls through which a save reaches the disk. A test records their order, or
// makes one fail as a full disk would (ENOSPC); null puts the system's own calls back.
struct DiskCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
void setDiskCalls(const DiskCalls* calls);

// Saves a whole buffer through AtomicFile. True when the target now holds exactly `data`.
bool saveFileAtomically(const std::string& path, std::string_view data, mode_t mode = 0644);

} // namespace platform

} // namespace kelvra
