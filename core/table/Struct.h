#pragma once
// Struct: a one-field table of fixed-size blocks addressed by slot index. The UI text table and
// the help index keep their entries in one. Items are copied whole, NUL bytes included.

#include "core/table/Table.h"

#include <cstdint>

namespace kelvra {

class Struct : public Table {
public:
    explicit Struct(int32_t itemSize);

    int32_t count() { return liveCount(); }
    int32_t add(const void* item);
    int32_t remove(int32_t slot);
    int32_t get(int32_t slot, void* out);
    int32_t itemSize() const { return m_itemSize; }

private:
    int32_t m_itemSize { 0 };
};

} // namespace kelvra
