// The export to a file: CR LF line ends outside values, the separator of each choice row, and
// failures that leave nothing behind — no new file, and an old file unchanged.

#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WriteFailure.h"

#include "exchange/TextExport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class TextExportTest : public ::testing::Test {
protected:
    // The second record carries a bare line feed inside its name, which the export must keep while
    // it ends its own lines with CR LF.
    void SetUp() override
    {
        addFields(table, { { "Name", FieldType::Text, FieldType::General, 40 },
                             { "Count", FieldType::Numeric, FieldType::Integer, 0 } });
        add("Ann", 5);
        add("two\nlines", -1);
    }
    // The helper returns void so that ASSERT can be used. A failure leaves only this helper, not
    // the test that called it.
    void add(const char* name, double count)
    {
        uint8_t* r = table.newRecBuffer();
        table.setText(r, "Name", name, int32_t(std::strlen(name)));
        table.setNumber(r, "Count", count);
        ASSERT_EQ(table.addRecord(r, 0, nullptr), 1);
        table.freeRecBuffer(r);
    }
    // Returns the names in the order readdir gives them, without the two dot entries. A folder
    // that can't be opened yields an empty list, just as an empty folder does.
    static std::vector<std::string> folderEntries(const std::string& folder)
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }

    Table table;
};

TEST_F(TextExportTest, WritesTheFileWithTheChosenSeparatorAndCrLfLineEnds)
{
    // The row number picks the separator: 0 the comma, 1 the semicolon, 2 the tab. Between the
    // quotes the line feed stays single, so line ends can't be converted by replacing every line
    // feed in the finished text.
    const std::pair<int, std::string> rows[] = {
        { 0, "\"Name\",\"Count\"\r\n\"Ann\",\"5.00\"\r\n\"two\nlines\",\"-1.00\"\r\n" },
        { 1, "\"Name\";\"Count\"\r\n\"Ann\";\"5.00\"\r\n\"two\nlines\";\"-1.00\"\r\n" },
        { 2, "\"Name\"\t\"Count\"\r\n\"Ann\"\t\"5.00\"\r\n\"two\nlines\"\t\"-1.00\"\r\n" },
    };
    for (const auto& [row, expected] : rows) {
        const std::string path = Sandbox::current()->path("out" + std::to_string(row) + ".csv");
        int32_t count = -1;
        ASSERT_EQ(exportTable(table, row, path, count), ExportResult::Written);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(readFile(path), expected);
        // The line break inside the value survives a reader that takes CR LF as the line end.
        const auto read = readDelimited(readFile(path), kExportSeparators[row]);
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[2][0], "two\nlines");
    }
}

TEST_F(TextExportTest, AnExistingFileIsReplacedWhole)
{
    const std::string path = Sandbox::current()->path("old.txt");
    // The old file is far longer than the 51 bytes of the export, so text written over it without
    // cutting the rest would leave a tail of x. No field name or value contains that letter.
    writeFile(path, std::string(5000, 'x'));
    int32_t count = 0;
    ASSERT_EQ(exportTable(table, 0, path, count), ExportResult::Written);
    // Sixteen characters are exactly the header line: 6 for the quoted Name, 1 comma, 7 for the
    // quoted Count and 2 for CR LF.
    EXPECT_EQ(readFile(path).substr(0, 16), "\"Name\",\"Count\"\r\n");
    EXPECT_EQ(readFile(path).find('x'), std::string::npos);
}

TEST_F(TextExportTest, EmptyTableWritesTheHeaderLine)
{
    Table empty;
    // This table has its own single field, so the header line has no separator either.
    addFields(empty, { { "Name", FieldType::Text, FieldType::General, 40 } });
    const std::string path = Sandbox::current()->path("empty.csv");
    int32_t count = -1;
    ASSERT_EQ(exportTable(empty, 0, path, count), ExportResult::Written);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(readFile(path), "\"Name\"\r\n");
}

TEST_F(TextExportTest, UnwritableTargetsLeaveNoFile)
{
    const std::string locked = Sandbox::current()->path("locked");
    // Mode 0500 lets the owner list the folder but not create in it, so the check further down can
    // still read its entries.
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    const std::string folderTarget = Sandbox::current()->path("a-folder");
    // This folder is writable, and the export must fail because the target itself is a folder. A
    // temporary file made inside it would show in the listing at the end.
    ASSERT_EQ(mkdir(folderTarget.c_str(), 0700), 0);
    // /proc takes no new files, not even from root.
    std::vector<std::string> targets = { Sandbox::current()->path("missing/out.csv"), folderTarget, "",
        "/proc/kelvra-export.csv" };
    // Root writes into a read-only folder all the same.
    const bool root = geteuid() == 0;
    if (!root)
        targets.push_back(locked + "/out.csv");
    for (const std::string& path : targets) {
        SCOPED_TRACE(path);
        int32_t count = 0;
        EXPECT_EQ(exportTable(table, 0, path, count), ExportResult::WriteFailed);
    }
    if (!root) {
        EXPECT_TRUE(folderEntries(locked).empty());
    }
    // The export does not create the parent folder that a path lacks.
    EXPECT_FALSE(fileExists(Sandbox::current()->path("missing")));
    EXPECT_TRUE(folderEntries(folderTarget).empty());
}

TEST_F(TextExportTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string folder = Sandbox::current()->path("full");
    const std::string path = folder + "/contacts.csv";
    writeFile(path, "old contents\r\n");
    // Room for a few bytes only: the write of the new text fails part way.
    const int answer = runWithFileSizeLimit(20, [&] {
        // The new text takes 51 bytes, well over the limit of 20, so the write can't complete. The
        // callback turns the expected failure into 0 and any other result into 1, which is what
        // the answer is checked against.
        int32_t count = 0;
        return exportTable(table, 0, path, count) == ExportResult::WriteFailed ? 0 : 1;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readFile(path), "old contents\r\n");
    // A temporary file left behind would appear as a second entry beside the old one.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string> { "contacts.csv" });
}

} // namespace
