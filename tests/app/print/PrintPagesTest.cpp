// The printouts' page layout on a fixed-pitch fake device: a 1000 x 1000 page has a margin of 30
// and a printable area of 940 x 940; text lines are 20 high and characters 10 wide.
#include "app/print/PrintPages.h"
#include "tests/app/print/FakePrintDevice.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Row i of data.rows holds R<i+1>, so R47 is rows[46]. A summaryIndex of -1 gives the column no
// summary; a test that wants one puts an index into data.summaries there.
PrintData oneColumn(int rows)
{
    PrintData data;
    data.columns = { "Name" };
    data.columnTypes = { 1 };
    data.columnSubtypes = { 2 };
    data.summaryIndex = { -1 };
    for (int i = 1; i <= rows; ++i)
        data.rows.push_back({ "R" + std::to_string(i) });
    return data;
}

struct Printed {
    PrintResult result;
    // Stays -1 when the printing code returns without asking for confirmation.
    int askedPages { -1 };
};

// Runs printTable with a confirmation that notes the page count and gives a fixed answer. UI text
// N comes back as "L<N>", so label ids can be recognised among the drawn texts.
Printed printTableOf(FakePrintDevice& device, const PrintData& data, const PrintSettings& settings, bool answer = true)
{
    Printed printed {};
    auto confirm = [&](int pages) {
        printed.askedPages = pages;
        return answer;
    };
    printed.result = printTable(device, data, settings, confirm, [](int id) { return "L" + std::to_string(id); });
    return printed;
}

TEST(PrintPages, WordsWrapToTheBoxAndAWordWiderThanTheBoxWidensIt)
{
    FakePrintDevice device;
    // "aa bb" is five characters, 50 wide, and fills the box exactly; " cc" would bring the line
    // to 80, so it wraps, and two lines give a height of 40.
    const TextBox wrapped = measureText(device, "aa bb cc", 50);
    EXPECT_EQ(wrapped.lines, (std::vector<std::string> { "aa bb", "cc" }));
    EXPECT_EQ(wrapped.height, 40);
    const TextBox wide = measureText(device, "Column", 1);
    EXPECT_EQ(wide.width, 60);
    EXPECT_EQ(measureText(device, "", 100).height, 20);
    // The newline at the end closes "b" and opens no third line.
    EXPECT_EQ(measureText(device, "a\nb\n", 100).lines.size(), 2u);
}

// Rows that need two pages and a summary that does not fit on the second: three pages are asked
// for, the summary stands alone on page 3 without a header, page 2 starts with a data row.
TEST(PrintPages, SummaryThatDoesNotFitGetsAPageOfItsOwn)
{
    FakePrintDevice device;
    PrintSettings settings;
    // Page 1: header + 46 rows = 940; page 2: 47 rows = 940; the summary row does not fit.
    const PrintData data = oneColumn(93);
    const Printed printed = printTableOf(device, data, settings);
    ASSERT_EQ(printed.result, PrintResult::Printed);
    EXPECT_EQ(printed.askedPages, 3);
    ASSERT_EQ(device.pages.size(), 3u);
    EXPECT_EQ(device.pages[0].texts.front().text, "Name");
    EXPECT_EQ(device.pages[0].texts.size(), 47u);
    EXPECT_EQ(device.pages[1].texts.front().text, "R47");
    EXPECT_EQ(device.pages[1].texts.front().y, 30);
    EXPECT_TRUE(device.pages[2].texts.empty());
    EXPECT_EQ(device.pages[2].frames, 1); // the summary row: a framed cell with no text
    EXPECT_TRUE(device.documentEnded);
}

TEST(PrintPages, RepeatedHeaderStartsEveryPage)
{
    FakePrintDevice device;
    PrintSettings settings;
    settings.repeatHeader = true;
    const Printed printed = printTableOf(device, oneColumn(93), settings);
    ASSERT_EQ(printed.result, PrintResult::Printed);
    EXPECT_EQ(printed.askedPages, 3); // 46 rows a page with the header
    ASSERT_EQ(device.pages.size(), 3u);
    for (const FakePage& page : device.pages)
        EXPECT_EQ(page.texts.front().text, "Name");
    // Text 0 is the header, so the first data row is at 1. Pages 1 and 2 take 46 rows each, which
    // leaves one row, R93, for page 3.
    EXPECT_EQ(device.pages[1].texts[1].text, "R47");
    EXPECT_EQ(device.pages[2].texts[1].text, "R93");
}

// Moving the tall row to page 2 would gain nothing, as it would not fit there either, so it starts
// under the header and only the row after it moves on.
TEST(PrintPages, ARowTallerThanThePageStillSharesTheFirstPageWithTheHeader)
{
    PrintData data = oneColumn(2);
    std::string tall;
    for (int i = 0; i < 60; ++i)
        tall += "word ";
    data.rows[0][0] = tall; // wraps into more lines than a page holds
    data.columns = { "Name" };
    PrintSettings settings;
    data.rows[1][0] = "B";
    FakePrintDevice wide;
    wide.width = 100; // 94 wide printable: two words a line, 30 lines, 600 high
    wide.height = 300; // 294 high printable
    const Printed printed = printTableOf(wide, data, settings);
    ASSERT_EQ(printed.result, PrintResult::Printed);
    ASSERT_GE(wide.pages.size(), 2u);
    EXPECT_EQ(wide.pages[0].texts[0].text, "Name");
    // "word word" is 90 wide and fits the 94; a third word would need 140.
    EXPECT_EQ(wide.pages[0].texts[1].text, "word word");
    EXPECT_EQ(wide.pages[1].texts[0].text, "B");
}

TEST(PrintPages, AnEmptyColumnGetsTheWidestWordOfItsNameScaledLikeTheOthers)
{
    FakePrintDevice device;
    PrintData data;
    data.columns = { "Name", "Empty Column" };
    data.summaryIndex = { -1, -1 };
    data.rows = { { "Ann", "" }, { "Bob", "" } };
    // A filled column is measured by its values: "Ann" and "Bob" are 30 wide, although "Name"
    // would be 40. The empty one takes "Column", 60, not the whole name at 120. Of the total of 90
    // they get 940 * 30 / 90 = 313 and 940 * 60 / 90 = 626, both rounded down, so the last edge
    // cannot pass 940.
    const std::vector<int> edges = layoutColumns(device, data, 940);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[1], 313); // 30 of 90, scaled to 940
    EXPECT_EQ(edges[2] - edges[1], 626);
    EXPECT_LE(edges[2], 940);
}

TEST(PrintPages, SummaryCellsCarryLabelsAndValues)
{
    FakePrintDevice device;
    PrintData data = oneColumn(2);
    data.summaryIndex = { 0 };
    // Numbers, their printed texts and the label ids match by position: 3 goes with 772 and 2.33
    // with 771. The summaryIndex of 0 ties this entry to the column.
    data.summaries.push_back({ { 3, 2.33 }, { "3", "2.33" }, { 772, 771 } });
    PrintSettings settings;
    settings.summaryLabels = true;
    ASSERT_EQ(printTableOf(device, data, settings).result, PrintResult::Printed);
    std::vector<std::string> texts;
    for (const DrawnText& t : device.pages.back().texts)
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string> { "Name", "R1", "R2", "L772:", "3", "L771:", "2.33" }));
}

TEST(PrintPages, AnswerNoPrintsNothing)
{
    FakePrintDevice device;
    // The question comes before startDocument, so a No leaves the device untouched, with no
    // document to abort.
    EXPECT_EQ(printTableOf(device, oneColumn(3), PrintSettings {}, false).result, PrintResult::Declined);
    EXPECT_FALSE(device.documentStarted);
    EXPECT_TRUE(device.pages.empty());
}

TEST(PrintPages, FailuresNameTheirMessages)
{
    // The same result can have a different text for each printout: a document that fails to start
    // is 780 for a table and 783 for blocks, while a failed page start is 781 for both.
    struct Case {
        bool failDocument;
        bool failPage;
        PrintResult result;
        int tableText;
        int blockText;
    };
    for (const Case& c : { Case { true, false, PrintResult::DocumentFailed, 780, 783 },
                           Case { false, true, PrintResult::PageStartFailed, 781, 781 } }) {
        FakePrintDevice table;
        table.failStartDocument = c.failDocument;
        table.failStartPage = c.failPage;
        EXPECT_EQ(printTableOf(table, oneColumn(3), PrintSettings {}).result, c.result);
        EXPECT_EQ(printResultText(c.result, true), c.tableText);
        EXPECT_EQ(printResultText(c.result, false), c.blockText);
        // Only a started document is aborted: in the first case startDocument fails and nothing is
        // open, in the second the page fails inside an open document.
        EXPECT_EQ(table.aborted, c.failPage);
    }
    FakePrintDevice none;
    EXPECT_EQ(printTableOf(none, oneColumn(0), PrintSettings {}).result, PrintResult::NoRecords);
    EXPECT_EQ(printResultText(PrintResult::NoRecords, true), 779);
}

TEST(PrintPages, BlocksLeaveOutEmptyValuesAndRuleEachRecord)
{
    FakePrintDevice device;
    PrintData data;
    data.columns = { "Name", "City" };
    data.summaryIndex = { -1, -1 };
    data.columnTypes = { 1, 1 };
    data.columnSubtypes = { 2, 2 };
    data.rows = { { "Ann", "" }, { "Bob", "Oslo" } };
    int asked = -1;
    const PrintResult result = printRecordBlocks(device, data, PrintSettings {},
        [&](int pages) { asked = pages; return true; }, nullptr);
    ASSERT_EQ(result, PrintResult::Printed);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(device.pages.size(), 1u);
    std::vector<std::string> texts;
    for (const DrawnText& t : device.pages[0].texts)
        texts.push_back(t.text);
    // Ann's empty City drops the name as well as the value, so her block is one pair and Bob's
    // two.
    EXPECT_EQ(texts, (std::vector<std::string> { "Name", "Ann", "Name", "Bob", "City", "Oslo" }));
    EXPECT_EQ(device.pages[0].lines, 2);
    EXPECT_EQ(device.pages[0].frames, 0);
}

// A first block taller than a page starts on the first page: no empty page is printed.
TEST(PrintPages, ABlockTallerThanAPageNeverLeavesAnEmptyPage)
{
    FakePrintDevice device;
    device.height = 200; // printable 188
    PrintData data;
    // Twelve fields of at least 20 each need 240, more than the printable 188.
    for (int i = 0; i < 12; ++i) {
        data.columns.push_back("F" + std::to_string(i));
        data.summaryIndex.push_back(-1);
    }
    data.rows = { std::vector<std::string>(12, "x"), std::vector<std::string>(12, "y") };
    int asked = -1;
    ASSERT_EQ(printRecordBlocks(device, data, PrintSettings {}, [&](int pages) { asked = pages; return true; }, nullptr),
        PrintResult::Printed);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(device.pages.size(), 2u);
    EXPECT_EQ(device.pages[0].texts[1].text, "x");
    EXPECT_EQ(device.pages[1].texts[1].text, "y");
}

TEST(PrintPages, CardDrawsSeparatorsAsBandsAndSkipsEmptyValues)
{
    FakePrintDevice device;
    PrintData data;
    data.columns = { "Personal", "Name", "Note" };
    data.columnTypes = { 1, 1, 1 };
    // Subtype 7 makes "Personal" a separator, drawn by its name although its value is empty;
    // "Note", an ordinary column with an empty value, is left out.
    data.columnSubtypes = { 7, 2, 2 };
    data.summaryIndex = { -1, -1, -1 };
    // The card prints one record: rows[0] is drawn and Bob's row appears nowhere.
    data.rows = { { "", "Ann", "" }, { "", "Bob", "" } };
    ASSERT_EQ(printRecordCard(device, data), PrintResult::Printed);
    ASSERT_EQ(device.pages.size(), 1u);
    std::vector<std::string> texts;
    for (const DrawnText& t : device.pages[0].texts)
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string> { "Personal", "Name", "Ann" }));
    EXPECT_EQ(device.pages[0].bands, 1);
    EXPECT_EQ(device.pages[0].lines, 1); // the band's line to the right margin
}

} // namespace
