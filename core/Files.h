#pragma once
// Thin file operations over descriptors, the way the rest of the core uses them: a handle is a
// close-on-exec descriptor and -1 is invalid. Share modes become flock() locks taken at open:
// share mode 0 takes an exclusive lock, any other a shared one, and an open whose lock is held
// elsewhere fails as a sharing violation would. flock() belongs to the open file, so a second
// open in the same process conflicts as well, as on the system these services first ran on.
// Sizes and positions are 64-bit.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvra {

enum : uint32_t {
    kFileAccessRead = 0x1,
    kFileAccessWrite = 0x2,
};
enum : uint32_t {
    kFileShareNone = 0x0,
    kFileShareRead = 0x1,
    kFileShareWrite = 0x2,
};
enum : int {
    kSeekBegin = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

int createFile(const std::string& path, uint32_t access, uint32_t share);   // created or emptied
int openFileRead(const std::string& path, uint32_t access, uint32_t share); // existing file only
int closeFile(int handle);                                                  // non-zero on success
int64_t writeFile(int handle, const void* buffer, size_t count);            // bytes written, -1 on failure
int64_t readFile(int handle, void* buffer, size_t count);                   // bytes read, -1 on failure
int64_t seekFile(int handle, int64_t distance, int method);                 // new position, -1 on failure
int getFileSize(int handle, uint64_t& size);                                // 1 and the size, else 0
int flushFile(int handle);                                                  // non-zero on success
// Exclusive byte-range locks of the open file (not of the process), never waiting.
int lockFileRange(int handle, uint64_t offset, uint64_t count);
int unlockFileRange(int handle, uint64_t offset, uint64_t count);
int deleteFile(const std::string& path);                                    // non-zero on success

// 1 when the path names an entry, or when a pattern with "*" or "?" in its last part matches an
// entry of its folder (ASCII case folded); -1 when not.
int fileExists(const std::string& pathOrPattern);

// 1 when the file cannot be opened for exclusive use (someone holds it, or it is missing), 0 when
// it can (it is closed again at once).
int isFileLocked(const std::string& path);

// The whole of a regular file in a new buffer of size + 10 bytes (not terminated), released by
// the caller with gfree(); `size` receives the byte count. The file is opened read-only and read
// under a shared lock. Null for a missing, empty, unreadable, non-regular, locked or short file.
char* readWholeFile(const std::string& path, int64_t& size);

// Writes `count` bytes to the temp folder under the file name of `sourcePath` (the part after
// the last "/" or "\", as names stored in a database file may come from either system),
// replacing an older file of that name. The file gets mode 0600. `outPath` receives the path.
// Answers 1 when every byte is on disk, 0 when the name is unusable ("", ".", "..", control
// characters, longer than 255 bytes) or the save failed; an older file then stays as it was.
int saveBufferToTempFile(const std::string& sourcePath, const void* buffer, size_t count, std::string& outPath);

} // namespace kelvra
