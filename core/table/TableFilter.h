#pragma once
// TableFilter: a named view of a table's records. Up to 20 conditions pick records into a result
// list of slot indexes, which the table then reads, writes, marks and navigates by position; up to
// 10 sort keys order that list. Filters live only in memory.
//
// The result list grows with the table: a run lists every record that passes, however many.

#include "core/table/FieldDef.h"
#include "core/table/FilterCondition.h"
#include "core/table/SortKey.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvra {

inline constexpr int kMaxFilters = 50;
inline constexpr int kMaxConditions = 20;

struct TableFilter {
    uint8_t used { 0 };
    int32_t allRecords { 0 }; // 1: every live or deleted-but-kept record passes
    char name[kNameSize] {};
    FilterCondition conditions[kMaxConditions] {};
    int32_t activeCount { 0 };
    std::vector<int32_t> results; // slot indexes, in slot order until sorted
    bool hasResults { false }; // the list has been allocated by a first evaluation
    int32_t position { -1 };
    int32_t count { 0 };
    SortKey sortKeys[kMaxSortKeys] {};
    int32_t sortKeyCount { 0 };
};

// The 50 filter slots of a table, allocated on first use: most tables (menus, list boxes) never
// make a filter beyond their one view.
class TableFilterSet {
public:
    TableFilter* slots()
    {
        if (!m_slots)
            m_slots = std::make_unique<TableFilter[]>(kMaxFilters);
        return m_slots.get();
    }
    bool allocated() const { return m_slots != nullptr; }
    TableFilter* at(int i) { return i >= 0 && i < kMaxFilters ? slots() + i : nullptr; }

private:
    std::unique_ptr<TableFilter[]> m_slots;
};

} // namespace kelvra
