// The Access importer on databases made by the test Jet writer and read back through libmdb.

#include "core/Calendar.h"
#include "tabulon/ImportReport.h"
#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/access/AccessDatabase.h"
#include "tabulon/access/AccessFields.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/JetWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

std::string databasePath()
{
    return Sandbox::current()->path("contacts.mdb");
}

std::string outputPath()
{
    return Sandbox::current()->path("imported.tb");
}

void writeDatabase(const std::vector<JetTable>& tables)
{
    writeFile(databasePath(), writeJet4Database(tables));
}

// A table with a column of every type, in an order that mixes fixed and variable columns.
JetTable everyType()
{
    JetTable t { "Every Type", 0,
        { { "Name", JetType::Text }, { "Count", JetType::Long }, { "Member", JetType::Boolean },
            { "Fee", JetType::Currency }, { "Photo", JetType::OleObject }, { "Score", JetType::Double },
            { "Born", JetType::DateTime }, { "Notes", JetType::Memo }, { "Tiny", JetType::Byte },
            { "Raw", JetType::Binary }, { "Small", JetType::Integer }, { "Ratio", JetType::Single } },
        {} };
    // 2003-12-31 14:05 as an OLE date.
    double born = 37986.0 + (14 * 60 + 5) / 1440.0;
    t.rows.push_back({ JetValue::str("Ann \xC3\x85str\xC3\xB6m"), JetValue::of(-5), JetValue::yes(true),
        JetValue::money(123400), JetValue::bytes("\x01\x02"), JetValue::of(2.75), JetValue::of(born),
        JetValue::str("line one\r\nline two"), JetValue::of(200), JetValue::bytes("abc"), JetValue::of(-300),
        JetValue::of(1.5) });
    t.rows.push_back(std::vector<JetValue>(12, JetValue::null())); // all null; the yes/no reads "no"
    return t;
}

class AccessImport : public ::testing::Test {
protected:
    bool import(const char* table)
    {
        if (!writeAccessTable(databasePath().c_str(), table, outputPath().c_str()))
            return false;
        if (m_table.loadFromFile(outputPath().c_str()) != 1)
            return false;
        m_names.clear();
        char name[kNameSize] {};
        int32_t type = 0, subtype = 0, size = 0;
        for (int32_t ok = m_table.firstFieldInfo(name, &type, &subtype, &size); ok;
             ok = m_table.nextFieldInfo(name, &type, &subtype, &size))
            m_names.emplace_back(name);
        return true;
    }

    std::vector<uint8_t> record(int32_t i) const
    {
        std::vector<uint8_t> buffer(size_t(m_table.recordSize()));
        EXPECT_EQ(m_table.readRecord(buffer.data(), i), 1);
        return buffer;
    }

    std::string text(int32_t i, const std::string& field) const
    {
        std::vector<uint8_t> buffer = record(i);
        std::vector<char> out(size_t(m_table.fieldSize(field.c_str())) + 1, '\0');
        m_table.getTextField(buffer.data(), field.c_str(), out.data());
        return out.data();
    }

    double number(int32_t i, const std::string& field) const
    {
        std::vector<uint8_t> buffer = record(i);
        double v = -999;
        m_table.getNumber(buffer.data(), field.c_str(), &v);
        return v;
    }

    Date date(int32_t i, const std::string& field) const
    {
        std::vector<uint8_t> buffer = record(i);
        Date d;
        m_table.getDate(buffer.data(), field.c_str(), &d);
        return d;
    }

    Time time(int32_t i, const std::string& field) const
    {
        std::vector<uint8_t> buffer = record(i);
        Time t { -1, -1 };
        m_table.getTime(buffer.data(), field.c_str(), &t);
        return t;
    }

    std::string memo(int32_t i, const std::string& field) const
    {
        std::vector<uint8_t> buffer = record(i);
        int32_t size = m_table.getBlobSize(buffer.data(), field.c_str());
        if (size <= 0)
            return {};
        std::string out(size_t(size), '\0');
        m_table.getBlob(buffer.data(), field.c_str(), out.data(), size);
        return out;
    }

    Table m_table;
    std::vector<std::string> m_names;
};

// System tables (MSysObjects itself) and hidden tables are left out; the rest come in catalog
// order, through the exports as through the importer.
TEST_F(AccessImport, ListsTheUserTablesInCatalogOrder)
{
    writeDatabase({ { "Zebra", 0, { { "A", JetType::Long } }, {} }, { "Hidden", 0x1, { { "A", JetType::Long } }, {} },
        { "MSysExtra", 0x80000002u, { { "A", JetType::Long } }, {} },
        { "\xC3\x84pfel", 0, { { "A", JetType::Long } }, {} } });
    std::vector<std::string> names;
    ASSERT_TRUE(readAccessTableNames(databasePath().c_str(), names));
    EXPECT_EQ(names, (std::vector<std::string> { "Zebra", "\xC3\x84pfel" }));

    ASSERT_EQ(GetAccesTables(databasePath().c_str()), 2);
    EXPECT_STREQ(GetAccesTable(0), "Zebra");
    EXPECT_STREQ(GetAccesTable(1), "\xC3\x84pfel");
    EXPECT_EQ(GetAccesTable(2), nullptr);

    writeDatabase({ { "Only Hidden", 0x1, { { "A", JetType::Long } }, {} } });
    EXPECT_EQ(GetAccesTables(databasePath().c_str()), 0);
    EXPECT_EQ(GetAccesTable(0), nullptr) << "the list of the earlier call is gone";
}

// Fields in column order: OLE and binary columns make none, a date/time column makes two.
TEST_F(AccessImport, ColumnsBecomeFieldsOfTheirKind)
{
    writeDatabase({ everyType() });
    ASSERT_TRUE(import("Every Type"));
    const std::string date = std::string("Born - ") + TabulonApp::text(377);
    const std::string time = std::string("Born - ") + TabulonApp::text(378);
    EXPECT_EQ(date, "Born - Date");
    ASSERT_EQ(m_names, (std::vector<std::string> { "Name", "Count", "Member", "Fee", "Score", date, time, "Notes",
                           "Tiny", "Small", "Ratio" }));
    struct Kind {
        const char* field;
        ImportFieldKind kind;
    };
    const Kind kinds[] = { { "Name", ImportFieldKind::Text }, { "Count", ImportFieldKind::Integer },
        { "Member", ImportFieldKind::CheckBox }, { "Fee", ImportFieldKind::Currency },
        { "Score", ImportFieldKind::Decimal }, { "Born - Date", ImportFieldKind::Date },
        { "Born - Time", ImportFieldKind::Time }, { "Notes", ImportFieldKind::MultiLineText },
        { "Tiny", ImportFieldKind::Integer }, { "Small", ImportFieldKind::Integer },
        { "Ratio", ImportFieldKind::Decimal } };
    for (const Kind& k : kinds) {
        ImportFieldType t = importFieldType({ "", k.kind, 0 });
        EXPECT_EQ(m_table.fieldType(k.field), t.type) << k.field;
        EXPECT_EQ(m_table.fieldSubtype(k.field), t.subtype) << k.field;
        EXPECT_EQ(m_table.fieldSize(k.field), t.dataSize) << k.field;
    }
}

TEST_F(AccessImport, ValuesKeepTheirMeaning)
{
    writeDatabase({ everyType() });
    ASSERT_TRUE(import("Every Type"));
    ASSERT_EQ(m_table.liveCount(), 2);
    EXPECT_EQ(text(0, "Name"), "Ann \xC3\x85str\xC3\xB6m");
    EXPECT_EQ(number(0, "Count"), -5.0);
    EXPECT_EQ(text(0, "Member"), "1");
    EXPECT_EQ(number(0, "Fee"), 12.34) << "exactly the double nearest 12.34";
    EXPECT_EQ(number(0, "Score"), 2.75);
    Date d = date(0, "Born - Date");
    EXPECT_EQ(d.year, 2003);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);
    Time t = time(0, "Born - Time");
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(memo(0, "Notes"), std::string("line one\r\nline two") + '\0');
    EXPECT_EQ(number(0, "Tiny"), 200.0);
    EXPECT_EQ(number(0, "Small"), -300.0);
    EXPECT_EQ(number(0, "Ratio"), 1.5);

    // The row of nulls is there, with every field empty and the yes/no field "0".
    EXPECT_EQ(text(1, "Name"), "");
    EXPECT_EQ(number(1, "Count"), 0.0);
    EXPECT_EQ(text(1, "Member"), "0");
    EXPECT_EQ(date(1, "Born - Date").year, 0);
    EXPECT_EQ(memo(1, "Notes"), "");
}

// Numeric (decimal) columns arrive as numbers placed by their scale, GUIDs as their usual text;
// a null leaves the field empty.
TEST_F(AccessImport, NumericAndGuidColumnsKeepTheirValues)
{
    JetTable t { "Exact", 0,
        { { "Amount", JetType::Numeric, 18, 2 }, { "Whole", JetType::Numeric, 28, 0 }, { "Key", JetType::Guid } },
        {} };
    // The GUID {00112233-4455-6677-8899-AABBCCDDEEFF} as stored: its first three groups little-endian.
    const std::string guid = std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16);
    struct Case {
        int64_t amount;
        int64_t whole;
        double amountValue;
        double wholeValue;
    };
    const Case cases[] = {
        { 12345, 7, 123.45, 7.0 },
        { -5, -1, -0.05, -1.0 },
        { 0, 0, 0.0, 0.0 },
        // Beyond 32 bits: the high word counts.
        { 987654321012, int64_t(1) << 40, 9876543210.12, 1099511627776.0 },
    };
    for (const Case& c : cases)
        t.rows.push_back({ JetValue::decimal(c.amount), JetValue::decimal(c.whole), JetValue::bytes(guid) });
    t.rows.push_back({ JetValue::null(), JetValue::null(), JetValue::null() });
    writeDatabase({ t });
    ASSERT_TRUE(import("Exact"));
    ASSERT_EQ(m_names, (std::vector<std::string> { "Amount", "Whole", "Key" }));
    EXPECT_EQ(m_table.fieldType("Amount"), importFieldType({ "", ImportFieldKind::Decimal, 0 }).type);
    EXPECT_EQ(m_table.fieldType("Key"), importFieldType({ "", ImportFieldKind::Text, 0 }).type);
    ASSERT_EQ(m_table.liveCount(), int32_t(std::size(cases)) + 1);
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
        EXPECT_DOUBLE_EQ(number(i, "Amount"), cases[i].amountValue) << i;
        EXPECT_DOUBLE_EQ(number(i, "Whole"), cases[i].wholeValue) << i;
        EXPECT_EQ(text(i, "Key"), "{00112233-4455-6677-8899-AABBCCDDEEFF}") << i;
    }
    const int32_t nulls = int32_t(std::size(cases));
    EXPECT_EQ(number(nulls, "Amount"), 0.0);
    EXPECT_EQ(text(nulls, "Key"), "");
}

// Calculated columns (Access 2010+) keep their results wrapped in the row; each arrives as a
// field of its result's kind with the stored result, and the plain column after them is
// unshifted. A null result leaves the field empty.
// Text stored with Unicode compression (one byte a character below U+0100, switching to two
// bytes and back) reads as written, in text columns and memos; and a table whose definition runs
// over more than one page keeps its columns, a calculated one among them on the second page.
TEST_F(AccessImport, CompressedTextAndDefinitionsOverSeveralPages)
{
    JetColumn town { "Town", JetType::Text };
    town.compressed = true;
    JetColumn notes { "Notes", JetType::Memo };
    notes.compressed = true;
    JetTable t { "Wide", 0, { town, notes }, {} };
    // 170 descriptors of 25 bytes: the calculated column's descriptor lies past the first page.
    constexpr size_t kLongs = 170;
    for (size_t i = 0; i < kLongs; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "A column named %03zu", i);
        t.columns.push_back({ name, JetType::Long });
    }
    t.columns.push_back(JetColumn { "Total", JetType::Double, 18, 0, true });
    const std::string mixed = "Gr\xC3\xBC\xC3\x9F" "e aus \xC5\x81\xC3\xB3" "d\xC5\xBA, 100 \xE2\x82\xAC und Krak\xC3\xB3w";
    // Long enough to be kept in long-value rows rather than in its own row.
    std::string longNotes;
    for (int i = 0; i < 60; ++i)
        longNotes += mixed + "\n";
    std::vector<JetValue> row { JetValue::str("\xC5\x81\xC3\xB3" "d\xC5\xBA"), JetValue::str(longNotes) };
    for (size_t i = 0; i < kLongs; ++i)
        row.push_back(JetValue::of(double(i)));
    row.push_back(JetValue::of(2.5));
    t.rows.push_back(row);
    writeDatabase({ t });
    ASSERT_TRUE(import("Wide"));
    ASSERT_EQ(m_names.size(), kLongs + 3u);
    EXPECT_EQ(m_names.back(), "Total");
    ASSERT_EQ(m_table.liveCount(), 1);
    EXPECT_EQ(text(0, "Town"), "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    EXPECT_EQ(memo(0, "Notes"), longNotes + '\0');
    EXPECT_EQ(number(0, "A column named 169"), 169.0);
    EXPECT_EQ(number(0, "Total"), 2.5);
}

TEST_F(AccessImport, CalculatedColumnsGiveTheirStoredResults)
{
    auto calc = [](const char* name, JetType type) { return JetColumn { name, type, 18, 2, true }; };
    JetTable t { "Calculated", 0,
        { calc("Label", JetType::Text), calc("Total", JetType::Double), calc("Count", JetType::Long),
            calc("Paid", JetType::Boolean), calc("Exact", JetType::Numeric), calc("When", JetType::DateTime),
            calc("Fee", JetType::Currency), calc("Key", JetType::Guid), { "Plain", JetType::Long } },
        {} };
    const std::string guid = std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16);
    const double when = 37986.0 + (14 * 60 + 5) / 1440.0; // 2003-12-31 14:05
    t.rows.push_back({ JetValue::str("Ann \xC3\x85str\xC3\xB6m"), JetValue::of(2.5), JetValue::of(-7),
        JetValue::yes(true), JetValue::decimal(123456789), JetValue::of(when), JetValue::money(123400),
        JetValue::bytes(guid), JetValue::of(41) });
    t.rows.push_back({ JetValue::str(""), JetValue::of(-0.25), JetValue::of(70000), JetValue::yes(false),
        JetValue::decimal(-(int64_t(1) << 40)), JetValue::of(0), JetValue::money(-5), JetValue::bytes(guid),
        JetValue::of(42) });
    t.rows.push_back(std::vector<JetValue>(8, JetValue::null()));
    t.rows.back().push_back(JetValue::of(43));
    writeDatabase({ t });
    ASSERT_TRUE(import("Calculated"));
    ASSERT_EQ(m_names, (std::vector<std::string> { "Label", "Total", "Count", "Paid", "Exact", "When - Date",
                           "When - Time", "Fee", "Key", "Plain" }));
    EXPECT_EQ(m_table.fieldType("Exact"), importFieldType({ "", ImportFieldKind::Decimal, 0 }).type);
    EXPECT_EQ(m_table.fieldType("Paid"), importFieldType({ "", ImportFieldKind::CheckBox, 0 }).type);
    ASSERT_EQ(m_table.liveCount(), 3);

    EXPECT_EQ(text(0, "Label"), "Ann \xC3\x85str\xC3\xB6m");
    EXPECT_EQ(number(0, "Total"), 2.5);
    EXPECT_EQ(number(0, "Count"), -7.0);
    EXPECT_EQ(text(0, "Paid"), "1");
    EXPECT_DOUBLE_EQ(number(0, "Exact"), 1234567.89);
    EXPECT_EQ(date(0, "When - Date").year, 2003);
    EXPECT_EQ(date(0, "When - Date").day, 31);
    EXPECT_EQ(time(0, "When - Time").hour, 14);
    EXPECT_EQ(time(0, "When - Time").minute, 5);
    EXPECT_EQ(number(0, "Fee"), 12.34);
    EXPECT_EQ(text(0, "Key"), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(number(0, "Plain"), 41.0);

    EXPECT_EQ(text(1, "Label"), "");
    EXPECT_EQ(number(1, "Total"), -0.25);
    EXPECT_EQ(number(1, "Count"), 70000.0);
    EXPECT_EQ(text(1, "Paid"), "0");
    EXPECT_DOUBLE_EQ(number(1, "Exact"), -10995116277.76);
    EXPECT_EQ(number(1, "Fee"), -0.0005);
    EXPECT_EQ(number(1, "Plain"), 42.0);

    EXPECT_EQ(text(2, "Label"), "");
    EXPECT_EQ(text(2, "Key"), "");
    EXPECT_EQ(date(2, "When - Date").year, 0);
    EXPECT_EQ(number(2, "Plain"), 43.0);
}

// Rows spread over many data pages arrive as records in table order.
TEST_F(AccessImport, RowsOfManyPagesKeepTheirOrder)
{
    JetTable t { "Log", 0, { { "Line", JetType::Long }, { "Entry", JetType::Text } }, {} };
    for (int i = 0; i < 700; ++i)
        t.rows.push_back({ JetValue::of(i), JetValue::str("entry number " + std::to_string(i)) });
    writeDatabase({ t });
    ASSERT_TRUE(import("Log"));
    ASSERT_EQ(m_table.liveCount(), 700);
    for (int32_t i : { 0, 1, 150, 699 }) {
        EXPECT_EQ(number(i, "Line"), double(i));
        EXPECT_EQ(text(i, "Entry"), "entry number " + std::to_string(i));
    }
}

// A long table reports its progress row by row, up to the row count its definition gives.
std::vector<std::pair<int64_t, int64_t>> g_progress;

TEST_F(AccessImport, ReadingATableReportsItsProgress)
{
    JetTable t { "Log", 0, { { "Line", JetType::Long } }, {} };
    for (int i = 0; i < 700; ++i)
        t.rows.push_back({ JetValue::of(i) });
    writeDatabase({ t });
    g_progress.clear();
    importReport::reset();
    importReport::setProgressSink([](int64_t done, int64_t total) { g_progress.emplace_back(done, total); });
    const bool imported = import("Log");
    importReport::setProgressSink(nullptr);
    ASSERT_TRUE(imported);
    ASSERT_GE(g_progress.size(), 10u);
    EXPECT_EQ(g_progress.back(), (std::pair<int64_t, int64_t> { 700, 700 }));
    for (size_t i = 1; i < g_progress.size(); ++i)
        EXPECT_LT(g_progress[i - 1].first, g_progress[i].first);
}

// Currency is counted in ten-thousandths; each amount becomes the double nearest its decimal
// value (0.0029, not the 0.0029000000000000002 of multiplying by 0.0001).
TEST_F(AccessImport, CurrencyIsTheNearestDouble)
{
    const std::pair<int64_t, double> amounts[] = { { 123400, 12.34 }, { 29, 0.0029 }, { -5, -0.0005 },
        { 9223372036854, 922337203.6854 } };
    JetTable t { "Money", 0, { { "Amount", JetType::Currency } }, {} };
    for (const auto& a : amounts)
        t.rows.push_back({ JetValue::money(a.first) });
    writeDatabase({ t });
    ASSERT_TRUE(import("Money"));
    for (int32_t i = 0; i < int32_t(std::size(amounts)); ++i)
        EXPECT_EQ(number(i, "Amount"), amounts[i].second) << amounts[i].first;
}

// Long memos (several long-value pages) are kept whole; texts keep 254 bytes.
TEST_F(AccessImport, MemosWholeTextsCut)
{
    std::string longMemo;
    for (int i = 0; longMemo.size() < 5000; ++i)
        longMemo += "Zeile " + std::to_string(i) + " \xC3\xA4\n";
    std::string longText = std::string(253, 't') + "\xC3\xA9"; // 255 bytes, the last character straddles 254
    writeDatabase({ { "Notes", 0, { { "Memo", JetType::Memo }, { "Text", JetType::Text } },
        { { JetValue::str(longMemo), JetValue::str(longText) } } } });
    ASSERT_TRUE(import("Notes"));
    EXPECT_EQ(memo(0, "Memo"), longMemo + '\0');
    EXPECT_EQ(text(0, "Text"), std::string(253, 't'));
}

// Names too long for a field, with their date and time suffixes, still give one field each,
// and the values land in them.
TEST_F(AccessImport, LongColumnNamesStillGiveTheirFields)
{
    const std::string longName = "When the contact was first met at the trade fair";
    writeDatabase({ { "Meetings", 0, { { longName, JetType::DateTime } }, { { JetValue::of(36526.75) } } } });
    ASSERT_TRUE(import("Meetings"));
    ASSERT_EQ(m_names.size(), 2u);
    EXPECT_EQ(m_names[0].size(), 49u);
    EXPECT_NE(m_names[0], m_names[1]);
    EXPECT_EQ(date(0, m_names[0]).year, 2000);
    EXPECT_EQ(time(0, m_names[1]).hour, 18);
}

// What cannot be read fails and writes nothing: no table file without fields stands in for it.
TEST_F(AccessImport, UnreadableSourcesFailWithoutAFile)
{
    writeDatabase({ everyType() });
    EXPECT_FALSE(writeAccessTable(databasePath().c_str(), "No Such Table", outputPath().c_str()));
    EXPECT_FALSE(WriteAccesTableFile(databasePath().c_str(), "No Such Table", outputPath().c_str()));

    const std::string whole = readFile(databasePath());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        { "empty", "" },
        { "text", "Name,Email\nAnn,ann@example.org\n" },
        { "header page only", whole.substr(0, 4096) },
        { "another format's header", std::string(4096, '\x07') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(databasePath(), c.bytes);
        EXPECT_EQ(GetAccesTables(databasePath().c_str()), 0);
        EXPECT_FALSE(WriteAccesTableFile(databasePath().c_str(), "Every Type", outputPath().c_str()));
    }
    EXPECT_EQ(GetAccesTables(Sandbox::current()->path("missing.mdb").c_str()), 0);
    EXPECT_EQ(GetAccesTables(Sandbox::current()->root().c_str()), 0) << "a folder";
    EXPECT_FALSE(kelvra::test::fileExists(outputPath()));

    writeDatabase({ everyType() });
    std::string unwritable = Sandbox::current()->path("no-such-folder/out.tb");
    EXPECT_FALSE(WriteAccesTableFile(databasePath().c_str(), "Every Type", unwritable.c_str()));
    EXPECT_TRUE(WriteAccesTableFile(databasePath().c_str(), "Every Type", outputPath().c_str()));
}

// libmdb opens the file itself; no program kelvra starts may inherit that descriptor.
TEST_F(AccessImport, OpenDatabaseIsClosedOnExec)
{
    writeDatabase({ everyType() });
    std::unique_ptr<AccessDatabase> db = AccessDatabase::open(databasePath());
    ASSERT_TRUE(db);
    const std::filesystem::path file = std::filesystem::canonical(databasePath());
    int descriptors = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (error || target != file)
            continue;
        ++descriptors;
        int fd = std::stoi(entry.path().filename().string());
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_EQ(descriptors, 1);
}

namespace {

JetTable ordersTable(const std::string& name)
{
    return { name, 0, { { "Item", JetType::Text }, { "Amount", JetType::Long } },
        { { JetValue::str("Pears"), JetValue::of(3) }, { JetValue::str("Plums"), JetValue::of(12) } } };
}

} // namespace

// Linked tables are user tables too, in catalog order among the others; hidden links stay out.
TEST_F(AccessImport, LinkedTablesAreListedWithTheOthers)
{
    writeFile(databasePath(),
        writeJet4Database({ { "Contacts", 0, { { "A", JetType::Long } }, {} } },
            { { "Orders", "C:\\Data\\orders.mdb", "Orders" }, { "Old orders", "C:\\Data\\old.mdb", "Orders", false, "", 0x1 },
                { "Remote", "", "dbo.Remote", true, "ODBC;DSN=Shop" } }));
    std::vector<std::string> names;
    ASSERT_TRUE(readAccessTableNames(databasePath().c_str(), names));
    EXPECT_EQ(names, (std::vector<std::string> { "Contacts", "Orders", "Remote" }));
    ASSERT_EQ(GetAccesTables(databasePath().c_str()), 3);
    EXPECT_STREQ(GetAccesTable(1), "Orders");

    std::unique_ptr<AccessDatabase> db = AccessDatabase::open(databasePath());
    ASSERT_TRUE(db);
    AccessLink link;
    ASSERT_TRUE(db->linkOf("Orders", link));
    EXPECT_FALSE(link.odbc);
    EXPECT_EQ(link.database, "C:\\Data\\orders.mdb");
    EXPECT_EQ(link.foreignName, "Orders");
    ASSERT_TRUE(db->linkOf("Remote", link));
    EXPECT_TRUE(link.odbc);
    EXPECT_EQ(link.connect, "ODBC;DSN=Shop");
    EXPECT_FALSE(db->linkOf("Contacts", link)) << "a table of its own is no link";
    EXPECT_FALSE(db->linkOf("Old orders", link)) << "hidden";
    EXPECT_FALSE(db->openTable("Orders")) << "a link has no rows of its own";
}

// The rows of a linked table come from the database that holds them, under the table's name
// there, wherever the link's stored path can be found on this machine.
TEST_F(AccessImport, ALinkedTableIsReadFromTheDatabaseThatHoldsIt)
{
    const std::string sub = Sandbox::current()->path("shop");
    writeFile(sub + "/orders.mdb", writeJet4Database({ ordersTable("Bestellungen") }));
    writeFile(Sandbox::current()->path("beside.mdb"), writeJet4Database({ ordersTable("Bestellungen") }));
    struct Case {
        const char* what;
        std::string stored;
    };
    const Case cases[] = {
        { "an absolute path here", sub + "/orders.mdb" },
        { "a Windows path relative to the linking file", "shop\\orders.mdb" },
        { "a Windows drive path, found under its name beside the linking file", "C:\\Users\\Ann\\beside.mdb" },
        { "a network path, likewise", "\\\\server\\share\\beside.mdb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(databasePath(), writeJet4Database({}, { { "Orders", c.stored, "Bestellungen" } }));
        std::string error;
        ASSERT_TRUE(writeAccessTable(databasePath().c_str(), "Orders", outputPath().c_str(), error)) << error;
        ASSERT_EQ(m_table.loadFromFile(outputPath().c_str()), 1);
        ASSERT_EQ(m_table.liveCount(), 2);
        EXPECT_EQ(text(0, "Item"), "Pears");
        EXPECT_EQ(number(1, "Amount"), 12.0);
        std::remove(outputPath().c_str());
    }
}

// Where the rows cannot be had the import fails, writes nothing and says which table and place.
TEST_F(AccessImport, ALinkWhoseRowsCannotBeHadFailsAndSaysWhere)
{
    writeFile(Sandbox::current()->path("damaged.mdb"), "not a database");
    writeFile(databasePath(),
        writeJet4Database({}, { { "Orders", "C:\\Data\\gone.mdb", "Orders" }, { "Remote", "", "", true, "ODBC;DSN=Shop" },
                                  { "Damaged", "damaged.mdb", "Orders" },
                                  // Linked to itself: the links go round and the reader stops.
                                  { "Round", "contacts.mdb", "Round" } }));
    struct Case {
        const char* table;
        int32_t textId;
        std::string place;
    };
    const Case cases[] = {
        { "Orders", TabulonText::LinkedFileMissing, "C:\\Data\\gone.mdb" },
        { "Remote", TabulonText::LinkedToDataSource, "ODBC;DSN=Shop" },
        { "Damaged", TabulonText::LinkedFileUnreadable, "damaged.mdb" },
        { "Round", TabulonText::LinkedFileUnreadable, "contacts.mdb" },
    };
    ASSERT_STRNE(TabulonApp::text(TabulonText::LinkedFileMissing), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::string error;
        EXPECT_FALSE(writeAccessTable(databasePath().c_str(), c.table, outputPath().c_str(), error));
        EXPECT_FALSE(kelvra::test::fileExists(outputPath()));
        EXPECT_NE(error.find(std::string("\"") + c.table + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        const std::string start(TabulonApp::text(c.textId), 0, 9);
        EXPECT_EQ(error.substr(0, start.size()), start) << error;
        // The library's own call, through its worker, hands the same reason on.
        EXPECT_FALSE(WriteAccesTableFile(databasePath().c_str(), c.table, outputPath().c_str()));
        std::string last(TabulonLastError(nullptr, 0), '\0');
        TabulonLastError(last.data(), last.size() + 1);
        EXPECT_NE(last.find(c.place), std::string::npos) << last;
    }
}

TEST(AccessFields, OleDatesSplitIntoDayAndTime)
{
    struct Case {
        double value;
        int year, month, day, hour, minute;
        bool dateValid;
    };
    const Case cases[] = {
        { 0.0, 1899, 12, 30, 0, 0, true },
        { 37986.0 + (14 * 60 + 5) / 1440.0, 2003, 12, 31, 14, 5, true },
        { 37986.0 + (14 * 60 + 5) / 1440.0 - 1e-9, 2003, 12, 31, 14, 5, true }, // a hair under 14:05
        { 36526.0 + 86399.9 / 86400.0, 2000, 1, 2, 0, 0, true }, // rounds into the next day
        { -1.25, 1899, 12, 29, 6, 0, true }, // before the epoch the fraction still runs forward
        { -2.5, 1899, 12, 28, 12, 0, true },
        { -91676.0, 1648, 12, 29, 0, 0, false }, // a day before the calendar's years
        { 2958465.0, 9999, 12, 31, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Date d;
        Time t;
        bool valid = false;
        ASSERT_TRUE(splitOleDate(c.value, d, t, valid));
        EXPECT_EQ(d.year, c.year);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(valid, c.dateValid);
    }
    Date d;
    Time t;
    bool valid = true;
    EXPECT_FALSE(splitOleDate(std::nan(""), d, t, valid));
    EXPECT_FALSE(splitOleDate(1e300, d, t, valid));
}

} // namespace

namespace {

// A field's value as text: dates as "year-month-day", times as "hour:minute", memos without their
// terminating zero.
std::string shownValue(const Table& table, int32_t record, const std::string& field)
{
    std::vector<uint8_t> buffer(size_t(table.recordSize()));
    if (table.readRecord(buffer.data(), record) != 1)
        return "<no record>";
    const int32_t type = table.fieldType(field.c_str());
    if (type == importFieldType({ "", ImportFieldKind::Date, 0 }).type) {
        Date d;
        table.getDate(buffer.data(), field.c_str(), &d);
        return d.year == 0 ? "" : std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
    }
    if (type == importFieldType({ "", ImportFieldKind::Time, 0 }).type) {
        Time t { -1, -1 };
        table.getTime(buffer.data(), field.c_str(), &t);
        return t.hour < 0 ? "" : std::to_string(t.hour) + ":" + std::to_string(t.minute);
    }
    if (type == importFieldType({ "", ImportFieldKind::MultiLineText, 0 }).type) {
        const int32_t size = table.getBlobSize(buffer.data(), field.c_str());
        std::string out(size_t(std::max(size, 0)), '\0');
        if (size > 0)
            table.getBlob(buffer.data(), field.c_str(), out.data(), size);
        return out.empty() ? out : out.substr(0, out.size() - 1);
    }
    std::vector<char> out(size_t(table.fieldSize(field.c_str())) + 1, '\0');
    table.getTextField(buffer.data(), field.c_str(), out.data());
    return out.data();
}

std::string utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

int64_t daysSinceYearOne(int64_t year, int64_t month, int64_t day)
{
    return calendar::daysFromCivil(year, month, day) - calendar::daysFromCivil(1, 1, 1);
}

} // namespace

// The newer column kinds, one column each: date/time extended as a date and a time, multi-value
// and attachment columns as their values (file names; dates as 2024-03-05) in one text, a calculated
// memo as its stored result, however long.
TEST_F(AccessImport, NewerColumnKindsGiveTheirValues)
{
    std::string longResult;
    for (int i = 0; longResult.size() < 3000; ++i)
        longResult += "Summe " + std::to_string(i) + " \xE2\x82\xAC; ";
    JetColumn calculatedMemo { "Summary", JetType::Memo };
    calculatedMemo.calculated = true;
    JetColumn attachments { "Files", JetType::Complex };
    attachments.complex = JetComplex::Attachment;
    JetColumn dates { "Met", JetType::Complex };
    dates.complex = JetComplex::MultiValueDate;
    struct Case {
        const char* what;
        JetColumn column;
        std::vector<JetValue> values; // one row each
        std::vector<std::string> fields;
        std::vector<std::vector<std::string>> shown; // per row, per field
    };
    const std::vector<Case> cases = {
        { "date/time extended", { "Met", JetType::DateTimeExtended },
            { JetValue::extendedDate(daysSinceYearOne(2003, 12, 31), 14 * 3600 + 5 * 60 + 30, 9999999),
                JetValue::extendedDate(daysSinceYearOne(1850, 6, 15), 6 * 3600 + 30 * 60), JetValue::null(),
                JetValue::str(std::string("not a date at all, but 42 bytes of text!!", 42)) },
            { "Met - Date", "Met - Time" },
            // An empty time field reads as midnight.
            { { "2003-12-31", "14:5" }, { "1850-6-15", "6:30" }, { "", "0:0" }, { "", "0:0" } } },
        { "multi-value", { "Colours", JetType::Complex },
            { JetValue::list({ "Red", "Green \xC3\xBC" }), JetValue::list({}), JetValue::null(),
                JetValue::list({ "Blue" }) },
            { "Colours" }, { { "Red; Green \xC3\xBC" }, { "" }, { "" }, { "Blue" } } },
        { "multi-value dates", dates,
            { JetValue::dateList({ 45356.0, 45357.5868055556 }), JetValue::dateList({ -700000.0 }) }, { "Met" },
            { { "2024-03-05; 2024-03-06 14:05" }, { "-700000" } } },
        { "attachment", attachments, { JetValue::list({ "cv.pdf", "photo.jpg" }), JetValue::null() }, { "Files" },
            { { "cv.pdf; photo.jpg" }, { "" } } },
        { "calculated memo", calculatedMemo, { JetValue::str("short"), JetValue::str(longResult), JetValue::null() },
            { "Summary" }, { { "short" }, { longResult }, { "" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JetTable t { "Kinds", 0, { { "Id", JetType::Long }, c.column }, {} };
        for (size_t r = 0; r < c.values.size(); ++r)
            t.rows.push_back({ JetValue::of(double(r)), c.values[r] });
        writeDatabase({ t });
        importReport::reset();
        ASSERT_TRUE(import("Kinds"));
        std::vector<std::string> fields { "Id" };
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(m_names, fields);
        ASSERT_EQ(m_table.liveCount(), int32_t(c.shown.size()));
        for (size_t r = 0; r < c.shown.size(); ++r) {
            EXPECT_EQ(number(int32_t(r), "Id"), double(r));
            for (size_t f = 0; f < c.fields.size(); ++f)
                EXPECT_EQ(shownValue(m_table, int32_t(r), c.fields[f]), c.shown[r][f]) << "row " << r;
        }
        EXPECT_TRUE(importReport::notes().empty());
        // The hidden tables of the complex columns are no user tables.
        std::vector<std::string> names;
        ASSERT_TRUE(readAccessTableNames(databasePath().c_str(), names));
        EXPECT_EQ(names, std::vector<std::string> { "Kinds" });
    }
}

// What an import leaves out or cuts, it says: columns of binary data, complex columns whose
// values cannot be read, memos longer than the limit (kept up to it, on a character boundary)
// and memos whose header claims more than the file holds (kept as far as they are there).
TEST_F(AccessImport, ColumnsLeftOutAndMemosCutAreNamed)
{
    const size_t limit = AccessDatabase::kMemoBytes;
    const std::string longMemo = std::string(limit - 1, 'm') + "\xC3\xA4" + std::string(1000, 'n');
    // In the row (flag 0x80), 5000 bytes long by its header, 4 there: "ab" in UTF-16.
    const std::string brokenMemo = std::string("\x88\x13\x00\x80", 4) + std::string(8, '\0') + utf16("ab");
    JetTable t { "People", 0,
        { { "Name", JetType::Text }, { "Photo", JetType::OleObject }, { "Tags", JetType::Complex },
            { "Notes", JetType::Memo }, { "Remarks", JetType::Memo } },
        { { JetValue::str("Ann"), JetValue::bytes("\x01\x02"), JetValue::list({ "a" }), JetValue::str(longMemo),
              JetValue::raw(brokenMemo) },
            { JetValue::str("Bob"), JetValue::null(), JetValue::null(), JetValue::str("short"),
                JetValue::str("fine") } } };
    std::string bytes = writeJet4Database({ t });
    // The directory of complex columns renamed: the column's values cannot be found.
    const std::string directory = utf16("MSysComplexColumns");
    const size_t at = bytes.find(directory);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, directory.size(), utf16("MSysComplexColumnX"));
    writeFile(databasePath(), bytes);
    importReport::reset();
    ASSERT_TRUE(import("People"));
    EXPECT_EQ(m_names, (std::vector<std::string> { "Name", "Notes", "Remarks" }));
    EXPECT_EQ(shownValue(m_table, 0, "Notes"), std::string(limit - 1, 'm'));
    EXPECT_EQ(shownValue(m_table, 1, "Notes"), "short");
    EXPECT_EQ(shownValue(m_table, 0, "Remarks"), "ab");
    EXPECT_EQ(shownValue(m_table, 1, "Remarks"), "fine");
    EXPECT_EQ(importReport::notes(),
        (std::vector<std::string> { "The column \"Photo\" was left out: it holds binary data.",
            "The column \"Tags\" was left out: its values (multi-value or attachment data) cannot be read.",
            "1 text of the column \"Notes\" held more than 256 KB and was cut there.",
            "1 text of the column \"Remarks\" could not be read whole; the file is damaged." }));
}
