// The setup working copy: what begin builds, what end applies, and the field change logs.

#include "design/setup/DatabaseSetup.h"

#include "design/setup/DefaultDataFields.h"
#include "design/setup/FieldChangeLog.h"
#include "core/Memory.h"
#include "tests/core/database/DatabaseFixture.h"
#include "widgets/ToolkitPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Checks the life of a setup working copy: begin fills a DatabaseSetup with tables of its own, the
// test edits them and logs field changes, and end applies or drops the edits and empties the
// setup. The logs and the mode sit in a session reached through setupSession(), which the tests
// share, so the order of begin, edit, log and end matters. openDatabase gives the fixture tests a
// known database, and liveRecords and fieldNamesByDisplay reduce tables to plain values that can
// be compared before and after. Comparing table addresses tells a rebuild from a change made in
// place.
template <typename T> T value(T member) { return member; }

// Puts the display order first in each pair, so the sort follows it and falls back on the name
// when two orders are equal. Unused descriptor slots may lie between used ones, hence the walk
// over the full kMaxFields.
std::vector<std::string> fieldNamesByDisplay(const Table& t)
{
    std::vector<std::pair<int32_t, std::string>> fields;
    const FieldDef* defs = t.fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used)
            fields.emplace_back(value(defs[i].displayOrder), std::string(defs[i].name, strnlen(defs[i].name, kNameSize)));
    }
    std::sort(fields.begin(), fields.end());
    std::vector<std::string> names;
    for (auto& f : fields)
        names.push_back(f.second);
    return names;
}

// id, origin, creator and the name of every live record, sorted by id.
using RecordKey = std::tuple<int64_t, uint8_t, int64_t, std::string>;
// Takes a snapshot that does not depend on where records lie: slots are read in storage order,
// then sorted by id. Two tables with different layouts or slot positions therefore compare equal
// when their live records agree in these four values. City and the other fields are not part of
// the key.
std::vector<RecordKey> liveRecords(Table& data)
{
    std::vector<RecordKey> out;
    Record r(data);
    for (int32_t slot = 0; slot < data.slotCount(); ++slot) {
        // A record's status is its first byte, so slot 2 in a table of 100-byte records is judged
        // by byte 200. The factors are widened before the multiplication so that a large block
        // cannot overflow 32 bits.
        if (data.blockData()[size_t(slot) * size_t(data.recordSize())] != RecordStatus::Live)
            continue;
        data.readRecord(r, slot);
        RecordHeader h {};
        data.getRecHeader(&h, r);
        out.emplace_back(value(h.id), value(h.origin), value(h.creator), textOf(data, r, "Name"));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SetupTest : public DatabaseTest {
protected:
    // An open database in database mode 1 (deleted records are kept as markers), logged in as
    // the owner, with three contacts, a kept deletion, one record in the recycle bin and one
    // copied.
    MemDBFile& openDatabase()
    {
        MemDBFile& doc = newDocument();
        DatabaseHeader texts;
        texts.mode = 1;
        EXPECT_EQ(createDatabase(doc, m_path, contactFields(), texts), 1);
        EXPECT_EQ(doc.login("owner", ""), 1);
        Table& data = *doc.tableByName("DATA");
        addContact(data, "Ann", "Oslo", 10, { 1, 2, 1990 }, { 9, 30 }, "picture bytes");
        addContact(data, "Bob", "Rome", 20);
        addContact(data, "Cid", "Lima", 30);
        addContact(data, "Dee", "Kiev", 40);
        addContact(data, "Eve", "Bern", 50);
        Record r(data);
        // The contacts fill slots 0 to 4 in the order they were added, so slot 3 is Dee. She must
        // be read and put in the bin before her slot is deleted.
        data.readRecord(r, 3);
        EXPECT_EQ(doc.addToRecycleBin(r), 1);
        EXPECT_EQ(data.deleteRecord(3, 0), 1); // Dee: in the bin only
        // Deleting Dee does not move the slots after hers, so Eve is still slot 4. Ann, Bob and
        // Cid stay live, which is where the counts of 3 in the tests come from.
        EXPECT_EQ(data.deleteRecord(4, 1), 1); // Eve: a kept deletion marker
        data.readRecord(r, 0);
        EXPECT_EQ(doc.copyRecord(r), 1);
        return doc;
    }
    DatabaseSetup setup;
};

} // namespace

TEST_F(SetupTest, ANewDatabaseStartsWithNotesImageAndTheOwnerWhateverIsOpen)
{
    MemDBFile& doc = openDatabase(); // a mode-1 database is open
    // The open database is passed in on purpose: none of its contact fields may show up in the new
    // working copy.
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, &doc);
    EXPECT_EQ(setupSession().mode, SetupMode::NewDatabase);
    EXPECT_EQ(fieldNamesByDisplay(*setup.data), (std::vector<std::string> { "Notes", "Image" }));
    EXPECT_EQ(value(setup.data->field("Notes")->subtype), FieldType::MultiLineText);
    EXPECT_EQ(value(setup.data->field("Image")->subtype), FieldType::EmbeddedImage);
    EXPECT_EQ(setup.data->liveCount(), 0);
    ASSERT_EQ(setup.users->liveCount(), 1);
    {
        // The record buffer is built on the working users table, so the block ends its life before
        // end drops that table.
        Record u(*setup.users);
        setup.users->readRecord(u, 0);
        EXPECT_EQ(textOf(*setup.users, u, "Name"), "owner");
    }
    EXPECT_EQ(setup.listItems->liveCount(), 0);
    EXPECT_EQ(setup.listItems->fieldSize("ListItem"), 100);

    // The address is kept to show that end, even with result 1, does not swap the open database's
    // table in this mode.
    Table* openData = doc.tableByName("DATA");
    DatabaseSetup::end(setup, 1, &doc);
    EXPECT_EQ(doc.tableByName("DATA"), openData); // a new database is built elsewhere
    EXPECT_EQ(setup.data, nullptr);
    EXPECT_EQ(setup.users, nullptr);
    EXPECT_EQ(setup.listItems, nullptr);

    DatabaseSetup fresh;
    DatabaseSetup::begin(fresh, SetupMode::NewDatabase, nullptr); // no database open at all
    EXPECT_EQ(fresh.users->liveCount(), 1);
    DatabaseSetup::end(fresh, 0, nullptr);
}

TEST_F(SetupTest, TheStructureWorkingCopyTakesFieldsWithoutRecordsAndUsersAndListsWithThem)
{
    MemDBFile& doc = openDatabase();
    Table& list = *doc.tableByName("LISTITEM");
    Record row(list);
    // The lengths count the terminator: City and Oslo are four letters each, so 5 is passed.
    list.setText(row, "FieldName", "City", 5);
    list.setText(row, "ListItem", "Oslo", 5);
    list.addRecord(row, 0, nullptr);
    DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
    EXPECT_EQ(setup.data->fieldCount(), doc.tableByName("DATA")->fieldCount());
    // Counting slots and not live records shows that no deleted records or markers came along
    // either.
    EXPECT_EQ(setup.data->slotCount(), 0);
    EXPECT_EQ(setup.users->liveCount(), doc.tableByName("USERS")->liveCount());
    EXPECT_EQ(setup.listItems->liveCount(), 1);
    EXPECT_STREQ(setup.data->tableName(), "DATA");
    DatabaseSetup::end(setup, 0, &doc);
}

TEST(FieldChangeLogs, EditsCombineIntoTheirNetEffect)
{
    // Versions of one field share the id and name and differ in size, so the size alone tells
    // which version a log entry holds: a, a1 and a2 are field 1 at 10, 20 and 30.
    auto def = [](int64_t id, const char* name, int32_t size) {
        FieldDef d {};
        Table::defineField(&d, name, FieldType::Text, FieldType::General, size, nullptr, 0, nullptr, 0, 0, 0, nullptr);
        d.id = id;
        return d;
    };
    const FieldDef a = def(1, "A", 10), a1 = def(1, "A", 20), a2 = def(1, "A", 30);
    const FieldDef b = def(2, "B", 10), b1 = def(2, "B", 40);
    const FieldDef c = def(3, "C", 10);
    enum Op { Add, Delete, Change };
    struct Step {
        Op op;
        const FieldDef* before;
        const FieldDef* after;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int32_t> added; // sizes on the new side
        std::vector<int32_t> deleted; // sizes on the old side
        std::vector<std::pair<int32_t, int32_t>> changed; // old, new sizes
    };
    // Each case lists its steps and the sizes expected to remain in the three logs. Changing 10 to
    // 20 and then 20 to 30 leaves one change, 10 to 30, with the middle size gone. A field edited
    // to 20 and then deleted is logged with 20, the definition it had when it was deleted, and its
    // change entry disappears.
    const std::vector<Case> cases = {
        { "added then deleted leaves no trace", { { Add, nullptr, &b }, { Delete, &b, nullptr } }, {}, {}, {} },
        { "two edits keep the first old and the last new", { { Change, &a, &a1 }, { Change, &a1, &a2 } }, {}, {},
            { { 10, 30 } } },
        { "edited then deleted is only deleted", { { Change, &a, &a1 }, { Delete, &a1, nullptr } }, {}, { 20 }, {} },
        { "added then edited stays added, with the latest definition", { { Add, nullptr, &b }, { Change, &b, &b1 } },
            { 40 }, {}, {} },
        { "confirming without a change logs nothing", { { Change, &a, &a } }, {}, {}, {} },
        { "deleting one of two added keeps the other", { { Add, nullptr, &b }, { Add, nullptr, &c },
            { Delete, &b, nullptr } }, { 10 }, {}, {} },
        { "an existing field deleted", { { Delete, &a, nullptr } }, {}, { 10 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session outlives a case, so entries left by one would be counted in the next.
        setupSession().clearLogs();
        for (const Step& s : c.steps) {
            if (s.op == Add)
                logFieldAdded(*s.after);
            else if (s.op == Delete)
                logFieldDeleted(*s.before);
            else
                logFieldChanged(*s.before, *s.after);
        }
        SetupSession& session = setupSession();
        // The count is asserted before the loop, which would otherwise index entries that may not
        // exist. The other two logs are guarded in the same way.
        ASSERT_EQ(session.added().count, int32_t(c.added.size()));
        for (size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(value(session.added().newDefs[i].dataSize), c.added[i]);
        ASSERT_EQ(session.deleted().count, int32_t(c.deleted.size()));
        for (size_t i = 0; i < c.deleted.size(); ++i)
            EXPECT_EQ(value(session.deleted().oldDefs[i].dataSize), c.deleted[i]);
        ASSERT_EQ(session.changed().count, int32_t(c.changed.size()));
        for (size_t i = 0; i < c.changed.size(); ++i) {
            EXPECT_EQ(value(session.changed().oldDefs[i].dataSize), c.changed[i].first);
            EXPECT_EQ(value(session.changed().newDefs[i].dataSize), c.changed[i].second);
        }
        // Must agree with the three lists: adding and then deleting a field, or confirming it
        // unchanged, has to read as nothing logged.
        EXPECT_EQ(session.anyLogged(), !c.added.empty() || !c.deleted.empty() || !c.changed.empty());
    }
}

TEST_F(SetupTest, ARebuildKeepsRecordHeadersValuesTheLoginAndTheRecycleBin)
{
    MemDBFile& doc = openDatabase();
    Table* before = doc.tableByName("DATA");
    const std::vector<RecordKey> records = liveRecords(*before);
    ASSERT_EQ(records.size(), 3u);
    // The login is read from the old table now, because after the rebuild DATA may be a different
    // table and the old one must not be touched.
    const int64_t user = before->userId();
    const double access = before->accessLevel();
    ASSERT_EQ(user, 1000);
    ASSERT_EQ(access, 0.0);

    DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
    Table& working = *setup.data;
    FieldDef city {};
    // The definition is copied out before the field is deleted, since the log needs it afterwards.
    ASSERT_EQ(working.getFieldDef("City", &city), 1);
    ASSERT_EQ(working.deleteField("City"), 1);
    logFieldDeleted(city);
    FieldDef twice {};
    Table::defineField(&twice, "Twice", FieldType::Numeric, FieldType::Calculated, 8, "Amount * 2", 0, nullptr, 0, 0,
        0, nullptr);
    ASSERT_EQ(working.addFields(&twice, 1), 1);
    // Logs the definition as the working table holds it after the add, not the local one that was
    // passed in.
    logFieldAdded(*working.field("Twice"));
    // The cursor history runs on from earlier work, so its length is noted and just the shapes
    // added by end are compared.
    const size_t shapes = settablePlatform().cursorHistory().size();
    DatabaseSetup::end(setup, 1, &doc);
    // The wait cursor shows while the records are copied, and goes when they are.
    const std::vector<int>& history = settablePlatform().cursorHistory();
    EXPECT_EQ(std::vector<int>(history.begin() + long(shapes), history.end()),
        (std::vector<int> { cursorId::Wait, cursorId::Arrow }));

    Table* after = doc.tableByName("DATA");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->hasField("City"));
    EXPECT_EQ(liveRecords(*after), records); // the same ids, origins, creators and names
    EXPECT_EQ(after->liveCount(), 3); // the kept deletion marker is not brought back
    for (int32_t more = after->moveFirst(); more; more = after->moveNext()) {
        Record r(*after);
        // Slot -1 reads the record that moveFirst or moveNext has just made current.
        after->readRecord(r, -1);
        double amount = 0, doubled = 0;
        after->getNumber(r, "Amount", &amount);
        after->getNumber(r, "Twice", &doubled);
        // The calculated field did not exist before, so its values have to be worked out during
        // the rebuild: Bob's 20 must give 40.
        EXPECT_EQ(doubled, amount * 2);
        if (textOf(*after, r, "Name") == "Ann") {
            // The text picture bytes is 13 characters long; the same size here shows that the blob
            // moved along with its record.
            EXPECT_EQ(after->getBlobSize(r, "Photo"), 13);
        }
    }
    EXPECT_EQ(after->userId(), user);
    EXPECT_EQ(after->accessLevel(), access);
    EXPECT_EQ(doc.hasCopiedRecord(), 0); // laid out for the old fields
    ASSERT_EQ(doc.recycleBinCount(), 1);
    {
        Record binned(*doc.recycleBin());
        doc.recycleBin()->readRecord(binned, 0);
        EXPECT_EQ(textOf(*doc.recycleBin(), binned, "Name"), "Dee");
    }
    EXPECT_EQ(doc.isSaved(), 0);

    // The rebuilt database saves and opens again with the new fields.
    ASSERT_EQ(doc.save(), 1);
    // Closed before the same path is opened in another document, so the checks below see what was
    // written to disk.
    doc.close();
    MemDBFile& again = newDocument();
    ASSERT_EQ(again.open(m_path), 1);
    EXPECT_TRUE(again.tableByName("DATA")->hasField("Twice"));
    EXPECT_EQ(again.tableByName("DATA")->liveCount(), 3);
}

TEST_F(SetupTest, OrderSortKeysAndFlagsAloneCopyTheDescriptorsAndLeaveTheRecords)
{
    MemDBFile& doc = openDatabase();
    Table* data = doc.tableByName("DATA");
    // A byte copy of the record block, taken before the run, so that any touched record shows,
    // including deleted slots and headers.
    const std::vector<uint8_t> block(data->blockData(), data->blockData() + data->blockSize());
    DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
    FieldDef* city = setup.data->field("City");
    city->sortIndex = 1;
    for (int i = 0; i < kMaxFields; ++i) {
        // Moving each used field to i + 2 leaves orders 0 and 1 free. City and Name are given
        // those after the loop; set earlier, they would be overwritten by it.
        if (setup.data->fieldDefs()[i].used)
            setup.data->fieldDefs()[i].displayOrder = i + 2;
    }
    city->displayOrder = 0;
    city->showOnPreview = 1;
    setup.data->field("Name")->displayOrder = 1;
    DatabaseSetup::end(setup, 1, &doc);

    ASSERT_EQ(doc.tableByName("DATA"), data); // not rebuilt
    EXPECT_EQ(std::vector<uint8_t>(data->blockData(), data->blockData() + data->blockSize()), block);
    EXPECT_EQ(value(data->field("City")->sortIndex), 1);
    EXPECT_EQ(value(data->field("City")->showOnPreview), 1);
    EXPECT_EQ(value(data->field("City")->displayOrder), 0);
    EXPECT_EQ(value(data->field("Name")->displayOrder), 1);
    // The field layout is the same as before, so the copied record still fits and is kept, unlike
    // after a rebuild.
    EXPECT_EQ(doc.hasCopiedRecord(), 1);
    EXPECT_EQ(doc.recycleBinCount(), 1);
    EXPECT_EQ(data->isSaved(), 0);
}

TEST_F(SetupTest, FieldsThatNoLongerLieAsBeforeAreRebuiltEvenWithoutALog)
{
    MemDBFile& doc = openDatabase();
    DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
    ASSERT_EQ(setup.data->deleteField("City"), 1); // a change nobody logged
    // Makes sure the log is empty, so the rebuild expected below can come only from the working
    // fields differing from the open table's.
    ASSERT_FALSE(setupSession().anyLogged());
    DatabaseSetup::end(setup, 1, &doc);
    Table& data = *doc.tableByName("DATA");
    EXPECT_FALSE(data.hasField("City"));
    Record r(data);
    std::set<std::string> names;
    // Collects the names in a set because the order in which the rebuilt table is walked does not
    // matter here.
    for (int32_t more = data.moveFirst(); more; more = data.moveNext()) {
        data.readRecord(r, -1);
        names.insert(textOf(data, r, "Name"));
    }
    EXPECT_EQ(names, (std::set<std::string> { "Ann", "Bob", "Cid" }));
}

TEST_F(SetupTest, AnyResultButOneLeavesTheDatabaseAlone)
{
    // Result 1 is the one that applies; these stand for values on either side of it.
    for (int result : { 0, 2, -1 }) {
        SCOPED_TRACE(result);
        MemDBFile& doc = openDatabase();
        // Saved first, so that isSaved still being 1 at the end proves that end changed nothing in
        // the database.
        ASSERT_EQ(doc.save(), 1);
        Table* data = doc.tableByName("DATA");
        Table* users = doc.tableByName("USERS");
        DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
        ASSERT_EQ(setup.data->deleteField("City"), 1);
        // Emptying the working users must not reach the real table, where the owner still counts
        // as 1 below.
        setup.users->deleteAll();
        DatabaseSetup::end(setup, result, &doc);
        EXPECT_EQ(doc.tableByName("DATA"), data);
        EXPECT_TRUE(data->hasField("City"));
        EXPECT_EQ(users->liveCount(), 1);
        EXPECT_EQ(doc.isSaved(), 1);
        EXPECT_EQ(setup.data, nullptr);
        // end also puts the session back to its NewDatabase mode, so a Structure run does not
        // linger into the next one.
        EXPECT_EQ(setupSession().mode, SetupMode::NewDatabase);
        doc.close();
        // The next round creates its database at the same path, so the file is closed and removed
        // first.
        std::remove(m_path.c_str());
    }
}

TEST_F(SetupTest, OnlyTheUsersRunWritesTheUsersBack)
{
    MemDBFile& doc = openDatabase();
    // Adds a guest to whichever users table it is given. Its record buffer is gone when the lambda
    // returns, before end drops the working table.
    auto addUser = [](Table& users) {
        Record r(users);
        users.setText(r, "Name", "guest", 6);
        users.setNumber(r, "Access", 2);
        users.addRecord(r, 0, nullptr);
    };
    DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
    addUser(*setup.users);
    DatabaseSetup::end(setup, 1, &doc);
    // Result 1 applies the structure, yet the guest added to the working users is dropped: the
    // count is still the owner alone.
    EXPECT_EQ(doc.tableByName("USERS")->liveCount(), 1);

    // The same setup can be used again because end left it empty.
    DatabaseSetup::begin(setup, SetupMode::Users, &doc);
    addUser(*setup.users);
    DatabaseSetup::end(setup, 1, &doc);
    EXPECT_EQ(doc.tableByName("USERS")->liveCount(), 2);
    EXPECT_EQ(doc.isSaved(), 0);
}

// A USERS table of an older file has no field for password hashes: the working copy gains it, so
// the user dialog can store a new user's password, and the users keep their rows.
TEST_F(SetupTest, TheUsersWorkingCopyOfAnOlderFileGainsThePasswordHashField)
{
    MemDBFile& doc = openDatabase();
    Table& users = *doc.tableByName("USERS");
    // Dropping the field from the open table stands in for a database written before the field
    // existed.
    ASSERT_EQ(users.deleteField("PasswordHash"), 1);
    ASSERT_FALSE(users.hasField("PasswordHash"));
    const int32_t live = users.liveCount();
    DatabaseSetup::begin(setup, SetupMode::Users, &doc);
    EXPECT_TRUE(setup.users->hasField("PasswordHash"));
    EXPECT_EQ(setup.users->liveCount(), live);
    DatabaseSetup::end(setup, 0, &doc);
    EXPECT_FALSE(doc.tableByName("USERS")->hasField("PasswordHash")) << "a cancelled run leaves the file's table";
}

TEST_F(SetupTest, OnlyFullAccessMayChangeTheStructure)
{
    MemDBFile& doc = openDatabase();
    EXPECT_TRUE(structureChangeAllowed(doc)); // the owner
    Table& users = *doc.tableByName("USERS");
    Record r(users);
    // An id apart from the owner's 1000, so the login finds two distinct users.
    users.setInt64(r, "ID", 2000);
    users.setText(r, "Name", "clerk", 6);
    // The owner's level is 0, as the rebuild test asserts, and that is the one allowed; level 1 is
    // already refused.
    users.setNumber(r, "Access", 1);
    users.addRecord(r, 0, nullptr);
    ASSERT_EQ(doc.login("clerk", ""), 1);
    EXPECT_FALSE(structureChangeAllowed(doc));
}

TEST(DefaultDataFields, NotesAndImageFollowTheFieldsThereAre)
{
    Table t;
    FieldDef name {};
    Table::defineField(&name, "Name", FieldType::Text, FieldType::General, 40, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    ASSERT_EQ(t.addFields(&name, 1), 1);
    // The result 1 says that fields were added, not how many: two are. With Name alone in the
    // table they follow it at display orders 1 and 2.
    ASSERT_EQ(addDefaultDataFields(&t), 1);
    EXPECT_EQ(value(t.field("Notes")->displayOrder), 1);
    EXPECT_EQ(value(t.field("Image")->displayOrder), 2);
    EXPECT_EQ(value(t.field("Image")->dataSize), 293);
    EXPECT_EQ(isFixedField(*t.field("Notes")), 1);
    EXPECT_EQ(isFixedField(*t.field("Name")), 0);
    FieldDef notes {};
    // Six bytes are the five letters and the terminator. Only the case of the first letter differs
    // from the fixed field's name.
    std::memcpy(notes.name, "notes", 6);
    EXPECT_EQ(isFixedField(notes), 0); // exact, case-sensitive
    EXPECT_EQ(addDefaultDataFields(&t), 0); // they are there already
}

TEST_F(SetupTest, ChoosingAnotherTemplateReplacesTheFirstOnesFieldsAndLists)
{
    const std::string first = m_folder + "/first.txt";
    const std::string second = m_folder + "/second.txt";
    // LISTITEMS=C points to the section [C], whose two numbered lines become two list items. The
    // second template has no such line, so the list must be empty once it is loaded.
    writeFile(first, "[HEADER]\nNM_FIELDS=1\n[FIELD_1]\nNAME=Colour\nTYPE=Text\nSUBTYPE=General\nLENGTH=20\n"
                     "LISTITEMS=C\n[C]\n1=Red\n2=Blue\n");
    writeFile(second, "[HEADER]\nNM_FIELDS=2\n[FIELD_1]\nNAME=Title\nTYPE=Text\nSUBTYPE=General\nLENGTH=80\n"
                      "[FIELD_2]\nNAME=Year\nTYPE=Numeric\nSUBTYPE=Integer\n");
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    // The result counts the template's own fields, 1 here and 2 for the second file. Notes and
    // Image are not counted, though they are placed after them.
    ASSERT_EQ(loadTemplateIntoSetup(setup, first), 1);
    EXPECT_EQ(fieldNamesByDisplay(*setup.data), (std::vector<std::string> { "Colour", "Notes", "Image" }));
    EXPECT_EQ(setup.listItems->liveCount(), 2);
    ASSERT_EQ(loadTemplateIntoSetup(setup, second), 2);
    EXPECT_EQ(fieldNamesByDisplay(*setup.data), (std::vector<std::string> { "Title", "Year", "Notes", "Image" }));
    EXPECT_EQ(setup.listItems->liveCount(), 0);
    // A file that cannot be read gives 0, yet the earlier template's fields are still removed,
    // leaving the two default ones.
    EXPECT_EQ(loadTemplateIntoSetup(setup, m_folder + "/missing.txt"), 0);
    EXPECT_EQ(fieldNamesByDisplay(*setup.data), (std::vector<std::string> { "Notes", "Image" }));
    DatabaseSetup::end(setup, 0, nullptr);
}

TEST_F(SetupTest, ARebuildThatRunsOutOfMemoryKeepsTheRecordsAndFields)
{
    MemDBFile& doc = openDatabase();
    Table* data = doc.tableByName("DATA");
    const std::vector<RecordKey> records = liveRecords(*data);
    // The first two allocations make the new DATA and bin tables (a table that cannot be made
    // stops the program, as a record block that cannot grow does); the next ones copy the bin
    // and take the record buffers of the move.
    for (long allowed : { 2L, 3L, 4L }) {
        SCOPED_TRACE(allowed);
        // The rounds share one open database, which works because each failed rebuild has to leave
        // it as it was found.
        DatabaseSetup::begin(setup, SetupMode::Structure, &doc);
        FieldDef city {};
        ASSERT_EQ(setup.data->getFieldDef("City", &city), 1);
        ASSERT_EQ(setup.data->deleteField("City"), 1);
        logFieldDeleted(city);
        // The limit is set just before the call under test and lifted right after it, so the setup
        // and the checks can allocate freely. With 2 allowed, the two new tables are made and the
        // third allocation fails.
        setGmallocFailAfter(allowed);
        // Called directly and not through end, so that its result can be checked and the memory
        // limit covers nothing else.
        const int applied = applyStructureChanges(setup, doc);
        setGmallocFailAfter(-1);
        // Result 0 drops the working copy without a second try at applying it.
        DatabaseSetup::end(setup, 0, &doc);
        EXPECT_EQ(applied, 0);
        EXPECT_EQ(settablePlatform().currentCursor(), cursorId::Arrow) << "the failed rebuild left the wait cursor";
        // The same address and the same records show that the old table is replaced only once the
        // new one is complete.
        EXPECT_EQ(doc.tableByName("DATA"), data);
        EXPECT_TRUE(data->hasField("City"));
        EXPECT_EQ(liveRecords(*data), records);
        EXPECT_EQ(doc.recycleBinCount(), 1);
    }
}
