// The scene scroll bar without GL: where it stands, how its grip sizes it, and which events its
// children's messages become for the scene and the application.
#include "tests/widgets/ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "scene/SceneScrollBar.h"

namespace {

class EventScene : public Scene {
public:
    int onEvent(const Message& m) override
    {
        events.push_back(m);
        return 0;
    }
    std::vector<Message> events;
};

// A page bar that knows no drag state.
class NoDragBar : public ScenePageBar {
public:
    void setRange(int32_t, int32_t) override { }
    void setPos(int32_t) override { }
    int32_t pos() const override { return 0; }
    void activate() override { }
    void deactivate() override { }
    void reset() override { }
    int isDragging() const override { return -1; }
    void scrollUp() override { }
    void scrollDown() override { }
};

class SceneScrollBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        GlobalParam::setDefaults();
    }
    std::vector<int> codes(const EventScene& s) const
    {
        std::vector<int> out;
        for (const Message& m : s.events)
            out.push_back(int(m.p3));
        return out;
    }
};

} // namespace

TEST_F(SceneScrollBarTest, PlacementIsHalfTheClientHighCentredAtAnEdge)
{
    struct Case {
        double clientHeight;
        int32_t right;
        Rect expected;
    } cases[] = {
        { 600, 0, { -3, 43, 150, 450 } },
        { 767, 0, { -3, 43, 192, 575 } },
        { 600, 1, { 954, 1000, 150, 450 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientHeight);
        const Rect r = SceneScrollBar::placement(Rect { 0, 1000, 0, c.clientHeight }, c.right);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(SceneScrollBarTest, TheGripKeepsTheBarBetweenItsLimitsAndCentred)
{
    const Rect start { -3, 43, 150, 450 };
    // Dragged up past 150 pixels high: 150, centred on the client.
    Rect r = SceneScrollBar::gripDrag(start, 0, 200, 600, 24);
    EXPECT_EQ(r.height(), 150);
    EXPECT_EQ(r.top, 225);
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.right, 43);
    // Dragged down to 500: 350 high.
    r = SceneScrollBar::gripDrag(start, 2, 498, 600, 24);
    EXPECT_EQ(r.height(), 350);
    EXPECT_EQ(r.top, 125);
    // A client lower than 150 + 3m: the maximum wins.
    r = SceneScrollBar::gripDrag(Rect { -3, 43, 40, 100 }, 0, 60, 200, 24);
    EXPECT_EQ(r.height(), 200 - 72);
}

TEST_F(SceneScrollBarTest, ButtonOneThousandMakesExactlyOneDefaultWidthEvent)
{
    settablePlatform().setClientSize(1000, 600);
    EventScene scene;
    ASSERT_EQ(scene.create(103, 0), 1);
    SceneScrollBar bar;
    ASSERT_EQ(bar.createBar(100), 1);
    WindowManager::onFrame();
    scene.events.clear();
    Message click;
    click.setAll(msg::Notify, SceneScrollBar::kDefaultSizeId, msg::Clicked, 0, nullptr);
    EXPECT_EQ(bar.onMessage(click), 1);
    bar.onLayout();
    bar.onLayout();
    ASSERT_EQ(codes(scene), std::vector<int>({ 105, 103 }));
    EXPECT_EQ(scene.events[0].p1, 100);
    Rect r;
    bar.getRect(r);
    EXPECT_EQ(r.height(), 300);
}

TEST_F(SceneScrollBarTest, InnerBarAndListButtonReachTheSceneAtOnce)
{
    EventScene scene;
    ASSERT_EQ(scene.create(103, 0), 1);
    SceneScrollBar bar;
    ASSERT_EQ(bar.createBar(100), 1);
    scene.events.clear();
    Message thumb;
    thumb.setAll(msg::Notify, SceneScrollBar::kInnerBarId, 42, 101, nullptr);
    EXPECT_EQ(bar.onMessage(thumb), 1);
    Message toggle;
    toggle.setAll(msg::Notify, SceneScrollBar::kAutoHideId, msg::Clicked, 0, nullptr);
    EXPECT_EQ(bar.onMessage(toggle), 1);
    ASSERT_EQ(scene.events.size(), 2u);
    EXPECT_EQ(scene.events[0].p1, 100);
    EXPECT_EQ(scene.events[0].p2, 42);
    EXPECT_EQ(scene.events[0].p3, 101);
    EXPECT_EQ(scene.events[1].p3, 104);
    EXPECT_EQ(WindowManager::postedCount(), 0);
}

TEST_F(SceneScrollBarTest, WithoutASceneTheListButtonReachesTheApplication)
{
    SceneScrollBar bar;
    ASSERT_EQ(bar.createBar(100), 1);
    Message toggle;
    toggle.setAll(msg::Notify, SceneScrollBar::kAutoHideId, msg::Clicked, 0, nullptr);
    bar.onMessage(toggle);
    WindowManager::deliverPosted();
    ASSERT_EQ(appMessages.size(), 1u);
    EXPECT_EQ(appMessages[0].category, msg::Notify);
    EXPECT_EQ(appMessages[0].p1, 100);
    EXPECT_EQ(appMessages[0].p2, 1001);
    EXPECT_EQ(appMessages[0].p3, 1001);
}

TEST_F(SceneScrollBarTest, TheListButtonShowsItsSecondPicturesWhileThePanelIsShown)
{
    SceneScrollBar bar;
    globalParam.w2d_os_scroll_bar_show_state = 1;
    EXPECT_TRUE(bar.autoHideButton().showsSecondPictures());
    globalParam.w2d_os_scroll_bar_show_state = 0;
    EXPECT_FALSE(bar.autoHideButton().showsSecondPictures());
}

TEST_F(SceneScrollBarTest, TheToolkitScrollBarIsTheInnerBarUnlessAnotherIsHandedIn)
{
    settablePlatform().setClientSize(1000, 600);
    EventScene scene;
    ASSERT_EQ(scene.create(103, 0), 1);
    SceneScrollBar bar;
    ASSERT_EQ(bar.createBar(100), 1);
    ScrollBar* inner = bar.toolkitScrollBar();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->id(), SceneScrollBar::kInnerBarId);
    Rect r;
    inner->getRect(r);
    EXPECT_EQ(r.width(), bar.innerRect().width());
    EXPECT_EQ(r.height(), bar.innerRect().height());
    EXPECT_EQ(bar.isDragging(), 0);

    // 100 records, 5 a page, as the record scene sets the range.
    bar.setRange(104, 5);
    WindowManager::onFrame();
    scene.events.clear();
    auto stepEvents = [&] {
        std::vector<int> positions;
        for (const Message& m : scene.events)
            if (m.p1 == 100 && m.p3 == 0)
                positions.push_back(int(m.p2));
        return positions;
    };
    // The scene writes the position when it jumps: nothing comes back to it as a step.
    bar.setPos(10);
    for (int i = 0; i < 3; ++i)
        WindowManager::onFrame();
    EXPECT_EQ(bar.pos(), 10);
    EXPECT_TRUE(stepEvents().empty());
    // A line step moves the position and tells the scene once.
    bar.scrollDown();
    for (int i = 0; i < 3; ++i)
        WindowManager::onFrame();
    EXPECT_EQ(bar.pos(), 11);
    EXPECT_EQ(stepEvents(), std::vector<int>({ 11 }));
    // While the scene's cards move the bar is inactive: the step waits for activation.
    scene.events.clear();
    bar.deactivate();
    bar.scrollUp();
    for (int i = 0; i < 3; ++i)
        WindowManager::onFrame();
    EXPECT_TRUE(stepEvents().empty());
    bar.activate();
    for (int i = 0; i < 3; ++i)
        WindowManager::onFrame();
    EXPECT_EQ(stepEvents(), std::vector<int>({ 10 }));

    // A bar handed in instead: no toolkit scroll bar, and without a drag state of its own.
    SceneScrollBar plain(std::make_unique<NoDragBar>());
    EXPECT_EQ(plain.toolkitScrollBar(), nullptr);
    EXPECT_EQ(plain.isDragging(), -1);
}

// The grip at the bar's foot drags its bottom edge: the bar grows and shrinks about the middle of
// the window, stops at 150 pixels, and keeps its place after the release.
TEST_F(SceneScrollBarTest, DraggingTheGripResizesTheBarAboutTheMiddle)
{
    settablePlatform().setClientSize(1000, 600);
    SceneScrollBar bar;
    ASSERT_EQ(bar.createBar(100), 1);
    bar.onLayout();
    Rect start;
    bar.getRect(start);
    ASSERT_EQ(start.top, 150);
    ASSERT_EQ(start.bottom, 450);
    // The grip stands where the layout puts it, at the bar's foot (in screen coordinates).
    Rect grip;
    bar.sizeGrip().getRect(grip);
    ASSERT_EQ(grip.height(), 16);
    Rect expected = bar.gripRect();
    bar.clientToScreenRect(&bar, expected);
    ASSERT_EQ(grip.top, expected.top);

    // Pressed 10 pixels above the bar's foot, then moved 100 down: the foot follows to 550, so
    // the bar is 400 high, centred on 300.
    const int x = int(grip.left + grip.width() / 2);
    const int y = int(start.bottom - 10);
    settablePlatform().setCursorPos(x, y);
    WindowManager::onLButtonDown({ 0, x, y });
    ASSERT_EQ(bar.sizeGrip().dragging(), 1);
    auto moveTo = [&](int to) {
        settablePlatform().setCursorPos(x, to);
        WindowManager::onMouseMove({ 0, x, to });
    };
    moveTo(y + 100);
    Rect r;
    bar.getRect(r);
    EXPECT_EQ(r.height(), 400);
    EXPECT_EQ(r.top, 100);
    // Far up: never below 150 high, still centred.
    moveTo(10);
    bar.getRect(r);
    EXPECT_EQ(r.height(), 150);
    EXPECT_EQ(r.top, 225);
    // Far down: at most the client height less three menu heights.
    moveTo(2000);
    WindowManager::onLButtonUp({ 0, x, 2000 });
    bar.getRect(r);
    EXPECT_EQ(r.height(), 600 - 3 * 24);
    EXPECT_EQ(bar.sizeGrip().dragging(), 0);
    // The grip follows the bar's new foot.
    bar.sizeGrip().getRect(grip);
    expected = bar.gripRect();
    bar.clientToScreenRect(&bar, expected);
    EXPECT_EQ(grip.top, expected.top);
    EXPECT_GT(grip.top, r.top + r.height() / 2);
}
