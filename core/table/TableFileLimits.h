#pragma once
// The size at which the table file's reader and writer change their way of working: the block
// goes out through staging copies of stagingBytes (and is read in slices of half that), and a
// Memo value larger than stagingBytes is written straight from the store. Only tests change it,
// to cross the threshold with small tables.

#include <cstddef>
#include <cstdint>

namespace kelvra {

struct TableFileLimits {
    size_t stagingBytes { size_t(4) << 20 };
};

TableFileLimits& tableFileLimits();

} // namespace kelvra
