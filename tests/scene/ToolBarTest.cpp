// The tool bar over the scene without GL: its size by the window's height, its layout, what its
// icons and buttons post to the application, its size grip, and its auto-hide: the countdown,
// the slide up under the menu bar and the pop-down when the mouse comes near.
#include "tests/widgets/ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "frame/Scene.h"
#include "scene/ToolBar.h"
#include "widgets/controls/MenuBar.h"

#include <cmath>
#include <memory>

namespace {

constexpr int32_t kBarId = 102;
const int32_t kCommands[] = { 1009, 1010, 1015, 1020, 1017, 1018 };

class ToolBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        GlobalParam::setDefaults();
        GlobalParam::setFrameFactor(100);
        settablePlatform().setClientSize(1000, 800);
    }
    void TearDown() override
    {
        bar.reset();
        menuBar.reset();
        scene.reset();
        ToolkitTest::TearDown();
    }
    // The bar as the application makes it: created, six icons, placed.
    void makeBar()
    {
        bar = std::make_unique<ToolBar>();
        ASSERT_EQ(bar->create(kBarId), 1);
        for (int32_t c : kCommands)
            ASSERT_EQ(bar->addItem(c, "tb_icon_new.png", nullptr, nullptr, "tip"), 1);
        bar->place();
    }
    void recordSceneActive()
    {
        scene = std::make_unique<Scene>();
        ASSERT_EQ(scene->create(103, 0), 1);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            bar->onTimer();
    }
    // Frames until the slide has ended (at most a few hundred).
    int slideToTheEnd()
    {
        int frames = 0;
        while (bar->autoHide().sliding && frames < 1000) {
            bar->onFrame();
            ++frames;
        }
        return frames;
    }
    void moveMouse(int x, int y)
    {
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
    }
    std::vector<Message> posted()
    {
        while (WindowManager::postedCount() > 0)
            WindowManager::deliverPosted();
        return appMessages;
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<MenuBar> menuBar;
    std::unique_ptr<ToolBar> bar;
};

} // namespace

TEST_F(ToolBarTest, IconSizeFollowsTheClientHeight)
{
    const std::pair<double, int> cases[] = {
        { 599, 60 }, { 600, 64 }, { 767, 64 }, { 768, 110 }, { 863, 110 },
        { 864, 118 }, { 1024, 118 }, { 1025, 128 }, { 1440, 128 },
    };
    for (const auto& [height, size] : cases)
        EXPECT_EQ(ToolBar::iconSize(height), size) << height;
}

TEST_F(ToolBarTest, SixIconsOfOneHundredTenMakeABarSixHundredFiftyNineWideUnderTheMenuBar)
{
    makeBar();
    const Rect& r = bar->rect();
    EXPECT_EQ(r.width(), 659);
    EXPECT_EQ(r.height(), 124);
    // Under the menu bar (24 high), three pixels up; centred with no one-pixel shift.
    EXPECT_EQ(r.top, 21);
    EXPECT_EQ(r.left, 500 - 659 / 2.0);
    // The layout shares the strip's width among the icons: trunc(659 / 6) - 12, and a second
    // layout keeps it.
    EXPECT_EQ(bar->iconStrip().buttonWidth(), 97);
    bar->onLayout();
    EXPECT_EQ(bar->iconStrip().buttonWidth(), 97);
    EXPECT_EQ(bar->iconStrip().rect().height(), 110);
    // The grip and the two buttons in a row along the bottom edge, the grip in the middle.
    const double c = r.left + 659 / 2.0 - 11;
    EXPECT_EQ(bar->sizeGrip().rect().left, c);
    EXPECT_EQ(bar->autoHideButton().rect().left, c - 22);
    EXPECT_EQ(bar->defaultSizeButton().rect().left, c + 22);
    EXPECT_EQ(bar->sizeGrip().rect().top, r.bottom - 16);
}

TEST_F(ToolBarTest, ALayoutWithoutIconsKeepsTheButtonSize)
{
    bar = std::make_unique<ToolBar>();
    ASSERT_EQ(bar->create(kBarId), 1);
    const int before = bar->iconStrip().buttonWidth();
    bar->onLayout();
    EXPECT_EQ(bar->iconStrip().buttonWidth(), before);
    EXPECT_GT(before, 0);
}

TEST_F(ToolBarTest, AnIconClickReachesTheApplicationAsItsCommand)
{
    makeBar();
    Rect r;
    ASSERT_TRUE(bar->iconStrip().buttonRect(1015, r));
    bar->iconStrip().clientToScreenRect(&bar->iconStrip(), r);
    clickAt(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
    const std::vector<Message> m = posted();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].category, msg::Notify);
    EXPECT_EQ(m[0].p1, kBarId);
    EXPECT_EQ(m[0].p2, 1015);
}

TEST_F(ToolBarTest, TheAutoHideButtonTogglesAndStoresTheSettingAndReachesTheApplication)
{
    makeBar();
    ASSERT_EQ(globalParam.w2d_os_toolbar_autohide, 1);
    EXPECT_FALSE(bar->autoHideButton().showsSecondPictures());
    clickWindow(bar->autoHideButton());
    EXPECT_EQ(globalParam.w2d_os_toolbar_autohide, 0);
    EXPECT_TRUE(bar->autoHideButton().showsSecondPictures());
    int32_t stored = -1;
    ASSERT_EQ(readSettingInt("Global", "GlobalParam.w2d_os_toolbar_autohide", stored), 1);
    EXPECT_EQ(stored, 0);
    const std::vector<Message> m = posted();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].p1, kBarId);
    EXPECT_EQ(m[0].p2, ToolBar::kAutoHideId);
    EXPECT_EQ(m[0].p3, msg::Clicked);
    clickWindow(bar->autoHideButton());
    EXPECT_EQ(globalParam.w2d_os_toolbar_autohide, 1);
}

TEST_F(ToolBarTest, TheDefaultSizeButtonPlacesTheBarAgain)
{
    makeBar();
    bar->setRect(Rect { 10, 300, 100, 160 });
    clickWindow(bar->defaultSizeButton());
    EXPECT_EQ(bar->rect().width(), 659);
    EXPECT_EQ(bar->rect().top, 21);
    ASSERT_EQ(posted().size(), 1u);
}

TEST_F(ToolBarTest, TheGripKeepsTheTopEdgeAndTheProportions)
{
    const Rect start { 170, 829, 21, 145 };   // 659 x 124
    // Dragged to 248 high: twice the width, about the same centre.
    Rect r = BarSizeGrip::toolBarDrag(start, 21 + 248, 1600);
    EXPECT_EQ(r.top, 21);
    EXPECT_EQ(r.bottom, 21 + 248);
    EXPECT_DOUBLE_EQ(r.width(), 1318);
    EXPECT_DOUBLE_EQ((r.left + r.right) / 2, 499.5);
    // Never below 50 high.
    r = BarSizeGrip::toolBarDrag(start, 30, 1000);
    EXPECT_EQ(r.height(), 50);
    // Never wider than the client less 20: the height follows the width.
    r = BarSizeGrip::toolBarDrag(start, 21 + 248, 1000);
    EXPECT_DOUBLE_EQ(r.width(), 980);
    EXPECT_DOUBLE_EQ(r.height(), 124 * 980 / 659.0);
}

TEST_F(ToolBarTest, TheCountdownSlidesTheBarUpUnderTheMenuBarOnce)
{
    menuBar = std::make_unique<MenuBar>();
    ASSERT_EQ(menuBar->create(100, menuBarPosition::Top), 1);
    recordSceneActive();
    makeBar();
    ticks(30);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    ticks(1);
    EXPECT_EQ(bar->autoHide().sliding, 1);
    EXPECT_EQ(bar->autoHide().shown, 0);
    EXPECT_EQ(bar->autoHide().hideCounter, 32);
    // Four bar heights a second: 124 * 4 / 100 pixels a frame, the last step stopping at the
    // menu height + 17.
    const double startBottom = bar->rect().bottom;
    bar->onFrame();
    EXPECT_DOUBLE_EQ(bar->rect().bottom, startBottom - 4.96);
    EXPECT_GT(slideToTheEnd(), 15);
    EXPECT_EQ(bar->rect().bottom, 24 + 17);
    EXPECT_NEAR(bar->rect().height(), 124, 1e-9);
    EXPECT_EQ(bar->iconStrip().count(), 6);
    // The icons hide once the bar is up; the counter stays at its end.
    ticks(100);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    EXPECT_EQ(bar->autoHide().hideCounter, 32);
}

TEST_F(ToolBarTest, WithoutAMenuBarTheBarSlidesToEighteen)
{
    recordSceneActive();
    makeBar();
    ticks(31);
    slideToTheEnd();
    EXPECT_EQ(bar->rect().bottom, 18);
}

TEST_F(ToolBarTest, TheCountdownRunsOnlyWhileTheRecordSceneIsActiveAndSlidesOnlyWithAutoHideOn)
{
    makeBar();
    ticks(40);
    EXPECT_EQ(bar->autoHide().hideCounter, 0);
    recordSceneActive();
    globalParam.w2d_os_toolbar_autohide = 0;
    ticks(40);
    EXPECT_EQ(bar->autoHide().hideCounter, 32);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    EXPECT_EQ(bar->rect().top, 21);
}

TEST_F(ToolBarTest, TheMouseBringsTheBarDownAndLeavingItSlidesItUpAgain)
{
    menuBar = std::make_unique<MenuBar>();
    ASSERT_EQ(menuBar->create(100, menuBarPosition::Top), 1);
    recordSceneActive();
    makeBar();
    const double left = bar->rect().left;
    const double right = bar->rect().right;
    ticks(31);
    slideToTheEnd();
    ASSERT_EQ(bar->rect().bottom, 41);
    // Beside the strip: nothing. On the menu bar's height above it: down at once, icons shown.
    moveMouse(int(left) - 5, 30);
    EXPECT_EQ(bar->autoHide().shown, 0);
    moveMouse(int(left) + 40, 5);
    EXPECT_EQ(bar->autoHide().shown, 1);
    EXPECT_EQ(bar->rect().top, 21);
    EXPECT_EQ(bar->rect().bottom, 145);
    // Within 50 pixels below and beside the bar it stays; further away it slides up.
    moveMouse(int(right) + 45, 190);
    EXPECT_EQ(bar->autoHide().shown, 1);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    moveMouse(int(right) + 45, 200);
    EXPECT_EQ(bar->autoHide().sliding, 1);
    // Coming back while it slides brings it down again.
    bar->onFrame();
    moveMouse(int(left) + 40, 60);
    EXPECT_EQ(bar->autoHide().shown, 1);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    EXPECT_EQ(bar->rect().top, 21);
}

TEST_F(ToolBarTest, TheMouseDoesNothingBeforeTheCountdownEndsOrWhileTheMouseIsCaptured)
{
    recordSceneActive();
    makeBar();
    moveMouse(5, 700);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    ticks(31);
    slideToTheEnd();
    SpyWindow holder;
    ASSERT_EQ(holder.create(nullptr, 7, "", 0, 0, 0, 500, 10, 10), 1);
    holder.captureMouse();
    moveMouse(int(bar->rect().left) + 40, 5);
    EXPECT_EQ(bar->autoHide().shown, 0);
    holder.releaseMouse();
    moveMouse(int(bar->rect().left) + 40, 5);
    EXPECT_EQ(bar->autoHide().shown, 1);
}

TEST_F(ToolBarTest, AResizePlacesTheBarAndTheNextTickHidesItAgain)
{
    recordSceneActive();
    makeBar();
    ticks(31);
    slideToTheEnd();
    settablePlatform().setClientSize(1200, 1024);
    bar->onParentResize(1200, 1024);
    EXPECT_EQ(bar->autoHide().hideCounter, 30);
    EXPECT_EQ(bar->rect().height(), 118 + 14);
    EXPECT_EQ(bar->rect().top, 21);
    ticks(1);
    EXPECT_EQ(bar->autoHide().sliding, 1);
}

TEST_F(ToolBarTest, TheIconUnderTheMouseIsFramedInTheBarsColour)
{
    globalParam.w2d_color_os_toolbar_mouseon_frame[0] = 10;
    globalParam.w2d_color_os_toolbar_mouseon_frame[1] = 20;
    globalParam.w2d_color_os_toolbar_mouseon_frame[2] = 30;
    makeBar();
    Rect r;
    ASSERT_TRUE(bar->iconStrip().buttonRect(1009, r));
    bar->iconStrip().clientToScreenRect(&bar->iconStrip(), r);
    moveMouse(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
    paint.clear();
    bar->iconStrip().draw();
    int framed = 0;
    for (const auto& c : paint.callsNamed("frame"))
        framed += c.color.r == 10 && c.color.g == 20 && c.color.b == 30;
    EXPECT_EQ(framed, 1);
    moveMouse(5, 700);
    paint.clear();
    bar->iconStrip().draw();
    for (const auto& c : paint.callsNamed("frame"))
        EXPECT_FALSE(c.color.r == 10 && c.color.g == 20 && c.color.b == 30);
}
