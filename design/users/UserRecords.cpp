#include "design/users/UserRecords.h"

#include "core/table/RecordHeader.h"
#include "core/table/Table.h"

#include <vector>

namespace kelvra {

namespace {
const uint8_t* slotRecord(const Table& table, int32_t slot)
{
    return table.blockData() + size_t(slot) * size_t(table.recordSize());
}
} // namespace

std::string userText(const Table& users, const uint8_t* record, const char* field)
{
    const int32_t width = users.fieldSize(field);
    if (width <= 0 || !record)
        return {};
    std::vector<char> text(size_t(width) + 1, 0);
    users.getTextField(record, field, text.data());
    return text.data();
}

bool hasOwnerLevelUser(const Table& users)
{
    for (int32_t slot = 0; slot < users.slotCount(); ++slot) {
        const uint8_t* record = slotRecord(users, slot);
        double access = -1;
        if (record[0] == RecordStatus::Live && users.getNumber(record, "Access", &access) && access == 0)
            return true;
    }
    return false;
}

bool userFieldTaken(const Table& users, const char* field, const std::string& text)
{
    for (int32_t slot = 0; slot < users.slotCount(); ++slot) {
        const uint8_t* record = slotRecord(users, slot);
        if (record[0] == RecordStatus::Live && userText(users, record, field) == text)
            return true;
    }
    return false;
}

} // namespace kelvra
