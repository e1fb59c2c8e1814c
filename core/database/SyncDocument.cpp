#include "core/database/SyncDocument.h"

#include "core/database/MemDBFile.h"
#include "core/database/ServerNames.h"
#include "core/database/SyncMessages.h"
#include "core/database/UserPassword.h"
#include "core/table/Table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

namespace kelvra {

namespace {

constexpr size_t kStatus = offsetof(RecordHeader, status);
constexpr size_t kMarked = offsetof(RecordHeader, marked);
constexpr size_t kOrigin = offsetof(RecordHeader, origin);
constexpr size_t kChanged = offsetof(RecordHeader, changed);

bool inUse(uint8_t status) { return status == RecordStatus::Live || status == RecordStatus::Tombstone; }

const uint8_t* slotBytes(const Table& t, int32_t slot)
{
    return t.blockData() + size_t(slot) * size_t(t.recordSize());
}

int64_t idOf(const uint8_t* record)
{
    int64_t id = 0;
    std::memcpy(&id, record + offsetof(RecordHeader, id), sizeof id);
    return id;
}

std::string fieldName(const FieldDef& def) { return std::string(def.name, strnlen(def.name, kNameSize)); }

std::string textOf(const Table& t, const uint8_t* record, const char* field)
{
    const int32_t size = t.fieldSize(field);
    if (size <= 0 || t.fieldType(field) != FieldType::Text)
        return {};
    std::vector<char> buffer(size_t(size) + 1, 0);
    if (!t.getTextField(record, field, buffer.data()))
        return {};
    return std::string(buffer.data(), strnlen(buffer.data(), size_t(size)));
}

// The first live row whose "Name" is exactly `name`, or -1.
int32_t findUser(const Table& users, const std::string& name)
{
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
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

// The used descriptors of a table, in descriptor order.
std::vector<const FieldDef*> usedFields(const Table& t)
{
    std::vector<const FieldDef*> defs;
    const FieldDef* all = t.fieldDefs();
    for (int i = 0; all && i < kMaxFields; ++i) {
        if (all[i].used)
            defs.push_back(&all[i]);
    }
    return defs;
}

// Every slot in use (live or deleted but kept), by record id.
std::unordered_map<int64_t, int32_t> slotsById(const Table& t)
{
    std::unordered_map<int64_t, int32_t> slots;
    for (int32_t s = 0; s < t.slotCount(); ++s) {
        const uint8_t* r = slotBytes(t, s);
        if (inUse(r[kStatus]))
            slots.emplace(idOf(r), s);
    }
    return slots;
}

// A record buffer freed with its scope.
class Buffer {
public:
    explicit Buffer(const Table& t) : m_table(t), m_bytes(t.newRecBuffer()) { }
    ~Buffer() { m_table.freeRecBuffer(m_bytes); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint8_t* get() const { return m_bytes; }
    explicit operator bool() const { return m_bytes != nullptr; }

private:
    const Table& m_table;
    uint8_t* m_bytes;
};

// The exchange writes what other users did, whatever the access of the user logged in here;
// the login state is put back afterwards.
class FullAccess {
public:
    explicit FullAccess(Table& t)
        : m_table(t)
        , m_user(t.userId())
        , m_access(t.accessLevel())
        , m_mode(t.databaseMode())
    {
        t.setUser(m_user, AccessLevel::NoLogin, m_mode);
    }
    ~FullAccess() { m_table.setUser(m_user, m_access, m_mode); }
    FullAccess(const FullAccess&) = delete;
    FullAccess& operator=(const FullAccess&) = delete;

private:
    Table& m_table;
    int64_t m_user;
    double m_access;
    int32_t m_mode;
};

// The user copy for the server: rows deleted but kept go, and a clear password of an older file
// is replaced by its hash, so the user file never carries a password in clear.
bool withoutClearPasswords(Table& users, const platform::PasswordHashCost& cost)
{
    MemDBFile::addPasswordHashField(&users);
    Buffer record(users);
    if (!record)
        return false;
    for (int32_t s = 0; s < users.slotCount(); ++s) {
        const uint8_t status = slotBytes(users, s)[kStatus];
        if (status == RecordStatus::Tombstone) {
            if (users.deleteRecord(s, 0) != 1)
                return false;
            continue;
        }
        if (status != RecordStatus::Live)
            continue;
        bool failed = false;
        if (users.readRecord(record.get(), s) && upgradeLegacyPassword(users, record.get(), cost, &failed))
            users.writeRecordRaw(record.get(), s);
        platform::wipeSecret(record.get(), size_t(users.recordSize()));
        if (failed)
            return false;
    }
    return true;
}

// Gives DATA the field `received` in place of the same-named one of another type or size, each
// record's value converted into the new form.
bool changeField(Table& data, const FieldDef& received, const SyncSay& say)
{
    const std::string name = fieldName(received);
    std::string interim;
    for (int n = 0; interim.empty() || data.hasField(interim.c_str()); ++n)
        interim = "~exchange~" + std::to_string(n);
    FieldDef def = received;
    std::memset(def.name, 0, sizeof def.name);
    std::memcpy(def.name, interim.data(), interim.size());
    if (data.addFields(&def, 1) != 1) {
        say("Receive message: the field \"" + name + "\" could not take its new form.");
        return false;
    }
    {
        const FieldDef* from = data.field(name.c_str());
        const FieldDef* to = data.field(interim.c_str());
        Buffer record(data);
        if (!from || !to || !record)
            return false;
        for (int32_t s = 0; s < data.slotCount(); ++s) {
            if (!inUse(slotBytes(data, s)[kStatus]) || !data.readRecord(record.get(), s))
                continue;
            Table::convertValue(&data, &data, record.get(), record.get(), from, to);
            data.writeRecordRaw(record.get(), s);
        }
    }
    data.deleteField(name.c_str());
    FieldDef* renamed = data.field(interim.c_str());
    if (!renamed)
        return false;
    std::memset(renamed->name, 0, sizeof renamed->name);
    std::memcpy(renamed->name, name.data(), std::min(name.size(), sizeof renamed->name - 1));
    return data.hasField(name.c_str()) == 1;
}

// DATA takes the received structure by name: new fields are added, fields of another type or size
// change form with their values converted, and fields only DATA has stay as they are.
void mergeStructure(Table& data, const Table& received, const SyncSay& say)
{
    std::vector<FieldDef> added;
    std::vector<FieldDef> changed;
    for (const FieldDef* r : usedFields(received)) {
        const std::string name = fieldName(*r);
        const FieldDef* local = data.field(name.c_str());
        if (!local)
            added.push_back(*r);
        else if (local->type != r->type || local->subtype != r->subtype || local->dataSize != r->dataSize)
            changed.push_back(*r);
    }
    if (!added.empty() && data.addFields(added.data(), int32_t(added.size())) == 0)
        say("Receive message: the new fields of the shared structure could not be added.");
    for (const FieldDef& r : changed)
        changeField(data, r, say);
}

// A record of DATA built from a received one: the received fields from it, every other field
// from the local record (when there is one), and the header of a record that came from the server.
void buildReceived(const Table& received, const uint8_t* in, Table& data, const uint8_t* local, uint8_t* out)
{
    data.clearRecBuffer(out);
    for (const FieldDef* d : usedFields(data)) {
        if (const FieldDef* r = received.field(fieldName(*d).c_str()))
            Table::convertValue(&received, &data, in, out, r, d);
        else if (local)
            Table::convertValue(&data, &data, local, out, d, d);
    }
    RecordHeader h {};
    std::memcpy(&h, in, sizeof h);
    h.status = RecordStatus::Live;
    h.marked = local ? local[kMarked] : 0;
    h.origin = 0;
    h.changed = 0;
    std::memcpy(out, &h, sizeof h);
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
    if (!users || !userCopy->copyFrom(users, 1) || !withoutClearPasswords(*userCopy, document.settings().hashCost))
        return SyncCode::StructureUsersCopy;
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

int checkServerUser(const MemDBFile& document, const std::string& usersPath)
{
    std::unique_ptr<Table> server(new (std::nothrow) Table());
    if (!server)
        return SyncCode::UsersMemory;
    if (server->loadFromFile(usersPath.c_str()) != 1)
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
    if (id != document.userId())
        return SyncCode::UnknownUser;
    const PasswordVerifier serverSide = PasswordVerifier::fromRecord(*server, slotBytes(*server, there));
    const PasswordVerifier ours = PasswordVerifier::fromRecord(*local, slotBytes(*local, here));
    return serverSide.sameCredential(ours) ? 1 : SyncCode::UnknownUser;
}

bool copyRecordsByName(const Table& from, Table& into)
{
    struct Pair {
        const FieldDef* source;
        const FieldDef* target;
    };
    std::vector<Pair> pairs;
    for (const FieldDef* d : usedFields(into)) {
        if (const FieldDef* s = from.field(fieldName(*d).c_str()))
            pairs.push_back({ s, d });
    }
    Buffer out(into);
    if (!out)
        return false;
    bool appended = false;
    for (int32_t s = 0; s < from.slotCount(); ++s) {
        const uint8_t* in = slotBytes(from, s);
        if (!inUse(in[kStatus]))
            continue;
        // A deletion needs only its header; a record that shares no field with the structure
        // carries nothing this database could take.
        if (pairs.empty() && in[kStatus] != RecordStatus::Tombstone)
            continue;
        into.clearRecBuffer(out.get());
        for (const Pair& p : pairs)
            Table::convertValue(&from, &into, in, out.get(), p.source, p.target);
        std::memcpy(out.get(), in, kRecordHeaderSize);
        out.get()[kMarked] = 0;
        if (into.putRecord(out.get(), -1))
            appended = true;
    }
    return appended;
}

int mergeReceived(MemDBFile& document, const std::string& usersPath, const std::string& fieldsPath,
    std::vector<InboxFile>& inbox, const SyncSay& say)
{
    std::unique_ptr<Table> users(new (std::nothrow) Table());
    if (!users)
        return SyncCode::UsersMemory;
    if (users->loadFromFile(usersPath.c_str()) != 1)
        return SyncCode::UsersLoad;
    std::unique_ptr<Table> data(new (std::nothrow) Table());
    if (!data)
        return SyncCode::FieldsMemory;
    if (data->loadFromFile(fieldsPath.c_str()) != 1)
        return SyncCode::FieldsLoad;
    bool any = false;
    for (InboxFile& file : inbox) {
        Table table;
        if (table.loadFromFile(file.localPath.c_str()) != 1)
            continue;
        file.merged = true;
        if (copyRecordsByName(table, *data))
            any = true;
    }
    if (!any)
        return SyncCode::NoValidData;
    return AfterReceived(document, *users, *data, say);
}

int saveSendFile(MemDBFile& document, const std::string& dataPath, std::vector<std::string>& recipients,
    SentRecords& sent)
{
    const Table* users = document.tableByName("USERS");
    if (!users)
        return SyncCode::SendUsersCopy;
    recipients = userFolders(*users, true, document.userId());
    const Table* data = document.tableByName("DATA");
    std::unique_ptr<Table> copy(new (std::nothrow) Table());
    if (!copy)
        return SyncCode::SendDataMemory;
    if (!data || !copy->copyFrom(data, 0))
        return SyncCode::SendDataCopy;
    Buffer record(*data);
    if (!record)
        return SyncCode::SendDataMemory;
    const size_t size = size_t(data->recordSize());
    sent = SentRecords {};
    sent.recordSize = data->recordSize();
    for (int32_t s = 0; s < data->slotCount(); ++s) {
        const uint8_t* r = slotBytes(*data, s);
        if (!inUse(r[kStatus]) || r[kChanged] != 1 || r[kOrigin] != 0)
            continue;
        std::memcpy(record.get(), r, size);
        record.get()[kMarked] = 0;
        if (!copy->putRecord(record.get(), -1))
            return SyncCode::SendDataCopy;
        sent.ids.push_back(idOf(r));
        sent.bytes.insert(sent.bytes.end(), r, r + size);
    }
    // The buffer holds handles of DATA's own Memo data: it must not let go of them.
    data->clearRecBuffer(record.get());
    if (sent.ids.empty())
        return SyncCode::NothingToSend;
    if (copy->saveToFile(dataPath.c_str()) <= 0)
        return SyncCode::SendDataSave;
    return 1;
}

} // namespace sync

int AfterReceived(MemDBFile& document, const Table& users, const Table& data, const SyncSay& say)
{
    Table* ourUsers = document.tableByName("USERS");
    Table* ourData = document.tableByName("DATA");
    if (!ourUsers || !ourData)
        return 0;

    // A user file without a single user (damaged, or made by hand) must not lock everyone out.
    if (users.activeCount() > 0) {
        MemDBFile::addPasswordHashField(ourUsers);
        FullAccess open(*ourUsers);
        ourUsers->deleteAll();
        Buffer out(*ourUsers);
        for (int32_t s = 0; out && s < users.slotCount(); ++s) {
            const uint8_t* in = slotBytes(users, s);
            if (in[kStatus] != RecordStatus::Live)
                continue;
            ourUsers->clearRecBuffer(out.get());
            for (const FieldDef* d : usedFields(*ourUsers)) {
                if (const FieldDef* r = users.field(fieldName(*d).c_str()))
                    Table::convertValue(&users, ourUsers, in, out.get(), r, d);
            }
            std::memcpy(out.get(), in, kRecordHeaderSize);
            out.get()[kMarked] = 0;
            ourUsers->putRecord(out.get(), -1);
        }
    }

    FullAccess open(*ourData);
    mergeStructure(*ourData, data, say);

    std::unordered_map<int64_t, int32_t> slots = slotsById(*ourData);
    Buffer out(*ourData);
    Buffer local(*ourData);
    if (!out || !local)
        return 0;
    for (int32_t s = 0; s < data.slotCount(); ++s) {
        const uint8_t* in = slotBytes(data, s);
        const uint8_t status = in[kStatus];
        if (!inUse(status))
            continue;
        const int64_t id = idOf(in);
        auto found = slots.find(id);
        if (found == slots.end()) {
            if (status != RecordStatus::Live) {
                say(SyncText::UnexpectedState);
                continue;
            }
            buildReceived(data, in, *ourData, nullptr, out.get());
            if (ourData->putRecord(out.get(), -1))
                slots[id] = ourData->currentIndex();
            continue;
        }
        const int32_t slot = found->second;
        if (status == RecordStatus::Tombstone) {
            // A deletion wins even over unsent local changes: the record is gone for everyone.
            if (ourData->deleteRecord(slot, 0) == 1)
                slots.erase(found);
            else
                say("Receive message: a record deleted by another user is in use here and was not deleted.");
            continue;
        }
        // Local changes that were not sent yet win: they go out with this user's next send.
        if (slotBytes(*ourData, slot)[kChanged] != 0)
            continue;
        if (!ourData->readRecord(local.get(), slot))
            continue;
        buildReceived(data, in, *ourData, local.get(), out.get());
        ourData->writeRecordRaw(out.get(), slot);
    }
    // The buffers' Memo data now belongs to the records written.
    ourData->clearRecBuffer(out.get());
    ourData->clearRecBuffer(local.get());
    document.applyCurrentFilter();
    return 1;
}

} // namespace kelvra
