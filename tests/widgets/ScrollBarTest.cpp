/*
 * Drives a scroll bar through the window manager on a fake clock and checks its geometry, range,
 * dragging, paging and step queue. Presses and releases arrive as messages, while dragging and
 * paging advance in frames that read the cursor position. The bar reports to a spy parent, whose
 * logged notifications show what an owner would receive. Each test starts at position 0 with 100
 * positions, 10 of them visible.
 */
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "widgets/controls/ScrollBar.h"

#include <vector>

using namespace kelvra;

namespace {

class ScrollBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 600, 400);
        // Arrows of 19 px leave a track of exactly 200 px.
        bar.createBar(&parent, 7, 100, 50, 21, 237);
        bar.setRange(100, 10);
        frame();
        // Messages from creation and setRange are dropped, so codes() starts empty in each test.
        parent.messages.clear();
    }
    void frame()
    {
        // 110 ms is past the 100 ms between pages, so one call is enough for a held press to page
        // once.
        platform::advanceFakeMonotonicMs(110);
        WindowManager::onFrame();
    }
    // A point of the track in main-window coordinates, y from the track's top.
    int trackX() const { return int(bar.track().rect().left) + 10; }
    int trackY(double y) const { return int(bar.track().rect().top + y); }
    void press(double y)
    {
        settablePlatform().setCursorPos(trackX(), trackY(y));
        WindowManager::onLButtonDown({ 0, trackX(), trackY(y) });
    }
    // No mouse-move message is sent: a drag follows the cursor position read during the frame.
    void moveTo(double y)
    {
        settablePlatform().setCursorPos(trackX(), trackY(y));
        frame();
    }
    void release()
    {
        int x = 0;
        int y = 0;
        // Releases wherever the last press or move left the cursor, even if that is outside the
        // bar.
        settablePlatform().cursorPos(x, y);
        WindowManager::onLButtonUp({ 0, x, y });
    }
    // Collects the codes sent under the bar's id 7, in order: 100 when a drag starts, 0 for a
    // change of position, 101 on release. The position itself travels in p2.
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (const Message& m : parent.messages)
            if (m.category == msg::Notify && m.p1 == 7)
                out.push_back(int(m.p3));
        return out;
    }
    SpyWindow parent;
    ScrollBar bar;
};

TEST_F(ScrollBarTest, ThumbGeometry)
{
    ScrollTrack& t = bar.track();
    EXPECT_EQ(t.rect().height(), 200);
    double unit = 0;
    double height = 0;
    double top = 0;
    ASSERT_TRUE(t.thumbMetrics(unit, height, top));
    // 200 px over 100 positions is 2 px each, so the 10 visible ones make a thumb of 20 px, and
    // position 45 puts its top at 90.
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(height, 20);
    bar.setPos(45);
    Rect r;
    t.thumbRect(r);
    EXPECT_EQ(r.top, 90);
    // Grown to the minimum around its middle: 12 above and below.
    Rect grown;
    ASSERT_TRUE(t.grownThumb(grown));
    // The thumb covers 90..110 with its middle at 100, so 12 each way gives 88..112. Half of the
    // 25 px minimum loses its fraction, hence a height of 24 here.
    EXPECT_EQ(grown.top, 88);
    EXPECT_EQ(grown.height(), 24);
    // At the top the grown thumb starts at 0 and takes the whole minimum.
    bar.setPos(0);
    t.grownThumb(grown);
    EXPECT_EQ(grown.top, 0);
    EXPECT_EQ(grown.height(), 25);
}

TEST_F(ScrollBarTest, PositionIsAlwaysInRange)
{
    bar.setPos(500);
    // The last position is the range less the visible part, 100 - 10 = 90.
    EXPECT_EQ(bar.pos(), 90);
    bar.setPos(-3);
    EXPECT_EQ(bar.pos(), 0);
    bar.setPos(50);
    bar.setRange(20, 10);
    // Shrinking the range pulls the position along: 20 - 10 leaves 10 as the last one. With 5
    // positions and 10 visible the difference is negative, and the position becomes 0.
    EXPECT_EQ(bar.pos(), 10);
    bar.setRange(5, 10);
    EXPECT_EQ(bar.pos(), 0);
    // Everything visible: no arrows, no thumb, presses do nothing.
    EXPECT_EQ(bar.upButton().isVisible(), 0);
    EXPECT_EQ(bar.downButton().isVisible(), 0);
    Rect r;
    EXPECT_FALSE(bar.track().thumbRect(r));
    bar.setRange(100, 10);
    EXPECT_EQ(bar.upButton().isVisible(), 1);
}

TEST_F(ScrollBarTest, DraggingTheThumbReportsStartChangesAndRelease)
{
    press(10); // on the thumb (0..24)
    EXPECT_EQ(bar.isDragging(), 1);
    // Above the track the position stays at 0, and far below it stops at 90; the drag survives
    // leaving the bar both times.
    moveTo(-50);
    EXPECT_EQ(bar.pos(), 0);
    moveTo(60);
    EXPECT_GT(bar.pos(), 0);
    bar.setPos(3); // ignored while dragging
    EXPECT_NE(bar.pos(), 3);
    moveTo(500);
    EXPECT_EQ(bar.pos(), 90);
    release();
    frame();
    const std::vector<int> c = codes();
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.front(), 100);
    EXPECT_EQ(c.back(), 101);
    // Skips the first and last codes, which were checked above; what lies between must be plain
    // changes.
    for (size_t i = 1; i + 1 < c.size(); ++i)
        EXPECT_EQ(c[i], 0);
    EXPECT_EQ(bar.isDragging(), 0);
}

TEST_F(ScrollBarTest, HoldingTheTrackPagesTenTimesASecond)
{
    // 150 is well below the thumb, so the press pages down by the 10 visible positions. The page
    // is made in the next frame.
    press(150);
    frame();
    EXPECT_EQ(bar.pos(), 10);
    EXPECT_NE(bar.track().pageMark().left, -1);
    // Sooner than 100 ms: no page.
    platform::advanceFakeMonotonicMs(50);
    WindowManager::onFrame();
    EXPECT_EQ(bar.pos(), 10);
    // 160 ms have now passed since the last page, yet only one page is made.
    frame();
    EXPECT_EQ(bar.pos(), 20);
    release();
    frame();
    EXPECT_EQ(bar.pos(), 20);
    // A left of -1 means no part of the track is marked as pressed.
    EXPECT_EQ(bar.track().pageMark().left, -1);
}

TEST_F(ScrollBarTest, InactiveBarQueuesAndRunsStepsWhenActivated)
{
    bar.deactivate();
    press(150);
    frame();
    frame();
    EXPECT_EQ(bar.pos(), 0);
    // Two frames of holding leave one page queued, so a long press on an inactive bar does not
    // pile up pages.
    EXPECT_EQ(bar.track().pageQueueCount(), 1);
    release();
    bar.activate();
    frame();
    EXPECT_EQ(bar.pos(), 10);
    EXPECT_EQ(bar.track().pageQueueCount(), 0);
    // The arrows while inactive queue their steps, which then run one a frame.
    bar.deactivate();
    // Sends the bar the notification its arrow button would send. The step is queued during the
    // call, before a frame runs.
    Window::sendTo(&bar, msg::Notify, ScrollBar::DownId, msg::Clicked);
    Window::sendTo(&bar, msg::Notify, ScrollBar::DownId, msg::Clicked);
    EXPECT_EQ(bar.queueCount(), 2);
    frame();
    EXPECT_EQ(bar.pos(), 10);
    bar.activate();
    frame();
    EXPECT_EQ(bar.pos(), 11);
    frame();
    EXPECT_EQ(bar.pos(), 12);
    EXPECT_EQ(bar.queueCount(), 0);
    // Active: an arrow steps at once.
    Window::sendTo(&bar, msg::Notify, ScrollBar::UpId, msg::Clicked);
    EXPECT_EQ(bar.pos(), 11);
}

TEST_F(ScrollBarTest, QuietPositionIsNotReported)
{
    bar.setPosQuiet(30);
    frame();
    EXPECT_TRUE(codes().empty());
    bar.setPos(40);
    frame();
    // Exactly one report also shows that the quiet move to 30 is not reported late.
    ASSERT_EQ(codes().size(), 1u);
    EXPECT_EQ(parent.messages.back().p2, 40);
}

TEST_F(ScrollBarTest, QueueRefusesTheThousandAndFirst)
{
    bar.deactivate();
    for (int i = 0; i < ScrollTrack::QueueMax; ++i)
        ASSERT_EQ(bar.queueStep(ScrollBar::DownId), 1);
    EXPECT_EQ(bar.queueStep(ScrollBar::DownId), 0);
    // A full queue refuses even a different code, so the limit is checked before the rule that
    // another code empties the queue.
    EXPECT_EQ(bar.queueStep(ScrollBar::UpId), 0);
    EXPECT_EQ(bar.queueCount(), ScrollTrack::QueueMax);
    // Below the limit another code empties the queue first.
    bar.clearQueue();
    bar.queueStep(ScrollBar::DownId);
    bar.queueStep(ScrollBar::DownId);
    EXPECT_EQ(bar.queueStep(ScrollBar::UpId), 1);
    EXPECT_EQ(bar.queueCount(), 1);
}

TEST_F(ScrollBarTest, DrawsTheThumbInTheLookColours)
{
    toolkitLook().w2d_scroll_slider_normal = Rgba { 10, 20, 30, -1 };
    // The step is added to each colour channel for the lighter part: 10, 20, 30 becomes 15, 25,
    // 35, with alpha left at -1. The fixture resets the look before the next test.
    toolkitLook().w2d_scroll_thumb_highlight_step = 5;
    paint.clear();
    bar.track().draw();
    bool right = false;
    bool left = false;
    for (const auto& c : paint.callsNamed("fillRect")) {
        right = right || c.color == Rgba { 10, 20, 30, -1 };
        left = left || c.color == Rgba { 15, 25, 35, -1 };
    }
    EXPECT_TRUE(right);
    EXPECT_TRUE(left);
}

} // namespace
