// The print setup window run through its opener, headless: each step is entered with Next and the
// settings it collects are read back from currentPrintSettings(). UI text N reads "T<N>".
#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/core/database/DatabaseFixture.h"

#include "app/print/PrintSetupWindow.h"
#include "widgets/Message.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class PrintSetupWindowTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        PrintSetupWindow::setFontList({ "Arial", "DejaVu Sans", "Liberation Serif" });
        defineData(table, { { "Name", FieldType::Text, FieldType::General, 50 },
                              { "About", FieldType::Text, FieldType::Separator, 1 },
                              { "City", FieldType::Text, FieldType::General, 30 },
                              { "Amount", FieldType::Numeric, FieldType::Decimal, 8 },
                              { "Photo", FieldType::Memo, FieldType::EmbeddedImage, 293 },
                              { "Active", FieldType::Text, FieldType::CheckBox, 2 } });
        currentPrintSettings().reset();
    }
    void TearDown() override
    {
        currentPrintSettings().reset();
        ScriptedDialogTest::TearDown();
    }

    static PrintSetupWindow* window() { return top<PrintSetupWindow>(); }
    static std::vector<std::string> items(ListBox& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list.getCount(); ++i)
            texts.push_back(list.itemText(i));
        return texts;
    }
    static std::vector<std::string> items(ComboBox& box) { return items(box.list()); }
    static void notify(int32_t id, int32_t code = msg::Clicked)
    {
        Message m;
        m.set(msg::Notify, id, code, nullptr);
        window()->onMessage(m);
    }

    int open(bool singleRecord = false)
    {
        return run([&] { return runPrintSetup(nullptr, table, nullptr, singleRecord); }, script);
    }

    Table table;
    Script script;
};

// Stored settings seed each step; fields that are no longer printable drop out; the collected
// settings hold what the steps show.
TEST_F(PrintSetupWindowTest, StepsStartFromTheStoredSettingsAndCollectThem)
{
    PrintSettings& stored = currentPrintSettings();
    stored.fontName = "dejavu sans";
    stored.fontSize = 12;
    stored.orientation = 1;
    stored.columns = { "City", "Gone", "Name" };
    stored.sortKeys = { { "Name", true } };
    stored.summaries = { { "Amount", 0x03 } };
    script = {
        [] {
            EXPECT_EQ(window()->fontBox().getCurSel(), 1);
            EXPECT_EQ(window()->sizeBox().editText(), "12");
            EXPECT_TRUE(window()->landscapeRadio().getCheck());
            click(printSetupId::Next);
        },
        [this] {
            EXPECT_EQ(items(window()->chosenList()), (std::vector<std::string> { "City", "Name" }));
            // No Separator, no embedded picture; the chosen ones are not offered again.
            EXPECT_EQ(items(window()->availableList()), (std::vector<std::string> { "Amount", "Active" }));
            click(printSetupId::Add); // Amount, the selected first item
        },
        [this] {
            EXPECT_EQ(items(window()->chosenList()), (std::vector<std::string> { "City", "Name", "Amount" }));
            EXPECT_EQ(items(window()->availableList()), (std::vector<std::string> { "Active" }));
            click(printSetupId::Next);
        },
        [this] {
            EXPECT_EQ(items(window()->sortBox(0)), (std::vector<std::string> { "T212", "City", "Name", "Amount" }));
            EXPECT_EQ(window()->sortBox(0).getCurSel(), 2);
            EXPECT_TRUE(window()->descendingRadio(0).getCheck());
            EXPECT_EQ(window()->sortBox(1).getCurSel(), 0);
            click(printSetupId::Next);
        },
        [this] {
            EXPECT_EQ(items(window()->filterList()), (std::vector<std::string> { "T857" }));
            click(printSetupId::Next);
        },
        [this] {
            EXPECT_EQ(window()->step(), 5);
            EXPECT_EQ(items(window()->summaryList()), (std::vector<std::string> { "Amount" }));
            EXPECT_TRUE(window()->kindBox(0).getCheck());
            EXPECT_TRUE(window()->kindBox(1).getCheck());
            window()->kindBox(2).setCheck(1);
            notify(printSetupId::SummaryKind);
            click(printSetupId::Next);
        },
    };
    ASSERT_EQ(open(), 1);
    const PrintSettings& s = currentPrintSettings();
    EXPECT_EQ(s.fontName, "DejaVu Sans");
    EXPECT_EQ(s.fontSize, 12);
    EXPECT_EQ(s.orientation, 1);
    EXPECT_EQ(s.columns, (std::vector<std::string> { "City", "Name", "Amount" }));
    ASSERT_EQ(s.sortKeys.size(), 1u);
    EXPECT_EQ(s.sortKeys[0].field, "Name");
    EXPECT_TRUE(s.sortKeys[0].descending);
    ASSERT_EQ(s.summaries.size(), 1u);
    EXPECT_EQ(s.summaries[0].field, "Amount");
    EXPECT_EQ(s.summaries[0].mask, 0x07);
}

TEST_F(PrintSetupWindowTest, SortRowsCascadeAndRefuseADuplicate)
{
    currentPrintSettings().columns = { "Name", "City", "Amount" };
    std::vector<int> messages;
    script = {
        [&] {
            window()->setMessageSink([&](int id) { messages.push_back(id); });
            click(printSetupId::Next);
        },
        [] { click(printSetupId::Next); },
        [&] {
            PrintSetupWindow& w = *window();
            // Nothing chosen in row 0: the later rows are off.
            EXPECT_FALSE(w.sortBox(1).isEnabled());
            w.sortBox(0).setCurSel(1);
            notify(printSetupId::SortField, msg::Changed);
            EXPECT_TRUE(w.sortBox(1).isEnabled());
            w.sortBox(1).setCurSel(2);
            notify(printSetupId::SortField + 1, msg::Changed);
            w.sortBox(2).setCurSel(3);
            notify(printSetupId::SortField + 2, msg::Changed);
            // Row 2 takes row 0's field: refused, its earlier choice comes back.
            w.sortBox(2).setCurSel(1);
            notify(printSetupId::SortField + 2, msg::Changed);
            EXPECT_EQ(messages, (std::vector<int> { printSetupText::DuplicateSort }));
            EXPECT_EQ(w.sortBox(2).getCurSel(), 3);
            // No sort in row 0 resets and disables the rows below.
            w.sortBox(0).setCurSel(0);
            notify(printSetupId::SortField, msg::Changed);
            EXPECT_EQ(w.sortBox(1).getCurSel(), 0);
            EXPECT_EQ(w.sortBox(2).getCurSel(), 0);
            EXPECT_FALSE(w.sortBox(2).isEnabled());
            click(printSetupId::Cancel);
        },
    };
    EXPECT_EQ(open(), 0);
    EXPECT_TRUE(endedByAction);
    EXPECT_EQ(currentPrintSettings().columns, (std::vector<std::string> { "Name", "City", "Amount" }));
}

TEST_F(PrintSetupWindowTest, BackAndNextAgainRestoreTheStoredColumns)
{
    currentPrintSettings().columns = { "Name" };
    script = {
        [] { click(printSetupId::Next); },
        [this] {
            click(printSetupId::AddAll);
            EXPECT_EQ(items(window()->chosenList()).size(), 4u);
            EXPECT_FALSE(window()->addButton().isEnabled());
            click(printSetupId::Back);
        },
        [] { click(printSetupId::Next); },
        [this] {
            EXPECT_EQ(items(window()->chosenList()), (std::vector<std::string> { "Name" }));
            click(printSetupId::Cancel);
        },
    };
    EXPECT_EQ(open(), 0);
}

TEST_F(PrintSetupWindowTest, NoNumericColumnLeavesTheSummaryStepOff)
{
    currentPrintSettings().columns = { "Name" };
    script = {
        [] { click(printSetupId::Next); },
        [] { click(printSetupId::Next); },
        [] { click(printSetupId::Next); },
        [] { click(printSetupId::Next); },
        [this] {
            EXPECT_EQ(window()->summaryList().getCount(), 0);
            EXPECT_FALSE(window()->kindBox(0).isEnabled());
            click(printSetupId::Next);
        },
    };
    ASSERT_EQ(open(), 1);
    EXPECT_TRUE(currentPrintSettings().summaries.empty());
}

TEST_F(PrintSetupWindowTest, SingleRecordModeFinishesOnTheFirstStepWithEveryField)
{
    currentPrintSettings().sortKeys = { { "Name", false } };
    script = {
        [] {
            EXPECT_EQ(window()->step(), 1);
            click(printSetupId::Next);
        },
    };
    ASSERT_EQ(open(true), 1);
    const PrintSettings& s = currentPrintSettings();
    EXPECT_EQ(s.columns, (std::vector<std::string> { "Name", "About", "City", "Amount", "Active" }));
    EXPECT_TRUE(s.sortKeys.empty());
    EXPECT_TRUE(s.summaries.empty());
    EXPECT_TRUE(s.filterName.empty());
}

} // namespace
