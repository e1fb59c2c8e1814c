#pragma once
// File descriptors the way Kelvra uses them: every descriptor is opened close-on-exec (a child
// started by the shell services must never inherit a database or instance lock), locks are
// flock() locks on a descriptor we hold, and every save goes through AtomicFile.
//
// Implemented: [x] O_CLOEXEC open  [x] owning descriptor  [x] flock shared/exclusive, wait or try
//              [x] crash-safe save (temp in the same folder, fsync, rename, fsync of the folder)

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

// Writes all of the bytes, retrying short writes and EINTR. False on any failure.
bool writeAll(int fd, const void* data, size_t size);
// Reads exactly size bytes unless the file ends first; answers the number read, or -1 on error.
int64_t readFully(int fd, void* data, size_t size);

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
// the old target is untouched; an AtomicFile destroyed uncommitted removes its temporary file.
// A target that is a symbolic link is saved through to the file it points at.
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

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

    std::string m_target;
    std::string m_tempPath;
    UniqueFd m_fd;
    bool m_failed { false };
    bool m_committed { false };
    std::string m_error;
};

// Saves a whole buffer through AtomicFile. True when the target now holds exactly `data`.
bool saveFileAtomically(const std::string& path, std::string_view data, mode_t mode = 0644);

} // namespace platform

} // namespace kelvra
