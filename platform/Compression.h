#pragma once
// gzip streams between open files, through zlib: the compressed-file format of Kelvra (database
// files may arrive compressed, the server exchange sends them compressed). Every expansion has
// an output limit, so a small hostile file cannot fill the disk.
//
// Implemented: [x] gzip detection  [x] expansion with a limit (concatenated members too)
//              [x] compression  [ ] raw deflate or zlib framing (not used by Kelvra)

#include "platform/FileIo.h"

#include <cstdint>
#include <string>

namespace kelvra {

namespace platform {

enum class GzipResult {
    Ok,
    NotCompressed, // the input does not start with the gzip magic
    Corrupt,       // damaged or truncated stream, or a bad checksum
    TooLarge,      // the expansion would pass the limit
    IoError,       // reading the input or writing the output failed
};

// True when the file starts with the gzip magic (1f 8b); reads with pread, the offset stays.
bool isGzipFd(int fd);

// Expands the gzip stream of `in` (read from offset 0 with pread) into `out` at its current
// position. At most `limit` bytes are written; a longer expansion fails with TooLarge. Runs of
// zero bytes become holes when `out` is a file (they read back as zeros and take no disk).
GzipResult gunzipFd(int in, int out, uint64_t limit);

// Expands into a new unnamed file in `folder` (O_TMPFILE; it vanishes when closed): for readers
// that must not rewrite the file they look at. The descriptor is invalid on failure.
UniqueFd gunzipToUnnamedFile(int in, const std::string& folder, uint64_t limit, GzipResult* result = nullptr);

// Compresses `in` (from offset 0) as one gzip member into `out` at its current position.
bool gzipFd(int in, int out, int level = 6);

} // namespace platform

} // namespace kelvra
