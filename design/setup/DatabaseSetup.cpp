#include "design/setup/DatabaseSetup.h"

#include "core/database/MemDBFile.h"
#include "core/table/Table.h"
#include "design/setup/DefaultDataFields.h"
#include "design/setup/RecordTransfer.h"
#include "design/templates/DatabaseTemplate.h"
#include "widgets/WaitCursor.h"

#include <cstring>

namespace kelvra {

namespace {

int slotOf(const MemDBFile& document, const Table* table)
{
    for (int i = 0; i < document.tableCount(); ++i) {
        if (document.table(i) == table)
            return i;
    }
    return -1;
}

// True when the working fields lie in a record exactly as the open table's do: the same fields
// (by id), in the same order, of the same type and size. Only then may the open table take the
// working descriptors without its records being rebuilt.
bool sameRecordLayout(const Table& working, const Table& open)
{
    const FieldDef* a = working.fieldDefs();
    const FieldDef* b = open.fieldDefs();
    int i = 0;
    int j = 0;
    for (;;) {
        while (i < kMaxFields && !a[i].used)
            ++i;
        while (j < kMaxFields && !b[j].used)
            ++j;
        if (i == kMaxFields || j == kMaxFields)
            return i == kMaxFields && j == kMaxFields;
        if (a[i].id != b[j].id || a[i].dataSize != b[j].dataSize || a[i].type != b[j].type
            || a[i].subtype != b[j].subtype)
            return false;
        ++i;
        ++j;
    }
}

// Replaces the records and fields of `target` by a copy of `source` with its records.
void replaceWithCopy(Table& target, const Table& source)
{
    target.freeData();
    target.copyFrom(&source, 1);
    target.setSaved(0);
}

// The open DATA rebuilt with the working fields. The old table is swapped out only once every one
// of its records is in the new one: short of memory, the database keeps its records and fields.
bool rebuildData(Table& working, Table& open, MemDBFile& document)
{
    auto rebuilt = std::make_unique<Table>();
    if (!rebuilt->copyFrom(&working, 0))
        return false;
    // The recycle bin is laid out for the old structure; its records move with the others.
    std::unique_ptr<Table> bin;
    if (Table* oldBin = document.recycleBin()) {
        bin = std::make_unique<Table>();
        if (!bin->copyFrom(oldBin, 1))
            return false;
    }
    if (transferLiveRecords(open, *rebuilt) != open.activeCount())
        return false;
    rebuilt->setName("DATA");
    // The records were moved under the logged-in user's rights, and stay under them.
    rebuilt->setUser(open.userId(), open.accessLevel(), open.databaseMode());

    document.freeCopiedRecord();
    Table* fresh = rebuilt.release();
    document.setTable(fresh, slotOf(document, &open)); // deletes the old DATA
    document.createRecycleBin();
    if (bin && document.recycleBin())
        transferLiveRecords(*bin, *document.recycleBin());
    fresh->recalcAll();
    return true;
}

} // namespace

DatabaseSetup::DatabaseSetup() = default;
DatabaseSetup::~DatabaseSetup() = default;

DatabaseHeader DatabaseSetup::headerTexts() const
{
    DatabaseHeader h;
    h.mode = databaseMode;
    h.server = server;
    h.depotPath = depotPath;
    h.serverUser = serverUser;
    h.serverPassword = serverPassword;
    h.ownerName = ownerName;
    h.ownerEmail = ownerEmail;
    h.reservedA = reservedA;
    h.reservedB = reservedB;
    h.reservedC = reservedC;
    return h;
}

void DatabaseSetup::begin(DatabaseSetup& setup, SetupMode mode, MemDBFile* document)
{
    SetupSession& session = setupSession();
    session.clearLogs();
    session.mode = mode;
    setup.users = std::make_unique<Table>();
    setup.listItems = std::make_unique<Table>();
    setup.data = std::make_unique<Table>();
    setup.users->setName("USERS");
    setup.listItems->setName("LISTITEM");
    setup.data->setName("DATA");

    const bool fromDocument = mode != SetupMode::NewDatabase && document;
    const Table* openData = fromDocument ? document->tableByName("DATA") : nullptr;
    const Table* openUsers = fromDocument ? document->tableByName("USERS") : nullptr;
    const Table* openList = fromDocument ? document->tableByName("LISTITEM") : nullptr;

    if (openData)
        setup.data->copyFrom(openData, 0);
    else
        addDefaultDataFields(setup.data.get());

    if (openUsers) {
        setup.users->copyFrom(openUsers, 1);
        // The user dialog stores new passwords as hashes: a USERS table of an older file gains
        // the field for them.
        MemDBFile::addPasswordHashField(setup.users.get());
    } else {
        MemDBFile::defineUsersTable(setup.users.get());
        // A new database always gets its owner: it is opened as "owner", and without that row it
        // could never be opened again. (The mode of the database open now says nothing about it.)
        if (mode == SetupMode::NewDatabase || !document || document->databaseMode() == 0) {
            if (document) {
                document->addOwnerUser(setup.users.get());
            } else {
                MemDBFile defaults;
                defaults.applySettings(DatabaseSettings::fromUserSettings());
                defaults.addOwnerUser(setup.users.get());
            }
        }
    }

    if (openList)
        setup.listItems->copyFrom(openList, 1);
    else
        MemDBFile::defineListItemTable(setup.listItems.get());
}

void DatabaseSetup::end(DatabaseSetup& setup, int result, MemDBFile* document)
{
    SetupSession& session = setupSession();
    if (result == 1 && document) {
        if (session.mode == SetupMode::Users)
            replaceUsersTable(setup, *document);
        else if (session.mode == SetupMode::Structure)
            applyStructureChanges(setup, *document);
    }
    setup.users.reset();
    setup.listItems.reset();
    setup.data.reset();
    session.mode = SetupMode::NewDatabase;
}

int32_t loadTemplateIntoSetup(DatabaseSetup& setup, const std::string& templateFile)
{
    if (!setup.data || !setup.listItems)
        return 0;
    setup.data->freeData();
    setup.listItems->deleteAll();
    const int32_t declared = readDatabaseTemplate(templateFile, setup.data.get(), setup.listItems.get());
    addDefaultDataFields(setup.data.get());
    return declared;
}

void replaceUsersTable(DatabaseSetup& setup, MemDBFile& document)
{
    Table* users = document.tableByName("USERS");
    if (users && setup.users)
        replaceWithCopy(*users, *setup.users);
}

namespace {

// A rebuild copies every record: the user sees the wait cursor until it is done, however it ends.
struct WaitCursorShown {
    WaitCursorShown() { beginWaitCursor(); }
    ~WaitCursorShown() { endWaitCursor(); }
    WaitCursorShown(const WaitCursorShown&) = delete;
    WaitCursorShown& operator=(const WaitCursorShown&) = delete;
};

} // namespace

int applyStructureChanges(DatabaseSetup& setup, MemDBFile& document)
{
    WaitCursorShown wait;
    Table* open = document.tableByName("DATA");
    if (open && setup.data) {
        Table& working = *setup.data;
        working.compactFields();
        if (setupSession().anyLogged() || !sameRecordLayout(working, *open)) {
            if (!rebuildData(working, *open, document))
                return 0;
        } else {
            // Display order, sort keys and directions, linked fields, the preview and hide flags:
            // the records stay as they are.
            std::memcpy(open->fieldDefs(), working.fieldDefs(), sizeof(FieldDef) * kMaxFields);
            open->compactFields(); // the table's field lookups follow the new descriptors
        }
    }
    if (Table* list = document.tableByName("LISTITEM"); list && setup.listItems)
        replaceWithCopy(*list, *setup.listItems);
    if (Table* data = document.tableByName("DATA"))
        data->setSaved(0);
    return 1;
}

bool structureChangeAllowed(const MemDBFile& document)
{
    return document.access() <= 0.0;
}

} // namespace kelvra
