// The print setup window run through its opener, headless: each step is entered with Next and the
// settings it collects are read back from currentPrintSettings(). UI text N reads "T<N>".
#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/core/database/DatabaseFixture.h"

#include "app/print/PrintSetupWindow.h"
#include "core/GlobalParam.h"
#include "platform/print/FontList.h"
#include "widgets/Message.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Each test fills script and then calls open(), which runs the window while the actions press its
// buttons and read its controls. The settings object outlives the window, so a test seeds it
// before open() and checks it afterwards. open() gives 1 when Next finishes the last step and 0 on
// Cancel.
class PrintSetupWindowTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        PrintSetupWindow::setFontList({ "Arial", "DejaVu Sans", "Liberation Serif" });
        // The fields differ in how the window treats them: General and CheckBox fields can be
        // chosen as columns, Amount alone is numeric and can be summed, and the separator About
        // and the embedded picture Photo are left out of the column step.
        defineData(table, { { "Name", FieldType::Text, FieldType::General, 50 },
                              { "About", FieldType::Text, FieldType::Separator, 1 },
                              { "City", FieldType::Text, FieldType::General, 30 },
                              { "Amount", FieldType::Numeric, FieldType::Decimal, 8 },
                              { "Photo", FieldType::Memo, FieldType::EmbeddedImage, 293 },
                              { "Active", FieldType::Text, FieldType::CheckBox, 2 } });
        // The settings live outside the fixture, so they are reset before and after each test;
        // otherwise one test's columns would seed the next test's window.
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
    // Passes a control's notification straight to the window, for steps that set a control's value
    // in code instead of clicking it.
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
    // The name is matched without regard to case: it selects entry 1 of the list, and the list's
    // spelling "DejaVu Sans" is what gets stored at the end.
    stored.fontName = "dejavu sans";
    stored.fontSize = 12;
    stored.orientation = 1;
    // "Gone" is no field of the table and drops out; the other two keep their stored order, City
    // before Name, not the table's.
    stored.columns = { "City", "Gone", "Name" };
    stored.sortKeys = { { "Name", true } };
    // Bit n of the mask belongs to kindBox(n): 0x03 ticks boxes 0 and 1, and ticking box 2 later
    // adds 0x04, which gives 0x07.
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
            // Entry 0, T212, stands for no sort, so a field's index is its place among the chosen
            // columns plus one: Name, the second of them, is at 2.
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
            // The tick is set first and notified afterwards, so the window finds the new state of
            // the box when it handles the message.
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
            // Row 0 comes first because row 1 is off until row 0 has a field. Name, City and
            // Amount are entries 1, 2 and 3, behind the no-sort entry 0.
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
            // Entry 3 is Amount, the last accepted choice. The box already showed entry 1 when the
            // message came, so the earlier choice has to be remembered apart from the box.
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

// Entering the column step fills its lists from the stored settings, and Back writes nothing to
// them, so what AddAll moved is gone on return.
TEST_F(PrintSetupWindowTest, BackAndNextAgainRestoreTheStoredColumns)
{
    currentPrintSettings().columns = { "Name" };
    script = {
        [] { click(printSetupId::Next); },
        [this] {
            click(printSetupId::AddAll);
            // Six fields less the separator and the picture make four; with none left to add, the
            // Add button is off.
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

// Amount is numeric but not among the chosen columns, so the summary step has nothing to list. The
// step is still shown, with its kind boxes off, and Next there finishes the window.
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
    // This stored key must not survive: a single record has nothing to sort, and the collected
    // settings hold no keys.
    currentPrintSettings().sortKeys = { { "Name", false } };
    script = {
        [] {
            EXPECT_EQ(window()->step(), 1);
            click(printSetupId::Next);
        },
    };
    ASSERT_EQ(open(true), 1);
    const PrintSettings& s = currentPrintSettings();
    // Every field but the embedded picture, in table order. The separator About is included here,
    // while the column step of the full setup does not offer it.
    EXPECT_EQ(s.columns, (std::vector<std::string> { "Name", "About", "City", "Amount", "Active" }));
    EXPECT_TRUE(s.sortKeys.empty());
    EXPECT_TRUE(s.summaries.empty());
    EXPECT_TRUE(s.filterName.empty());
}

} // namespace

namespace {

// The pictures the window drew in the last frame: their handles, each checked to fill the 64 x 64
// face untinted and opaque.
std::vector<PictureHandle> drawnPictures(const RecordingPainter& paint)
{
    std::vector<PictureHandle> handles;
    for (const RecordingPainter::Call& c : paint.callsNamed("picture")) {
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one. A wrong picture is reported and its handle still
        // collected.
        EXPECT_EQ(c.rect.right - c.rect.left, 64);
        EXPECT_EQ(c.rect.bottom - c.rect.top, 64);
        EXPECT_EQ(c.color.r, 255);
        EXPECT_EQ(c.color.g, 255);
        EXPECT_EQ(c.color.b, 255);
        EXPECT_EQ(c.color.a, 255);
        handles.push_back(PictureHandle(c.value));
    }
    return handles;
}

} // namespace

TEST_F(PrintSetupWindowTest, TheOrientationPictureFollowsTheStoredOrientationAndTheRadios)
{
    // uiSharePath rewrites the file name in place, so the same string serves to register the
    // picture with the painter and to compare with picturePath().
    std::string portraitPath = "orientation-portrait.png";
    GlobalParam::uiSharePath(portraitPath);
    std::string landscapePath = "orientation-landscape.png";
    GlobalParam::uiSharePath(landscapePath);
    const PictureHandle portrait = paint.addPicture(portraitPath, 64, 64);
    const PictureHandle landscape = paint.addPicture(landscapePath, 64, 64);
    const auto drawn = [this] {
        // Calls of earlier frames are cleared first; otherwise the result would also list the
        // picture drawn before the last click.
        paint.clear();
        frame();
        return drawnPictures(paint);
    };

    script = {
        [&] {
            EXPECT_EQ(window()->orientationPicture().picturePath(), portraitPath);
            EXPECT_EQ(drawn(), std::vector<PictureHandle> { portrait });
            click(printSetupId::Landscape);
        },
        [&] {
            EXPECT_TRUE(window()->landscapeRadio().getCheck());
            EXPECT_EQ(drawn(), std::vector<PictureHandle> { landscape });
            click(printSetupId::Portrait);
        },
        [&] {
            EXPECT_EQ(drawn(), std::vector<PictureHandle> { portrait });
            click(printSetupId::Cancel);
        },
    };
    EXPECT_EQ(open(), 0);

    // The record card's setup shows the page step too, and starts from a stored landscape page.
    currentPrintSettings().orientation = 1;
    // Replaces the finished script; this time landscape must be drawn without a click on a radio.
    script = {
        [&] {
            EXPECT_EQ(drawn(), std::vector<PictureHandle> { landscape });
            click(printSetupId::Cancel);
        },
    };
    EXPECT_EQ(open(true), 0);
}

namespace {

// What fontconfig's own tool says stands in for a family.
std::string fcMatch(const std::string& family)
{
    // The pattern admits outline fonts only, and family[0] prints just the first name of a font
    // that has several. Error output is dropped, so a missing tool shows up as an empty result,
    // which the test below asserts against.
    const std::string command = "fc-match -f '%{family[0]}' '" + family + ":outline=True' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

bool sameFamily(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal goes as far as a reaches and would read past
    // the end of a shorter b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

// The default "Arial" on a system without it: the box offers the sans face fontconfig prints
// "Arial" text with, not the first family of the list (a serif here).
TEST_F(PrintSetupWindowTest, AStoredFontThatIsNotInstalledOffersTheFamilyFontconfigPutsInItsPlace)
{
    const std::vector<std::string> installed = platform::outlineFontFamilies();
    ASSERT_FALSE(installed.empty());
    for (const std::string& family : installed)
        if (sameFamily(family, "Arial"))
            GTEST_SKIP() << "Arial is installed here: nothing stands in for it";
    const std::string stand = fcMatch("Arial");
    ASSERT_FALSE(stand.empty()) << "fc-match gave no family";
    const auto at = std::find(installed.begin(), installed.end(), stand);
    ASSERT_NE(at, installed.end()) << stand;
    ASSERT_NE(at, installed.begin()) << "the stand-in sorts first: this test could not tell the two apart";
    EXPECT_EQ(platform::matchedFontFamily("Arial"), stand);
    EXPECT_EQ(platform::matchedFontFamily(installed.front()), installed.front()) << "an installed family is itself";
    EXPECT_EQ(platform::matchedFontFamily(""), "");

    PrintSetupWindow::setFontList(installed);
    // The reset in SetUp leaves the default font name, so the test stores none itself.
    ASSERT_EQ(currentPrintSettings().fontName, "Arial");
    script = {
        [&] {
            ComboBox& box = window()->fontBox();
            ASSERT_GE(box.getCurSel(), 0);
            EXPECT_EQ(box.list().itemText(box.getCurSel()), stand);
            click(printSetupId::Cancel);
        },
    };
    EXPECT_EQ(open(), 0);
}
