#pragma once
// Ferrox: Kelvra's compression calls under the names the rest of the program uses. The
// compressed form is gzip (zlib); a target is written through a temporary file, so it either
// holds the whole result or is left as it was.
//
// Implemented: [x] iCompress  [x] iDecompress with an output limit
//              [ ] the transfer and download calls (they come with the server exchange and the updater)

#include <cstdint>

namespace kelvra {

// The message callback of the Ferrox calls: (message text, kind, 0, 0) → int. Kelvra's calls
// report nothing through it today; it is kept so callers hand over one function for all calls.
using FerroxCallback = int (*)(const char* text, int kind, int reserved1, int reserved2);

// Results of iDecompress other than 1.
namespace FerroxResult {
inline constexpr int Expanded = 1;
inline constexpr int NotCompressed = 0;
inline constexpr int Failed = -1; // damaged input, over the limit, or an I/O failure
}

// 1: source was compressed and its expansion now fills target. Any other value: the source is
// not compressed or could not be expanded; the source is untouched and the target unchanged.
int iDecompress(const char* source, const char* target, FerroxCallback callback);
// Non-zero: the compressed form of source now fills target; 0 on failure.
int iCompress(const char* source, const char* target, FerroxCallback callback);

// The most bytes an expansion may produce (default: 2 GiB - 1, the largest database file).
void setDecompressLimit(uint64_t limit);
uint64_t decompressLimit();

} // namespace kelvra
