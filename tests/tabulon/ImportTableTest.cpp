// The table builder every importer writes through, and the exports' own contract.

#include "tabulon/ImportTable.h"
#include "tabulon/Tabulon.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::Sandbox;

namespace {

// The buffer is one byte longer than the field and starts zeroed, so a value that fills the whole
// field still ends in a zero. The record buffer must come from the same table, since the field is
// found by name there.
std::string textOf(const Table& table, const uint8_t* buffer, const char* name)
{
    std::vector<char> out(size_t(table.fieldSize(name)) + 1, '\0');
    table.getTextField(buffer, name, out.data());
    return out.data();
}

TEST(ImportTable, KindsGiveTheirTypeSubtypeAndSize)
{
    struct Case {
        ImportFieldKind kind;
        ImportFieldType expected;
    };
    const Case cases[] = {
        { ImportFieldKind::Text, { 1, 2, 255 } },
        { ImportFieldKind::Email, { 1, 3, 255 } },
        { ImportFieldKind::WebAddress, { 1, 4, 255 } },
        { ImportFieldKind::Phone, { 1, 5, 255 } },
        { ImportFieldKind::CheckBox, { 1, 6, 3 } },
        { ImportFieldKind::Integer, { 8, 9, 8 } },
        { ImportFieldKind::Decimal, { 8, 10, 8 } },
        { ImportFieldKind::Currency, { 8, 15, 8 } },
        { ImportFieldKind::MultiLineText, { 16, 17, 293 } },
        { ImportFieldKind::EmbeddedImage, { 16, 21, 293 } },
        { ImportFieldKind::Date, { 22, 0, 12 } },
        { ImportFieldKind::Time, { 23, 0, 8 } },
    };
    // The length given here is 0, yet each of these kinds must still answer its own size, so the
    // size comes from the kind and not from the field.
    for (const Case& c : cases) {
        ImportFieldType t = importFieldType({ "f", c.kind, 0 });
        EXPECT_EQ(t.type, c.expected.type);
        EXPECT_EQ(t.subtype, c.expected.subtype);
        EXPECT_EQ(t.dataSize, c.expected.dataSize);
    }
    // A CSV column is the opposite case: its size is the length it was given.
    EXPECT_EQ(importFieldType({ "f", ImportFieldKind::CsvColumn, 17 }).dataSize, 17);
}

// Long and repeated source names still give one field each, and values set by index land in them.
TEST(ImportTable, LongAndRepeatedNamesAllBecomeFields)
{
    std::string longName(60, 'n');
    std::string longUtf8;
    for (int i = 0; i < 30; ++i)
        longUtf8 += "\xC3\xA9"; // 60 bytes of two-byte characters
    ImportTable table;
    // Names are cut to 49 bytes, and the number that tells a repeat apart has to fit inside that:
    // 47 letters plus " 2" is 49 again. In the two-byte text, byte 49 would be the first half of
    // the 25th character, so 24 characters, 48 bytes, remain.
    ASSERT_TRUE(table.defineFields({ { "Name", ImportFieldKind::Text },
        { "Name", ImportFieldKind::Text },
        { longName, ImportFieldKind::Text },
        { longName, ImportFieldKind::Text },
        { longUtf8, ImportFieldKind::Text } }));
    EXPECT_EQ(table.fieldName(0), "Name");
    EXPECT_EQ(table.fieldName(1), "Name 2");
    EXPECT_EQ(table.fieldName(2), std::string(49, 'n'));
    EXPECT_EQ(table.fieldName(3), std::string(47, 'n') + " 2");
    EXPECT_EQ(table.fieldName(4).size(), 48u) << "cut before a split character";
    EXPECT_EQ(table.table().fieldCount(), 5);

    table.beginRecord();
    for (int i = 0; i < 5; ++i)
        table.setText(i, "v" + std::to_string(i));
    ASSERT_TRUE(table.addRecord());
    Table& t = table.table();
    std::vector<uint8_t> buffer(size_t(t.recordSize()));
    ASSERT_EQ(t.readRecord(buffer.data(), 0), 1);
    // Values went in by index and are read by final name, so two fields sharing a name, or a value
    // landing in the wrong one, would show here.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(textOf(t, buffer.data(), table.fieldName(i).c_str()), "v" + std::to_string(i));
}

TEST(ImportTable, MoreFieldsThanATableHoldsFail)
{
    std::vector<ImportField> fields;
    // The names all differ, so the refusal comes from the number of fields and not from repeats.
    for (int i = 0; i < 201; ++i)
        fields.push_back({ "f" + std::to_string(i), ImportFieldKind::Text });
    ImportTable table;
    EXPECT_FALSE(table.defineFields(fields));
}

// What is saved loads back with the same fields and the records in source order; a text longer
// than its field is cut on a character boundary.
TEST(ImportTable, SavedTableLoadsBackInSourceOrder)
{
    ImportTable table;
    ASSERT_TRUE(table.defineFields({ { "Name", ImportFieldKind::CsvColumn, 6 },
        { "Born", ImportFieldKind::Date },
        { "Amount", ImportFieldKind::Currency },
        { "At", ImportFieldKind::Time } }));
    // The second name is 7 bytes for a field of 6. A plain cut at 6 would keep half of the third
    // accented letter, so 5 bytes are expected back.
    const char* names[] = { "Ann", "B\xC3\xA9\xC3\xA9\xC3\xA9", "Cy" };
    for (int i = 0; i < 3; ++i) {
        table.beginRecord();
        table.setText(0, names[i]);
        // The middle record sets nothing but its name. Its date and amount must come back empty,
        // which fails if beginRecord lets values of the first record through.
        if (i != 1) {
            table.setDate(1, 3, 15 + i, 1960);
            table.setNumber(2, 12.5 * (i + 1));
            table.setTime(3, 9, 30);
        }
        ASSERT_TRUE(table.addRecord());
    }
    std::string path = Sandbox::current()->path("out.tb");
    ASSERT_TRUE(table.save(path.c_str()));

    Table loaded;
    ASSERT_EQ(loaded.loadFromFile(path.c_str()), 1);
    ASSERT_EQ(loaded.fieldCount(), 4);
    EXPECT_EQ(loaded.fieldSize("Name"), 6);
    EXPECT_EQ(loaded.fieldType("Born"), 22);
    EXPECT_EQ(loaded.fieldSubtype("Amount"), 15);
    ASSERT_EQ(loaded.liveCount(), 3);
    std::vector<uint8_t> buffer(size_t(loaded.recordSize()));
    const char* expected[] = { "Ann", "B\xC3\xA9\xC3\xA9", "Cy" };
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(loaded.readRecord(buffer.data(), i), 1);
        EXPECT_EQ(textOf(loaded, buffer.data(), "Name"), expected[i]);
        Date born {};
        // A missing date may show either as a result other than 1 or as a day of 0; both count as
        // no date.
        EXPECT_EQ(loaded.getDate(buffer.data(), "Born", &born) == 1 && born.day != 0, i != 1) << i;
        // Starts at 0 because the result of getNumber is not checked: record 1 passes whether the
        // call writes 0 or leaves the variable alone.
        double amount = 0;
        loaded.getNumber(buffer.data(), "Amount", &amount);
        EXPECT_DOUBLE_EQ(amount, i == 1 ? 0.0 : 12.5 * (i + 1));
    }
}

TEST(ImportTable, UnwritableOutputFailsAndLeavesNothing)
{
    ImportTable table;
    ASSERT_TRUE(table.defineFields({ { "Name", ImportFieldKind::Text } }));
    // The parent folder is never created, so the file cannot be opened for writing.
    std::string path = Sandbox::current()->path("missing-folder/out.tb");
    EXPECT_FALSE(table.save(path.c_str()));
    EXPECT_FALSE(kelvra::test::fileExists(path));
}

TEST(TabulonExports, ListsOutOfRangeAnswerNullAndTestTableDoesNothing)
{
    // The failed listing comes first, so index 0 is already out of range in the calls after it.
    EXPECT_EQ(GetAccesTables(Sandbox::current()->path("none.mdb").c_str()), 0);
    EXPECT_EQ(GetAccesTable(0), nullptr);
    EXPECT_EQ(GetAccesTable(-1), nullptr);
    EXPECT_EQ(GetOutlookFolder(0), nullptr);
    TestTable(nullptr);
    Table table;
    TestTable(&table);
    EXPECT_FALSE(WriteCsvTable(nullptr, "x", 1, ','));
    // The known text shows that a call refused for its empty path does not touch the caller's
    // buffer.
    char error[8] = "kept";
    EXPECT_FALSE(WriteExcelTable("", "x", error, sizeof error));
    EXPECT_STREQ(error, "kept");
}

} // namespace
