/*
 * Scans a USERS table once, row by row, for the user to log in with. The result's record points
 * into the table's own block, so it must not be used after the table is gone or its rows move.
 */
#include "app/lifecycle/LoginUser.h"

#include "core/table/RecordHeader.h"
#include "core/table/Table.h"

#include <vector>

namespace kelvra {

namespace {
constexpr const char* kOwner = "owner";

std::string nameOf(const Table& users, const uint8_t* record)
{
    const int32_t width = users.fieldSize("Name");
    if (width <= 0)
        return {};
    std::vector<char> buffer(size_t(width) + 1, 0);
    if (!users.getTextField(record, "Name", buffer.data()))
        return {};
    return buffer.data();
}
} // namespace

LoginUser findLoginUser(const Table& users)
{
    LoginUser fullAccess;
    const size_t size = size_t(users.recordSize());
    for (int32_t slot = 0; slot < users.slotCount(); ++slot) {
        const uint8_t* record = users.blockData() + size_t(slot) * size;
        // Deleted rows never answer for a user.
        if (record[0] != RecordStatus::Live)
            continue;
        std::string name = nameOf(users, record);
        // An owner row ends the scan at once and wins over a full-access row already found: with
        // "anna" (Access 0) in slot 0 and "owner" in slot 5, owner is returned.
        if (name == kOwner)
            return { std::move(name), record };
        double access = -1.0;
        if (!fullAccess.record && !name.empty() && users.getNumber(record, "Access", &access) && access == 0.0)
            fullAccess = { std::move(name), record };
    }
    return fullAccess;
}

} // namespace kelvra
