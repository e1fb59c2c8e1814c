#pragma once
// The sizes at which the table engine changes its way of working. The table file's block goes
// out through staging copies of stagingBytes (and is read in slices of half that), and a Memo
// value larger than stagingBytes is written straight from the store. A record block grows to at
// most maxBlockBytes, the most a table file holds (its sizes are signed 32-bit words): a new
// record beyond it is refused. Only tests change them, to cross the thresholds with small tables.

#include <climits>
#include <cstddef>
#include <cstdint>

namespace kelvra {

struct TableFileLimits {
    size_t stagingBytes { size_t(4) << 20 };
    size_t maxBlockBytes { size_t(INT32_MAX) };
};

TableFileLimits& tableFileLimits();

} // namespace kelvra
