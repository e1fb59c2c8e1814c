// The record text writer on a table with every field kind: the header and the value forms, the
// quoting that reads back, the fields that have no column, records that are deleted or hidden by
// a view, and the numeric hook the print data builds on.

#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Locale.h"

#include "exchange/RecordTextWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class RecordTextWriterTest : public ::testing::Test {
protected:
    // The ten columns in kHeader come from these fields. The table holds further fields, Line,
    // Scan and Contract, which the default writer skips, so the column counts below depend on this
    // list.
    void SetUp() override { addFields(table, everyKind()); }

    std::string build(char separator = ',', bool includeSeparators = false, int32_t* countOut = nullptr)
    {
        RecordTextWriter writer(table, separator, includeSeparators);
        int32_t count = -1;
        // The check has to be an EXPECT, because gtest's ASSERT macros return void and this helper
        // returns the text. The count starts at -1, so a writer that never sets it can't pass for
        // one that found no records.
        EXPECT_TRUE(writer.build(count));
        if (countOut)
            *countOut = count;
        return writer.text();
    }

    Table table;
};

// The columns stand in field order with no separator after the last, and the line ends in a bare
// line feed. The CR LF of an exported file is not made here.
const char* const kHeader = R"("Name","Count","Price","Notes","Sheet","Photo","Letter","Born","Alarm","Serial")" "\n";

TEST_F(RecordTextWriterTest, WritesEveryFieldKindInItsForm)
{
    // The serial is 2^53 + 1, which a double can't hold: a detour through floating point would
    // print 9007199254740992. Five minutes past midnight must print as 12:05 am, not 0:05.
    addPerson(table, { "Ann", 5, -0.5, "/home/ann/ann.jpg", { 7, 4, 2004 }, { 0, 5 }, 9007199254740993LL });
    // 1234567.891 is cut to two decimals and gets no digit grouping. The all-zero date and the
    // null photo path give empty values, while hour 13 becomes 1 pm.
    addPerson(table, { "Bob", 1234567.891, 0, nullptr, { 0, 0, 0 }, { 13, 7 }, -1 });
    // Neither the date 2/30 nor the hour 24 exists, and both come out empty instead of as a wrong
    // date or time. Zero numbers are still written, as 0.00 and 0, so an empty value never stands
    // for a zero.
    addPerson(table, { "", 0, 0, nullptr, { 2, 30, 2001 }, { 24, 0 }, 0 });
    int32_t count = -1;
    const std::string text = build(',', false, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(text,
        std::string(kHeader)
            + R"("Ann","5.00","-0.50","","","/home/ann/ann.jpg","/home/ann/letter.odt","7/4/2004","12:05 am","9007199254740993")" "\n"
            + R"("Bob","1234567.89","0.00","","","","","","1:07 pm","-1")" "\n"
            + R"("","0.00","0.00","","","","","","","0")" "\n");
}

TEST_F(RecordTextWriterTest, NumbersIgnoreTheUsersLocale)
{
    // This number would show both German differences, the decimal comma and a dot between
    // thousands.
    addPerson(table, { "Ann", 5, -1234.5, nullptr, { 7, 4, 2004 }, { 0, 5 }, 1 });
    const std::string inC = build();
    std::string error;
    // The locale has to be provided first, since setlocale returns null for one it can't find and
    // the test would stop there.
    ASSERT_TRUE(provideLocale("de_DE.UTF-8", error)) << error;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string inGerman = build();
    // The locale belongs to the whole process, so it is put back before the checks and a failing
    // check can't leave later tests in German.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(inGerman, inC);
    // Equality alone would also hold if both texts were wrong in the same way, so the expected
    // form is looked for as well.
    EXPECT_NE(inC.find(R"("-1234.50")"), std::string::npos) << inC;
}

TEST_F(RecordTextWriterTest, ValuesWithQuotesSeparatorsAndLineBreaksReadBackUnchanged)
{
    // Each value would break a naive writer or reader in its own way: a separator in use, a quote
    // alone or at the end, a line break with and without a carriage return, bytes beyond ASCII,
    // and nothing at all.
    const std::vector<std::string> values = {
        "plain",
        "Smith, John",
        "a;b",
        "tab\there",
        "say \"hi\"",
        "\"",
        "\"\"",
        "two\nlines",
        "cr\r\nlf",
        "end quote\"",
        "Tromsø ✓",
        "",
    };
    for (const std::string& v : values) {
        uint8_t* r = table.newRecBuffer();
        // The length is given in bytes, not characters, which matters for the value with
        // multi-byte letters.
        table.setText(r, "Name", v.c_str(), int32_t(v.size()));
        ASSERT_EQ(table.addRecord(r, 0, nullptr), 1);
        // The buffer stays with the caller after addRecord, so it is freed here for each record.
        table.freeRecBuffer(r);
    }
    for (char separator : { ',', ';', '\t' }) {
        SCOPED_TRACE(int(separator));
        const auto rows = readDelimited(build(separator), separator);
        // One row for the header and one per value. A line break inside a value that was taken for
        // a row end would raise this number.
        ASSERT_EQ(rows.size(), values.size() + 1);
        EXPECT_EQ(rows[0][0], "Name");
        for (size_t i = 0; i < values.size(); ++i) {
            // A separator inside a value must not open an eleventh column. The check stops the
            // test before a short row is indexed.
            ASSERT_EQ(rows[i + 1].size(), 10u) << values[i];
            EXPECT_EQ(rows[i + 1][0], values[i]);
        }
    }
}

TEST_F(RecordTextWriterTest, QuoteAndUnquoteAreInverse)
{
    // Quoting wraps the value and doubles each quote inside it, so a lone quote becomes four: two
    // around it and two for itself.
    const std::pair<const char*, const char*> cases[] = {
        { "", R"("")" },
        { "a", R"("a")" },
        { R"(say "hi")", R"("say ""hi""")" },
        { R"(")", R"("""")" },
    };
    for (const auto& [value, quoted] : cases) {
        EXPECT_EQ(RecordTextWriter::quote(value), quoted);
        EXPECT_EQ(RecordTextWriter::unquote(quoted), value);
    }
    // A piece that is not quoted (a separator, a line end) stays as it is.
    EXPECT_EQ(RecordTextWriter::unquote(","), ",");
    EXPECT_EQ(RecordTextWriter::unquote("\n"), "\n");
}

TEST_F(RecordTextWriterTest, EmptyTableWritesTheHeaderOnly)
{
    // Starting at -1 shows that the 0 was really written by build.
    int32_t count = -1;
    EXPECT_EQ(build(',', false, &count), kHeader);
    EXPECT_EQ(count, 0);
}

TEST_F(RecordTextWriterTest, SeparatorsHaveAColumnOnlyWhenAskedFor)
{
    addPerson(table, { "Ann", 1, 2, nullptr, { 1, 1, 2000 }, { 1, 0 }, 3 });
    const auto without = readDelimited(build(',', false), ',');
    // Only the flag differs between the two builds. With it the Line field gets a column in its
    // field position, right after Name, and its value is empty in the record.
    const auto with = readDelimited(build(',', true), ',');
    ASSERT_EQ(with.size(), 2u);
    EXPECT_EQ(without[0].size(), 10u);
    EXPECT_EQ(with[0].size(), 11u);
    EXPECT_EQ(with[0][1], "Line");
    EXPECT_EQ(with[1][1], "");
    // The flag brings back separators alone: Scan and Contract have no column even in the wider
    // header.
    for (const std::string& name : with[0]) {
        EXPECT_NE(name, "Scan");
        EXPECT_NE(name, "Contract");
    }
}

// With no column left, each line shrinks to its line end: one for the header and one for each of
// the two records gives three. The records still count, although nothing of them is written.
TEST(RecordTextWriterEdges, TableOfExcludedFieldsWritesEmptyLines)
{
    Table t;
    addFields(t, { { "Line", FieldType::Text, FieldType::Separator, 2 },
                     { "Scan", FieldType::Memo, FieldType::EmbeddedImage, 0 } });
    for (int i = 0; i < 2; ++i) {
        uint8_t* r = t.newRecBuffer();
        ASSERT_EQ(t.addRecord(r, 0, nullptr), 1);
        t.freeRecBuffer(r);
    }
    RecordTextWriter writer(t, ',', false);
    int32_t count = 0;
    ASSERT_TRUE(writer.build(count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(writer.text(), "\n\n\n");
    EXPECT_TRUE(writer.fields().empty());
}

TEST_F(RecordTextWriterTest, DeletedRecordsKeptForTheRecycleBinAreLeftOut)
{
    addPerson(table, { "Ann", 1, 0, nullptr, {}, {}, 0 });
    const int64_t bob = addPerson(table, { "Bob", 2, 0, nullptr, {}, {}, 0 });
    addPerson(table, { "Cleo", 3, 0, nullptr, {}, {}, 0 });
    // The delete takes the current index, so the lookup by id has to come first and make Bob the
    // current record.
    ASSERT_EQ(table.locateById(bob), 1);
    ASSERT_EQ(table.deleteRecord(table.currentIndex(), 1), 1);
    int32_t count = -1;
    const auto rows = readDelimited(build(',', false, &count), ',');
    // The count follows the written lines, 3 - 1 = 2, and the rows read back are one more because
    // of the header.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], "Ann");
    EXPECT_EQ(rows[2][0], "Cleo");
}

TEST_F(RecordTextWriterTest, AViewOrFilterDoesNotChooseTheRecords)
{
    // The names go in out of alphabetical order, so that slot order and sorted order can be told
    // apart.
    for (const char* name : { "Cleo", "Ann", "Bob" })
        addPerson(table, { name, 1, 0, nullptr, {}, {}, 0 });
    TableFilter* view = table.filter("__Filter__", 1);
    ASSERT_NE(view, nullptr);
    // The letter o is in Cleo and Bob but not in Ann, so the view holds two of the three records.
    ASSERT_EQ(table.addTextCondition(view, "Name", FilterOperator::Contains, "o", Connective::Required), 1);
    ASSERT_EQ(table.runFilter("__Filter__"), 2);
    int32_t count = -1;
    const auto rows = readDelimited(build(',', false, &count), ',');
    EXPECT_EQ(count, 3);
    ASSERT_EQ(rows.size(), 4u);
    // Slot order, the view left as it was.
    EXPECT_EQ(rows[1][0], "Cleo");
    EXPECT_EQ(rows[2][0], "Ann");
    EXPECT_EQ(rows[3][0], "Bob");
    EXPECT_EQ(table.filterCount("__Filter__"), 2);
}

TEST_F(RecordTextWriterTest, EveryNumericValueReachesTheHookInOrder)
{
    struct Recorder : RecordTextWriter {
        using RecordTextWriter::RecordTextWriter;
        // Only Count and Price arrive here. The serial number is a whole number of its own kind
        // and does not pass through the hook.
        void onNumber(const FieldInfo& field, double value) override { seen.emplace_back(field.name, value); }
        std::vector<std::pair<std::string, double>> seen;
    };
    // -0.5 and 2.25 are exact in binary, so the pairs can be compared with plain equality. The
    // order is record by record, and by field within a record.
    addPerson(table, { "Ann", 5, -0.5, nullptr, {}, {}, 0 });
    addPerson(table, { "Bob", 7, 2.25, nullptr, {}, {}, 0 });
    Recorder writer(table, ',', false);
    int32_t count = 0;
    ASSERT_TRUE(writer.build(count));
    const std::vector<std::pair<std::string, double>> expected = {
        { "Count", 5 }, { "Price", -0.5 }, { "Count", 7 }, { "Price", 2.25 },
    };
    EXPECT_EQ(writer.seen, expected);
}

TEST(FieldInfoTest, TakesNameTypeSubtypeAndSizeFromTheDescriptor)
{
    FieldDef def {};
    Table::defineField(&def, "Price", FieldType::Numeric, FieldType::Currency, 8, nullptr, AutoValue::None, nullptr, 0,
        1, '+', nullptr);
    const FieldInfo info = FieldInfo::fromDef(def);
    EXPECT_EQ(info.name, "Price");
    EXPECT_EQ(info.type, FieldType::Numeric);
    EXPECT_EQ(info.subtype, FieldType::Currency);
    EXPECT_EQ(info.dataSize, 8);
    EXPECT_TRUE(FieldInfo().name.empty());
}

} // namespace
