// The drag grip resizing its parent live and by outline, within its limits, and the progress bar's
// fill kept inside the bar.

#include "ToolkitFixture.h"

#include "widgets/controls/DragGrip.h"
#include "widgets/controls/ProgressBar.h"

using namespace kelvra;

namespace {

// The parent is 300 by 200 at (100, 100). Rects are written left, right, top, bottom, so it starts
// as { 100, 400, 100, 300 }. Grips are placed at (280, 180) inside it, which puts their middle at
// (390, 290) in the main window.
class DragGripTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_EQ(parent.create(nullptr, 1, "", windowKind::Plain, 0, 100, 100, 300, 200), 1);
    }
    // Press on the grip with the cursor at (x, y), then move it to (tx, ty).
    void drag(DragGrip& grip, int x, int y, int tx, int ty)
    {
        // The button stays down afterwards, so a test can look at the state in mid-drag; one that
        // needs the end of the drag sends the release itself.
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        settablePlatform().setCursorPos(tx, ty);
        WindowManager::onMouseMove({ 0, tx, ty });
        (void)grip;
    }
    SpyWindow parent;
};

TEST_F(DragGripTest, EdgesFollowTheMouseWithinTheLimits)
{
    struct Case {
        int32_t edge;
        int dx, dy;
        double width, height;
    };
    // The default minimum is 50 each way: -280 would leave a width of 20, and -500 a negative
    // height, so both stop at 50. Edge 9 is none of the known edges; the drag still starts, but
    // the size stays.
    const Case cases[] = {
        { gripEdge::Right, 40, 0, 340, 200 },
        { gripEdge::Right, -280, 0, 50, 200 },
        { gripEdge::Bottom, 0, 30, 300, 230 },
        { gripEdge::Bottom, 0, -500, 300, 50 },
        { gripEdge::Corner, -400, -400, 50, 50 },
        { gripEdge::Corner, 20, 10, 320, 210 },
        { 9, 40, 40, 300, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge * 1000 + c.dx);
        // The previous case resized the parent, and the press point is right only for the starting
        // size.
        parent.setRect(Rect { 100, 400, 100, 300 });
        DragGrip grip(c.edge, 1);
        ASSERT_EQ(grip.create(&parent), 1);
        grip.move(280, 180, 20, 20);
        drag(grip, 390, 290, 390 + c.dx, 290 + c.dy);
        EXPECT_EQ(grip.dragging(), 1);
        EXPECT_DOUBLE_EQ(parent.rect().width(), c.width);
        EXPECT_DOUBLE_EQ(parent.rect().height(), c.height);
        WindowManager::onLButtonUp({ 0, 390 + c.dx, 290 + c.dy });
        EXPECT_EQ(grip.dragging(), 0);
        // The capture must end with the release, or later mouse input would still go to this
        // case's grip.
        EXPECT_EQ(WindowManager::mouseCapture(), nullptr);
    }
}

TEST_F(DragGripTest, MaximumClampsToo)
{
    DragGrip grip(gripEdge::Right, 1);
    ASSERT_EQ(grip.create(&parent), 1);
    // The second limit caps the width: the drag asks for 300 + 210 = 510 and gets 320.
    grip.setLimits(50, 320, 50, 100000);
    grip.move(280, 180, 20, 20);
    drag(grip, 390, 290, 600, 290);
    EXPECT_DOUBLE_EQ(parent.rect().width(), 320);
}

TEST_F(DragGripTest, OutlineModeResizesAtTheRelease)
{
    toolkitLook().w2_show_window_contents_while_dragging = 0;
    toolkitLook().w2_outline_dragging_size = 2;
    DragGrip grip(gripEdge::Corner, 1);
    ASSERT_EQ(grip.create(&parent), 1);
    grip.move(280, 180, 20, 20);
    drag(grip, 390, 290, 430, 320);
    // In outline mode the parent keeps its size while the button is down.
    EXPECT_DOUBLE_EQ(parent.rect().width(), 300);
    paint.clear();
    WindowManager::drawAll();
    const auto frames = paint.callsNamed("frame");
    ASSERT_GE(frames.size(), 2u);
    // The corner moved by 40 and 30. An outline of size 2 is drawn as two nested frames, the
    // second one pixel further in, and the release gives the parent the outer one.
    EXPECT_EQ(frames[0].rect, (Rect { 100, 440, 100, 330 }));
    EXPECT_EQ(frames[1].rect, (Rect { 101, 439, 101, 329 }));
    WindowManager::onLButtonUp({ 0, 430, 320 });
    EXPECT_EQ(parent.rect(), (Rect { 100, 440, 100, 330 }));
}

TEST_F(DragGripTest, GripWithoutParentIgnoresPresses)
{
    DragGrip grip(gripEdge::Right, 1);
    ASSERT_EQ(grip.create(nullptr), 1);
    grip.move(10, 10, 20, 20);
    // The press lands on the grip, but with no parent to resize no drag begins.
    WindowManager::onLButtonDown({ 0, 15, 15 });
    EXPECT_EQ(grip.dragging(), 0);
}

TEST_F(DragGripTest, ProgressFillStaysInsideTheBar)
{
    struct Case {
        double position, maximum;
        bool place;
        double fill; // the filled width, -1 for nothing drawn
    };
    // The fill is position / maximum of the 200 px width, held between 0 and 200. A position below
    // zero still draws one fill of width 0, whereas a maximum of 0, or a bar set up by `move`
    // instead of `place`, draws none.
    const Case cases[] = {
        { 50, 200, true, 50 },
        { 250, 200, true, 200 },
        { -50, 200, true, 0 },
        { 50, 0, true, -1 },
        { 50, 200, false, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ProgressBar bar;
        ASSERT_EQ(bar.create(nullptr), 1);
        if (c.place)
            bar.place(10, 10, 200, 20);
        else
            bar.move(10, 10, 200, 20);
        bar.setPosition(c.position, c.maximum);
        paint.clear();
        WindowManager::drawAll();
        std::vector<RecordingPainter::Call> fills;
        // The bar's fill is picked out from other filled rectangles by its colour.
        for (const auto& f : paint.callsNamed("fillRect"))
            if (f.color.r == toolkitLook().w2d_color_hedline_text_back.r && f.color.b == toolkitLook().w2d_color_hedline_text_back.b)
                fills.push_back(f);
        if (c.fill < 0) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_DOUBLE_EQ(fills[0].rect.left, 10);
        EXPECT_DOUBLE_EQ(fills[0].rect.right - fills[0].rect.left, c.fill);
    }
}

} // namespace
