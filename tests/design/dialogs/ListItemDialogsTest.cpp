// The value-list dialogs: the one-item dialog run whole through its opener (keys and clicks
// through the window manager inside its modal loop, message boxes answered the same way), and
// the record form's list chooser at the level of its logic over a real LISTITEM table.

#include "tests/design/dialogs/DialogTestSupport.h"

#include "design/listitems/ListItemDialog.h"
#include "design/listitems/ListItemPickDialog.h"
#include "design/listitems/ListItemTable.h"
#include "widgets/controls/MsgBox.h"

#include <deque>

using namespace kelvra;
using namespace kelvra::test;

namespace {

using Script = std::vector<std::function<void()>>;

// Each test hands run a script of small steps, played while the opener is still inside its modal
// loop, so the steps find the dialog through the window manager instead of holding a pointer to
// it. Results are checked after run returns, when the dialog has ended: the return value,
// endedByAction and the caller's string together tell an accepted text from a cancelled one.
class ListItemDialogTest : public DialogTest {
protected:
    // Gives null when another form is on top, such as a message box over the dialog, so a step can
    // also use it to check that the dialog is back on top.
    static ListItemDialog* itemDialog() { return dynamic_cast<ListItemDialog*>(WindowManager::topForm()); }
    // text goes in as the starting value and comes back through the same reference; the return
    // value is the opener's, 1 after OK and 0 after Cancel in the tests below.
    int run(std::string& text, const Script& script)
    {
        return runOpener([&] { return runListItemDialog(nullptr, text); }, script);
    }
};

TEST_F(ListItemDialogTest, StartsWithTheItemAndStoresTheTypedText)
{
    std::string text = "red";
    // An ASSERT inside a step leaves that lambda and not the test, so this flag, set after the
    // null check, proves that the step ran and found the dialog.
    bool checked = false;
    const int result = run(text, { [&] {
                                      ListItemDialog* d = itemDialog();
                                      ASSERT_NE(d, nullptr);
                                      checked = true;
                                      EXPECT_STREQ(d->caption(), "T250");
                                      EXPECT_EQ(d->rect().right - d->rect().left, 400);
                                      EXPECT_EQ(d->rect().bottom - d->rect().top, 140);
                                      EXPECT_EQ(d->label().text(), "T251");
                                      EXPECT_EQ(d->label().textFontWeight(), 700);
                                      EXPECT_EQ(d->textBox().text(), "red");
                                      EXPECT_EQ(d->textBox().id(), listItemId::Text);
                                      EXPECT_EQ(WindowManager::focus(), &d->textBox());
                                  },
                                      [] { type("dish"); }, [] { clickId(msg::IdOk); } });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    // The typed text went in after the starting one, "red" + "dish"; had the opening text been
    // selected, typing would have replaced it and left "dish".
    EXPECT_EQ(text, "reddish");
}

TEST_F(ListItemDialogTest, AnEmptyTextIsRefusedAndCancelKeepsTheCallersText)
{
    std::string text = "kept";
    // Filled inside a step and compared after the run, because the message box and its label
    // belong to the modal loop and must not be touched once it is closed.
    std::string shown;
    const int result = run(text,
        { [] {
             // Emptied, then OK.
             itemDialog()->textBox().setText("");
         },
            [] { clickId(msg::IdOk); },
            [&shown] {
                // The refusal opens a message box above the dialog, so at this step the top form
                // is of another type. Return answers the box, and the next step checks that
                // control is back in the dialog.
                auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
                ASSERT_NE(box, nullptr) << "no message box";
                shown = box->label()->text();
                pressKey(vkey::Return);
            },
            [] { EXPECT_NE(itemDialog(), nullptr) << "the dialog stays"; }, [] { type("new"); },
            [] { clickId(msg::IdCancel); } });
    EXPECT_EQ(shown, "T252");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(endedByAction);
    // "new" had been typed before the Cancel, so an unchanged string shows that the edit box works
    // on its own text and that the caller's is written on OK.
    EXPECT_EQ(text, "kept");
}

TEST_F(ListItemDialogTest, TheBoxHolds99Bytes)
{
    std::string text;
    const std::string long99(99, 'a');
    // 101 characters are typed, 99 times 'a' and then "bc"; the box is full after the 99th and
    // drops the last two. Return then adds nothing either, as the final comparison shows.
    const int result = run(text, { [&] { type(long99 + "bc"); }, [] { EXPECT_EQ(itemDialog()->textBox().text().size(), 99u); },
                                     [] { pressKey(vkey::Return); }, [] { clickId(msg::IdOk); } });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, long99);
}

// Here the dialog is driven by notifications sent straight to it, with no modal loop. The message
// box, the yes/no question and the one-item editor are replaced by fakes that record what they
// were asked and answer from yes and answers, so a test sets those first, sends a notification and
// then compares both the list on screen and the table rows.
class ListItemPickDialogTest : public DialogTest {
protected:
    // The rows are added unsorted, with "blue" twice and "green" between them, so that table
    // order, sorted order and the choice among equal texts can be told apart. The "Size" row must
    // never show up or change under "Colour".
    void SetUp() override
    {
        DialogTest::SetUp();
        addItem("Colour", "red");
        addItem("Size", "big");
        addItem("Colour", "blue");
        addItem("Colour", "green");
        addItem("Colour", "blue");
    }
    ListItemPickServices fakes()
    {
        ListItemPickServices s;
        s.message = [this](Window*, int id) { messages.push_back(id); };
        s.askYesNo = [this](Window*, int id) {
            messages.push_back(id);
            return yes;
        };
        // Stands in for the one-item dialog: started keeps the text it was opened with. An empty
        // queue acts like Cancel, returning 0 with text untouched; otherwise the front answer is
        // used up and 1 is returned, even when that answer is an empty string.
        s.editListItem = [this](Window*, std::string& text) {
            started.push_back(text);
            if (answers.empty())
                return 0;
            text = answers.front();
            answers.pop_front();
            return 1;
        };
        return s;
    }
    ListItemPickDialog& openOn(const char* field)
    {
        open(std::make_unique<ListItemPickDialog>(listItems, field, fakes()), 400, 410);
        return *static_cast<ListItemPickDialog*>(dialog.get());
    }
    ListItemPickDialog& d() { return *static_cast<ListItemPickDialog*>(dialog.get()); }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < d().itemList().getCount(); ++i)
            out.push_back(d().itemList().itemText(i));
        return out;
    }
    // Picks the first row with that text, so "blue" means the upper of the two. A text that isn't
    // listed fails the test but doesn't stop it.
    void select(const std::string& text)
    {
        for (int32_t i = 0; i < d().itemList().getCount(); ++i) {
            if (d().itemList().itemText(i) == text) {
                ASSERT_TRUE(d().itemList().setCurSel(i));
                // The selection is set from code, so the list's notification is sent by hand; the
                // dialog reacts to it by updating its buttons.
                notify(listItemPickId::List, 1001);
                return;
            }
        }
        ADD_FAILURE() << text;
    }

    std::vector<int> messages;
    bool yes { true };
    std::deque<std::string> answers;
    std::vector<std::string> started;
};

TEST_F(ListItemPickDialogTest, ListsTheFieldsItemsSortedAndChoosesOne)
{
    ListItemPickDialog& p = openOn("Colour");
    EXPECT_EQ(rows(), (std::vector<std::string> { "blue", "blue", "green", "red" }));
    expectControlsInside();
    // Nothing selected: only New and Cancel work.
    EXPECT_FALSE(p.okButton().isEnabled());
    EXPECT_FALSE(p.editButton().isEnabled());
    EXPECT_FALSE(p.deleteButton().isEnabled());
    EXPECT_TRUE(p.newButton().isEnabled());
    // The notification goes past the disabled button, so this checks that the handler itself
    // refuses OK without a selection.
    notify(msg::IdOk);
    EXPECT_FALSE(p.ended());
    select("green");
    EXPECT_TRUE(p.okButton().isEnabled());
    EXPECT_TRUE(p.editButton().isEnabled());
    notify(msg::IdOk);
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.result(), "green");
}

TEST_F(ListItemPickDialogTest, ADoubleClickChoosesTheItem)
{
    ListItemPickDialog& p = openOn("Colour");
    select("red");
    notify(listItemPickId::List, 1000);
    EXPECT_FALSE(p.ended()) << "posted, so the list finishes its click first";
    // Runs the posted choice; until then the dialog is still open.
    WindowManager::onTimer();
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.result(), "red");
}

TEST_F(ListItemPickDialogTest, AFieldWithoutItemsOpensEmpty)
{
    ListItemPickDialog& p = openOn("Nothing");
    EXPECT_EQ(p.itemList().getCount(), 0);
    EXPECT_FALSE(p.okButton().isEnabled());
    // Sent although nothing is selected: Edit answers with message 253 and Delete with 254, and
    // neither reaches the editor or the question.
    notify(listItemPickId::Edit);
    notify(listItemPickId::Delete);
    EXPECT_EQ(messages, (std::vector<int> { 253, 254 }));
}

// Every change reaches LISTITEM at once and stays after Cancel; a text that is there twice is
// changed or deleted in its first row.
TEST_F(ListItemPickDialogTest, ChangesAreStoredAtOnceInTheFirstMatchingRow)
{
    ListItemPickDialog& p = openOn("Colour");
    // Used in order: "yellow" by the first New, the empty text by the second, "navy" by Edit.
    // Delete takes none.
    answers = { "yellow", "" , "navy" };
    notify(listItemPickId::New);
    // readListItems gives table order, not the sorted order of the list, so the new row stands
    // last here.
    EXPECT_EQ(readListItems(listItems, "Colour"), (std::vector<std::string> { "red", "blue", "green", "blue", "yellow" }));
    EXPECT_EQ(p.itemList().itemText(p.itemList().getCurSel()), "yellow");
    // An empty text adds nothing.
    notify(listItemPickId::New);
    EXPECT_EQ(readListItems(listItems, "Colour").size(), 5u);
    select("blue");
    notify(listItemPickId::Edit);
    EXPECT_EQ(started.back(), "blue");
    // The first "blue", second in the table, became "navy" in place; the later "blue" is
    // untouched.
    EXPECT_EQ(readListItems(listItems, "Colour"), (std::vector<std::string> { "red", "navy", "green", "blue", "yellow" }));
    select("blue");
    yes = false;
    // Answering no keeps all five rows and the selection too, since the next Delete works without
    // selecting again.
    notify(listItemPickId::Delete);
    EXPECT_EQ(readListItems(listItems, "Colour").size(), 5u);
    yes = true;
    notify(listItemPickId::Delete);
    EXPECT_EQ(readListItems(listItems, "Colour"), (std::vector<std::string> { "red", "navy", "green", "yellow" }));
    EXPECT_EQ(rows(), (std::vector<std::string> { "green", "navy", "red", "yellow" }));
    notify(msg::IdCancel);
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.result(), "");
    EXPECT_EQ(readListItems(listItems, "Colour").size(), 4u) << "kept after Cancel";
    EXPECT_EQ(readListItems(listItems, "Size"), (std::vector<std::string> { "big" }));
    // Two questions, one for each Delete; the New with an empty text was dropped without a
    // message.
    EXPECT_EQ(messages, (std::vector<int> { 255, 255 }));
}

} // namespace
