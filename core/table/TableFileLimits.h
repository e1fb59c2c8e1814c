#pragma once
// The sizes at which the table file's reader and writer change their way of working: the block
// goes out through staging copies of stagingBytes (and is read in slices of half that), a Memo
// value larger than stagingBytes is written straight from the store, and a Memo region up to
// wholeMemoRegion bytes is read in one piece (larger ones value by value). Only tests change
// them, to cross the thresholds with small tables.

#include <cstddef>
#include <cstdint>

namespace kelvra {

struct TableFileLimits {
    size_t stagingBytes { size_t(4) << 20 };
    int64_t wholeMemoRegion { int64_t(64) << 20 };
};

TableFileLimits& tableFileLimits();

} // namespace kelvra
