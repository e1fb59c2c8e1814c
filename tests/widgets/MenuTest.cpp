// Menus: the item container, the nested popup loops driven by keys and by the mouse through the
// window manager's entry points, the command posted once every loop has ended, and the end of
// the application ending every loop however deep.

#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"
#include "widgets/controls/SampleClickWindow.h"
#include "widgets/controls/SampleMenu.h"

#include <functional>
#include <memory>

using namespace kelvra;

namespace {

constexpr int KeyLeft = 0x25;
constexpr int KeyUp = 0x26;
constexpr int KeyRight = 0x27;
constexpr int KeyDown = 0x28;

TEST(MenuItems, SpeedCharactersAreParsedFromTheFirstMarker)
{
    struct Case {
        const char* in;
        const char* shown;
        char speed;
        int position;
    };
    const Case cases[] = {
        { "Sub &1", "Sub 1", '1', 4 },
        { "C&opy...*(Ctrl+C)", "Copy...*(Ctrl+C)", 'O', 1 },
        { "&&", "", '&', 0 },
        { "Plain", "Plain", 0, -1 },
        { "Trailing&", "Trailing", 0, -1 },
        { "&a&b", "ab", 'A', 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string out;
        char speed = 'x';
        EXPECT_EQ(MenuWindow::parseSpeedChar(c.in, out, speed), c.position);
        EXPECT_EQ(out, c.shown);
        EXPECT_EQ(speed, c.speed);
    }
}

TEST(MenuItems, OperationsByIdAndPosition)
{
    MenuWindow menu;
    menu.addItem("&Open", 10, 1);
    menu.addSeparator();
    menu.addItem("&Other", 11, 2);
    const std::string longText(300, 'x');
    menu.addItem(longText.c_str(), 12, 1);
    EXPECT_EQ(menu.itemCount(), 4);
    // A speed character shared by two items finds the first; case does not matter.
    EXPECT_EQ(menu.findSpeedChar('o'), 0);
    EXPECT_EQ(menu.findSpeedChar('Z'), -1);
    EXPECT_EQ(menu.item(3)->text.size(), MenuWindow::TextMax);

    EXPECT_EQ(menu.disableItem(11), 1);
    EXPECT_EQ(menu.isItemEnabled(2), 0);
    EXPECT_EQ(menu.setItemCheck(10, 1), 1);
    EXPECT_EQ(menu.isItemChecked(0), 1);
    // An id the menu does not hold changes nothing.
    EXPECT_EQ(menu.disableItem(99), 0);
    EXPECT_EQ(menu.setItemText("x", 99, 1), 0);
    EXPECT_EQ(menu.removeItem(99), 0);
    EXPECT_EQ(menu.itemCount(), 4);
    EXPECT_EQ(menu.isItemEnabled(7), 0);
    MenuItem out;
    EXPECT_EQ(menu.getItem(9, out), 0);

    MenuWindow copy;
    copy.copyItemsFrom(menu);
    EXPECT_EQ(menu.removeItem(10), 1);
    EXPECT_EQ(copy.itemCount(), 4);
    EXPECT_EQ(copy.item(0)->text, "Open");
}

class MenuTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setApplicationQuitting(false);
        setModalPump(&pump);
        platform::setFakeMonotonicMs(1'000'000);
        ASSERT_EQ(owner.create(nullptr, 7, "", windowKind::Plain, 0, 10, 10, 100, 100), 1);
    }
    void TearDown() override
    {
        setModalPump(nullptr);
        setApplicationQuitting(false);
        platform::useRealClocks();
        ToolkitTest::TearDown();
    }
    // A key as a person types it: far enough from the last for the menu's key pace.
    static void key(int code)
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ uint32_t(code), 0 });
    }
    void step(std::function<void()> action) { pump.addAction(std::move(action)); }
    static PopupMenu* top() { return dynamic_cast<PopupMenu*>(WindowManager::topPopup()); }
    // The centre of an item of the topmost popup, in main-window coordinates.
    static void itemPoint(PopupMenu* popup, int index, int& x, int& y)
    {
        Rect r;
        ASSERT_TRUE(popup->itemRect(index, r));
        x = int(popup->rect().left + 20);
        y = int(popup->rect().top + (r.top + r.bottom) / 2);
    }
    // The commands the owner received once the posted messages were delivered.
    std::vector<intptr_t> commands()
    {
        WindowManager::deliverPosted();
        std::vector<intptr_t> ids;
        for (const Message& m : owner.messages)
            if (m.category == msg::Notify)
                ids.push_back(m.p1);
        owner.messages.clear();
        return ids;
    }
    int count5004(int p1) const
    {
        int n = 0;
        for (const Message& m : appMessages)
            n += m.category == msg::Broadcast && m.p1 == p1;
        return n;
    }

    ScriptedPump pump;
    SpyWindow owner;
    // The toolkit's sample: main -> "Submenu &2" -> "Pod-Sub" -> items 103..109.
    SampleMenus tree;
};

TEST_F(MenuTest, KeysThroughThreeLevelsPostOneCommandAfterEveryLoopEnded)
{
    int depthAtChoice = -1;
    int postedAtChoice = -1;
    step([] { key(KeyDown); }); // "New"
    step([] { key('2'); });     // opens "Submenu 2" (keyboard)
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 2);
        EXPECT_EQ(menuKeyboardMode(), 1);
        key(KeyUp); // from no item: the last one, "Pod-Sub"
    });
    step([&] {
        EXPECT_EQ(top()->current(), 4);
        key(KeyRight);
    });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 3);
        key('4');
        depthAtChoice = popupMenuDepth();
        // A timer tick inside the loops still delivers no command.
        postedAtChoice = int(commands().size());
    });
    EXPECT_EQ(tree.main.trackPopup(&owner, 50, 50), 1);

    EXPECT_EQ(depthAtChoice, 3);
    EXPECT_EQ(postedAtChoice, 0);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(WindowManager::topPopup(), nullptr);
    // Every loop announced itself; none reported closing without a command.
    EXPECT_EQ(count5004(1), 3);
    EXPECT_EQ(count5004(2), 0);
    EXPECT_EQ(commands(), std::vector<intptr_t> { 106 });
    EXPECT_EQ(menuState::commandChosen(), 0);
    // The focus came back to where it was.
    EXPECT_EQ(WindowManager::focus(), nullptr);
}

TEST_F(MenuTest, EscClosesOneLevelAtATimeAndLeftToo)
{
    step([] { key('2'); });
    step([] { key(KeyUp); });
    step([] { key(KeyRight); });
    step([] { EXPECT_EQ(popupMenuDepth(), 3); key(vkey::Escape); });
    step([] { EXPECT_EQ(popupMenuDepth(), 2); key(KeyLeft); });
    step([] {
        EXPECT_EQ(popupMenuDepth(), 1);
        EXPECT_EQ(menuKeyboardMode(), 1);
        key(vkey::Escape);
    });
    tree.main.trackPopup(&owner, 50, 50);
    EXPECT_EQ(count5004(1), 3);
    EXPECT_EQ(count5004(2), 3);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTest, QuitInsideTheThirdMenuEndsEveryLoop)
{
    step([] { key('2'); });
    step([] { key(KeyUp); });
    step([] { key(KeyRight); });
    pump.add([] {
        EXPECT_EQ(popupMenuDepth(), 3);
        return 0; // the application ends
    });
    tree.main.trackPopup(&owner, 50, 50);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(WindowManager::topPopup(), nullptr);
    EXPECT_TRUE(commands().empty());
    // Only the ending step ran once: no loop went on pumping after it.
    EXPECT_EQ(pump.stepsLeft(), 0u);
}

TEST_F(MenuTest, SpeedKeysComeFromLettersAndDigitsOnly)
{
    // F1 (0x70) and numpad 1 (0x61) are not 'p' and 'a'; Enter on nothing does nothing; Alt closes.
    step([] { key(0x70); });
    step([] { key(0x61); });
    step([] { key(vkey::Return); });
    step([] { EXPECT_EQ(popupMenuDepth(), 1); key(vkey::Menu); });
    tree.main.trackPopup(&owner, 50, 50);
    EXPECT_TRUE(commands().empty());
    // A disabled item's speed character chooses nothing either.
    step([] { key('O'); });
    step([] { EXPECT_EQ(popupMenuDepth(), 1); key('P'); });
    tree.main.trackPopup(&owner, 50, 50);
    EXPECT_EQ(commands(), std::vector<intptr_t> { 119 });
}

TEST_F(MenuTest, DownAndUpSkipSeparatorsAndWrap)
{
    MenuWindow m;
    m.addItem("A", 1, 1);
    m.addSeparator();
    m.addItem("B", 2, 1);
    m.addSeparator();
    std::vector<int> seen;
    for (int k : { KeyDown, KeyDown, KeyDown, KeyDown, KeyUp, KeyUp })
        step([&, k] {
            key(k);
            seen.push_back(top()->current());
        });
    step([] { key(vkey::Escape); });
    m.trackPopup(&owner, 50, 50);
    // Down: A, B, the trailing separator (the last item is taken even so), A again; Up: the
    // last item is a separator, so up past it to B, then up past the separator to A.
    EXPECT_EQ(seen, (std::vector<int> { 0, 2, 3, 0, 2, 0 }));
}

TEST_F(MenuTest, MouseOpensSubmenusByHoverAndChoosesByClick)
{
    auto frameAndTicks = [](int ticks) {
        WindowManager::onFrame();
        for (int i = 0; i < ticks; ++i) {
            WindowManager::onFrame();
            WindowManager::onTimer();
        }
    };
    int x = 0;
    int y = 0;
    // Rest on "Submenu 2": it opens on the fourth tick, inside that tick.
    step([&] {
        itemPoint(top(), 9, x, y);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
        frameAndTicks(3);
        EXPECT_EQ(popupMenuDepth(), 1);
        WindowManager::onFrame();
        WindowManager::onTimer();
    });
    // Now inside the second menu's loop: rest on "Pod-Sub" to open the third.
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 2);
        itemPoint(top(), 4, x, y);
        settablePlatform().setCursorPos(x, y);
        frameAndTicks(4);
    });
    // Inside the third: a click on a separator and a right click keep it open; a click on
    // "Pod-Sub Menu 5" chooses it.
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 3);
        itemPoint(top(), 3, x, y);
        EXPECT_EQ(WindowManager::onLButtonDown({ 0, x, y }), 1);
        WindowManager::onLButtonUp({ 0, x, y });
        WindowManager::onRButtonDown({ 0, x, y });
        WindowManager::onRButtonUp({ 0, x, y });
    });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 3);
        itemPoint(top(), 5, x, y);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onFrame();
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    });
    tree.main.trackPopup(&owner, 300, 200);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(commands(), std::vector<intptr_t> { 107 });
}

TEST_F(MenuTest, HoverOnAnotherItemClosesTheOpenSubmenu)
{
    int x = 0;
    int y = 0;
    step([&] {
        itemPoint(top(), 8, x, y); // "Submenu 1"
        settablePlatform().setCursorPos(x, y);
        for (int i = 0; i < 4; ++i) {
            WindowManager::onFrame();
            WindowManager::onTimer();
        }
    });
    // In the first submenu's loop: the cursor goes back to the parent's "New".
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 2);
        PopupMenu* parent = dynamic_cast<PopupMenu*>(WindowManager::findBySerial(WindowManager::topPopup()->serial() - 1));
        ASSERT_NE(parent, nullptr);
        itemPoint(parent, 0, x, y);
        settablePlatform().setCursorPos(x, y);
        for (int i = 0; i < 5; ++i) {
            WindowManager::onFrame();
            WindowManager::onTimer();
        }
    });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 1);
        EXPECT_EQ(count5004(2), 1);
        key(vkey::Escape);
    });
    tree.main.trackPopup(&owner, 300, 200);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTest, PressOutsideClosesEveryMenuAndReachesTheWindowThere)
{
    std::vector<SlotCall> log;
    SpyWindow below(&log, "below");
    ASSERT_EQ(below.create(nullptr, 8, "", windowKind::Plain, 0, 600, 600, 100, 100), 1);
    step([] { key('2'); });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 2);
        WindowManager::onLButtonDown({ 0, 650, 650 });
    });
    tree.main.trackPopup(&owner, 50, 50);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(count5004(2), 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].slot, "below.LDown");
}

TEST_F(MenuTest, PopupIsKeptInsideTheClientArea)
{
    struct Case {
        int x, y;
        bool big;
    };
    for (const Case c : { Case { 990, 790, false }, Case { -1, -1, false }, Case { 5, 5, true } }) {
        MenuWindow m;
        const int rows = c.big ? 80 : 3;
        for (int i = 0; i < rows; ++i)
            m.addItem("Row", i + 1, 1);
        if (c.big)
            m.setMinWidth(2000);
        settablePlatform().setCursorPos(995, 795);
        Rect seen;
        step([&] {
            seen = top()->rect();
            key(vkey::Escape);
        });
        m.trackPopup(&owner, c.x, c.y);
        if (c.big) {
            EXPECT_EQ(seen.left, 0);
            EXPECT_EQ(seen.top, 0);
        } else {
            EXPECT_LE(seen.right, 1000);
            EXPECT_LE(seen.bottom, 800);
            EXPECT_GT(seen.left, 700);
        }
    }
}

TEST_F(MenuTest, GeometryAndDrawing)
{
    toolkitLook().szBmp_menucheck_normal = "/pictures/check.png";
    paint.addPicture("/pictures/check.png", 16, 16);
    paint.addPicture("/pictures/icon.png", 16, 16);
    MenuWindow empty;
    MenuWindow m;
    m.addItem("&Checked", 1, 1);
    m.setItemCheck(1, 1);
    m.setItemIcon(1, "/pictures/icon.png");
    m.addItem("Hint*(Ctrl+H)", 2, 2);

    std::vector<std::pair<Rect, size_t>> frames;
    PopupMenu* shown = nullptr;
    step([&] {
        PopupMenu* p = top();
        // Row height: 14 + 14 / 3; an empty menu is minWidth wide and row / 5 + 5 high.
        const double row = 14 + 14.0 / 3;
        EXPECT_DOUBLE_EQ(p->rect().width(), 150);
        EXPECT_DOUBLE_EQ(p->rect().height(), row / 5 + 5);
        key(vkey::Return);
        key(vkey::Escape);
    });
    empty.trackPopup(&owner, 50, 50);

    step([&] {
        shown = top();
        paint.clear();
        WindowManager::drawAll();
        frames.push_back({ shown->rect(), paint.callsNamed("picture").size() });
        shown->setCurrent(0);
        paint.clear();
        WindowManager::drawAll();
        frames.push_back({ shown->rect(), paint.callsNamed("picture").size() });
        key(vkey::Escape);
    });
    m.trackPopup(&owner, 50, 50);
    // Not highlighted: the icon only; highlighted: the icon and the check picture over it.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].second, 1u);
    EXPECT_EQ(frames[1].second, 2u);
    // Pictures are blended at full alpha, so their transparent pixels keep the row.
    for (const auto& p : paint.callsNamed("picture"))
        EXPECT_EQ(p.color.a, 255);
}

TEST_F(MenuTest, ChoosePopupHandsTheCommandBackAndPostsNothing)
{
    step([] { key(KeyDown); }); // "New"
    step([] { key(KeyDown); }); // "Edit"
    step([] { key(vkey::Return); });
    EXPECT_EQ(tree.main.choosePopup(50, 50), 115);
    EXPECT_EQ(popupMenuDepth(), 0);
    // Neither the owner nor the application gets it as well: the caller acts on it alone.
    WindowManager::deliverPosted();
    for (const Message& m : appMessages)
        EXPECT_FALSE(m.category == msg::Notify && m.p1 == 115);
    // Closed without a choice: 0. The next plain popup posts again as ever.
    step([] { key(vkey::Escape); });
    EXPECT_EQ(tree.main.choosePopup(50, 50), 0);
    step([] { key(KeyDown); });
    step([] { key(vkey::Return); });
    tree.main.trackPopup(&owner, 50, 50);
    EXPECT_EQ(commands(), std::vector<intptr_t> { 114 });
}

// A font whose bold glyphs are wider than its regular ones, as real bold faces are.
class WeightedFonts : public FixedToolkitFonts {
public:
    double charWidth(uint32_t) override { return weight() >= 700 ? 10 : 7; }
};

TEST_F(MenuTest, RowsFitTheirTextInTheFontTheyAreDrawnIn)
{
    WeightedFonts fonts;
    setToolkitFonts(&fonts);
    // Measured regular, drawn bold (the light theme's menus).
    toolkitLook().MN_FW = 400;
    toolkitLook().OSM_FW = 700;
    MenuWindow m;
    m.setMinWidth(10);
    m.addItem("Recycle bin*Ctrl+Z", 1, 1);
    m.addItem("Find...*Ctrl+F", 2, 1);
    m.addItem("A rather long command name", 3, 1);
    std::vector<RecordingPainter::Call> texts;
    Rect shown;
    step([&] {
        shown = top()->rect();
        paint.clear();
        WindowManager::drawAll();
        texts = paint.callsNamed("text");
        key(vkey::Escape);
    });
    m.trackPopup(&owner, 50, 50);
    setToolkitFonts(nullptr);
    ASSERT_EQ(texts.size(), 5u);
    // Whole: a text cut at the row's clip would be a shorter one.
    const char* const whole[] = { "Recycle bin", "Ctrl+Z", "Find...", "Ctrl+F", "A rather long command name" };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(texts[i].text, whole[i]);
    for (const auto& t : texts) {
        const double right = t.rect.left + 10 * double(utf8::toCodePoints(t.text).size());
        EXPECT_LE(right, shown.right - 10) << t.text << " passes the popup's edge";
    }
    // Each hint stands right of its label, with room between them.
    for (size_t i = 0; i + 1 < 4; i += 2) {
        const auto& label = texts[i];
        const auto& hint = texts[i + 1];
        EXPECT_GE(hint.rect.left, label.rect.left + 10 * double(label.text.size()) + 10) << label.text;
    }
}

TEST_F(MenuTest, SampleClickWindowGoesAfterItsHandlerReturned)
{
    auto* w = new SampleClickWindow;
    ASSERT_EQ(w->create(nullptr, 3, "", windowKind::Plain, 0, 500, 500, 50, 50), 1);
    WindowManager::adopt(w);
    const int64_t serial = w->serial();
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 510, 510 }), 1);
    ASSERT_EQ(WindowManager::findBySerial(serial), w);
    EXPECT_EQ(w->closing(), 1);
    WindowManager::onTimer();
    EXPECT_EQ(WindowManager::findBySerial(serial), nullptr);
}

} // namespace
