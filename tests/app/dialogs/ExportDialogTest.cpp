// The export dialog run whole through its opener, headless: the path typed or chosen, the
// separator picked, OK and the message box over the dialog answered, and the file read back.

#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/support/Sandbox.h"

#include "app/dialogs/ExportDialog.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "widgets/controls/MsgBox.h"

#include <cstring>
#include <filesystem>
#include <optional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Opens the dialog on a table of two fields and two records and lets runPaced play a list of
// actions inside its modal loop. Paths are typed and buttons clicked as a user would, while the
// separator is set directly on the combo box. An export ends with answerBox, which keeps the
// message's text in shown and closes the box; the test then compares the dialog's result, that
// text and the file. Interface texts come from the fixture's own source, so the expected messages
// don't depend on a language file.
class ExportDialogTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        // The file the message names shows in it.
        setUiTextSource([](int id) { return id == exportDialogText::FileIs ? "in %s" : "T" + std::to_string(id); });
        FieldDef defs[2] {};
        Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None,
            nullptr, 0, 1, '+', nullptr);
        Table::defineField(&defs[1], "Count", FieldType::Numeric, FieldType::Integer, 8, nullptr, AutoValue::None,
            nullptr, 0, 1, '+', nullptr);
        ASSERT_EQ(table.addFields(defs, 2), 2);
        for (const char* name : { "Ann", "Bob" }) {
            uint8_t* r = table.newRecBuffer();
            table.setText(r, "Name", name, int32_t(std::strlen(name)));
            // The exports below show this number as "3.00".
            table.setNumber(r, "Count", 3);
            ASSERT_EQ(table.addRecord(r, 0, nullptr), 1);
            table.freeRecBuffer(r);
        }
    }

    static ExportDialog* dialog() { return top<ExportDialog>(); }
    static void type(const std::string& text)
    {
        dialog()->pathBox().setFocus();
        // Goes by code points, not bytes, so a letter of several UTF-8 bytes arrives as one
        // character. The key code is 'K' for all of them, since the text comes from onChar; the
        // clock moves on so that the keys don't all fall in one instant.
        for (char32_t cp : utf8::toCodePoints(text)) {
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onKeyDown({ 'K', 0 });
            WindowManager::onChar({ uint32_t(cp), 0 });
            WindowManager::onKeyUp({ 'K', 0 });
        }
    }
    // The message box over the dialog: its text, then OK.
    std::function<void()> answerBox()
    {
        // Hands back an action instead of acting at once, because the box exists only when the
        // script gets there. The text is read before Return closes the box.
        return [this] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            shown = box->label()->text();
            pressKey(vkey::Return);
        };
    }
    // Frames before every action, so that a message box opened by the one before has come up.
    int runPaced(const std::function<int()>& openIt, const Script& actions)
    {
        Script paced;
        for (const auto& a : actions) {
            // The frames are script entries of their own, not a loop within one action, so the
            // modal loop comes round between them. Three actions make 3 x 41 = 123 entries.
            for (int i = 0; i < 40; ++i)
                paced.push_back([] { frame(); });
            paced.push_back(a);
        }
        return run(openIt, paced);
    }
    // Without an argument no chooser is passed on; the test that clicks Browse supplies one.
    int open(ExportPathChooser chooser = nullptr) { return showExportDialog(nullptr, table, std::move(chooser)); }

    Table table;
    std::string shown;
};

TEST_F(ExportDialogTest, OpensWithCommaChosenOkOffAndCancelFocused)
{
    // A failed ASSERT inside the action leaves only the lambda, not the test, so this flag, set as
    // its last step, tells whether all its checks were reached.
    bool checked = false;
    const int result = runPaced([this] { return open(); },
        { [&] {
             ASSERT_NE(dialog(), nullptr);
             EXPECT_EQ(dialog()->separatorCombo().getCurSel(), 0);
             // Entry 0 is the comma, 1 the semicolon and 2 the tab, as the files written in the
             // tests below show.
             EXPECT_EQ(dialog()->separatorCombo().getCount(), 3);
             // OK is off while the path is empty; typing or browsing turns it on.
             EXPECT_FALSE(dialog()->okButton().isEnabled());
             EXPECT_EQ(WindowManager::focus(), &dialog()->cancelButton());
             EXPECT_TRUE(dialog()->pathBox().text().empty());
             checked = true;
         },
            [] { pressKey(vkey::Escape); } });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(endedByAction);
}

TEST_F(ExportDialogTest, TypedPathAndSemicolonExportEveryRecordAndTellTheCount)
{
    const std::string path = Sandbox::current()->path("contacts.csv");
    const int result = runPaced([this] { return open(); },
        { [&] { type(path); },
            [] { EXPECT_TRUE(dialog()->okButton().isEnabled()); },
            [] { dialog()->separatorCombo().setCurSel(1); },
            [] { clickId(msg::IdOk); },
            answerBox() });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    // The 2 is the number of records. Text 670 reads "T670" from the fixture's source, and the
    // path takes the place of %s in "in %s".
    EXPECT_EQ(shown, "2 T670 in " + path);
    // The field names come first, each value is quoted, numbers too, and each line ends in CR LF,
    // the last one included.
    EXPECT_EQ(readFile(path), "\"Name\";\"Count\"\r\n\"Ann\";\"3.00\"\r\n\"Bob\";\"3.00\"\r\n");
}

TEST_F(ExportDialogTest, BrowseSetsTheChosenPathAndCancelledBrowseChangesNothing)
{
    const std::string path = Sandbox::current()->path("chosen.txt");
    int answers = 0;
    // Captures by reference, so the count reaches the test's own variable even when the lambda is
    // handed on by value.
    auto chooser = [&](std::string& out) {
        // The first choice is cancelled, the second names the file.
        if (answers++ == 0)
            return 0;
        out = path;
        return 1;
    };
    const int result = runPaced([&] { return open(chooser); },
        { [] { clickId(exportDialogId::Browse); },
            [] {
                EXPECT_TRUE(dialog()->pathBox().text().empty());
                EXPECT_FALSE(dialog()->okButton().isEnabled());
            },
            [] { clickId(exportDialogId::Browse); },
            [&] {
                EXPECT_EQ(dialog()->pathBox().text(), path);
                EXPECT_TRUE(dialog()->okButton().isEnabled());
            },
            [] { dialog()->separatorCombo().setCurSel(2); },
            [] { clickId(msg::IdOk); },
            answerBox() });
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readFile(path), "\"Name\"\t\"Count\"\r\n\"Ann\"\t\"3.00\"\r\n\"Bob\"\t\"3.00\"\r\n");
}

TEST_F(ExportDialogTest, AFileThatCannotBeWrittenIsToldAndNothingIsLeft)
{
    const std::string path = Sandbox::current()->path("no-such-folder/contacts.csv");
    const int result = runPaced([this] { return open(); },
        { [&] { type(path); }, [] { clickId(msg::IdOk); }, answerBox() });
    // The result is 1 although no file was written: it tells that the dialog was left through OK.
    // The failure shows only in the message, which has text 671 and no count.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, "T671 in " + path);
    // The export doesn't create a missing folder on the way to the file.
    EXPECT_FALSE(fileExists(Sandbox::current()->path("no-such-folder")));
}

// A name without a folder is a file in the documents folder, never in the folder the program was
// started from, with ".txt" added unless it ends in ".txt" or ".csv"; the message says where.
TEST_F(ExportDialogTest, ABareNameGoesToTheDocumentsFolderWithItsExtensionAndTheMessageSaysWhere)
{
    // The two folders are separate places in the sandbox, so a file written relative to the
    // process would turn up in `working` and be noticed at the end.
    const std::string documents = Sandbox::current()->path("home/Documents/");
    const std::string working = Sandbox::current()->path("working");
    std::filesystem::create_directories(working);
    // The working folder is changed back however the test ends, so no later test runs in it.
    struct WorkingFolder {
        // Initialised before the constructor's body runs, so it holds the old folder and not the
        // new one.
        std::filesystem::path before { std::filesystem::current_path() };
        explicit WorkingFolder(const std::string& folder) { std::filesystem::current_path(folder); }
        ~WorkingFolder() { std::filesystem::current_path(before); }
    };
    // The optional lets reset() change the folder back before the last check, while an early
    // return still does so through the destructor. Building it in place matters: a temporary's
    // destructor would change the folder back at once.
    std::optional<WorkingFolder> inWorking(std::in_place, working);
    struct Case {
        const char* typed;
        const char* file;
    };
    for (const Case& c : { Case { "Friends", "Friends.txt" }, Case { "Club.csv", "Club.csv" } }) {
        SCOPED_TRACE(c.typed);
        // A round whose message box never came must not be judged by the text of the round before.
        shown.clear();
        const int result = runPaced([this] { return open(); },
            { [&] { type(c.typed); }, [] { clickId(msg::IdOk); }, answerBox() });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(shown, "2 T670 in " + documents + c.file);
        // No separator is picked here, so the comma chosen at opening is the one used.
        EXPECT_EQ(readFile(documents + c.file), "\"Name\",\"Count\"\r\n\"Ann\",\"3.00\"\r\n\"Bob\",\"3.00\"\r\n");
    }
    inWorking.reset();
    EXPECT_TRUE(std::filesystem::is_empty(working)) << "nothing lands in the working folder";
}

TEST_F(ExportDialogTest, CancelWritesNothing)
{
    const std::string path = Sandbox::current()->path("contacts.csv");
    // The path is typed before Cancel, so there is a file name the export could have used.
    const int result = runPaced([this] { return open(); },
        { [&] { type(path); }, [] { clickId(msg::IdCancel); } });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fileExists(path));
}

} // namespace
