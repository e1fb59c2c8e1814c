// The settings record, the print data of a database and whole printouts written as PDF files
// (read back with poppler's pdfinfo and pdftotext).
#include "app/print/Printing.h"
#include "tests/core/database/DatabaseFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kelvra::test {
namespace {

// Joins four bytes, low byte first, so 0E 00 00 00 gives 14. Each byte is widened to uint32_t
// before its shift, because a byte of 0x80 or more shifted by 24 would overflow an int. The offset
// is not checked: offset + 3 must lie inside the vector.
int32_t wordAt(const std::vector<uint8_t>& b, size_t offset)
{
    return int32_t(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16
                   | uint32_t(b[offset + 3]) << 24);
}

// Stops at the first NUL, so the field must hold one; a text that filled its field would run on
// into the next.
std::string textAt(const std::vector<uint8_t>& b, size_t offset)
{
    return std::string(reinterpret_cast<const char*>(b.data() + offset));
}

TEST(PrintSettingsRecord, DefaultsAreTheStoredLayout)
{
    const std::vector<uint8_t> b = PrintSettings {}.toBytes();
    // An ASSERT, because the reads below index the block unchecked.
    ASSERT_EQ(b.size(), 21382u);
    EXPECT_EQ(wordAt(b, 0), 1);
    EXPECT_EQ(wordAt(b, 4), 10);
    EXPECT_EQ(textAt(b, 16), "Arial");
    // Comparing the whole block also proves that the rest of each text field and the unused list
    // slots are zero, which checks at single offsets would miss.
    std::vector<uint8_t> zeros(b.size(), 0);
    zeros[0] = 1;
    zeros[4] = 10;
    std::memcpy(zeros.data() + 16, "Arial", 5);
    EXPECT_EQ(b, zeros);
}

TEST(PrintSettingsRecord, EveryFieldSitsAtItsOffsetAndComesBack)
{
    PrintSettings s;
    s.fontSize = 14;
    s.orientation = 1;
    s.layout = PrintArrangement::RecordBlocks;
    s.fontName = "DejaVu Sans";
    s.columns = { "Name", "City", "Amount" };
    s.repeatHeader = true;
    s.sortKeys = { { "Name", false }, { "Amount", true } };
    s.filterName = "Oslo people";
    s.summaries = { { "Amount", 0x05 } };
    s.summaryLabels = true;
    const std::vector<uint8_t> b = s.toBytes();
    EXPECT_EQ(wordAt(b, 4), 14);
    EXPECT_EQ(wordAt(b, 8), 1);
    EXPECT_EQ(wordAt(b, 12), 1);
    EXPECT_EQ(textAt(b, 16), "DejaVu Sans");
    EXPECT_EQ(wordAt(b, 144), 3);
    // Names sit in slots of 50 bytes, so the second column starts at 198. The 200 slots end at 148
    // + 200 * 50 = 10148, where the header flag follows.
    EXPECT_EQ(textAt(b, 148 + 50), "City");
    EXPECT_EQ(wordAt(b, 10148), 1);
    EXPECT_EQ(wordAt(b, 10152), 2);
    EXPECT_EQ(textAt(b, 10156 + 50), "Amount");
    // The sort directions are an array of their own behind three name slots: 10156 + 3 * 50 =
    // 10306 for the first key, four bytes more for the second.
    EXPECT_EQ(wordAt(b, 10306), 0);
    EXPECT_EQ(wordAt(b, 10310), 1);
    EXPECT_EQ(textAt(b, 10318), "Oslo people");
    EXPECT_EQ(wordAt(b, 10574), 1);
    EXPECT_EQ(textAt(b, 10578), "Amount");
    // The masks follow all 200 summary names: 10578 + 200 * 50 = 20578.
    EXPECT_EQ(wordAt(b, 20578), 5);
    EXPECT_EQ(wordAt(b, 21378), 1);

    PrintSettings back;
    ASSERT_TRUE(back.fromBytes(b.data(), b.size()));
    // Writing the copy out again compares every stored field at once, including those without a
    // check of their own.
    EXPECT_EQ(back.toBytes(), b);
    EXPECT_EQ(back.columns, s.columns);
    EXPECT_TRUE(back.sortKeys[1].descending);
}

// A damaged row: counts out of range are clamped and texts without their NUL end at their field.
TEST(PrintSettingsRecord, DamagedBlocksAreClampedOrRefused)
{
    // With 'A' everywhere no text has a NUL, and an integer that put() leaves alone reads
    // 0x41414141.
    std::vector<uint8_t> b(21382, 'A');
    // The inverse of wordAt(): -5 becomes FB FF FF FF.
    auto put = [&](size_t offset, int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[offset + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    };
    put(4, -5);
    put(144, 5000);
    put(10152, -1);
    put(10574, 201);
    PrintSettings s;
    ASSERT_TRUE(s.fromBytes(b.data(), b.size()));
    // Numbers go to the nearest end of their range: -5 becomes 1, 5000 and 201 become 200, and a
    // count of -1 gives an empty list.
    EXPECT_EQ(s.fontSize, 1);
    EXPECT_EQ(s.columns.size(), 200u);
    // A 50-byte slot yields at most 49 characters because its last byte belongs to the NUL; the
    // 128-byte font field yields 127 for the same reason.
    EXPECT_EQ(s.columns[0], std::string(49, 'A'));
    EXPECT_TRUE(s.sortKeys.empty());
    EXPECT_EQ(s.summaries.size(), 200u);
    EXPECT_EQ(s.fontName.size(), 127u);

    PrintSettings kept;
    kept.fontSize = 12;
    // A block one byte short is refused and the object keeps the values it had.
    EXPECT_FALSE(kept.fromBytes(b.data(), b.size() - 1));
    EXPECT_EQ(kept.fontSize, 12);
}

// Collects what the command writes to standard output. The exit status is dropped and a failed
// popen gives an empty string, so a command needs 2>&1 if the tool's error text is to show up in a
// failure message.
std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

// Steps over the six characters of "Pages:" and lets atoi skip the blanks before the number.
// Returns -1 if there is no such line; the check is an EXPECT because a gtest ASSERT cannot stand
// in a function that returns a value.
int pdfPages(const std::string& path)
{
    const std::string info = run("pdfinfo '" + path + "' 2>&1");
    const size_t at = info.find("Pages:");
    EXPECT_NE(at, std::string::npos) << info;
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// -layout keeps words at their places on the page, so find() positions grow from row to row; the
// lone dash sends the text to standard output.
std::string pdfText(const std::string& path)
{
    return run("pdftotext -layout '" + path + "' - 2>&1");
}

// Gives each test four known contacts and services that record questions and messages instead of
// showing them. gtest builds a new fixture for each test, so the records start empty.
class PrintingTest : public DatabaseTest {
protected:
    // The records are stored out of name order and include two Anns, so sorting has to move rows
    // and a second key has to settle the tie. The amounts 4, 1, 2 and 0 add up to 7.
    MemDBFile& openContacts()
    {
        MemDBFile& doc = newDocument();
        EXPECT_EQ(createDatabase(doc, m_path), 1);
        Table* data = doc.table(TableSlot::Data);
        addContact(*data, "Cid", "Oslo", 4, { 5, 1, 1970 }, { 8, 0 });
        addContact(*data, "Ann", "Rome", 1, { 6, 2, 1980 }, { 9, 15 });
        addContact(*data, "Bob", "Oslo", 2, { 7, 3, 1990 }, { 14, 30 });
        addContact(*data, "Ann", "Bern", 0, { 8, 4, 2000 }, { 11, 45 });
        return doc;
    }

    // The callbacks capture this, so the result must not outlive the fixture. Tests replace single
    // callbacks in their own copy.
    PrintServices services()
    {
        PrintServices s;
        s.message = [this](int id) { messages.push_back(id); };
        s.notice = [this](const std::string& text) { notices.push_back(text); };
        s.confirmPages = [this](int pages) {
            askedPages = pages;
            return true;
        };
        // Without a printer the PDF simply stays in outputFolder, where printouts() finds it.
        s.findPrinter = [] { return std::optional<platform::PrinterInfo> {}; };
        s.outputFolder = m_folder + "/printouts";
        return s;
    }

    std::vector<std::string> printouts() { return folderEntries(m_folder + "/printouts"); }

    std::vector<int> messages;
    std::vector<std::string> notices;
    // -1 means that no question was asked.
    int askedPages { -1 };
};

TEST_F(PrintingTest, DataFollowsSortKeysAndCollectsSummaries)
{
    MemDBFile& doc = openContacts();
    Table& data = *doc.table(TableSlot::Data);
    // A build must leave the number of used filters as it found it, also when the named filter
    // does not exist.
    const int32_t views = data.usedFilterCount();
    PrintSettings s;
    s.columns = { "Name", "Amount", "Born", "Call" };
    // The Anns tie on Name; Born descending then puts 2000 before 1980.
    s.sortKeys = { { "Name", false }, { "Born", true } };
    // 0x06 has bits 1 and 2 set and yields two texts: the mean 7 / 4 = 1.75 and the count 4.
    s.summaries = { { "Amount", 0x06 } };
    PrintData out;
    ASSERT_TRUE(buildPrintData(data, s, &doc, out));
    ASSERT_EQ(out.rows.size(), 4u);
    EXPECT_EQ(out.rows[0], (std::vector<std::string> { "Ann", "0.00", "8/4/2000", "11:45 am" }));
    EXPECT_EQ(out.rows[1], (std::vector<std::string> { "Ann", "1.00", "6/2/1980", "9:15 am" }));
    EXPECT_EQ(out.rows[2][0], "Bob");
    EXPECT_EQ(out.rows[2][3], "2:30 pm");
    // One entry per column: -1 for no summary, otherwise an index into out.summaries. Amount is
    // the second column and has the first summary, hence the 0.
    EXPECT_EQ(out.summaryIndex, (std::vector<int> { -1, 0, -1, -1 }));
    ASSERT_EQ(out.summaries.size(), 1u);
    EXPECT_EQ(out.summaries[0].texts, (std::vector<std::string> { "1.75", "4" }));
    EXPECT_EQ(out.summaries[0].labels, (std::vector<int> { 771, 772 }));
    EXPECT_EQ(data.usedFilterCount(), views);

    // An unknown filter is no error here but selects no rows. As out still holds the first result,
    // this also shows that old rows are dropped.
    s.filterName = "No such filter";
    ASSERT_TRUE(buildPrintData(data, s, &doc, out));
    EXPECT_TRUE(out.rows.empty());
    EXPECT_EQ(data.usedFilterCount(), views);
}

TEST_F(PrintingTest, TablePrintoutIsAPdfWithTheRecordsInOrder)
{
    MemDBFile& doc = openContacts();
    PrintSettings s;
    s.columns = { "Name", "City", "Amount" };
    s.sortKeys = { { "Name", false }, { "City", false } };
    std::string path;
    ASSERT_TRUE(printRecords(*doc.table(TableSlot::Data), s, &doc, false, services(), &path));
    EXPECT_EQ(askedPages, 1);
    ASSERT_EQ(printouts().size(), 1u);
    EXPECT_EQ(pdfPages(path), 1);
    const std::string text = pdfText(path);
    const size_t bern = text.find("Bern");
    const size_t rome = text.find("Rome");
    const size_t bob = text.find("Bob");
    const size_t cid = text.find("Cid");
    EXPECT_NE(text.find("Name"), std::string::npos) << text;
    EXPECT_NE(text.find("4.00"), std::string::npos) << text;
    ASSERT_NE(bern, std::string::npos) << text;
    // Name, then City, gives Ann of Bern, Ann of Rome, Bob and Cid, so each position must exceed
    // the one before.
    EXPECT_LT(bern, rome);
    EXPECT_LT(rome, bob);
    EXPECT_LT(bob, cid);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintingTest, ManyRecordsTakeThePagesTheQuestionNamed)
{
    MemDBFile& doc = openContacts();
    Table& data = *doc.table(TableSlot::Data);
    // The names run from Person 1000 to Person 1149; the last one is searched for below to show
    // that the list is not cut short.
    for (int i = 0; i < 150; ++i)
        addContact(data, ("Person " + std::to_string(1000 + i)).c_str(), "Lyon", i);
    PrintSettings s;
    s.columns = { "Name", "City" };
    s.repeatHeader = true;
    s.layout = PrintArrangement::Table;
    std::string path;
    ASSERT_TRUE(printRecords(data, s, &doc, false, services(), &path));
    // Ends the test if everything fits on one page, since the first header would then pass for a
    // repeated one.
    ASSERT_GT(askedPages, 1);
    EXPECT_EQ(pdfPages(path), askedPages);
    const std::string lastPage = run("pdftotext -f " + std::to_string(askedPages) + " -l "
        + std::to_string(askedPages) + " '" + path + "' - 2>&1");
    EXPECT_NE(lastPage.find("Name"), std::string::npos) << lastPage; // the header repeats
    EXPECT_NE(pdfText(path).find("Person 1149"), std::string::npos);
}

TEST_F(PrintingTest, RecordCardAndBlocksPrintTheirValues)
{
    MemDBFile& doc = openContacts();
    Table& data = *doc.table(TableSlot::Data);
    PrintSettings s;
    s.layout = PrintArrangement::RecordBlocks; // no columns: every printable field
    std::string path;
    ASSERT_TRUE(printRecords(data, s, &doc, false, services(), &path));
    std::string text = pdfText(path);
    EXPECT_NE(text.find("Born"), std::string::npos) << text;
    EXPECT_NE(text.find("5/1/1970"), std::string::npos) << text;
    EXPECT_EQ(text.find("Photo"), std::string::npos) << text; // embedded pictures do not print

    // Cleared so that a count left by the printout above cannot be taken for a question about the
    // card.
    askedPages = -1;
    ASSERT_TRUE(printRecords(data, PrintSettings {}, nullptr, true, services(), &path));
    EXPECT_EQ(askedPages, -1); // a card is not asked about
    EXPECT_EQ(pdfPages(path), 1);
    text = pdfText(path);
    EXPECT_NE(text.find("Cid"), std::string::npos) << text;
    EXPECT_EQ(text.find("Bob"), std::string::npos) << text; // only the first record
}

TEST_F(PrintingTest, NothingToPrintSaysSoAndWritesNoFile)
{
    MemDBFile& doc = openContacts();
    PrintSettings s;
    // The filter leaves no rows, which printRecords() reports with a message id and false.
    s.filterName = "Gone";
    EXPECT_FALSE(printRecords(*doc.table(TableSlot::Data), s, &doc, false, services()));
    EXPECT_EQ(messages, (std::vector<int> { printText::NoRecords }));
    EXPECT_TRUE(printouts().empty());
}

TEST_F(PrintingTest, ADefaultPrinterGetsThePdf)
{
    MemDBFile& doc = openContacts();
    PrintServices s = services();
    s.findPrinter = [] { return std::optional<platform::PrinterInfo> { { "Office", 612, 792 } }; };
    std::vector<std::string> sent;
    // Keeps both arguments instead of starting a print job; the path must equal the one
    // printRecords() hands back.
    s.submit = [&](const std::string& printer, const std::string& path) {
        sent = { printer, path };
        return true;
    };
    std::string path;
    ASSERT_TRUE(printRecords(*doc.table(TableSlot::Data), PrintSettings {}, &doc, false, s, &path));
    EXPECT_EQ(sent, (std::vector<std::string> { "Office", path }));
    EXPECT_NE(run("pdfinfo '" + path + "'").find("612 x 792"), std::string::npos); // the printer's letter page
}

// The table printout reads the stored settings and writes them back after printing.
TEST_F(PrintingTest, TablePrintoutKeepsTheStoredSettings)
{
    MemDBFile& doc = openContacts();
    PrintSettings stored;
    stored.columns = { "City" };
    stored.orientation = 1;
    ASSERT_TRUE(stored.save(doc));
    PrintServices s = services();
    int setups = 0;
    // Setup runs after the stored settings are loaded into currentPrintSettings() and before
    // printing, so its edit is what gets printed and saved.
    s.setup = [&](Table&, bool singleRecord) {
        ++setups;
        EXPECT_FALSE(singleRecord);
        EXPECT_EQ(currentPrintSettings().columns, stored.columns);
        currentPrintSettings().columns = { "Name" };
        return 1;
    };
    EXPECT_EQ(runPrintTable(doc, *doc.table(TableSlot::Data), s), 1);
    EXPECT_EQ(setups, 1);
    PrintSettings again;
    ASSERT_TRUE(again.load(doc));
    EXPECT_EQ(again.columns, (std::vector<std::string> { "Name" }));
    // Setup changed only the columns, so the stored orientation must survive the load, edit and
    // save.
    EXPECT_EQ(again.orientation, 1);
    ASSERT_EQ(printouts().size(), 1u);
    // With no printer to give a page size the sheet is A4, 595.28 x 841.89 points, turned on its
    // side by orientation 1.
    EXPECT_NE(run("pdfinfo '" + m_folder + "/printouts/" + printouts()[0] + "'").find("841.89 x 595.28"), std::string::npos);

    // Cancelled: nothing printed, nothing stored.
    s.setup = [](Table&, bool) { return 0; };
    // The 0 from setup becomes the result, and the one file is still that of the first run.
    EXPECT_EQ(runPrintTable(doc, *doc.table(TableSlot::Data), s), 0);
    EXPECT_EQ(printouts().size(), 1u);
}

// The record form's Print: the setup in single-record mode on default settings, then the card;
// nothing is stored.
TEST_F(PrintingTest, RecordPrintoutStartsFromDefaultsAndPrintsACard)
{
    MemDBFile& doc = openContacts();
    // Leftovers in the shared settings, which runPrintRecord() must reset before it calls setup.
    currentPrintSettings().columns = { "City" };
    PrintServices s = services();
    s.setup = [](Table&, bool singleRecord) {
        EXPECT_TRUE(singleRecord);
        EXPECT_TRUE(currentPrintSettings().columns.empty());
        return 1;
    };
    EXPECT_EQ(runPrintRecord(*doc.table(TableSlot::Data), s), 1);
    EXPECT_EQ(askedPages, -1);
    ASSERT_EQ(printouts().size(), 1u);
    const std::string text = pdfText(m_folder + "/printouts/" + printouts()[0]);
    EXPECT_NE(text.find("Name"), std::string::npos) << text;
    EXPECT_NE(text.find("City"), std::string::npos) << text;
    // load() finds no settings in the document, so the card run saved none.
    PrintSettings stored;
    EXPECT_FALSE(stored.load(doc));
}

} // namespace
} // namespace kelvra::test
