// The CSV importer end to end: a text file in, a table file out, loaded back.

#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tabulon/TabulonApp.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/ImportedTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string inSandbox(const std::string& name)
{
    return Sandbox::current()->path(name);
}

// Imports the text; true when the export answered true (the table is then loaded into out).
bool importCsv(const std::string& text, bool firstRowHoldsNames, char separator, ImportedTable& out)
{
    std::string source = inSandbox("in.csv");
    std::string output = inSandbox("out.tb");
    writeFile(source, text);
    if (!WriteCsvTable(source.c_str(), output.c_str(), firstRowHoldsNames ? 1 : 0, separator)) {
        EXPECT_FALSE(fileExists(output)) << "a failed import leaves no file";
        return false;
    }
    return loadImportedTable(output, out);
}

std::string madeUp(int k)
{
    return std::string(TabulonApp::text(TabulonText::CsvColumnPrefix)) + " " + std::to_string(k);
}

TEST(CsvImporter, HeaderNamesColumnsAsWideAsTheirLongestValue)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv("Name,City,Note\r\nAnn,\"Oslo, Norway\",\nBob,Rome,\"two\nlines\"\r\n", true, ',', t));
    EXPECT_EQ(t.names(), (std::vector<std::string> { "Name", "City", "Note" }));
    std::vector<int32_t> sizes;
    for (const ImportedField& f : t.fields) {
        EXPECT_EQ(f.type, 1);
        EXPECT_EQ(f.subtype, 2);
        sizes.push_back(f.dataSize);
    }
    EXPECT_EQ(sizes, (std::vector<int32_t> { 4, 13, 10 }));
    EXPECT_EQ(t.records, (Rows { { "Ann", "Oslo, Norway", "" }, { "Bob", "Rome", "two\nlines" } }));
}

TEST(CsvImporter, WithoutHeaderEveryRecordIsDataUnderMadeUpNames)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv("a;1,5\nb;2\n", false, ';', t));
    EXPECT_EQ(t.names(), (std::vector<std::string> { madeUp(1), madeUp(2) }));
    EXPECT_EQ(t.records, (Rows { { "a", "1,5" }, { "b", "2" } }));
}

// Empty header names take the first made-up name not taken by the header, k running on; a
// repeated name still gives a field of its own.
TEST(CsvImporter, EmptyAndRepeatedHeaderNames)
{
    ImportedTable t;
    std::string header = "Name,," + madeUp(1) + ",,Name\n";
    ASSERT_TRUE(importCsv(header + "a,b,c,d,e\n", true, ',', t));
    EXPECT_EQ(t.names(), (std::vector<std::string> { "Name", madeUp(2), madeUp(1), madeUp(3), "Name 2" }));
    EXPECT_EQ(t.records, (Rows { { "a", "b", "c", "d", "e" } }));
}

TEST(CsvImporter, HeaderOnlyGivesColumnsAndNoRecords)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv("Name,Phone\n", true, ',', t));
    EXPECT_EQ(t.names(), (std::vector<std::string> { "Name", "Phone" }));
    EXPECT_EQ(t.fields[0].dataSize, 1);
    EXPECT_TRUE(t.records.empty());
}

// Empty lines hold no data: in a file of several columns they are passed over wherever they
// stand; in a one-column file each is an empty value.
TEST(CsvImporter, EmptyLines)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv("\nName,Phone\nAnn,1\n\nBob,2\n\n\n", true, ',', t));
    EXPECT_EQ(t.records, (Rows { { "Ann", "1" }, { "Bob", "2" } }));

    ASSERT_TRUE(importCsv("\nx\n\ny\n\n", false, ',', t));
    EXPECT_EQ(t.records, (Rows { { "" }, { "x" }, { "" }, { "y" }, { "" } }));
}

TEST(CsvImporter, ForeignEncodingsArriveAsUtf8)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv("\xEF\xBB\xBFName,City\nM\xC3\xBCller,K\xC3\xB6ln\n", true, ',', t));
    EXPECT_EQ(t.names()[0], "Name") << "the byte-order mark is not part of the first name";
    EXPECT_EQ(t.records, (Rows { { "M\xC3\xBCller", "K\xC3\xB6ln" } }));

    ASSERT_TRUE(importCsv("Name\tCity\nM\xFCller\tK\xF6ln\n", true, '\t', t));
    EXPECT_EQ(t.records, (Rows { { "M\xC3\xBCller", "K\xC3\xB6ln" } }));
    EXPECT_EQ(t.fields[0].dataSize, 8) << "as wide as the UTF-8 text";
}

TEST(CsvImporter, ANulCharacterLosesNothingAfterIt)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv(std::string("a\0b,c\nd,e\n", 10), false, ',', t));
    EXPECT_EQ(t.records, (Rows { { "a b", "c" }, { "d", "e" } }));
}

TEST(CsvImporter, FailuresWriteNothing)
{
    struct Case {
        const char* name;
        std::string text;
        char separator;
    };
    std::string wide;
    for (int i = 0; i < 201; ++i)
        wide += (i ? "," : "") + std::to_string(i);
    const Case cases[] = {
        { "empty file", "", ',' },
        { "another field count", "a,b\nc\n", ',' },
        { "another field count after an empty line", "a\n\nb,c\n", ',' },
        { "more than 200 columns", wide + "\n", ',' },
        { "a quote cannot separate", "a\"b\n", '"' },
        { "a line feed cannot separate", "a\nb\n", '\n' },
        { "a filled field beyond the first record's", "a,b\nc,d,e\n", ',' },
    };
    // Every refusal says why, after the file's name.
    const char* reasons[] = {
        "\u201cin.csv\u201d: The file cannot be read, or it is empty.",
        "\u201cin.csv\u201d: Record 2 has 1 fields where the first has 2.",
        "\u201cin.csv\u201d: Record 3 has 2 fields where the first has 1.",
        "\u201cin.csv\u201d: The first record has 201 fields; at most 200 can be imported.",
        "\u201cin.csv\u201d: The separator cannot be a quote, a line break or a character beyond ASCII.",
        "\u201cin.csv\u201d: The separator cannot be a quote, a line break or a character beyond ASCII.",
        "\u201cin.csv\u201d: Record 2 has 3 fields where the first has 2.",
    };
    ImportedTable t;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_FALSE(importCsv(c.text, false, c.separator, t)) << c.name;
        char error[256] {};
        TabulonLastError(error, sizeof error);
        EXPECT_STREQ(error, reasons[i]) << c.name;
    }

    std::string output = inSandbox("out.tb");
    EXPECT_FALSE(WriteCsvTable(inSandbox("missing.csv").c_str(), output.c_str(), 1, ','));
    writeFile(inSandbox("in.csv"), "a,b\n");
    EXPECT_FALSE(WriteCsvTable(inSandbox("in.csv").c_str(), inSandbox("no-folder/out.tb").c_str(), 1, ','))
        << "a table that cannot be saved is a failure";
}

// Data rows that each end in one more separator than the header (as some programs write them)
// import; the empty fields beyond the header are dropped.
TEST(CsvImporter, EmptyFieldsBeyondTheHeaderAreDropped)
{
    ImportedTable t;
    ASSERT_TRUE(importCsv("Name,Phone\nAnn,1,\nBob,2,,\nCleo,3\n", true, ',', t));
    EXPECT_EQ(t.names(), (std::vector<std::string> { "Name", "Phone" }));
    EXPECT_EQ(t.records, (Rows { { "Ann", "1" }, { "Bob", "2" }, { "Cleo", "3" } }));
}

// A column is as wide as its longest value up to 255 bytes: one long value neither makes every
// row as long nor goes unsaid (it is cut on a character boundary and counted).
TEST(CsvImporter, ColumnsAreAsWideAsTheirValuesUpToTheTextLength)
{
    ImportedTable t;
    const std::string longValue = std::string(254, 'x') + "\xC3\xBC" + std::string(1000, 'y');
    ASSERT_TRUE(importCsv("Name,Note\nAnn," + longValue + "\nBob,short\n", true, ',', t));
    EXPECT_EQ(t.fields[0].dataSize, 4);
    EXPECT_EQ(t.fields[1].dataSize, 256);
    EXPECT_EQ(t.records, (Rows { { "Ann", std::string(254, 'x') }, { "Bob", "short" } }))
        << "cut before the character that does not fit whole";
    char notes[256] {};
    TabulonLastNotes(notes, sizeof notes);
    EXPECT_STREQ(notes, "1 value was longer than its field and cut to fit.");
}

// Small files that once made tables thousands of times their size: the table follows the data.
// A column is never wider than 255 bytes, so each record costs at most its header and 256 bytes
// a column whatever one long value is.
TEST(CsvImporter, TheTableStaysInProportionToTheFile)
{
    struct Case {
        const char* name;
        size_t longValue; // bytes of the one long value in the first record of one column
        int rows; // records of one character after it
    };
    const Case cases[] = {
        { "a 64 KB value among 20,000 short rows (105 KB of text)", 64 << 10, 20000 },
        { "a 1 MB value among 200,000 short rows (1.4 MB of text)", 1 << 20, 200000 },
    };
    const std::string source = inSandbox("in.csv");
    const std::string output = inSandbox("out.tb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "A\n" + std::string(c.longValue, 'v') + "\n";
        for (int i = 0; i < c.rows; ++i)
            text += "a\n";
        writeFile(source, text);
        ASSERT_TRUE(WriteCsvTable(source.c_str(), output.c_str(), 1, ','));
        const uint64_t perRecord = 32 + 256;
        EXPECT_LT(std::filesystem::file_size(output), uint64_t(c.rows + 1) * perRecord + 64 * 1024);
        char notes[256] {};
        TabulonLastNotes(notes, sizeof notes);
        EXPECT_STREQ(notes, "1 value was longer than its field and cut to fit.");
    }

    // A megabyte of separators: refused before anything is made for its columns.
    writeFile(source, std::string(1 << 20, ','));
    EXPECT_FALSE(WriteCsvTable(source.c_str(), output.c_str(), 1, ','));
    char error[256] {};
    TabulonLastError(error, sizeof error);
    EXPECT_STREQ(error, "\u201cin.csv\u201d: The first record has 1048577 fields; at most 200 can be imported.");
}

// The importer hands back the pages of text already in the table while it fills it: a file of
// several megabytes (Windows line ends, a quoted field with a line break now and then) still
// arrives whole, every record as it was written.
TEST(CsvImporter, ALargeFileArrivesWholeWhileItsTextIsHandedBack)
{
    const int rows = 150000;
    Rows expected;
    std::string text = "Name,Number,Note\r\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        const std::string note = i % 997 == 0 ? "line\nbreak " + n : "note " + n;
        expected.push_back({ "name " + n, n, note });
        text += "name " + n + "," + n + ",\"" + note + "\"\r\n";
    }
    ASSERT_GT(text.size(), size_t(4) << 20);
    ImportedTable t;
    ASSERT_TRUE(importCsv(text, true, ',', t));
    ASSERT_EQ(t.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(t.records[i], expected[i]) << "record " << i;
}

// The flag and the separator are read from their low bytes only.
TEST(CsvImporter, ExportReadsLowBytesOfFlagAndSeparator)
{
    std::string source = inSandbox("in.csv");
    std::string output = inSandbox("out.tb");
    writeFile(source, "h1;h2\nx;y\n");
    ASSERT_TRUE(WriteCsvTable(source.c_str(), output.c_str(), 0x100, 0x4100 | ';'));
    ImportedTable t;
    ASSERT_TRUE(loadImportedTable(output, t));
    EXPECT_EQ(t.records, (Rows { { "h1", "h2" }, { "x", "y" } })) << "0x100 has a zero low byte: no header";
}

// A file that ends inside an unpaired quote is read as the pattern search reads it: no split
// where the rest of the text holds an odd number of quotes.
TEST(CsvImporter, UnpairedQuoteFollowsTheQuoteParityRule)
{
    ImportedTable t;
    EXPECT_FALSE(importCsv("a,b\nc,\"d\ne,f\n", false, ',', t)) << "the middle line keeps its separator";
    ASSERT_TRUE(importCsv("a\n\"b\nc\n", false, ',', t));
    EXPECT_EQ(t.records, (Rows { { "a\n\"b" }, { "c" } }));
}

} // namespace
