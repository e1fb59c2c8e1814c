/*
 * Places the cursor over one plain window, sends timer ticks by hand and asks that window whether
 * its tip stands. The later tests call the owner's tipRect and showTip directly, so size, rolling
 * out, clicking and drawing are checked without waiting for ticks. The toolkit services are global
 * hooks, installed before the owner is created and cleared again at the end of each test.
 * Rectangles are written left, right, top, bottom.
 */
#include "ToolkitFixture.h"

#include "widgets/controls/EditMenu.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/controls/ToolkitServices.h"

#include <cmath>

using namespace kelvra;

namespace {

class FlyTipTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The services as every program installs them.
        installToolkitServices();
        settablePlatform().setClientSize(1000, 800);
        owner.create(nullptr, 1, nullptr, windowKind::Plain, 0, 100, 100, 200, 50);
        owner.setTipText("Saves the record");
    }
    void TearDown() override
    {
        // The text and both hooks go while the base fixture is still up. The hooks are global, so
        // left in place they would reach into the next test.
        owner.setTipText(nullptr);
        setFlyTipFactory(nullptr);
        setEditMenuRunner(nullptr);
        ToolkitTest::TearDown();
    }
    // Timer ticks until the tip shows; the tick number, or 0 when it did not show within n.
    int ticksUntilShown(int n)
    {
        for (int i = 1; i <= n; ++i) {
            WindowManager::onTimer();
            if (owner.hasTip())
                return i;
        }
        return 0;
    }
    Window owner;
};

TEST_F(FlyTipTest, ShowsOnTheSixthTickOfAStillCursor)
{
    settablePlatform().setCursorPos(150, 120);
    EXPECT_EQ(ticksUntilShown(10), 6);
    FlyTip* tip = static_cast<FlyTip*>(owner.tipWindow());
    EXPECT_EQ(WindowManager::topWindow(), tip);
    EXPECT_EQ(tip->text(), "Saves the record");
    EXPECT_EQ(tip->color(), (Rgba { 255, 240, 255, 255 }));
    EXPECT_EQ(tip->rolling(), 1);
}

TEST_F(FlyTipTest, AOnePixelMoveRestartsTheConfirmation)
{
    settablePlatform().setCursorPos(150, 120);
    // Five ticks stop one short of the sixth, on which a resting cursor gets its tip.
    for (int i = 0; i < 5; ++i)
        WindowManager::onTimer();
    settablePlatform().setCursorPos(151, 120);
    // The next count past the show time only records the new position; three more confirm it.
    EXPECT_EQ(ticksUntilShown(10), 4);
}

TEST_F(FlyTipTest, LeavingOrACaptureHidesTheTip)
{
    settablePlatform().setCursorPos(150, 120);
    ASSERT_EQ(ticksUntilShown(10), 6);
    settablePlatform().setCursorPos(500, 500);
    WindowManager::onTimer();
    EXPECT_EQ(owner.hasTip(), 0);
    settablePlatform().setCursorPos(150, 120);
    ASSERT_GT(ticksUntilShown(10), 0);
    // The capturing window lies far from the owner and the cursor still rests on the owner, so the
    // capture alone takes the tip away.
    Window bar;
    bar.create(nullptr, 2, nullptr, windowKind::Plain, 0, 600, 600, 10, 10);
    bar.captureMouse();
    WindowManager::onTimer();
    EXPECT_EQ(owner.hasTip(), 0);
    bar.releaseMouse();
}

TEST_F(FlyTipTest, EmptyTextNeverCounts)
{
    owner.setTipText("");
    settablePlatform().setCursorPos(150, 120);
    EXPECT_EQ(ticksUntilShown(20), 0);
}

TEST_F(FlyTipTest, TipRectFitsTheWidestLineAndStaysInside)
{
    // 'W' and every glyph 7 wide, 14 high.
    Rect r;
    owner.tipRect("abc\nabcdefg", 10, 20, r);
    // The longer line is 7 * 7 = 49 wide plus 14 of margin. Two lines and one more line height of
    // margin make 42.
    EXPECT_EQ(r, (Rect { 10, 10 + 14 + 49, 20, 20 + 3 * 14 }));
    owner.tipRect("abc", 990, 790, r);
    // At 3 * 7 + 14 = 35 by 28 the tip would pass both edges, so it is moved back to end on them.
    EXPECT_EQ(r, (Rect { 1000 - 35, 1000, 800 - 28, 800 }));
    owner.tipRect(std::string(200, 'x').c_str(), 500, 10, r);
    // A width of 1414 cannot fit into 1000: the left edge stops at 0 and the right one overruns.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 14 + 1400);
}

TEST_F(FlyTipTest, RollOutGrowsDownwardsToItsTarget)
{
    settablePlatform().setFrameFactor(60);
    owner.showTip("tip", 100, 200, 1);
    auto* tip = static_cast<FlyTip*>(owner.tipWindow());
    ASSERT_NE(tip, nullptr);
    Rect target;
    owner.tipRect("tip", 100, 200, target);
    int frames = 0;
    while (tip->rolling() && frames < 100) {
        WindowManager::onFrame();
        ++frames;
        EXPECT_EQ(tip->rect().top, target.top);
    }
    // A frame factor of 60 gives 6 frames, and the top edge stays put while the tip grows.
    EXPECT_EQ(frames, int(std::ceil(60 / 10.0)));
    EXPECT_EQ(tip->rect(), target);
    // Without rolling it stands at once.
    owner.showTip("tip", 100, 200, 0);
    EXPECT_EQ(owner.tipWindow()->rect(), target);
}

TEST_F(FlyTipTest, ClickedTipLeavesTheTableAndIsDeletedLater)
{
    owner.showTip("tip", 400, 400, 0);
    Window* tip = owner.tipWindow();
    const int64_t count = WindowManager::count();
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 405, 405 }), 0);
    // The click takes the tip out of the window table, yet the owner keeps its pointer until
    // hideTip. The count therefore falls once, not twice.
    EXPECT_EQ(WindowManager::count(), count - 1);
    EXPECT_EQ(WindowManager::isRegistered(tip), 0);
    EXPECT_EQ(owner.tipWindow(), tip);
    owner.hideTip();
    EXPECT_EQ(owner.hasTip(), 0);
    EXPECT_EQ(WindowManager::count(), count - 1);
}

TEST_F(FlyTipTest, BackgroundOutlineBeforeTheFill)
{
    owner.showTip("tip", 400, 400, 0);
    paint.clear();
    owner.tipWindow()->drawBackground();
    ASSERT_EQ(paint.calls().size(), 2u);
    EXPECT_EQ(paint.calls()[0].op, "frame");
    EXPECT_EQ(paint.calls()[0].color, (Rgba { 84, 167, 27, 150 }));
    EXPECT_EQ(paint.calls()[1].op, "fillRect");
    EXPECT_EQ(paint.calls()[1].color, (Rgba { 38, 132, 12, 180 }));
}

} // namespace
