// The files the server exchange sends and the user check: made and read on the document's
// thread from its USERS and DATA.
#include "core/database/SyncDocument.h"

#include "core/database/MemDBFile.h"
#include "core/database/ServerNames.h"
#include "core/database/SyncMessages.h"
#include "core/database/SyncTables.h"
#include "core/database/UserPassword.h"
#include "core/table/Table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace kelvra {

using namespace synctables;

namespace {

// The first live row whose "Name" is exactly `name`, or -1.
int32_t findUser(const Table& users, const std::string& name)
{
    // The match is exact, case included. Skipping rows that are not live keeps a deleted user from
    // hiding a live one of the same name.
    for (int32_t s = 0; s < users.slotCount(); ++s) {
        const uint8_t* r = slotBytes(users, s);
        if (r[kStatus] == RecordStatus::Live && textOf(users, r, "Name") == name)
            return s;
    }
    return -1;
}

// The depot folders of the live users (each once), leaving out the user with `skipId`.
std::vector<std::string> userFolders(const Table& users, bool skip, int64_t skipId)
{
    std::vector<std::string> folders;
    for (int32_t s = 0; s < users.slotCount(); ++s) {
        const uint8_t* r = slotBytes(users, s);
        if (r[kStatus] != RecordStatus::Live)
            continue;
        int64_t id = -1;
        users.getInt64(r, "ID", &id);
        if (skip && id == skipId)
            continue;
        const std::string folder = serverFolderName(textOf(users, r, "Name"));
        // An empty name gives an empty folder, which would name no folder of its own, so it is
        // left out.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

// The user copy for the server: rows deleted but kept go, and a clear password of an older file
// is replaced by its hash, so the user file never carries a password in clear.
bool withoutClearPasswords(Table& users, const platform::PasswordHashCost& cost)
{
    MemDBFile::addPasswordHashField(&users);
    // Made only after the hash field was added, because that can change the record size the buffer
    // must hold.
    Buffer record(users);
    if (!record)
        return false;
    for (int32_t s = 0; s < users.slotCount(); ++s) {
        const uint8_t status = slotBytes(users, s)[kStatus];
        if (status == RecordStatus::Tombstone) {
            // Removes the kept row from the copy; one refusal fails the whole copy rather than
            // letting a deleted user go out.
            if (users.deleteRecord(s, 0) != 1)
                return false;
            continue;
        }
        if (status != RecordStatus::Live)
            continue;
        bool failed = false;
        // True means the record in the buffer was altered and has to be written back; `failed`
        // tells an error apart from a row that needed no upgrade.
        if (users.readRecord(record.get(), s) && upgradeLegacyPassword(users, record.get(), cost, &failed))
            users.writeRecordRaw(record.get(), s);
        // Wiped before `failed` is looked at, so a clear password does not stay in the buffer on
        // the error path either.
        platform::wipeSecret(record.get(), size_t(users.recordSize()));
        if (failed)
            return false;
    }
    return true;
}

} // namespace

namespace sync {

int saveStructureFiles(MemDBFile& document, const std::string& usersPath, const std::string& fieldsPath,
    std::vector<std::string>& folders)
{
    const Table* users = document.tableByName("USERS");
    const Table* data = document.tableByName("DATA");
    std::unique_ptr<Table> userCopy(new (std::nothrow) Table());
    if (!userCopy)
        return SyncCode::StructureUsersMemory;
    // The password work is done on the copy, so the document's own USERS keeps its rows and
    // values. A missing table gives the same code as a failed copy.
    if (!users || !userCopy->copyFrom(users, 1) || !withoutClearPasswords(*userCopy, document.settings().hashCost))
        return SyncCode::StructureUsersCopy;
    // Taken from the cleaned copy, so the folders match the users in the file. The list is already
    // filled when a later step fails, so only a result of 1 makes it meaningful.
    folders = userFolders(*userCopy, false, 0);
    std::unique_ptr<Table> fields(new (std::nothrow) Table());
    if (!fields)
        return SyncCode::StructureFieldsMemory;
    if (!data || !fields->copyFrom(data, 0))
        return SyncCode::StructureFieldsCopy;
    if (fields->saveToFile(fieldsPath.c_str()) <= 0)
        return SyncCode::StructureFieldsSave;
    if (userCopy->saveToFile(usersPath.c_str()) <= 0)
        return SyncCode::StructureUsersSave;
    return 1;
}

// Finds the logged-in name in both user tables, then compares the id and the stored credential. A
// missing USERS table, an empty user name, a row absent on either side, another id and another
// password all give UnknownUser, so the caller cannot tell them apart.
int checkServerUser(const MemDBFile& document, const std::string& usersPath)
{
    std::unique_ptr<Table> server(new (std::nothrow) Table());
    if (!server)
        return SyncCode::UsersMemory;
    if (server->loadFromFile(usersPath.c_str(), MemDBFile::tableBounds(TableSlot::Users)) != 1)
        return SyncCode::UsersLoad;
    const Table* local = document.tableByName("USERS");
    const std::string& name = document.userName();
    if (!local || name.empty())
        return SyncCode::UnknownUser;
    const int32_t there = findUser(*server, name);
    const int32_t here = findUser(*local, name);
    if (there < 0 || here < 0)
        return SyncCode::UnknownUser;
    int64_t id = -1;
    server->getInt64(slotBytes(*server, there), "ID", &id);
    // The name alone is not enough: a user deleted and created again under the same name has a row
    // with another id and is turned down.
    if (id != document.userId())
        return SyncCode::UnknownUser;
    const PasswordVerifier serverSide = PasswordVerifier::fromRecord(*server, slotBytes(*server, there));
    const PasswordVerifier ours = PasswordVerifier::fromRecord(*local, slotBytes(*local, here));
    return serverSide.sameCredential(ours) ? 1 : SyncCode::UnknownUser;
}

int saveSendFile(MemDBFile& document, const std::string& dataPath, std::vector<std::string>& recipients,
    SentRecords& sent)
{
    const Table* users = document.tableByName("USERS");
    if (!users)
        return SyncCode::SendUsersCopy;
    // The sender is left out by id, not by name, so the records do not come back to the sender's
    // own inbox.
    recipients = userFolders(*users, true, document.userId());
    const Table* data = document.tableByName("DATA");
    std::unique_ptr<Table> copy(new (std::nothrow) Table());
    if (!copy)
        return SyncCode::SendDataMemory;
    // The copy takes the structure without records, so records of DATA fit it byte for byte and
    // the loop below can pass them on without converting fields.
    if (!data || !copy->copyFrom(data, 0))
        return SyncCode::SendDataCopy;
    Buffer record(*data);
    if (!record)
        return SyncCode::SendDataMemory;
    const size_t size = size_t(data->recordSize());
    // Starts afresh, so records noted by an earlier send cannot be taken for part of this one.
    sent = SentRecords {};
    sent.recordSize = data->recordSize();
    for (int32_t s = 0; s < data->slotCount(); ++s) {
        const uint8_t* r = slotBytes(*data, s);
        // A deleted record still in use passes, since its deletion has to reach the other users. A
        // record with changed 1 and origin 1 is skipped, one with changed 1 and origin 0 is taken.
        if (!inUse(r[kStatus]) || r[kChanged] != 1 || r[kOrigin] != 0)
            continue;
        std::memcpy(record.get(), r, size);
        // The mark belongs to this user's view and is cleared only in the buffer; DATA keeps it.
        record.get()[kMarked] = 0;
        if (!copy->putRecord(record.get(), -1))
            return SyncCode::SendDataCopy;
        sent.ids.push_back(idOf(r));
        // Copied from DATA's row, not from the buffer, so the mark is noted as it stands there.
        // Record k starts at k * recordSize: with 40 bytes each, the third id owns bytes 80 to
        // 119.
        sent.bytes.insert(sent.bytes.end(), r, r + size);
    }
    // The buffer holds handles of DATA's own Memo data: it must not let go of them.
    data->clearRecBuffer(record.get());
    // No file is written in this case, though `recipients` is already filled.
    if (sent.ids.empty())
        return SyncCode::NothingToSend;
    if (copy->saveToFile(dataPath.c_str()) <= 0)
        return SyncCode::SendDataSave;
    return 1;
}

} // namespace sync

} // namespace kelvra
