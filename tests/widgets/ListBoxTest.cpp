/*
 * Drives list boxes from the outside, through keys, mouse, focus changes and direct calls, and
 * checks selection, scrolling, item edits, row painting and the notifications sent. The fixture
 * builds a parent window, and makeList hangs a filled list with id 30 on it. Input then goes
 * mostly through the window manager, while time comes from a fake clock that the helpers step by
 * hand. Notifications are posted, so a test sees them after reports() has delivered them, and that
 * call also empties the parent's record for the next check.
 */
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "widgets/controls/ListBox.h"

#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Keeps a second focusable window beside the parent, so that focus has somewhere to go when it
// leaves the list.
class ListBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 600, 500);
        other.create(&parent, 9, "", windowKind::Plain, windowStyle::Focusable, 400, 10, 50, 20);
    }
    // Rows of 16 px (the fixed font's 14 + 2): a core of 160 px shows 10 rows.
    void makeList(ListBox& list, uint32_t style, int items)
    {
        list.createList(&parent, 30, 0, style, 10, 10, 200, 168);
        for (int i = 0; i < items; ++i)
            list.addString(("item " + std::to_string(i)).c_str());
    }
    void frame()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onFrame();
    }
    int key(int k)
    {
        // 30 ms is longer than the 25 ms key limit, so successive calls each count as a new press.
        platform::advanceFakeMonotonicMs(30);
        const int r = WindowManager::onKeyDown({ uint32_t(k), 0 });
        WindowManager::onKeyUp({ uint32_t(k), 0 });
        return r;
    }
    // Posted reports delivered to the parent: (p2, p3) pairs from the list.
    std::vector<std::pair<int, int>> reports()
    {
        WindowManager::deliverPosted();
        std::vector<std::pair<int, int>> out;
        // 30 is the id makeList gives the list; messages from other senders are left out of the
        // result but are still cleared below.
        for (const Message& m : parent.messages)
            if (m.category == msg::Notify && m.p1 == 30)
                out.push_back({ int(m.p2), int(m.p3) });
        parent.messages.clear();
        return out;
    }
    SpyWindow parent;
    SpyWindow other;
};

TEST_F(ListBoxTest, SelectionPagesLikeTheList)
{
    ListBox list;
    makeList(list, listStyle::StringType, 100);
    EXPECT_EQ(list.visibleRows(), 10);
    EXPECT_EQ(list.getCount(), 100);
    // Selecting a row out of view turns whole pages: with 10 rows a page, row 25 lies on the page
    // that starts at 20.
    EXPECT_EQ(list.setCurSel(25), 1);
    EXPECT_EQ(list.core().top(), 20);
    // An index past the end is refused and the old selection stays, whereas -1 is accepted, clears
    // the selection and leaves the scroll position alone.
    EXPECT_EQ(list.setCurSel(100), 0);
    EXPECT_EQ(list.getCurSel(), 25);
    EXPECT_EQ(list.setCurSel(-1), 1);
    EXPECT_EQ(list.getCurSel(), -1);
    EXPECT_EQ(list.core().top(), 20);
    // The scroll bar follows the first row.
    EXPECT_EQ(list.scrollBar().pos(), 20);

    ListBox whole;
    makeList(whole, listStyle::StringType | listStyle::WholeRows, 100);
    whole.setCurSel(25);
    // With WholeRows the page is one row shorter than the visible count: pages of 9 put row 25 on
    // the one that starts at 18.
    EXPECT_EQ(whole.core().top(), 18);
}

TEST_F(ListBoxTest, APageOfNoRowsStillSelects)
{
    ListBox list;
    // A height of 26 leaves a core of 18 px, which is one row of 16. The WholeRows page, one row
    // less, then has no rows, and paging must not divide by it.
    list.createList(&parent, 30, 0, listStyle::StringType | listStyle::WholeRows, 10, 10, 200, 26);
    for (int i = 0; i < 5; ++i)
        list.addString("x");
    EXPECT_EQ(list.visibleRows(), 1);
    EXPECT_EQ(list.setCurSel(3), 1);
    EXPECT_EQ(list.getCurSel(), 3);
    EXPECT_LE(list.core().top(), 3);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndReport)
{
    ListBox list;
    makeList(list, listStyle::StringType, 30);
    WindowManager::setFocus(&list);
    list.setCurSel(0);
    frame();
    // Throws away what focus and the first selection posted, so the count below covers the five
    // keys alone.
    reports();
    key(vkey::Down);
    key(vkey::Down);
    EXPECT_EQ(list.getCurSel(), 2);
    key(vkey::Next);
    // Page down moves by one row less than the page: 2 + 9 = 11.
    EXPECT_EQ(list.getCurSel(), 11);
    key(vkey::End);
    EXPECT_EQ(list.getCurSel(), 29);
    EXPECT_GT(list.core().top(), 0);
    key(vkey::Home);
    EXPECT_EQ(list.getCurSel(), 0);
    EXPECT_EQ(list.core().top(), 0);
    const auto r = reports();
    ASSERT_EQ(r.size(), 5u);
    // Each key gives one report; its second value is 1000 for the keyboard, where the mouse test
    // expects 1001.
    for (const auto& p : r)
        EXPECT_EQ(p, std::make_pair(1001, 1000));
    // Keys sooner than 25 ms apart move once.
    platform::advanceFakeMonotonicMs(30);
    // The first press comes 30 ms after Home and moves 0 to 1; the second follows 10 ms later and
    // is ignored.
    WindowManager::onKeyDown({ vkey::Down, 0 });
    platform::advanceFakeMonotonicMs(10);
    WindowManager::onKeyDown({ vkey::Down, 0 });
    EXPECT_EQ(list.getCurSel(), 1);
}

TEST_F(ListBoxTest, EmptyListIgnoresKeys)
{
    ListBox list;
    makeList(list, listStyle::StringType, 0);
    EXPECT_EQ(list.core().onKeyDown(vkey::Down, 0), 0);
    paint.clear();
    list.core().draw();
    EXPECT_TRUE(paint.callsNamed("text").empty());
}

TEST_F(ListBoxTest, MouseSelectsAndReports)
{
    ListBox list;
    makeList(list, listStyle::StringType, 30);
    const Rect core = list.core().rect();
    const int x = int(core.left) + 20;
    const int y = int(core.top) + 16 * 3 + 8; // row 3
    settablePlatform().setCursorPos(x, y);
    WindowManager::onLButtonDown({ 0, x, y });
    WindowManager::onLButtonUp({ 0, x, y });
    EXPECT_EQ(list.getCurSel(), 3);
    EXPECT_EQ(reports(), (std::vector<std::pair<int, int>> { { 1001, 1001 } }));
    // The cursor was left on row 3, so selecting row 4 shows that the row comes from the message's
    // own coordinates.
    WindowManager::onRButtonDown({ 0, x, y + 16 });
    WindowManager::onRButtonUp({ 0, x, y + 16 });
    EXPECT_EQ(list.getCurSel(), 4);
    // Posted 1001 then 1002; the posted stack hands out the last first.
    EXPECT_EQ(reports(), (std::vector<std::pair<int, int>> { { 1002, 1001 }, { 1001, 1001 } }));
    WindowManager::onLButtonDblClk({ 0, x, y });
    // Since the last posted comes out first, back() is the report that was posted first.
    EXPECT_EQ(reports().back(), std::make_pair(1000, 1001));
}

TEST_F(ListBoxTest, DragBelowScrollsAndExtends)
{
    ListBox list;
    makeList(list, listStyle::StringType, 30);
    const Rect core = list.core().rect();
    const int x = int(core.left) + 20;
    WindowManager::onLButtonDown({ 0, x, int(core.top) + 8 });
    frame(); // draw pass sets the rows drawn
    WindowManager::drawAll();
    // No mouse move is sent: with the button still down, the next frame reads the cursor position
    // itself and scrolls one row.
    settablePlatform().setCursorPos(x, int(core.bottom) + 30);
    frame();
    EXPECT_EQ(list.core().top(), 1);
    WindowManager::drawAll();
    frame();
    EXPECT_EQ(list.core().top(), 2);
    EXPECT_GE(list.getCurSel(), 10);
    WindowManager::onLButtonUp({ 0, x, int(core.bottom) + 30 });
}

TEST_F(ListBoxTest, ItemOperations)
{
    ListBox list;
    makeList(list, listStyle::StringType, 0);
    list.addString("ABC");
    list.addString("déjà vu");
    list.addString("zeta");
    EXPECT_EQ(list.hasString("abc"), 1);
    EXPECT_EQ(list.hasString("abd"), 0);
    EXPECT_EQ(list.swapStrings(0, 2), 1);
    EXPECT_EQ(list.itemText(0), "zeta");
    EXPECT_EQ(list.itemText(2), "ABC");
    // The selection ends on the second index given to the swap.
    EXPECT_EQ(list.getCurSel(), 2);
    list.selectString("déjà vu");
    EXPECT_EQ(list.getCurSel(), 1);
    list.selectString("missing");
    // A text that isn't found selects row 0 rather than keeping the old selection.
    EXPECT_EQ(list.getCurSel(), 0);
    char buffer[3];
    // In UTF-8 "é" takes two bytes, so the copy stops before it instead of splitting it.
    list.getText(1, buffer, 3);
    EXPECT_EQ(std::string(buffer), "d"); // "dé" would not fit with its terminator
    list.setSortOrder(0);
    // Order 0 is a sort order too, so swapping by hand is refused once it is set.
    EXPECT_EQ(list.swapStrings(0, 1), 0);
    EXPECT_EQ(list.deleteString(5), 0);
    EXPECT_EQ(list.deleteString(2), 1);
    EXPECT_EQ(list.getCount(), 2);
}

TEST_F(ListBoxTest, MoveStringShiftsTheItemsBetween)
{
    // The item is taken out and put back so that it ends at index "to": moving 0 to 3 shifts b, c
    // and d up one place and leaves a at 3.
    struct Case {
        int from;
        int to;
        int result;
        std::vector<std::string> items;
        int selection;
    };
    const Case cases[] = {
        { 0, 3, 1, { "b", "c", "d", "a", "e" }, 3 },
        { 4, 1, 1, { "a", "e", "b", "c", "d" }, 1 },
        { 2, 2, 1, { "a", "b", "c", "d", "e" }, 2 },
        { 3, 4, 1, { "a", "b", "c", "e", "d" }, 4 },
        { -1, 2, 0, { "a", "b", "c", "d", "e" }, 0 },
        { 1, 5, 0, { "a", "b", "c", "d", "e" }, 0 },
    };
    for (const Case& c : cases) {
        ListBox list;
        makeList(list, listStyle::StringType, 0);
        for (const char* t : { "a", "b", "c", "d", "e" })
            list.addString(t);
        // No successful case ends on row 0, so a selection still at 0 afterwards means the refused
        // move left it untouched.
        list.setCurSel(0);
        EXPECT_EQ(list.moveString(c.from, c.to), c.result) << c.from << "->" << c.to;
        std::vector<std::string> items;
        for (int i = 0; i < list.getCount(); ++i)
            items.push_back(list.itemText(i));
        EXPECT_EQ(items, c.items) << c.from << "->" << c.to;
        EXPECT_EQ(list.getCurSel(), c.selection) << c.from << "->" << c.to;
    }
    // A sorted list keeps its order.
    ListBox sorted;
    makeList(sorted, listStyle::StringType, 3);
    sorted.setSortOrder(1);
    EXPECT_EQ(sorted.moveString(0, 2), 0);
    // Order 1 sorts descending, which puts the last added item first.
    EXPECT_EQ(sorted.itemText(0), "item 2");
    // findString is the case-blind hasString; a table-type list has no items to move.
    EXPECT_EQ(sorted.findString("ITEM 1"), 1);
    EXPECT_EQ(sorted.findString("item 9"), 0);
    ListBox table;
    makeList(table, listStyle::TableType, 0);
    EXPECT_EQ(table.moveString(0, 0), 0);
    EXPECT_EQ(table.stringTable(), nullptr);
}

TEST_F(ListBoxTest, ItemLengthAndTheStringTableOptions)
{
    ListBox list;
    makeList(list, listStyle::StringType, 2);
    EXPECT_EQ(list.itemLength(), 1024);
    list.setItemLength(8);
    EXPECT_EQ(list.itemLength(), 8);
    EXPECT_EQ(list.getCount(), 0) << "a new item size starts an empty table";
    list.addString("a long item text");
    // The item length counts the terminator, so 8 leaves room for 7 characters.
    EXPECT_EQ(list.itemText(0), "a long ");
    ASSERT_NE(list.stringTable(), nullptr);
    // Batch filling by hand: with auto-refresh off the items still count, and on again they show.
    list.setAutoRefresh(0);
    list.setReuseSlots(0);
    list.addString("b");
    list.setAutoRefresh(1);
    list.setReuseSlots(1);
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.itemText(1), "b");
}

// A row painter of a subclass asks for the rectangle of the row it is drawing.
TEST_F(ListBoxTest, TheRowBeingDrawnHasItsRectangle)
{
    struct Painted : ListBox {
        void drawStringItem(int32_t index, const char* text, const Rect& r) override
        {
            Rect drawn;
            // The call succeeds only during drawing, so a missing rectangle would show up as a
            // missing entry in rows.
            if (core().getItemDrawRect(drawn))
                rows.push_back({ index, drawn.top == r.top && drawn.bottom == r.bottom });
            ListBox::drawStringItem(index, text, r);
        }
        std::vector<std::pair<int, bool>> rows;
    };
    Painted list;
    makeList(list, listStyle::StringType, 3);
    Rect r;
    EXPECT_EQ(list.core().getItemDrawRect(r), 0);
    list.core().draw();
    EXPECT_EQ(list.rows, (std::vector<std::pair<int, bool>> { { 0, true }, { 1, true }, { 2, true } }));
    EXPECT_EQ(list.core().getItemDrawRect(r), 0) << "only while drawing";
}

TEST_F(ListBoxTest, FocusLeavingForAnotherWindowIsReported)
{
    ListBox list;
    makeList(list, listStyle::StringType, 30);
    WindowManager::setFocus(&list);
    reports();
    // The list's own scroll bar parts count as inside the list, so focus going to them posts
    // nothing.
    list.onKillFocus(&list.scrollBar().track());
    list.onKillFocus(&list.scrollBar().upButton());
    EXPECT_TRUE(reports().empty());
    WindowManager::setFocus(&other);
    EXPECT_EQ(reports(), (std::vector<std::pair<int, int>> { { 1003, 0 } }));
}

TEST_F(ListBoxTest, ScrollBarMovesTheRows)
{
    ListBox list;
    makeList(list, listStyle::StringType, 50);
    // Plays the bar's part by sending its notification directly; the bar itself never moved, which
    // is why its position is still 0 below.
    Window::sendMessage(&list, msg::Notify, ListBox::BarId, 12, 0);
    EXPECT_EQ(list.core().top(), 12);
    frame();
    // The change came from the bar: not sent back to it.
    EXPECT_EQ(list.scrollBar().pos(), 0);
    // This scroll starts in the core, so here the bar does have to follow.
    list.core().scrollDown(3);
    frame();
    EXPECT_EQ(list.scrollBar().pos(), list.core().top());
}

} // namespace
