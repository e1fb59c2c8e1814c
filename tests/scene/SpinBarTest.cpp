// The spin bar and its buttons without GL: the pads' parts and pictures, the per-frame reports
// from a press to the end of the run-down, the bar's size by the window's height, its layout,
// what reaches the application, its background colours, its grip, its auto-hide at the bottom
// edge, and the text buttons' frames.
#include "tests/widgets/ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "frame/Scene.h"
#include "scene/BarBackground.h"
#include "scene/SpinBar.h"

#include <memory>

namespace {

// The fixture builds a spin bar with id 101 in a client area 1200 wide and drives it without a
// display. Tests feed mouse events and frames through WindowManager, or call the bar's own
// methods, then read what arrived in appMessages, what was drawn in paint, or the windows'
// rectangles. The spin flag, the scene input state and the global parameters live outside the
// fixture, so SetUp resets them for each test. The record scene is created only by the auto-hide
// tests.
class SpinBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        GlobalParam::setDefaults();
        GlobalParam::setFrameFactor(100);
        spinActive() = 0;
        SceneManager::state() = SceneInputState();
    }
    void TearDown() override
    {
        // The windows go here, before the base class tears the toolkit down; left to the members'
        // destructors they would outlive it.
        bar.reset();
        scene.reset();
        spinActive() = 0;
        ToolkitTest::TearDown();
    }
    void makeBar(int clientHeight = 768)
    {
        // The size must be set before create, which already places the bar by the client area.
        settablePlatform().setClientSize(1200, clientHeight);
        bar = std::make_unique<SpinBar>();
        ASSERT_EQ(bar->create(101), 1);
    }
    void recordSceneActive()
    {
        scene = std::make_unique<Scene>();
        ASSERT_EQ(scene->create(103, 0), 1);
    }
    void moveMouse(int x, int y)
    {
        // Cursor position and message carry the same point, so code reading either one agrees.
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
    }
    // The point at (fx, fy) of a window's rectangle, as fractions of its size.
    static std::pair<int, int> at(const Window& w, double fx, double fy)
    {
        const Rect& r = w.rect();
        return { int(r.left + r.width() * fx), int(r.top + r.height() * fy) };
    }
    std::vector<Message> deliver()
    {
        // appMessages is never emptied here, so the result also holds what reached the application
        // earlier in the test.
        while (WindowManager::postedCount() > 0)
            WindowManager::deliverPosted();
        return appMessages;
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<SpinBar> bar;
};

} // namespace

TEST_F(SpinBarTest, PadPartsAreTestedLeftRightUpDown)
{
    struct Case {
        double x, y;
        int part;
    } cases[] = {
        { 5, 50, 1 },     // centre left
        { 45, 50, 1 },    // centre-left, where "up" also reaches: left wins
        { 95, 50, 2 },    // centre right
        { 50, 10, 3 },    // top
        { 50, 90, 4 },    // bottom
        { 2, 2, 0 },      // a corner outside all four
        { 98, 97, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinButton::padPart(100, 100, c.x, c.y), c.part) << c.x << "," << c.y;
}

TEST_F(SpinBarTest, PicturesByState)
{
    // Pressed pads show a picture per part: 1 gives 6, 2 gives 4, 3 gives 3, 4 gives 5, while a
    // press outside the parts gives the normal picture 1. Kinds 3 and 4 ignore parts: pressed is
    // 3, hover 2, normal 1, and pressed wins over hover.
    struct Case {
        int kind;
        bool pressed, hover;
        int part;
        int picture;
    } cases[] = {
        { 1, true, false, 1, 6 }, { 1, true, false, 2, 4 }, { 2, true, true, 3, 3 }, { 2, true, false, 4, 5 },
        { 1, true, false, 0, 1 }, { 1, false, true, 3, 2 }, { 2, false, false, 0, 1 },
        { 3, true, true, 0, 3 }, { 4, false, true, 0, 2 }, { 4, false, false, 0, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinButton::pictureIndex(c.kind, c.pressed, c.hover, c.part), c.picture)
            << c.kind << " " << c.pressed << c.hover << " " << c.part;
}

TEST_F(SpinBarTest, APadReportsEveryFrameFromThePressUntilTheRunDownEnds)
{
    makeBar();
    SpinButton& pad = bar->spinButton(1);
    const auto [x, y] = at(pad, 0.9, 0.5);
    settablePlatform().setCursorPos(x, y);
    WindowManager::onLButtonDown({ 0, x, y });
    EXPECT_EQ(pad.pressed(), 1);
    EXPECT_EQ(pad.part(), 2);
    EXPECT_EQ(pad.phase(), 1);
    EXPECT_EQ(spinActive(), 1);
    WindowManager::onFrame();
    WindowManager::onFrame();
    // Two frames give two messages, so the press itself sends none. In each, p1 is the bar's id,
    // p2 the button's command and p3 the pad's part.
    ASSERT_EQ(appMessages.size(), 2u);
    EXPECT_EQ(appMessages[0].p1, 101);
    EXPECT_EQ(appMessages[0].p2, 100);
    EXPECT_EQ(appMessages[0].p3, 2);
    // Released: it goes on reporting its last part while the phase runs.
    WindowManager::onLButtonUp({ 0, x, y });
    // The phase is 1 while held, 2 during the run-down and 0 when idle.
    EXPECT_EQ(pad.phase(), 2);
    WindowManager::onFrame();
    EXPECT_EQ(appMessages.size(), 3u);
    EXPECT_EQ(appMessages.back().p3, 2);
    // The application ends the phase: silence.
    pad.setPhase(0);
    WindowManager::onFrame();
    EXPECT_EQ(appMessages.size(), 3u);
    // A press on a zoom button reports part 0; clearing the shared flag stops it and idles it.
    SpinButton& zoom = bar->spinButton(3);
    const auto [zx, zy] = at(zoom, 0.5, 0.5);
    WindowManager::onLButtonDown({ 0, zx, zy });
    WindowManager::onLButtonUp({ 0, zx, zy });
    WindowManager::onFrame();
    EXPECT_EQ(appMessages.back().p2, 102);
    EXPECT_EQ(appMessages.back().p3, 0);
    // The next frame sees the cleared flag, sets the phase to 0 and sends nothing, so the count
    // stays at the three pad reports plus one zoom report.
    spinActive() = 0;
    WindowManager::onFrame();
    EXPECT_EQ(zoom.phase(), 0);
    EXPECT_EQ(appMessages.size(), 4u);
}

TEST_F(SpinBarTest, HeightByClientHeightAndPlacement)
{
    // The pairs sit on both sides of each step. Height 1024 has a value of its own: 1023 gives
    // 128, 1024 gives 138 and 1025 gives 148.
    const std::pair<double, int> cases[] = {
        { 600, 80 }, { 767, 80 }, { 768, 110 }, { 863, 110 }, { 864, 120 }, { 959, 120 },
        { 960, 128 }, { 1023, 128 }, { 1024, 138 }, { 1025, 148 },
    };
    // Inside this loop bar is the expected height and hides the fixture's bar, which is not
    // created until afterwards.
    for (const auto& [h, bar] : cases)
        EXPECT_EQ(SpinBar::barHeight(h), bar) << h;
    makeBar(1024);
    const Rect& r = bar->rect();
    // The width is seven times the height: 7 x 138 = 966.
    EXPECT_EQ(r.width(), 966);
    EXPECT_EQ(r.height(), 138);
    EXPECT_EQ(r.bottom, 1025) << "a pixel below the client area";
    EXPECT_EQ(r.left, 600 - 483);
}

TEST_F(SpinBarTest, LayoutPutsThePadsInTheMiddleAndTheTextButtonsBesideThem)
{
    makeBar(768);   // 770 x 110
    Rect c;
    bar->getClientRect(c);
    // The first pad's edge, 82 for a bar 110 high.
    const double e = 110 - 28;
    const double cy = (17 + 110) / 2.0;
    const Rect& pad = bar->spinButton(1).rect();
    EXPECT_EQ(pad.width(), e);
    EXPECT_EQ(pad.left - bar->rect().left, 770 / 2.0 - e / 2 - 3);
    // Windows stand on whole pixels.
    EXPECT_NEAR((pad.top + pad.bottom) / 2 - bar->rect().top, cy, 1);
    // Each button is 1.4 times smaller than the one before: the second is about 58.6 wide, the
    // fourth about 29.9.
    EXPECT_NEAR(bar->spinButton(2).rect().width(), e / 1.4, 1);
    EXPECT_NEAR(bar->spinButton(4).rect().width(), e / 1.4 / 1.4 / 1.4, 1);
    EXPECT_NEAR(bar->spinButton(2).rect().left, pad.right + 10, 1);
    EXPECT_NEAR(bar->resetViewButton().rect().left, bar->spinButton(4).rect().right + 10, 2);
    EXPECT_EQ(bar->resetViewButton().rect().right, bar->rect().right);
    EXPECT_EQ(bar->sceneButton().rect().left, bar->rect().left + 20);
    // 385 - 55 - 3 - 20 = 307 pixels.
    EXPECT_EQ(bar->sceneButton().rect().width(), 770 / 2.0 - 110 / 2.0 - 3 - 20);
    EXPECT_EQ(bar->sizeGrip().rect().left - bar->rect().left, 770 / 2.0 - 11);
    EXPECT_EQ(bar->sizeGrip().rect().top - bar->rect().top, 4);
}

TEST_F(SpinBarTest, WhatReachesTheApplication)
{
    makeBar();
    // Imitates a child's notification to the bar; p2 is the part for a pad and msg::Clicked for a
    // text button.
    auto send = [&](int32_t child, intptr_t p2) {
        Message m;
        m.setAll(msg::Notify, child, p2, 0, nullptr);
        bar->onMessage(m);
    };
    send(103, 4);   // move pad, down: at once
    ASSERT_EQ(appMessages.size(), 1u);
    EXPECT_EQ(appMessages[0].p2, 101);
    EXPECT_EQ(appMessages[0].p3, 4);
    send(105, 0);   // zoom out
    EXPECT_EQ(appMessages.back().p2, 103);
    send(SpinBar::kResetViewId, msg::Clicked);
    EXPECT_EQ(appMessages.size(), 2u) << "reset view is posted";
    const std::vector<Message> all = deliver();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].p1, 101);
    EXPECT_EQ(all[2].p2, 107);
    // The bar's own buttons stay in the bar.
    bar->setRect(Rect { 0, 100, 0, 50 });
    send(SpinBar::kDefaultSizeId, msg::Clicked);
    EXPECT_EQ(bar->rect().width(), 770);
    send(SpinBar::kAutoHideId, msg::Clicked);
    EXPECT_EQ(globalParam.w2d_os_spinbar_autohide, 1);
    int32_t stored = 0;
    ASSERT_EQ(readSettingInt("Global", "GlobalParam.w2d_os_spinbar_autohide", stored), 1);
    EXPECT_EQ(stored, 1);
    // Still three: neither of the last two clicks posted anything to the application.
    EXPECT_EQ(deliver().size(), 3u);
}

TEST_F(SpinBarTest, BackgroundLiftsADarkColourAndDrawsTheLowerBandDarker)
{
    // Each channel gains 40. The second colour has the smaller sum, 270 against 420, yet stays as
    // it is, so the sum does not decide.
    const std::array<int, 3> lifted = barBackgroundColour(std::array<int32_t, 4> { 200, 20, 200, 255 }.data());
    EXPECT_EQ(lifted, (std::array<int, 3> { 240, 60, 240 }));
    EXPECT_EQ(barBackgroundColour(std::array<int32_t, 4> { 100, 90, 80, 255 }.data()), (std::array<int, 3> { 100, 90, 80 }));
    globalParam.w2d_color_background[0] = 200;
    globalParam.w2d_color_background[1] = 20;
    globalParam.w2d_color_background[2] = 200;
    makeBar();
    // Drops whatever was painted during creation, so only drawBackground's fills are counted.
    paint.clear();
    bar->drawBackground();
    const auto fills = paint.callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, (Rgba { 200, 20, 200, 100 }));
    EXPECT_EQ(fills[1].color, (Rgba { 240, 60, 240, 100 }));
    // The plain colour's band starts about 60.7 pixels below the lifted one, which makes it the
    // lower band.
    EXPECT_NEAR(fills[0].rect.top - fills[1].rect.top, (110 - 2) / 1.78, 1.0);
}

TEST_F(SpinBarTest, TheGripKeepsTheBottomEdgeAndTheProportions)
{
    // Rect takes left, right, top, bottom: 985 - 215 = 770 and 769 - 659 = 110.
    const Rect start { 215, 985, 659, 769 };   // 770 x 110
    // The second argument is the dragged top edge: 769 - 549 = 220 high, so the width doubles to
    // 1540 around the same centre, 600.
    Rect r = BarSizeGrip::spinBarDrag(start, 769 - 220, 2000);
    EXPECT_EQ(r.bottom, 769);
    EXPECT_EQ(r.height(), 220);
    EXPECT_DOUBLE_EQ(r.width(), 1540);
    EXPECT_DOUBLE_EQ((r.left + r.right) / 2, 600);
    // Only 9 pixels would remain, so the minimum height of 80 applies.
    EXPECT_EQ(BarSizeGrip::spinBarDrag(start, 760, 2000).height(), 80);
    // The width stops at the client's 1200 less 20, and the height then follows it, to about 168.6
    // instead of 220.
    r = BarSizeGrip::spinBarDrag(start, 769 - 220, 1200);
    EXPECT_DOUBLE_EQ(r.width(), 1180);
    EXPECT_DOUBLE_EQ(r.height(), 110 * 1180 / 770.0);
}

TEST_F(SpinBarTest, AutoHideSlidesDownToAStripAndTheMouseBringsItUp)
{
    globalParam.w2d_os_spinbar_autohide = 1;
    recordSceneActive();
    makeBar(768);
    // Thirty ticks are not enough; the slide starts on the thirty-first.
    for (int i = 0; i < 30; ++i)
        bar->onTimer();
    EXPECT_EQ(bar->autoHide().sliding, 0);
    bar->onTimer();
    ASSERT_EQ(bar->autoHide().sliding, 1);
    bar->onFrame();
    // From its resting top, 659, the bar moves 110 x 4 / 100 = 4.4 pixels in one frame.
    EXPECT_DOUBLE_EQ(bar->rect().top, 768 - 110 + 1 + 4.4);
    while (bar->autoHide().sliding)
        bar->onFrame();
    // The way from 659 to 749 is 90 pixels, no whole number of 4.4 steps, so the last step is cut
    // short to leave exactly 19 visible.
    EXPECT_EQ(bar->rect().top, 768 - 19);
    EXPECT_NEAR(bar->rect().height(), 110, 1e-9);
    // The mouse on the strip brings it up at once.
    moveMouse(600, 760);
    EXPECT_EQ(bar->autoHide().shown, 1);
    EXPECT_EQ(bar->rect().bottom, 769);
    // 50 pixels above it still counts as on it; more does not.
    moveMouse(600, int(bar->rect().top) - 45);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    // With the top back at 659, y = 614 kept the bar up and 604 sends it down at once, without a
    // new countdown.
    moveMouse(600, int(bar->rect().top) - 55);
    EXPECT_EQ(bar->autoHide().sliding, 1);
}

TEST_F(SpinBarTest, AutoHideOffLeavesTheBarUp)
{
    // The scene is active and 40 ticks exceed the countdown, so only the setting keeps the bar up.
    recordSceneActive();
    makeBar();
    for (int i = 0; i < 40; ++i)
        bar->onTimer();
    EXPECT_EQ(bar->autoHide().sliding, 0);
    moveMouse(5, 5);
    EXPECT_EQ(bar->autoHide().sliding, 0);
    EXPECT_EQ(bar->rect().bottom, 769);
}

TEST_F(SpinBarTest, TextButtonsFrameTheirCaptionOnHoverButNotWhileTheSceneLooksAround)
{
    makeBar();
    SpinBarTextButton& reset = bar->resetViewButton();
    reset.setCaption("Reset view");
    paint.clear();
    reset.drawHover();
    EXPECT_EQ(paint.callsNamed("roundRect").size(), 1u);
    EXPECT_EQ(paint.callsNamed("text").size(), 1u);
    paint.clear();
    reset.drawNormal();
    EXPECT_TRUE(paint.callsNamed("roundRect").empty());
    // The same drawHover call now draws no frame; SetUp clears this shared flag before the next
    // test.
    SceneManager::state().mouseLook = 1;
    paint.clear();
    reset.drawHover();
    EXPECT_TRUE(paint.callsNamed("roundRect").empty());
}
