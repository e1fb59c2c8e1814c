// The spin bar for real under Xvfb, the mouse played by SDL events: its pads drawn from the
// Default pack's pictures, a press on the turn pad's right part reported every frame until the
// release, and with auto-hide on the bar sliding down to a strip and coming up again when the
// pointer reaches the bottom edge.
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "scene/SpinBar.h"

#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class SpinBarSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GlobalParam::setDefaults();
        globalParam.InitAutoHideTimer = 5;
        globalParam.w2d_os_spinbar_autohide = 1;
        app->setBackColor(0, 0, 0);
        scene = std::make_unique<Scene>();
        ASSERT_EQ(scene->create(103, 0), 1);
        setAppMessageHandler([this](const Message& m) {
            if (m.category == msg::Notify && m.p1 == 101)
                reports.push_back(m);
            return 0;
        });
        bar = std::make_unique<SpinBar>();
        ASSERT_EQ(bar->create(101), 1);
        const char* files[SpinBar::kPictureNames] = {
            "circle1_normal.png", "circle1_mouse_on.png", "circle1_up.png", "circle1_right.png",
            "circle1_down.png", "circle1_left.png", "circle1_mask.png",
            "circle2_normal.png", "circle2_mouse_on.png", "circle2_up.png", "circle2_right.png",
            "circle2_down.png", "circle2_left.png", "circle2_mask.png",
            "circle3_normal.png", "circle3_mouse_on.png", "circle3_mouse_down.png", "circle3_mask.png",
            "circle4_normal.png", "circle4_mouse_on.png", "circle4_mouse_down.png", "circle4_mask.png",
        };
        for (int i = 0; i < SpinBar::kPictureNames; ++i) {
            paths[size_t(i)] = files[i];
            GlobalParam::defaultScenePath(paths[size_t(i)]);
            names[i] = paths[size_t(i)].c_str();
        }
        bar->setPictures(names);
    }
    void TearDown() override
    {
        bar.reset();
        scene.reset();
        spinActive() = 0;
        SdlAppTest::TearDown();
    }
    std::vector<int> pixel(int x, int y)
    {
        app->probeClientPoint(x, y);
        EXPECT_TRUE(pumpUntil([&] { return app->probed; }));
        return { app->probe[0], app->probe[1], app->probe[2] };
    }
    static bool grey(const std::vector<int>& p) { return p[0] > 60 && p[1] > 60 && p[2] > 60; }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<SpinBar> bar;
    std::array<std::string, SpinBar::kPictureNames> paths;
    const char* names[SpinBar::kPictureNames] {};
    std::vector<Message> reports;
};

TEST_F(SpinBarSdlTest, APadReportsWhileHeldAndTheBarHidesAtTheBottomEdge)
{
    ASSERT_TRUE(pumpUntilQuiet());
    const Rect pad = bar->spinButton(1).rect();
    ASSERT_GT(pad.width(), 20);
    // The pad's picture: a light disc in the middle of the bar.
    const int cx = int((pad.left + pad.right) / 2);
    const int cy = int((pad.top + pad.bottom) / 2);
    EXPECT_TRUE(grey(pixel(cx, cy))) << "the pad is drawn";

    // Pressed on its right part: reports {101, 100, 2} every frame until released; then more
    // while the run-down lasts (nobody ends it here).
    const int rx = int(pad.right) - 4;
    pushMove(rx, cy);
    pushButton(rx, cy, true, 1);
    ASSERT_TRUE(pumpUntil([&] { return reports.size() >= 3; }));
    EXPECT_EQ(reports[0].p2, 100);
    EXPECT_EQ(reports[0].p3, 2);
    EXPECT_EQ(bar->spinButton(1).pressed(), 1);
    pushButton(rx, cy, false, 1);
    ASSERT_TRUE(pumpUntil([&] { return bar->spinButton(1).phase() == 2; }));
    spinActive() = 0;

    // Auto-hide on: away from the bar, the countdown ends and it slides down to a strip.
    pushMove(cx, 20);
    ASSERT_TRUE(pumpUntil([&] { return bar->autoHide().armed(5) && !bar->autoHide().sliding; }));
    const int H = app->clientHeight();
    EXPECT_EQ(bar->rect().top, H - 19);
    EXPECT_FALSE(grey(pixel(cx, cy))) << "the scene shows where the pad stood";
    // At the bottom edge it comes up at once.
    pushMove(cx, H - 5);
    ASSERT_TRUE(pumpUntil([&] { return bar->autoHide().shown == 1; }));
    EXPECT_EQ(bar->rect().bottom, H + 1);
    EXPECT_TRUE(grey(pixel(cx, cy)));
}

} // namespace
