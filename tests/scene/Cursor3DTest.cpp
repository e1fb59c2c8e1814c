// The selection cursor's state machine under fake 100 ms timer ticks and 14 ms frames: resting
// over a card sends it there, leaving the card sends it back, the camera at a card, dialogs,
// other windows and the pointer leaving the window decide for it, and its wobbles and flights.
#include "PickStubScene.h"

#include "frame/SparkleEffect.h"
#include "platform/gui/InputState.h"
#include "scene/Cursor3D.h"
#include "widgets/Form.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

#include <cmath>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kMouseX = 300;
constexpr int kMouseY = 200;

// A toolkit window over the scene that may let the cursor stay where it is.
class OverlayWindow : public Window {
public:
    int keepsSceneHover() override { return keeps; }
    int keeps { 0 };
};

class CursorTest : public PickStubTest {
protected:
    void SetUp() override
    {
        PickStubTest::SetUp();
        WindowManager::init();
        platform::gui::resetInputState();
        pointerAt(kMouseX, kMouseY);
    }
    void TearDown() override
    {
        WindowManager::shutdown();
        platform::gui::resetInputState();
        PickStubTest::TearDown();
    }
    static void pointerAt(int x, int y)
    {
        platform::gui::setPointerInside(true);
        platform::gui::setMousePosition(x, y);
    }
    // 100 ms: seven 14 ms frames, then the scene's timer.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            frame(7);
            scene->onTimer();
        }
    }
    Cursor3D& cursor() { return scene->cursor(); }
    void framesUntilState(int32_t state, int limit = 200)
    {
        for (int i = 0; i < limit && cursor().state() != state; ++i)
            frame();
    }
    // Rests the mouse over the card in `slot` until the cursor hovers there.
    PickStubScene& hoverOver(int slot)
    {
        PickStubScene& s = makeStub(20);
        s.answer = slot;
        tick(Cursor3D::kRestTicks + 1);
        framesUntilState(Cursor3D::kHover);
        EXPECT_EQ(cursor().state(), Cursor3D::kHover);
        EXPECT_EQ(cursor().targetSlot(), slot);
        s.cursorEvents.clear();
        s.picks.clear();
        return s;
    }
    static double distance(double ax, double az, double bx, double bz) { return std::hypot(ax - bx, az - bz); }
};

} // namespace

TEST_F(CursorTest, StartsAtRestWithTheTrailAndEveryAxisOn)
{
    makeStub(10);
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
    EXPECT_EQ(cursor().targetSlot(), -1);
    EXPECT_EQ(cursor().id(), 101);
    EXPECT_EQ(cursor().isVisible(), 1);
    EXPECT_EQ(cursor().trailInterval(), globalParam.cursor_lenght_step);
    frame();
    // Resting: a small circle around (1.8, 1.5, 4).
    EXPECT_NEAR(distance(cursor().x(), cursor().z(), 1.8, 4.0), 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(cursor().y(), 1.5);
    EXPECT_DOUBLE_EQ(cursor().restX(), cursor().x());
    EXPECT_DOUBLE_EQ(cursor().restPhase(), cursor().phase());
}

TEST_F(CursorTest, TheMouseRestingOverACardForTenTicksSendsTheCursorThereAndItSettles)
{
    PickStubScene& s = makeStub(20);
    s.answer = 2;
    // The first tick sees the mouse arrive; ten still ticks later the cursor picks.
    tick(Cursor3D::kRestTicks);
    EXPECT_TRUE(s.picks.empty());
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
    tick();
    EXPECT_EQ(s.picks, (std::vector<std::pair<int, int>> { { kMouseX, kMouseY } }));
    EXPECT_EQ(cursor().state(), Cursor3D::kFlyToCard);
    EXPECT_EQ(cursor().targetSlot(), 2);
    EXPECT_EQ(cursor().trailInterval(), 0);
    EXPECT_EQ(cursor().restCount(), 0);
    EXPECT_TRUE(s.cursorEvents.empty());

    // The flight takes "cursor_speed" (0.4 s): 29 frames of 14 ms.
    int frames = 0;
    while (cursor().state() == Cursor3D::kFlyToCard && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(cursor().state(), Cursor3D::kHover);
    EXPECT_EQ(s.cursorEvents, (std::vector<std::pair<int, int>> { { 100, 2 } }));   // the detail panel opens
    EXPECT_EQ(cursor().trailInterval(), globalParam.cursor_lenght_step);
    double pose[6];
    ASSERT_EQ(s.slotPose(2, pose), 1);
    frame(10);
    // Hovering: a small circle above the card, a little to its right.
    EXPECT_NEAR(distance(cursor().x(), cursor().z(), pose[0] + 0.7, pose[2]), 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(cursor().y(), pose[1] + 1.1);
}

TEST_F(CursorTest, AMovingMouseOrOneBesideTheCardsSendsItNowhere)
{
    PickStubScene& s = makeStub(20);
    s.answer = 1;
    for (int i = 0; i < 40; ++i) {
        pointerAt(kMouseX + (i % 2), kMouseY);
        tick();
    }
    EXPECT_TRUE(s.picks.empty());
    s.answer = -1;
    tick(30);
    EXPECT_EQ(s.picks.size(), 3u);   // every tenth still tick picks
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
}

TEST_F(CursorTest, TwoTicksOffTheCardSendTheCursorBackAndCloseThePanel)
{
    PickStubScene& s = hoverOver(3);
    s.answer = -1;
    tick();
    EXPECT_EQ(cursor().state(), Cursor3D::kHover);
    EXPECT_EQ(cursor().leaveCount(), 1);
    // Back on the card for a tick: it starts counting again.
    s.answer = 3;
    tick();
    EXPECT_EQ(cursor().leaveCount(), 0);
    s.answer = -1;
    tick(2);
    EXPECT_EQ(cursor().state(), Cursor3D::kFlyBack);
    EXPECT_EQ(s.cursorEvents, (std::vector<std::pair<int, int>> { { 101, 3 } }));
    const double restX = cursor().restX(), restZ = cursor().restZ();
    framesUntilState(Cursor3D::kRest);
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
    EXPECT_EQ(cursor().targetSlot(), -1);
    EXPECT_NEAR(distance(restX, restZ, 1.8, 4.0), 0.2, 1e-9);
}

TEST_F(CursorTest, AnotherCardUnderAStillMouseTakesTheCursorAfterOneTick)
{
    PickStubScene& s = hoverOver(1);
    // The mouse moves onto another card: nothing while it moves.
    s.answer = 4;
    pointerAt(kMouseX + 40, kMouseY);
    tick();
    EXPECT_EQ(cursor().state(), Cursor3D::kHover);
    EXPECT_EQ(cursor().targetSlot(), 1);
    // One still tick there and the cursor leaves card 1 for card 4.
    tick();
    EXPECT_EQ(cursor().state(), Cursor3D::kFlyToCard);
    EXPECT_EQ(cursor().targetSlot(), 4);
    EXPECT_EQ(s.cursorEvents, (std::vector<std::pair<int, int>> { { 101, 1 } }));
    framesUntilState(Cursor3D::kHover);
    EXPECT_EQ(s.cursorEvents.back(), std::make_pair(100, 4));
}

TEST_F(CursorTest, LeavingTheWindowADialogOrAnotherWindowSendTheCursorToRest)
{
    struct Case {
        const char* name;
        int what;   // 0 pointer outside, 1 a window under the mouse, 2 a dialog open, 3 a window that keeps the hover
        bool stays;
    } cases[] = {
        { "the pointer left the window", 0, false },
        { "a menu under the mouse", 1, false },
        { "a dialog is open", 2, false },
        { "a detail panel that keeps the hover", 3, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointerAt(kMouseX, kMouseY);
        PickStubScene& s = hoverOver(2);
        OverlayWindow overlay;
        Form dialog;
        if (c.what == 0) {
            platform::gui::setPointerInside(false);
        } else if (c.what == 1 || c.what == 3) {
            overlay.keeps = c.what == 3 ? 1 : 0;
            ASSERT_EQ(overlay.create(nullptr, 7, "", windowKind::Plain, 0, kMouseX - 50, kMouseY - 50, 100, 100), 1);
        } else {
            ASSERT_EQ(dialog.createForm(nullptr, -1, "", 0, 600, 500, 100, 100), 1);
        }
        tick();
        if (c.stays) {
            EXPECT_EQ(cursor().state(), Cursor3D::kHover);
            EXPECT_TRUE(s.cursorEvents.empty());
        } else {
            EXPECT_EQ(cursor().state(), Cursor3D::kFlyBack);
            EXPECT_EQ(s.cursorEvents, (std::vector<std::pair<int, int>> { { 101, 2 } }));
        }
        EXPECT_TRUE(s.picks.empty());
        // At rest it stays at rest.
        s.cursorEvents.clear();
        framesUntilState(Cursor3D::kRest);
        tick(3);
        EXPECT_TRUE(s.cursorEvents.empty() || c.stays);
        WindowManager::removeWindow(&overlay);
        WindowManager::removeWindow(&dialog);
    }
}

TEST_F(CursorTest, WhileTheCameraShowsACardTheCursorHoversOverItWhateverTheMouseDoes)
{
    PickStubScene& s = makeStub(20);
    s.flyToRecord(3);
    frameUntilCameraIdle();
    ASSERT_EQ(CameraController::instance().isAtCard(), 1);
    s.answer = -1;
    for (int i = 0; i < 5; ++i) {
        pointerAt(kMouseX + 13 * i, kMouseY);
        tick();
        EXPECT_EQ(cursor().state(), Cursor3D::kHover);
        EXPECT_EQ(cursor().targetSlot(), 3);
    }
    EXPECT_TRUE(s.picks.empty());
    // No detail panel over the card the camera shows.
    ASSERT_FALSE(s.cursorEvents.empty());
    for (const auto& e : s.cursorEvents)
        EXPECT_EQ(e, std::make_pair(101, 3));
}

TEST_F(CursorTest, NothingFollowsTheMouseDuringMouseLook)
{
    PickStubScene& s = makeStub(20);
    s.answer = 2;
    s.onRButtonDown(at(kMouseX, kMouseY));
    tick(30);
    EXPECT_TRUE(s.picks.empty());
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
    s.onRButtonUp(at(kMouseX, kMouseY));
}

TEST_F(CursorTest, AScrollStepTakesTheCursorOffItsCard)
{
    PickStubScene& s = hoverOver(2);
    lineStep(1);
    ASSERT_EQ(s.stepRunning(), 1);
    EXPECT_EQ(cursor().state(), Cursor3D::kFlyBack);
    EXPECT_EQ(s.cursorEvents, (std::vector<std::pair<int, int>> { { 101, 2 } }));
    frameUntilRest();
    EXPECT_EQ(s.cursorEvents.size(), 1u);
}

TEST_F(CursorTest, AnAxisSwitchedOffHoldsThatCoordinateAtZero)
{
    makeStub(10);
    cursor().setAxes(1, 0, 1);
    frame(5);
    EXPECT_DOUBLE_EQ(cursor().y(), 0.0);
    EXPECT_NEAR(distance(cursor().x(), cursor().z(), 1.8, 4.0), 0.2, 1e-9);
}

TEST_F(CursorTest, AFlightEndingInASinkFadesTheCardInAndGoesBackToRest)
{
    PickStubScene& s = makeStub(10);
    frame();
    cursor().command(Cursor3D::kCmdFlyTo, 1, 1);
    EXPECT_EQ(cursor().flyVariant(), 1);
    framesUntilState(Cursor3D::kSink);
    ASSERT_EQ(cursor().state(), Cursor3D::kSink);
    EXPECT_EQ(cursor().flyVariant(), 0);
    EXPECT_TRUE(s.cursorEvents.empty());   // no detail panel for a sink
    double pose[6];
    ASSERT_EQ(s.slotPose(1, pose), 1);
    const double startY = cursor().y();
    frame();
    EXPECT_LT(cursor().y(), startY);
    EXPECT_GT(s.slot(1).alpha, 0.0);   // fading in from 0
    framesUntilState(Cursor3D::kFlyBack);
    EXPECT_EQ(cursor().state(), Cursor3D::kFlyBack);
    EXPECT_LT(cursor().y(), pose[1] - 0.9);
    framesUntilState(Cursor3D::kRest);
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
}

TEST_F(CursorTest, AFlightToAPlaceOffThePageIsARest)
{
    makeStub(10);
    cursor().command(Cursor3D::kCmdFlyTo, 7, 0);
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
    EXPECT_EQ(cursor().targetSlot(), -1);
    cursor().command(Cursor3D::kCmdFlyTo, -1, 0);
    EXPECT_EQ(cursor().state(), Cursor3D::kRest);
}
