/*
 * Checks how a table's field structure is added to, deleted from, reordered, linked and named, and
 * what such changes do to records already stored. Tests typically give a fresh Table its fields,
 * then records, then a user or a mark, make one structural call and read back counts, offsets and
 * texts. Fields come before record buffers, since a RecBuf is built from the table as it stands.
 * Expected record sizes are written as 32 plus the field sizes, because 32 bytes precede the first
 * field. The blob store, the fake clock and the loaded interface texts are reached through static
 * calls, not through a Table.
 */
#include "MemdbFixture.h"

#include "core/StringTable.h"
#include "platform/Clock.h"
#include "tests/support/Sandbox.h"

#include <cstring>

using namespace kelvra;

namespace {

class TableFields : public MemdbTest { };

// Table with Name (Text 20) and Amount (Numeric 8), records in the slots {live "a", free, tombstone "c"}.
void makeMixedTable(Table& t)
{
    // ASSERT macros need a function returning void, so the table is filled through the parameter.
    // A failure leaves this helper only; the calling test goes on.
    ASSERT_EQ(addFields(t, { { "Name", FieldType::Text, FieldType::General, 20 },
                               { "Amount", FieldType::Numeric, FieldType::Decimal, 8 } }),
        2);
    // Access -1.0 is a level at which structure changes are allowed, so tests using this table are
    // not refused for their user.
    t.setUser(7, -1.0, 1);
    addNamed(t, "Name", "a");
    addNamed(t, "Name", "b");
    addNamed(t, "Name", "c");
    // The second argument decides what remains: 0 leaves slot 1 free, while 1 keeps slot 2 as a
    // tombstone whose bytes must survive a later rebuild.
    ASSERT_EQ(t.deleteRecord(1, 0), 1);
    ASSERT_EQ(t.deleteRecord(2, 1), 1);
    ASSERT_EQ(statusAt(t, 2), RecordStatus::Tombstone);
}

// Copies the first `size` bytes of a slot, the 32 leading bytes included. `size` must not exceed
// the table's current record size; the result is a copy because the buffer ends with the function.
std::vector<uint8_t> recordBytes(const Table& t, int32_t slot, int32_t size)
{
    RecBuf b(t);
    t.readRecord(b, slot);
    return std::vector<uint8_t>(b.get(), b.get() + size);
}

} // namespace

TEST_F(TableFields, AddFieldsToPopulatedTableKeepsRecordsAndDropsFreeSlots)
{
    Table t;
    makeMixedTable(t);
    // Size and bytes are taken before the change, since afterwards the records are longer and the
    // tombstone has moved from slot 2 to slot 1.
    const int32_t oldSize = t.recordSize();
    auto live = recordBytes(t, 0, oldSize);
    auto tomb = recordBytes(t, 2, oldSize);

    // On a table with records the result is 1 for success, not a count: two fields go in here, and
    // the size check below finds both. On the empty table in makeMixedTable, two fields gave 2.
    ASSERT_EQ(addFields(t, { { "Born", FieldType::Date, 0, 12 }, { "Notes", FieldType::Memo, 17, 293 } }), 1);

    EXPECT_EQ(t.recordSize(), oldSize + 12 + 293);
    // The free slot is gone, leaving two. liveCount includes the tombstone and so is 2,
    // activeCount leaves it out, and the rebuild leaves no current record.
    EXPECT_EQ(t.slotCount(), 2);
    EXPECT_EQ(t.liveCount(), 2);
    EXPECT_EQ(t.activeCount(), 1);
    EXPECT_EQ(t.currentIndex(), -1);
    auto newLive = recordBytes(t, 0, t.recordSize());
    auto newTomb = recordBytes(t, 1, t.recordSize());
    // New fields are appended, so an old record must be an exact prefix of its new one; the loop
    // below requires zeros in the 305 added bytes of the live record.
    EXPECT_TRUE(std::equal(live.begin(), live.end(), newLive.begin()));
    EXPECT_TRUE(std::equal(tomb.begin(), tomb.end(), newTomb.begin()));
    for (size_t i = size_t(oldSize); i < newLive.size(); ++i)
        ASSERT_EQ(newLive[i], 0) << "byte " << i;
    EXPECT_EQ(t.isSaved(), 0);
}

// One addFields call that must fail. Each case spoils a single condition and keeps the others
// acceptable, so a refusal can be traced to that condition.
struct AddRefusal {
    const char* what;
    FieldSpec field;
    double access;
    bool marked;
};

TEST_F(TableFields, AddFieldsRefusesAndLeavesTheTableUnchanged)
{
    const AddRefusal cases[] = {
        { "existing name", { "Name", FieldType::Text, 2, 10 }, -1.0, false },
        { "size 0", { "Other", FieldType::Text, 2, 0 }, -1.0, false },
        { "number in 4 bytes", { "Other", FieldType::Numeric, 9, 4 }, -1.0, false },
        { "date in 8 bytes", { "Other", FieldType::Date, 0, 8 }, -1.0, false },
        { "memo in 100 bytes", { "Other", FieldType::Memo, 17, 100 }, -1.0, false },
        { "access 1.0", { "Other", FieldType::Text, 2, 10 }, 1.0, false },
        { "access 2.0", { "Other", FieldType::Text, 2, 10 }, 2.0, false },
        { "marked record", { "Other", FieldType::Text, 2, 10 }, -1.0, true },
    };
    for (const AddRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        ASSERT_EQ(addFields(t, { { "Name", FieldType::Text, 2, 20 } }), 1);
        addNamed(t, "Name", "x");
        if (c.marked) {
            // markCurrent works on the current record, so the table has to be moved to one first.
            t.moveFirst();
            ASSERT_EQ(t.markCurrent(nullptr), 1);
        }
        // The access level is set once the field, the record and the mark are in place, so that it
        // bears on the addFields call under test and not on the setup.
        t.setUser(1, c.access, 0);
        EXPECT_EQ(addFields(t, { c.field }), 0);
        EXPECT_EQ(t.fieldCount(), 1);
        EXPECT_EQ(t.recordSize(), 32 + 20);
        EXPECT_EQ(textAt(t, 0, "Name"), "x");
    }
}

TEST_F(TableFields, AddFieldsKeepsTheFirstOfARepeatedNameInOneCall)
{
    Table t;
    // The result counts the fields placed, not those offered: the second "A" is skipped, and size
    // 10 rather than 30 shows which one stayed.
    EXPECT_EQ(addFields(t, { { "A", FieldType::Text, 2, 10 }, { "A", FieldType::Text, 2, 30 } }), 1);
    EXPECT_EQ(t.fieldCount(), 1);
    EXPECT_EQ(t.fieldSize("A"), 10);
}

TEST_F(TableFields, AddFieldsPlacesOnlyAsManyAsFit)
{
    Table t;
    std::vector<FieldSpec> specs;
    std::vector<std::string> names;
    for (int i = 0; i < 202; ++i)
        names.push_back("F" + std::to_string(i));
    // The specs hold bare pointers into `names`, so that vector must be complete first: growing it
    // later could move the strings and leave the pointers dangling.
    for (int i = 0; i < 199; ++i)
        specs.push_back({ names[size_t(i)].c_str(), FieldType::Text, 2, 4 });
    ASSERT_EQ(addFields(t, specs), 199);
    // With 199 of 200 places taken, two fields are offered and one fits. The call places F199,
    // returns 1 and leaves F200 out instead of refusing both.
    EXPECT_EQ(addFields(t, { { names[199].c_str(), FieldType::Text, 2, 4 }, { names[200].c_str(), FieldType::Text, 2, 4 } }),
        1);
    EXPECT_EQ(t.fieldCount(), 200);
    EXPECT_EQ(t.recordSize(), 32 + 200 * 4);
    EXPECT_FALSE(t.hasField(names[200].c_str()));
}

TEST_F(TableFields, FieldsGetDistinctRandomIds)
{
    Table t;
    addFields(t, { { "A", FieldType::Text, 2, 10 }, { "B", FieldType::Text, 2, 10 } });
    // Ids are random, so they can be compared but not predicted. An id lookup must give the very
    // descriptor that the name lookup gives, not a copy.
    const int64_t a = t.field("A")->id;
    const int64_t b = t.field("B")->id;
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(t.fieldById(b), t.field("B"));
}

TEST_F(TableFields, DeleteFieldsRebuildsRecords)
{
    Table t;
    ASSERT_EQ(addFields(t, { { "A", FieldType::Text, 2, 10 }, { "Memo", FieldType::Memo, 17, 293 },
                               { "B", FieldType::Text, 2, 10 } }),
        3);
    for (int i = 0; i < 3; ++i) {
        RecBuf b(t);
        setText(t, b, "A", "a" + std::to_string(i));
        setText(t, b, "B", "b" + std::to_string(i));
        t.setBlob(b, "Memo", nullptr, nullptr, "f.txt", "data", 4);
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
    // The count covers the whole store, so the test compares against this starting value. Each of
    // the three records owns one blob, and deleting the Memo field must release all three.
    const size_t blobsBefore = BlobStore::instance().liveCount();

    EXPECT_EQ(t.deleteField("Memo"), 1);
    EXPECT_EQ(BlobStore::instance().liveCount(), blobsBefore - 3);
    EXPECT_EQ(t.recordSize(), 32 + 20);
    // B moves from 32 + 10 + 293 = 335 to 32 + 10 = 42 once the Memo field before it is gone; the
    // loop below shows that its bytes moved too.
    EXPECT_EQ(t.fieldOffset("B"), 42);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textAt(t, i, "A"), "a" + std::to_string(i));
        EXPECT_EQ(textAt(t, i, "B"), "b" + std::to_string(i));
    }
    EXPECT_EQ(t.deleteField("A"), 1);
    EXPECT_EQ(textAt(t, 2, "B"), "b2");
}

TEST_F(TableFields, DeleteEveryFieldDeletesTheRecords)
{
    Table t;
    addFields(t, { { "A", FieldType::Text, 2, 10 }, { "M", FieldType::Memo, 17, 293 } });
    RecBuf b(t);
    t.setBlob(b, "M", nullptr, nullptr, "", "xyz", 3);
    t.addRecord(b, 0, nullptr);
    FieldDef both[2] = { makeField({ "A", 1, 2, 10 }), makeField({ "M", 16, 17, 293 }) };
    // Without fields there is nothing for a record to hold, so the record goes as well, and every
    // descriptor place must be marked unused again.
    EXPECT_EQ(t.deleteFields(both, 2), 2);
    EXPECT_EQ(t.fieldCount(), 0);
    EXPECT_EQ(t.slotCount(), 0);
    EXPECT_EQ(t.liveCount(), 0);
    for (int i = 0; i < kMaxFields; ++i)
        ASSERT_EQ(t.fieldDefs()[i].used, 0);
}

TEST_F(TableFields, DeleteFieldsRefusesARepeatedName)
{
    // Subtracting a repeated field's size twice would make every new record shorter than the
    // bytes copied into it.
    for (bool withRecords : { false, true }) {
        SCOPED_TRACE(withRecords ? "with records" : "without records");
        Table t;
        addFields(t, { { "A", FieldType::Text, 2, 10 }, { "B", FieldType::Text, 2, 10 }, { "C", FieldType::Text, 2, 10 } });
        if (withRecords)
            addNamed(t, "C", "keep");
        // The list is as long as the table's field count yet never names C, so a length comparison
        // alone would take it for deleting everything. Counting B twice would give 62 - 30 = 32
        // bytes per record, while keeping C needs 42.
        FieldDef list[3] = { makeField({ "A", 1, 2, 10 }), makeField({ "B", 1, 2, 10 }), makeField({ "B", 1, 2, 10 }) };
        EXPECT_EQ(t.deleteFields(list, 3), 0);
        EXPECT_EQ(t.fieldCount(), 3);
        if (withRecords) {
            EXPECT_EQ(textAt(t, 0, "C"), "keep");
        }
    }
}

// One access level or mark with the expected results of an addFields and a deleteField made one
// after the other on the same table.
struct StructureCase {
    const char* what;
    double access;
    bool marked;
    int32_t addResult;
    int32_t deleteResult;
};

TEST_F(TableFields, StructureChangesFollowAccessLevelAndMarks)
{
    const StructureCase cases[] = {
        { "no login", -1.0, false, 1, 1 },
        { "access 0.0", 0.0, false, 1, 1 },
        { "access 1.0", 1.0, false, 0, 0 },
        { "access 2.0", 2.0, false, 0, 0 },
        { "marked record", -1.0, true, 0, 0 },
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        addFields(t, { { "A", FieldType::Text, 2, 10 }, { "B", FieldType::Text, 2, 10 } });
        addNamed(t, "A", "one");
        addNamed(t, "A", "two");
        if (c.marked) {
            t.moveFirst();
            t.markCurrent(nullptr);
        }
        // Set after the records and the mark exist, so that a level which refuses changes does not
        // get in the way of the setup.
        t.setUser(3, c.access, 1);
        EXPECT_EQ(addFields(t, { { "C", FieldType::Numeric, 9, 8 } }), c.addResult);
        EXPECT_EQ(t.deleteField("B"), c.deleteResult);
        // Checked in every case: A lies before both the added and the deleted field, so its texts
        // must come through whether the changes are made or refused.
        EXPECT_EQ(textAt(t, 0, "A"), "one");
        EXPECT_EQ(textAt(t, 1, "A"), "two");
        EXPECT_EQ(t.liveCount(), 2);
    }
}

TEST_F(TableFields, OrderFieldsByDisplayIsRefusedForATableWithRecords)
{
    Table t;
    addFields(t, { { "A", FieldType::Text, 2, 10 }, { "B", FieldType::Numeric, 9, 8 } });
    // The display order is the reverse of the stored order, so carrying it out would move A from
    // offset 32 to 40, away from where the record's text lies.
    t.field("A")->displayOrder = 1;
    t.field("B")->displayOrder = 0;
    addNamed(t, "A", "value");
    EXPECT_EQ(t.orderFieldsByDisplay(), 0);
    EXPECT_EQ(textAt(t, 0, "A"), "value");

    Table empty;
    addFields(empty, { { "A", FieldType::Text, 2, 10 }, { "B", FieldType::Numeric, 9, 8 }, { "C", FieldType::Text, 2, 4 } });
    empty.field("A")->displayOrder = 1;
    empty.field("B")->displayOrder = 0;
    empty.field("C")->displayOrder = 500; // outside 0..199: dropped
    EXPECT_EQ(empty.orderFieldsByDisplay(), 1);
    EXPECT_STREQ(empty.fieldDefs()[0].name, "B");
    EXPECT_STREQ(empty.fieldDefs()[1].name, "A");
    EXPECT_EQ(empty.fieldCount(), 2);
    // B now comes first with its 8 bytes, which puts A at 32 + 8 = 40.
    EXPECT_EQ(empty.fieldOffset("A"), 40);
}

TEST_F(TableFields, FieldIterationIsNotMovedByValueLookups)
{
    Table t;
    addFields(t, { { "A", FieldType::Text, 2, 10 }, { "B", FieldType::Text, 2, 10 }, { "C", FieldType::Text, 2, 10 } });
    RecBuf b(t);
    setText(t, b, "C", "c");
    std::vector<std::string> seen;
    FieldDef d;
    // The position of the iteration is kept in the table, since nextField receives nothing but the
    // output descriptor. If a lookup by name shared it, this loop would skip or repeat fields.
    for (int32_t more = t.firstField(&d); more; more = t.nextField(&d)) {
        seen.push_back(d.name);
        EXPECT_EQ(getText(t, b, "C"), "c"); // a lookup of another field inside the loop
        EXPECT_TRUE(t.hasField("A"));
    }
    EXPECT_EQ(seen, (std::vector<std::string> { "A", "B", "C" }));

    char name[kNameSize];
    int32_t type, subtype, size;
    ASSERT_EQ(t.firstFieldInfo(name, &type, &subtype, &size), 1);
    EXPECT_STREQ(name, "A");
    EXPECT_EQ(size, 10);
}

TEST_F(TableFields, FirstDescriptorOfARepeatedNameWins)
{
    Table t;
    FieldDef defs[2] = { makeField({ "Same", 1, 2, 10 }), makeField({ "Same", 8, 9, 8 }) };
    // Unlike addFields, insertFieldDefs takes both descriptors of a repeated name. Both occupy
    // space, 10 + 8 = 18 bytes, but lookups by name reach only the first.
    ASSERT_EQ(t.insertFieldDefs(defs, 2), 2);
    EXPECT_EQ(t.fieldIndex("Same"), 0);
    EXPECT_EQ(t.fieldType("Same"), FieldType::Text);
    EXPECT_EQ(t.recordSize(), 32 + 18);
}

TEST_F(TableFields, NamesAreCutAtFortyNineBytesOnACharacterBoundary)
{
    FieldDef d {};
    std::string longName = std::string(48, 'a') + "\xC3\xA9" + "tail"; // é straddles byte 49
    Table::defineField(&d, longName.c_str(), 1, 2, 10, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    // Cutting at 49 bytes would keep half of the two-byte é, so the cut falls back to 48. The
    // plain ASCII table name below uses the full 49.
    EXPECT_EQ(strnlen(d.name, kNameSize), 48u);
    Table t;
    t.setName(std::string(80, 'x').c_str());
    EXPECT_EQ(std::strlen(t.tableName()), 49u);
}

// Every fixed text of the engine at its cap (kept whole) and one byte past it (cut, or refused
// where a cut text would name something else).
TEST_F(TableFields, BoundedTextsAtTheirCapAndOnePast)
{
    // Each 50-byte name starts with the whole 49-byte one, so any lookup that cut its argument
    // would find the wrong entry instead of nothing.
    const std::string name49(49, 'f'), name50(50, 'f');
    Table t;
    // Size 120 leaves room for the 100-byte value stored below, so any cut seen there comes from
    // the condition and not from the field.
    ASSERT_EQ(addFields(t, { { name49.c_str(), FieldType::Text, FieldType::General, 120 } }), 1);
    EXPECT_EQ(t.hasField(name49.c_str()), 1);
    EXPECT_EQ(t.hasField(name50.c_str()), 0); // never the field whose name it begins with
    EXPECT_EQ(t.fieldSize(name50.c_str()), 0);

    t.setName(std::string(49, 't').c_str());
    EXPECT_EQ(std::string(t.tableName()), std::string(49, 't'));
    t.setName(std::string(50, 'u').c_str());
    EXPECT_EQ(std::string(t.tableName()), std::string(49, 'u'));

    const std::string filter49(49, 'v'), filter50(50, 'v');
    // With 1 a filter that does not exist is created, with 0 it is only looked up. The 50-byte
    // name gets null either way.
    ASSERT_NE(t.filter(filter49.c_str(), 1), nullptr);
    EXPECT_NE(t.filter(filter49.c_str(), 0), nullptr);
    EXPECT_EQ(t.filter(filter50.c_str(), 0), nullptr);
    EXPECT_EQ(t.filter(filter50.c_str(), 1), nullptr);
    EXPECT_EQ(t.filterExists(filter50.c_str()), 0);

    // Condition texts keep 99 bytes.
    const std::string x99(99, 'x'), x100(100, 'x');
    addNamed(t, name49.c_str(), x99);
    addNamed(t, name49.c_str(), x100);
    TableFilter* f = t.filter(filter49.c_str(), 0);
    ASSERT_EQ(t.addTextCondition(f, name49.c_str(), FilterOperator::Equal, x99.c_str(), Connective::Required), 1);
    EXPECT_EQ(t.runFilter(filter49.c_str()), 1);
    EXPECT_EQ(t.filterSlotAt(filter49.c_str(), 0), 0);
    // The filter is deleted and made anew so that the second condition stands alone and is not
    // combined with the first.
    t.deleteFilter(filter49.c_str());
    f = t.filter(filter49.c_str(), 1);
    ASSERT_EQ(t.addTextCondition(f, name49.c_str(), FilterOperator::Equal, x100.c_str(), Connective::Required), 1);
    // Slot 1 holds all 100 characters, yet the match is slot 0 with its 99, because the condition
    // compares the shortened text.
    EXPECT_EQ(t.runFilter(filter49.c_str()), 1); // the text was cut to 99 bytes
    EXPECT_EQ(t.filterSlotAt(filter49.c_str(), 0), 0);
    EXPECT_EQ(t.addTextCondition(f, name50.c_str(), FilterOperator::Equal, "x", Connective::Required), 0);

    // Sort keys name their field in 49 bytes; a longer name is refused, not cut to another field.
    SortKey key;
    EXPECT_EQ(Table::setRecordSortKey(&key, name49.c_str(), 1), 1);
    EXPECT_EQ(t.sortRecords(&key, 1), 1);
    // The sort direction 1 puts the greater text first: the 100-character value, which extends the
    // 99-character one, moves from slot 1 to slot 0.
    EXPECT_EQ(textAt(t, 0, name49.c_str()), x100);
    SortKey other;
    EXPECT_EQ(Table::setRecordSortKey(&other, name50.c_str(), 0), 0);

    // Memo file names keep 259 bytes; a longer path is refused (cut, it would name another file).
    Table m;
    addFields(m, { { "Doc", FieldType::Memo, FieldType::EmbeddedDocument, int32_t(sizeof(BlobRef)) } });
    RecBuf b(m);
    const std::string path259 = "/" + std::string(258, 'p');
    ASSERT_EQ(m.setBlob(b, "Doc", nullptr, nullptr, path259.c_str(), "d", 1), 1);
    char got[kBlobFileNameSize];
    ASSERT_EQ(m.getBlobName(b, "Doc", got), 1);
    EXPECT_EQ(std::string(got), path259);
    // A refused setBlob must leave the earlier value's file name in the buffer, which is read
    // again below.
    EXPECT_EQ(m.setBlob(b, "Doc", nullptr, nullptr, (path259 + "q").c_str(), "e", 1), 0);
    ASSERT_EQ(m.getBlobName(b, "Doc", got), 1);
    EXPECT_EQ(std::string(got), path259);
}

// A blank inside a name is fine, but a leading digit, the listed punctuation, an empty or
// all-blank name and 50 bytes are not. addFields does not apply this rule:
// AutoValuesAndFieldMembers adds "Plain_name" with success.
TEST_F(TableFields, FieldNameRule)
{
    struct { const char* name; int32_t valid; } cases[] = {
        { "Name", 1 }, { "First name", 1 }, { "9lives", 0 }, { "a_b", 0 }, { "a.b", 0 }, { "   ", 0 },
        { "", 0 }, { "a*b", 0 }, { "a~b", 0 }, { "(x)", 0 }, { "x+y", 0 }, { "x-y", 0 }, { "x/y", 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(Table::isValidFieldName(c.name), c.valid) << c.name;
    EXPECT_EQ(Table::isValidFieldName(std::string(49, 'n').c_str()), 1);
    EXPECT_EQ(Table::isValidFieldName(std::string(50, 'n').c_str()), 0);
}

TEST_F(TableFields, TypeNamesRoundTripAndUnknownPairsGiveNothing)
{
    // Pairs of type and subtype. The last three types have no subtypes and come back with 0. Going
    // back from the name to its pair works only while no two pairs share a name.
    const int32_t pairs[][2] = { { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 }, { 1, 6 }, { 1, 7 }, { 8, 9 }, { 8, 10 },
        { 8, 11 }, { 8, 12 }, { 8, 13 }, { 8, 14 }, { 8, 15 }, { 16, 17 }, { 16, 18 }, { 16, 19 }, { 16, 20 },
        { 16, 21 }, { 16, 22 }, { 22, 0 }, { 23, 0 }, { 24, 0 } };
    for (auto& p : pairs) {
        const char* name = Table::typeName(p[0], p[1]);
        ASSERT_STRNE(name, "") << p[0] << "/" << p[1];
        int32_t type = -1, subtype = -1;
        EXPECT_EQ(Table::typeFromName(name, &type, &subtype), 1);
        EXPECT_EQ(type, p[0]);
        EXPECT_EQ(subtype, p[1]);
    }
    EXPECT_STREQ(Table::typeName(22, 5), Table::typeName(22, 0)); // subtype not consulted
    EXPECT_STREQ(Table::typeName(1, 9), "");
    EXPECT_STREQ(Table::typeName(99, 0), "");
    // Both start at 5 so that the clearing to 0 on an unknown name can be seen.
    int32_t type = 5, subtype = 5;
    EXPECT_EQ(Table::typeFromName("Nonsense", &type, &subtype), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(subtype, 0);
}

TEST_F(TableFields, AutoNumbersStepByTheirOperator)
{
    // The next value is start, operator, step, as in 10 * 2 = 20. Division by a step of 0 leaves
    // the value at 10, and an unknown operator such as 'x' adds.
    struct { char op; double start, step, next; } cases[] = {
        { '+', 10, 2, 12 }, { '-', 10, 2, 8 }, { '*', 10, 2, 20 }, { '/', 10, 2, 5 }, { '/', 10, 0, 10 },
        { 'x', 10, 3, 13 },
    };
    for (auto& c : cases) {
        Table t;
        FieldDef d {};
        Table::defineField(&d, "No", FieldType::Numeric, FieldType::AutoIncrementing, 8, nullptr,
            AutoValue::AutoNumber, nullptr, c.start, c.step, c.op, nullptr);
        ASSERT_EQ(t.addFields(&d, 1), 1);
        double v = 0;
        // Peeking must not advance the number: if it did, the step below would take the first case
        // to 14 instead of 12.
        EXPECT_EQ(t.peekAutoNumber("No", &v), 1);
        EXPECT_EQ(v, c.next) << c.op;
        EXPECT_EQ(t.stepAllAutoNumbers(), 1);
        EXPECT_EQ(t.autoNumberStart("No", &v), 1);
        EXPECT_EQ(v, c.next);
    }
}

TEST_F(TableFields, LinkFieldRefusesCalculatedTargetsAndClearsTheLink)
{
    Table t;
    addFields(t, { { "Name", 1, 2, 20 }, { "City", 1, 2, 20 }, { "Calc", 8, 12, 8 }, { "Flag", 1, 6, 1 } });
    // A field needs a sort index before it can be linked; the last check shows City refused for
    // lack of one. keyField finds a field by this same number.
    t.field("Name")->sortIndex = 1;
    EXPECT_EQ(t.linkField("Name", "City"), 1);
    EXPECT_EQ(t.linkedField("Name"), t.field("City"));
    EXPECT_EQ(t.keyField(1), t.field("Name"));
    // A refusal does not keep the former link: Name was linked to City, and after this call its
    // companion name is empty.
    EXPECT_EQ(t.linkField("Name", "Calc"), 0);
    EXPECT_STREQ(t.field("Name")->companionName, "");
    EXPECT_EQ(t.linkField("Name", "Flag"), 0);
    EXPECT_EQ(t.linkField("City", "Name"), 0); // City has no sort index
}

TEST_F(TableFields, AddFieldsToABlockOfOnlyFreeSlotsReleasesIt)
{
    Table t;
    addFields(t, { { "A", 1, 2, 10 } });
    addNamed(t, "A", "x");
    addNamed(t, "A", "y");
    t.deleteRecord(0, 0);
    t.deleteRecord(1, 0);
    // Deleting with 0 frees the slots but does not shrink the block, so the table still has two
    // slots and no record to carry over.
    ASSERT_EQ(t.slotCount(), 2);
    EXPECT_EQ(addFields(t, { { "B", 8, 9, 8 } }), 1);
    EXPECT_EQ(t.slotCount(), 0);
    EXPECT_EQ(t.liveCount(), 0);
    EXPECT_EQ(t.recordSize(), 32 + 18);
    // The first record after the release starts again at slot 0, laid out in the new size of 50
    // bytes.
    addNamed(t, "A", "z");
    EXPECT_EQ(textAt(t, 0, "A"), "z");
}

TEST_F(TableFields, AFieldRenamedThroughItsDescriptorIsFoundByItsNewName)
{
    Table t;
    addFields(t, { { "Old", 1, 2, 10 }, { "Other", 8, 9, 8 } });
    // The name is changed directly in the table's own descriptor, without any call that tells the
    // table. Lookups must therefore go by the names as they are now, not by an index remembered
    // from before.
    std::strcpy(t.fieldDefs()[0].name, "New");
    EXPECT_EQ(t.fieldIndex("New"), 0);
    EXPECT_EQ(t.fieldIndex("Old"), -1);
    EXPECT_EQ(t.fieldOffset("Other"), 42);
}

TEST_F(TableFields, AutoValuesAndFieldMembers)
{
    // Today and Now are worked out from this clock, so it has to be set before autoDate and
    // autoTime are called.
    platform::setFakeWallClockSeconds(1718454600); // 2024-06-15 12:30 UTC
    Table t;
    FieldDef d[4] {};
    Table::defineField(&d[0], "Created", FieldType::Date, 0, 12, nullptr, AutoValue::Today, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&d[1], "At", FieldType::Time, 0, 8, nullptr, AutoValue::Now, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&d[2], "Country", FieldType::Text, 2, 30, nullptr, AutoValue::DefaultText, "Norway", 0, 0, 0,
        "Countries");
    Table::defineField(&d[3], "Plain_name", FieldType::Text, 2, 10, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    ASSERT_EQ(t.addFields(d, 4), 4);

    Date today;
    EXPECT_EQ(t.autoDate("Created", &today), 1);
    EXPECT_EQ(today.year, 2024);
    Time now;
    EXPECT_EQ(t.autoTime("At", &now), 1);
    // The kind of the field is respected: a Date field filled with Today gives no time.
    EXPECT_EQ(t.autoTime("Created", &now), 0);
    char text[255];
    EXPECT_EQ(t.autoText("Country", text), 1);
    EXPECT_STREQ(text, "Norway");
    EXPECT_EQ(t.autoValueKind("Country"), AutoValue::DefaultText);
    EXPECT_EQ(t.autoValueKind("Missing"), 0);
    EXPECT_STREQ(t.field("Country")->listName, "Countries");
    EXPECT_EQ(t.setFieldListName("Country", nullptr), 1);
    EXPECT_STREQ(t.field("Country")->listName, "");

    EXPECT_EQ(t.setFieldReserved("Country", 1, 2, 3, 4, 5), 1);
    int32_t reserved[5];
    std::memcpy(reserved, t.field("Country")->reserved, sizeof reserved);
    // The third and fourth arguments are stored in exchanged places: 4 lands at index 2 and 3 at
    // index 3.
    EXPECT_EQ(reserved[2], 4);
    EXPECT_EQ(reserved[3], 3);

    char shown[kNameSize] {};
    Table::displayFieldName("Plain_name~x", shown);
    EXPECT_STREQ(shown, "Plain name-x");
    // A writable array is needed, because the blanks are replaced in place.
    char blanks[] = "a b c";
    Table::blanksToUnderscores(blanks);
    EXPECT_STREQ(blanks, "a_b_c");

    int32_t count = 0;
    FieldDef* list = t.fieldList(&count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(list[3].name, "Plain_name");
    // The list has one entry beyond the counted four, with `used` at 0 to mark the end. The caller
    // owns the list and gives it back with gfree.
    EXPECT_EQ(list[4].used, 0);
    gfree(list);
    FieldDef copy;
    EXPECT_EQ(t.getFieldDef("At", &copy), 1);
    EXPECT_EQ(int32_t(copy.type), FieldType::Time);
    EXPECT_EQ(t.firstFreeFieldSlot(), 4);

    Table* owned = new Table;
    addFields(*owned, { { "X", 1, 2, 4 } });
    Table::destroy(owned, 1);
}

TEST_F(TableFields, TypeNamesComeFromTheLoadedUiTexts)
{
    std::string file = kelvra::test::Sandbox::current()->path("strings.txt");
    // The file supplies a single id, so one type name is replaced, and names can be checked both
    // with and without a loaded text.
    kelvra::test::writeFile(file, "[ID]\n61=Courriel\n");
    StringTable::loadFrom(file);
    EXPECT_STREQ(Table::typeName(FieldType::Text, FieldType::Email), "Courriel");
    int32_t type = 0, subtype = 0;
    // The reverse lookup has to go by the loaded texts too, or a name shown to the user could not
    // be turned back into its type.
    EXPECT_EQ(Table::typeFromName("Courriel", &type, &subtype), 1);
    EXPECT_EQ(subtype, FieldType::Email);
    EXPECT_STREQ(Table::typeName(FieldType::Time, 0), "Time"); // an id the file lacks
}
