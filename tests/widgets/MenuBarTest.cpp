// The menu bar: its items and their layout, the drop-downs opened by a click and by Alt with a
// speed character, the moves between drop-downs by mouse and by Left and Right, and the commands
// passed on to the application once the menus have closed.

#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/controls/MenuBar.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

#include <functional>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

class MenuBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setApplicationQuitting(false);
        setModalPump(&pump);
        platform::setFakeMonotonicMs(1'000'000);
        file.addItem("&New", 11, 0);
        file.addItem("&Open", 12, 0);
        file.addSeparator();
        file.addItem("E&xit", 13, 0);
        file.disableItem(12);
        edit.addItem("&Copy", 21, 0);
        edit.addSubmenu(&more, 22, "&More", 0);
        more.addItem("&Deep", 31, 0);
        view.addItem("&Zoom", 41, 0);
    }
    void TearDown() override
    {
        bar.reset();
        setModalPump(nullptr);
        setApplicationQuitting(false);
        platform::useRealClocks();
        ToolkitTest::TearDown();
    }
    void makeBar()
    {
        bar = std::make_unique<MenuBar>();
        ASSERT_EQ(bar->create(100, menuBarPosition::Top), 1);
        ASSERT_EQ(bar->addItem(&file, 1000, "&File"), 1);
        ASSERT_EQ(bar->addItem(&edit, 1001, "&Edit"), 1);
        ASSERT_EQ(bar->addItem(&view, 1002, "&View"), 1);
    }
    // Keys as a person types them: far enough apart for the bar's and the menus' key pace.
    static void keyDown(int code)
    {
        platform::advanceFakeMonotonicMs(40);
        WindowManager::onKeyDown({ uint32_t(code), 0 });
    }
    static void keyUp(int code) { WindowManager::onKeyUp({ uint32_t(code), 0 }); }
    void step(std::function<void()> action) { pump.addAction(std::move(action)); }
    static PopupMenu* top() { return dynamic_cast<PopupMenu*>(WindowManager::topPopup()); }
    static MenuWindow* openMenu() { return top() ? top()->menu() : nullptr; }
    // The centre of a bar item in main-window coordinates.
    void barPoint(int index, int& x, int& y)
    {
        Rect r;
        ASSERT_TRUE(bar->itemRect(index, r));
        x = int(bar->rect().left + (r.left + r.right) / 2);
        y = int(bar->rect().top + (r.top + r.bottom) / 2);
    }
    static void popupPoint(int index, int& x, int& y)
    {
        Rect r;
        ASSERT_TRUE(top()->itemRect(index, r));
        x = int(top()->rect().left + 20);
        y = int(top()->rect().top + (r.top + r.bottom) / 2);
    }
    void click(int x, int y)
    {
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    // What reached the application as commands of the bar once everything posted was delivered.
    std::vector<intptr_t> commands()
    {
        WindowManager::deliverPosted();
        std::vector<intptr_t> ids;
        for (const Message& m : appMessages)
            if (m.category == msg::Notify && m.p1 == 100)
                ids.push_back(m.p2);
        appMessages.clear();
        return ids;
    }

    ScriptedPump pump;
    MenuWindow file;
    MenuWindow edit;
    MenuWindow more;
    MenuWindow view;
    std::unique_ptr<MenuBar> bar;
};

TEST_F(MenuBarTest, ItemsAreLaidOutLeftToRightAlongTheTopOrTheBottom)
{
    makeBar();
    EXPECT_EQ(MenuBar::instance(), bar.get());
    EXPECT_EQ(bar->kind(), windowKind::MenuBar);
    // Client 1000 x 800; the bar is the configured 24 high (more than 'a' + 3 = 17).
    EXPECT_EQ(bar->rect(), (Rect { -1, 1001, -2, 22 }));
    // Glyphs are 7 wide: gap = 7 x 1.5, the first item starts at 10.
    Rect r;
    ASSERT_TRUE(bar->itemRect(0, r));
    EXPECT_EQ(r, (Rect { 10, 10 + 28 + 10.5, 2, 24 }));
    ASSERT_TRUE(bar->itemRectById(1001, r));
    EXPECT_EQ(r.left, 48.5);
    EXPECT_EQ(r.right, 48.5 + 28 + 10.5);
    EXPECT_EQ(bar->itemAt(5, 10), -1);
    EXPECT_EQ(bar->itemAt(50, 10), 1);
    EXPECT_EQ(bar->itemAt(50, 1), -1);
    EXPECT_EQ(bar->itemRectById(1005, r), 0);

    // A big menu font makes the bar taller.
    fixedToolkitFonts().setMetrics(7, 30);
    EXPECT_EQ(bar->barHeight(), 33);
    fixedToolkitFonts().setMetrics(7, 14);

    EXPECT_EQ(bar->setPosition(menuBarPosition::Top), 0);
    EXPECT_EQ(bar->setPosition(3), 0);
    EXPECT_EQ(bar->setPosition(menuBarPosition::Bottom), 1);
    EXPECT_EQ(bar->rect(), (Rect { -2, 1000, 776, 800 }));
    // A resized main window puts it on the same edge again.
    settablePlatform().setClientSize(900, 700);
    WindowManager::onResize();
    EXPECT_EQ(bar->rect(), (Rect { -2, 900, 676, 700 }));
    EXPECT_EQ(bar->position(), menuBarPosition::Bottom);

    bar.reset();
    EXPECT_EQ(MenuBar::instance(), nullptr);
}

TEST_F(MenuBarTest, CaptionsItemChangesAndTheItemLimit)
{
    makeBar();
    struct Case {
        const char* caption;
        const char* text;
        int position;
        char speed;
    };
    // Only the first mark counts; a doubled mark is no escape: its second mark is the speed
    // character, which no key gives.
    for (const Case c : { Case { "Fi&le", "File", 2, 'L' }, Case { "&&x", "x", 0, '&' }, Case { "Plain", "Plain", -1, 0 },
             Case { "&a&b", "ab", 0, 'A' } }) {
        SCOPED_TRACE(c.caption);
        ASSERT_EQ(bar->setItem(1002, c.caption, &view), 1);
        const MenuBarItem* it = bar->item(2);
        EXPECT_EQ(it->text, c.text);
        EXPECT_EQ(it->speedPos, c.position);
        EXPECT_EQ(it->speedChar, c.speed);
    }
    EXPECT_EQ(bar->findMenu(1001), &edit);
    EXPECT_EQ(bar->findMenu(1009), nullptr);
    EXPECT_EQ(bar->setItem(1009, "x", nullptr), 0);
    EXPECT_EQ(bar->removeItem(1009), 0);
    EXPECT_EQ(bar->removeItem(1000), 1);
    EXPECT_EQ(bar->count(), 2);
    // The rest move left.
    Rect r;
    bar->itemRect(0, r);
    EXPECT_EQ(r.left, 10);

    while (bar->count() < MenuBar::MaxItems)
        ASSERT_EQ(bar->addItem(&view, 2000 + bar->count(), "x"), 1);
    EXPECT_EQ(bar->addItem(&view, 3000, "one too many"), 0);
    EXPECT_EQ(bar->count(), 99);
}

TEST_F(MenuBarTest, AClickOpensTheDropDownUnderTheItemAndItsCommandReachesTheApplication)
{
    makeBar();
    int x = 0;
    int y = 0;
    barPoint(0, x, y);
    int updates = 0;
    bool disabledKeptOpen = false;
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 1);
        EXPECT_EQ(bar->dropDownOpen(), 1);
        EXPECT_EQ(bar->hotItem(), 0);
        ASSERT_EQ(openMenu(), &file);
        // Under the item: the bar's left + 10, the item's bottom.
        EXPECT_EQ(top()->rect().left, 9);
        EXPECT_EQ(top()->rect().top, 22);
        for (const Message& m : appMessages)
            updates += m.category == msg::Broadcast && m.p1 == 1;
        // The disabled "Open" chooses nothing and the drop-down stays.
        int px = 0;
        int py = 0;
        popupPoint(1, px, py);
        click(px, py);
    });
    step([&] {
        disabledKeptOpen = popupMenuDepth() == 1;
        int px = 0;
        int py = 0;
        popupPoint(3, px, py);
        click(px, py);
    });
    click(x, y);
    EXPECT_EQ(updates, 1) << "the application hears that a popup opens";
    EXPECT_TRUE(disabledKeptOpen);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(commands(), std::vector<intptr_t> { 13 });
    EXPECT_EQ(bar->dropDownOpen(), 0);
    EXPECT_EQ(bar->hotItem(), -1);
}

TEST_F(MenuBarTest, AClickOnTheOpenItemOrBesideTheBarClosesTheDropDown)
{
    makeBar();
    std::vector<SlotCall> log;
    SpyWindow below(&log, "below");
    ASSERT_EQ(below.create(nullptr, 8, "", windowKind::Plain, 0, 600, 600, 100, 100), 1);
    int x = 0;
    int y = 0;
    barPoint(1, x, y);
    step([&] { click(x, y); });
    click(x, y);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(bar->dropDownOpen(), 0);

    step([&] {
        settablePlatform().setCursorPos(650, 650);
        WindowManager::onLButtonDown({ 0, 650, 650 });
    });
    click(x, y);
    EXPECT_EQ(bar->dropDownOpen(), 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].slot, "below.LDown") << "the press still reaches the window there";
    WindowManager::deliverPosted();
    EXPECT_EQ(popupMenuDepth(), 0) << "nothing opens again when the loop's end arrives";
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuBarTest, TheMouseMovesAnOpenDropDownToTheItemItRestsOn)
{
    makeBar();
    int x = 0;
    int y = 0;
    MenuWindow* second = nullptr;
    step([&] {
        int vx = 0;
        int vy = 0;
        barPoint(2, vx, vy);
        settablePlatform().setCursorPos(vx, vy);
        WindowManager::onFrame();
        EXPECT_EQ(bar->hotItem(), 2);
    });
    // The first loop has ended; the end reaches the bar with the posted messages and opens the
    // drop-down of "View" in a loop of its own.
    step([&] {
        second = openMenu();
        keyDown(vkey::Escape);
    });
    barPoint(0, x, y);
    click(x, y);
    EXPECT_EQ(openMenu(), nullptr);
    WindowManager::deliverPosted();
    EXPECT_EQ(second, &view);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuBarTest, AltAndASpeedCharacterOpenAMenuAndLeftAndRightGoRoundTheBar)
{
    makeBar();
    std::vector<MenuWindow*> seen;
    auto reopen = [&] {
        // The loop that just ended posted its end: the bar opens the next drop-down.
        WindowManager::deliverPosted();
    };
    // Alt pressed and let go alone leaves keyboard mode off.
    keyDown(vkey::Menu);
    EXPECT_EQ(menuKeyboardMode(), 1);
    keyUp(vkey::Menu);
    EXPECT_EQ(menuKeyboardMode(), 0);
    // Without keyboard mode a letter opens nothing.
    keyDown('E');
    EXPECT_EQ(bar->dropDownOpen(), 0);

    step([&] {
        seen.push_back(openMenu());
        EXPECT_EQ(menuKeyboardMode(), 1);
        keyDown(vkey::Left); // from the first item to the last
    });
    step([&] {
        seen.push_back(openMenu());
        keyDown(vkey::Right); // from the last to the first
    });
    step([&] {
        seen.push_back(openMenu());
        keyDown(vkey::Right);
    });
    step([&] {
        seen.push_back(openMenu());
        keyDown(vkey::Escape);
    });
    keyDown(vkey::Menu);
    keyDown('F');
    // Each loop's end opens the next drop-down as the posted messages are delivered.
    reopen();
    EXPECT_EQ(seen, (std::vector<MenuWindow*> { &file, &view, &file, &edit }));
    EXPECT_EQ(bar->dropDownOpen(), 0);
    EXPECT_EQ(bar->hotItem(), -1);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuBarTest, EscInASubmenuIsTheSubmenusAndEscOnTheFirstLevelClosesTheBarsDropDown)
{
    makeBar();
    int depthAfterFirstEsc = -1;
    keyDown(vkey::Menu);
    step([] { keyDown(vkey::Down); });
    step([] { keyDown(vkey::Down); });
    step([] {
        // The popups tell the bar what is highlighted as they go through a frame.
        WindowManager::onFrame();
        keyDown(vkey::Right); // "More" opens
    });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 2);
        // Right on an item that is no submenu moves the bar; here Esc closes the submenu only.
        keyDown(vkey::Escape);
        depthAfterFirstEsc = popupMenuDepth();
    });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 1);
        EXPECT_EQ(bar->dropDownOpen(), 1);
        keyDown(vkey::Escape);
    });
    keyDown('E');
    WindowManager::deliverPosted();
    EXPECT_EQ(depthAfterFirstEsc, 2) << "the submenu's loop ends after the key";
    EXPECT_EQ(bar->dropDownOpen(), 0);
    EXPECT_EQ(popupMenuDepth(), 0);
    // Numpad and F-key codes never open a menu; digits and letters do, when one matches.
    keyDown(vkey::Menu);
    for (int code : { 0x65 /* numpad 5 = 'e' */, 0x70 /* F1 */, int('Q') })
        keyDown(code);
    EXPECT_EQ(bar->dropDownOpen(), 0);
    EXPECT_TRUE(commands().empty());
}

} // namespace
