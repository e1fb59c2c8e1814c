/*
 * Drives a ComboBox through the window manager under a fake clock and cursor, and checks when its
 * list opens and closes, where the list is placed and what the parent is told. `make` builds a
 * filled combo with control id 40 under a spy parent, and `keyDown` and `click` feed input in
 * where the platform would. Notifications are posted, not sent directly, so `changes` delivers
 * them before counting what reached `parent`. The clock has to move between keys, because input
 * that follows too closely is held back.
 */
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "widgets/controls/ComboBox.h"

#include <string>
#include <vector>

using namespace kelvra;

namespace {

class ComboBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A fixed starting time makes key spacing depend only on the steps the tests add.
        platform::setFakeMonotonicMs(1'000'000);
        // The parent sits at the origin, so a combo's position in it is also its main-window
        // position. Its 800 px height is the room the list has to fit into.
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 1000, 800);
        other.create(&parent, 9, "", windowKind::Plain, windowStyle::Focusable, 600, 10, 50, 20);
    }
    void make(ComboBox& combo, uint32_t style, double y, int items)
    {
        combo.createCombo(&parent, 40, 0, style, 100, y, 200, 23);
        for (int i = 0; i < items; ++i)
            combo.addString(("choice " + std::to_string(i)).c_str());
    }
    // Counts the Changed notifications from control 40 since the last call. A report moves one hop
    // per delivery round, hence three rounds; counting earlier would miss those still on the way.
    // Clearing the spy's messages makes each call start from zero, so a call with its result
    // ignored serves as a reset.
    int changes()
    {
        for (int i = 0; i < 3; ++i)
            WindowManager::deliverPosted();
        int n = 0;
        for (const Message& m : parent.messages)
            n += m.category == msg::Notify && m.p1 == 40 && m.p2 == msg::Changed ? 1 : 0;
        parent.messages.clear();
        return n;
    }
    void keyDown(int k)
    {
        // Sends no character, so keys that act through theirs, such as Enter and Escape, need an
        // `onChar` from the test.
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ uint32_t(k), 0 });
        WindowManager::onKeyUp({ uint32_t(k), 0 });
        // The list's reports travel through the posted stack: core, list box, combo.
        for (int i = 0; i < 3; ++i)
            WindowManager::deliverPosted();
    }
    void click(int x, int y)
    {
        // The platform cursor and the mouse message carry the same point, so code that reads
        // either one agrees.
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    SpyWindow parent;
    SpyWindow other;
};

TEST_F(ComboBoxTest, ClosedListIsOutOfTheTable)
{
    ComboBox combo;
    make(combo, 0, 100, 5);
    EXPECT_EQ(combo.isOpen(), 0);
    EXPECT_FALSE(WindowManager::isRegistered(&combo.list()));
    EXPECT_FALSE(WindowManager::isRegistered(&combo.list().core()));
}

// The list's table options reach it through the combo; a short item size cuts what is shown.
TEST_F(ComboBoxTest, ItemLengthAndTableOptionsReachTheList)
{
    ComboBox combo;
    make(combo, 0, 100, 2);
    ASSERT_NE(combo.stringTable(), nullptr);
    // Changing the item length empties the list: the two items from `make` are gone. A length of 6
    // then leaves room for five characters, so "peaches" shows as "peach" while "plums" fits
    // whole.
    combo.setItemLength(6);
    EXPECT_EQ(combo.getCount(), 0);
    combo.setAutoRefresh(0);
    combo.setReuseSlots(0);
    combo.addString("peaches");
    combo.addString("plums");
    combo.setAutoRefresh(1);
    combo.setReuseSlots(1);
    EXPECT_EQ(combo.setCurSel(0), 1);
    EXPECT_EQ(combo.editText(), "peach");
    EXPECT_EQ(combo.moveString(0, 1), 1);
    EXPECT_EQ(combo.list().itemText(0), "plums");
    EXPECT_EQ(combo.isOpen(), 0) << "the options never open the list";
}

TEST_F(ComboBoxTest, OpensAndClosesByKeys)
{
    ComboBox combo;
    make(combo, 0, 100, 5);
    WindowManager::setFocus(&combo);
    keyDown(vkey::Down);
    ASSERT_EQ(combo.isOpen(), 1);
    EXPECT_EQ(WindowManager::focus(), &combo.list());
    // Arrow keys in the open list choose and keep it open.
    combo.setCurSel(0);
    // Discards what opening and `setCurSel` reported, so the count below covers only the two arrow
    // keys, which go from item 0 to 1 to 2.
    changes();
    keyDown(vkey::Down);
    keyDown(vkey::Down);
    EXPECT_EQ(combo.isOpen(), 1);
    EXPECT_EQ(combo.editText(), "choice 2");
    EXPECT_EQ(changes(), 2);
    // Enter (its character) closes.
    WindowManager::onChar({ 13, 0 });
    EXPECT_EQ(combo.isOpen(), 0);
    EXPECT_EQ(WindowManager::focus(), &combo);
    keyDown(vkey::Up);
    EXPECT_EQ(combo.isOpen(), 1);
    // 27 is Escape, which closes the list just as Enter does.
    WindowManager::onChar({ 27, 0 });
    EXPECT_EQ(combo.isOpen(), 0);
    keyDown(vkey::Down);
    // Alt closes on its key down; no release or character is needed.
    WindowManager::onKeyDown({ vkey::Menu, 0 });
    EXPECT_EQ(combo.isOpen(), 0);
}

TEST_F(ComboBoxTest, MouseChoiceClosesSetsTextAndReportsOnce)
{
    ComboBox combo;
    make(combo, 0, 100, 5);
    // Stands in for the button by sending the combo the notification a click on it produces.
    Window::sendTo(&combo, msg::Notify, ComboBox::ButtonId, msg::Clicked);
    ASSERT_EQ(combo.isOpen(), 1);
    const Rect core = combo.list().core().rect();
    const double row = combo.list().itemHeight();
    // Rows count from zero, so three and a half row heights below the top is the middle of "choice
    // 3".
    click(int(core.left) + 10, int(core.top + row * 3 + row / 2));
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(combo.isOpen(), 0);
    EXPECT_EQ(combo.editText(), "choice 3");
    EXPECT_EQ(combo.getCurSel(), 3);
    // The drop button toggles.
    Window::sendTo(&combo, msg::Notify, ComboBox::ButtonId, msg::Clicked);
    Window::sendTo(&combo, msg::Notify, ComboBox::ButtonId, msg::Clicked);
    EXPECT_EQ(combo.isOpen(), 0);
}

TEST_F(ComboBoxTest, ClicksOnTheDropButtonOpenAndClose)
{
    ComboBox combo;
    make(combo, 0, 100, 5);
    const Rect b = combo.dropButton().rect();
    const int x = int((b.left + b.right) / 2);
    const int y = int((b.top + b.bottom) / 2);
    click(x, y);
    EXPECT_EQ(combo.isOpen(), 1);
    // The press on the open combo's button goes through to the button, which closes it.
    click(x, y);
    EXPECT_EQ(combo.isOpen(), 0);
    EXPECT_EQ(WindowManager::focus(), &combo);
}

TEST_F(ComboBoxTest, PressOutsideCloses)
{
    ComboBox combo;
    make(combo, 0, 100, 5);
    combo.openList();
    ASSERT_EQ(combo.isOpen(), 1);
    // This point is inside the parent but clear of both combo and list. Focus must return to the
    // combo although the window pressed is focusable itself.
    click(800, 600);
    EXPECT_EQ(combo.isOpen(), 0);
    EXPECT_EQ(WindowManager::focus(), &combo);
}

TEST_F(ComboBoxTest, ListIsFittedBelowAboveOrToTheWindow)
{
    ComboBox below;
    make(below, 0, 100, 3);
    below.openList();
    const Rect b = below.list().rect();
    EXPECT_EQ(b.top, below.rect().top + below.itemHeight());
    // Three rows and 10 px, though the drop height is eight items.
    EXPECT_EQ(b.height(), 3 * below.list().itemHeight() + 10);
    below.closeList();

    ComboBox above;
    // The combo ends at 793 of 800, which leaves no room for five rows below, so the list goes
    // above.
    make(above, 0, 770, 5);
    above.openList();
    EXPECT_LT(above.list().rect().bottom, above.rect().top + 1);
    above.closeList();

    ComboBox tall;
    make(tall, 0, 400, 200);
    // 200 items at a drop height of 5000 fit on neither side. The list is then cut to the window
    // less 10 px at each end, 10 to 790.
    tall.setDropSize(0, 5000);
    tall.openList();
    EXPECT_EQ(tall.list().rect().top, 10);
    EXPECT_EQ(tall.list().rect().bottom, 790);
}

TEST_F(ComboBoxTest, EditableComboTakesTypingAndKeepsItsOwnNotificationsInside)
{
    ComboBox combo;
    make(combo, comboStyle::Editable, 100, 3);
    WindowManager::setFocus(&combo);
    for (char32_t c : { U'n', U'é', U'£' }) {
        platform::advanceFakeMonotonicMs(30);
        // The key down only has to precede the character; which key it names does not matter here.
        WindowManager::onKeyDown({ 'K', 0 });
        WindowManager::onChar({ uint32_t(c), 0 });
    }
    EXPECT_EQ(combo.editText(), "né£");
    EXPECT_EQ(changes(), 0);
    // -1 is a valid choice that clears the text, while 7 is refused because the items run from 0
    // to 2.
    EXPECT_EQ(combo.setCurSel(-1), 1);
    EXPECT_EQ(combo.editText(), "");
    EXPECT_EQ(combo.setCurSel(7), 0);
    EXPECT_EQ(combo.selectString("choice 1"), 1);
    EXPECT_EQ(combo.editText(), "choice 1");
}

TEST_F(ComboBoxTest, ReleaseOnTheTextOpensWithStyle0x20)
{
    ComboBox combo;
    make(combo, comboStyle::OpenOnText, 100, 3);
    WindowManager::setFocus(&combo);
    const Rect t = combo.textPart().rect();
    settablePlatform().setCursorPos(int(t.left) + 5, int(t.top) + 5);
    // Only the release is sent: with this style it opens the list without a press before it.
    WindowManager::onLButtonUp({ 0, int(t.left) + 5, int(t.top) + 5 });
    EXPECT_EQ(combo.isOpen(), 1);
}

TEST_F(ComboBoxTest, OpenListIsAsWideAsItsLongestItem)
{
    ComboBox combo;
    make(combo, 0, 100, 2);
    combo.addString("is less than or equal to, and somewhat more");
    combo.openList();
    const Rect r = combo.list().rect();
    // 43 glyphs of 7, the rows' margins (4 + 2 before, 3 after), the frame and the scroll bar.
    EXPECT_GE(r.width(), 43 * 7 + 9 + toolkitLook().ScrollBarWidth);
    EXPECT_EQ(r.left, combo.rect().left);
    combo.closeList();
    // Short items keep the combo's own width; a drop width set by the caller stands.
    ComboBox narrow;
    make(narrow, 0, 300, 3);
    narrow.openList();
    EXPECT_NEAR(narrow.list().rect().width(), narrow.rect().width(), 1);
    narrow.closeList();
    narrow.setDropSize(120, 0);
    narrow.openList();
    // The caller's width wins even when it is narrower than the combo's 200.
    EXPECT_EQ(narrow.list().rect().width(), 120);
}

} // namespace
