// Taking what arrived from the server into the document: the inbox files into a table of the
// shared structure, and that table into USERS and DATA (AfterReceived).
#include "core/database/SyncDocument.h"

#include "core/database/MemDBFile.h"
#include "core/database/SyncMessages.h"
#include "core/database/SyncTables.h"
#include "core/table/Table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace kelvra {

using namespace synctables;

namespace {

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
    // Files from the server are read with the bounds of the tables they stand for.
    if (users->loadFromFile(usersPath.c_str(), MemDBFile::tableBounds(TableSlot::Users)) != 1)
        return SyncCode::UsersLoad;
    std::unique_ptr<Table> data(new (std::nothrow) Table());
    if (!data)
        return SyncCode::FieldsMemory;
    if (data->loadFromFile(fieldsPath.c_str(), MemDBFile::tableBounds(TableSlot::Data)) != 1)
        return SyncCode::FieldsLoad;
    bool any = false;
    for (InboxFile& file : inbox) {
        Table table;
        if (table.loadFromFile(file.localPath.c_str(), MemDBFile::tableBounds(TableSlot::Data)) != 1)
            continue;
        file.merged = true;
        if (copyRecordsByName(table, *data))
            any = true;
    }
    if (!any)
        return SyncCode::NoValidData;
    return AfterReceived(document, *users, *data, say);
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
