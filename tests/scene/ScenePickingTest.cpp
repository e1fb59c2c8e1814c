// The scene's picking rule and its mouse, wheel and key handling, with the pick answered by the
// test (the real selection pass runs in the gl tests).
#include "PickStubScene.h"

#include "platform/Clock.h"
#include "scene/ScenePicking.h"

#include <cstdint>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

// ---- The pick result rule ----

TEST(ScenePickingResult, TheLastHitNamesTheCardAndTooManyHitsNameNone)
{
    // The name of a hit that lies on no card. As the only name in a record it gives -1, but a
    // card's name after it in the same record still counts.
    const uint32_t none = ~uint32_t(0);
    struct Case {
        const char* name;
        // Laid out like OpenGL's selection buffer: each record holds its number of names, the
        // least and the greatest depth, then the names, so it takes 3 + count words. In { 2, 0, 0,
        // none, 1 } the names are none and 1, and the last one is the innermost.
        std::vector<uint32_t> buffer;
        int hits;
        int perPage;
        int expected;
    } cases[] = {
        { "no hit", {}, 0, 5, -1 },
        { "one card", { 1, 10, 20, 3 }, 1, 5, 3 },
        { "the last of three wins", { 1, 10, 20, 4, 1, 5, 9, 0, 1, 30, 40, 2 }, 3, 5, 2 },
        { "the last, not the nearest", { 1, 5, 9, 1, 1, 90, 99, 3 }, 2, 5, 3 },
        { "one hit short of a page", { 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 2, 1, 0, 0, 4 }, 4, 5, 4 },
        { "as many hits as a page", { 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 2, 1, 0, 0, 3, 1, 0, 0, 4 }, 5, 5, -1 },
        { "more hits than a page", { 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 2 }, 3, 2, -1 },
        { "no places at all", { 1, 0, 0, 0 }, 1, 0, -1 },
        { "an overflowed buffer", { 1, 0, 0, 0 }, -1, 5, -1 },
        { "a record cut off", { 1, 0, 0, 0, 2, 0, 0 }, 2, 5, -1 },
        { "a hit outside every card", { 1, 0, 0, none }, 1, 5, -1 },
        { "a hit with no name", { 0, 0, 0 }, 1, 5, -1 },
        { "the innermost of two names", { 2, 0, 0, none, 1 }, 1, 5, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size goes in as words, so that a record cut off can be told: in that case the second
        // record starts at word 4 and announces two names, which needs 5 words where 3 are left.
        // Hits must stay below perPage: 4 of 5 still name a card, 5 of 5 do not.
        EXPECT_EQ(ScenePicking::result(c.buffer.data(), int(c.buffer.size()), c.hits, c.perPage), c.expected);
    }
}

// The draw callback must not run at all without a context, and the answer is the same -1 that a
// click beside the cards gets.
TEST(ScenePickingResult, WithoutAGlContextNothingIsDrawnAndNothingPicked)
{
    bool drawn = false;
    EXPECT_EQ(ScenePicking::pick(10, 10, 5, [&] { drawn = true; }), -1);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(SceneManager::state().renderMode, 7168);
}

// ---- The handlers ----

namespace {

using SceneInputTest = PickStubTest;

} // namespace

// Follows one click through the press, the flight out, the arrival and the flight back. The action
// codes pile up in messages, so each check lists everything since the clear: 100 from the click,
// then 101 once the flight has ended.
TEST_F(SceneInputTest, ALeftClickOnACardRipplesClicksAndFliesToIt)
{
    PickStubScene& s = makeStub(100);
    s.selectRecord(12, 0);   // the page 10..14
    messages.clear();
    // The answer is a place on the page, not a record: place 2 on the page that starts at 10 is
    // record 12.
    s.answer = 2;
    const int effectsBefore = EffectRegistry::count();
    s.onLButtonDown(at(300, 200));
    EXPECT_EQ(s.picks, (std::vector<std::pair<int, int>> { { 300, 200 } }));
    EXPECT_EQ(SceneManager::state().dragActive, 1);
    EXPECT_GT(EffectRegistry::count(), effectsBefore);     // the ripple at the mouse
    EXPECT_EQ(sounds.plays, std::vector<int>({ 108 }));    // "click.wav"
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kFlyToCard);
    EXPECT_EQ(s.selected(), 12);
    // The action is posted, not sent, so it reaches messages only once the queue is delivered.
    WindowManager::deliverPosted();
    ASSERT_EQ(actionCodes(), std::vector<int32_t>({ 100 }));
    EXPECT_EQ(messages.back().p3, 12);
    s.onLButtonUp(at(300, 200));
    EXPECT_EQ(SceneManager::state().dragActive, 0);

    // The same click during the flight is ignored whole.
    s.onLButtonDown(at(300, 200));
    // Still one pick, and dragActive stays 0: the press is turned away before it picks or changes
    // the button state.
    EXPECT_EQ(s.picks.size(), 1u);
    EXPECT_EQ(SceneManager::state().dragActive, 0);
    frameUntilCameraIdle();
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 100, 101 }));
    ASSERT_EQ(CameraController::instance().isAtCard(), 1);

    // A click beside the cards flies back to the overview, and is ignored while it flies.
    s.answer = -1;
    s.onLButtonDown(at(5, 5));
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kFlyBack);
    s.onLButtonDown(at(5, 5));
    // Two presses but only one new pick: the first started the flight back, so the second is
    // dropped before picking.
    EXPECT_EQ(s.picks.size(), 2u);
    frameUntilCameraIdle();
    EXPECT_EQ(CameraController::instance().isAtCard(), 0);
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 100, 101 }));
}

TEST_F(SceneInputTest, InDeleteModeAClickBurstsTheCard)
{
    // The page starts at record 0 here. With deleteMode set, the click hides the card and posts
    // 102 where it would otherwise post 100 and start a flight.
    PickStubScene& s = makeStub(10);
    s.deleteMode = 1;
    s.answer = 3;
    s.onLButtonDown(at(100, 100));
    WindowManager::deliverPosted();
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 102 }));
    EXPECT_EQ(s.slot(3).visible, 0);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
}

TEST_F(SceneInputTest, AClickOnACardWhileThePageMovesDoesNothingMore)
{
    PickStubScene& s = makeStub(100);
    lineStep(1);   // a step to the next record
    // The test stops here if no step is running, since the rest would then only be trying an
    // ordinary click.
    ASSERT_EQ(s.stepRunning(), 1);
    s.answer = 1;
    s.onLButtonDown(at(100, 100));
    // Unlike a click during a camera flight, this one is still picked; only the action and the
    // flight that would follow are held back.
    EXPECT_EQ(s.picks.size(), 1u);
    WindowManager::deliverPosted();
    EXPECT_TRUE(actionCodes().empty());
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
}

TEST_F(SceneInputTest, ALeftPressDuringMouseLookIsADollyAndPicksNothing)
{
    PickStubScene& s = makeStub(10);
    s.answer = 1;
    // The right press has to come first: it sets mouseLook, and that turns the left press into a
    // dolly instead of a pick.
    s.onRButtonDown(at(200, 200));
    s.onLButtonDown(at(200, 200));
    EXPECT_TRUE(s.picks.empty());
    EXPECT_EQ(SceneManager::state().dragActive, 1);
    EXPECT_EQ(SceneManager::state().mouseLook, 1);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kMouseLook);
    // Letting the right button go ends both, and the pointer is freed.
    s.onRButtonUp(at(200, 200));
    EXPECT_EQ(SceneManager::state().dragActive, 0);
    EXPECT_EQ(SceneManager::state().mouseLook, 0);
    EXPECT_EQ(relative, std::vector<bool>({ true, false }));
}

TEST_F(SceneInputTest, ARightClickPicksWhereThePressWasAndPostsTheRecord)
{
    struct Case {
        // Counts calls of onMouseMove, not distance: eight moves of 3 pixels carry the pointer 24
        // pixels and still make a click.
        int moves;
        int answer;
        std::vector<int32_t> actions;
        // The first visible record plus the answer, so 5 + 4 = 9. An answer of -1 stays -1 and is
        // not added to the page start. Not checked where no action is expected.
        int32_t record;
    } cases[] = {
        { 0, 2, { 105 }, 7 },    // the page starts at 5
        { 8, 4, { 105 }, 9 },    // eight moves are still a click
        { 9, 2, {}, 0 },         // nine only turned the camera
        { 0, -1, { 105 }, -1 },  // beside the cards: the selection is cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moves << " moves, answer " << c.answer);
        messages.clear();
        PickStubScene& s = makeStub(20);
        // Record 7 starts out selected, so the case beside the cards shows a selection really
        // going to -1.
        s.selectRecord(7, 0);
        ASSERT_EQ(s.firstVisible(), 5);
        s.answer = c.answer;
        s.onRButtonDown(at(150, 120));
        for (int i = 0; i < c.moves; ++i)
            s.onMouseMove(at(150 + 3 * (i + 1), 120));
        // Let go far from the press, so a pick at 150, 120 can only come from the remembered press
        // position.
        s.onRButtonUp(at(400, 400));
        WindowManager::deliverPosted();
        EXPECT_EQ(actionCodes(), c.actions);
        if (!c.actions.empty()) {
            EXPECT_EQ(s.picks, (std::vector<std::pair<int, int>> { { 150, 120 } }));
            EXPECT_EQ(messages.back().p3, c.record);
            EXPECT_EQ(s.selected(), c.record);
        } else {
            EXPECT_TRUE(s.picks.empty());
        }
    }
}

TEST_F(SceneInputTest, ARightPressWhileThePageMovesOrADeletionWaitsIsNoClick)
{
    PickStubScene& s = makeStub(100);
    s.answer = 1;
    lineStep(1);
    ASSERT_EQ(s.stepRunning(), 1);
    s.onRButtonDown(at(10, 10));
    s.onRButtonUp(at(10, 10));
    // The page has to come to rest first, so that in the second half only deletionPending can
    // refuse the click.
    frameUntilRest();
    s.deletionPending = 1;
    s.onRButtonDown(at(10, 10));
    s.onRButtonUp(at(10, 10));
    WindowManager::deliverPosted();
    EXPECT_TRUE(actionCodes().empty());
    EXPECT_TRUE(s.picks.empty());
}

TEST_F(SceneInputTest, ARightPressDuringTheFlightToACardIsIgnoredAndDuringTheFlightBackSnapsToTheOverview)
{
    PickStubScene& s = makeStub(10);
    // A known pose before the flight, because this is the overview the camera must come back to;
    // the values checked at the end are taken from it.
    cameraTransform() = CameraPose(0.3, 0.9, 1.2, 20.0, 30.0, 0.0).toTransform();
    s.flyToRecord(1);
    s.onRButtonDown(at(50, 50));
    EXPECT_EQ(SceneManager::state().mouseLook, 0);
    EXPECT_TRUE(relative.empty());
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kFlyToCard);
    frameUntilCameraIdle();
    ASSERT_EQ(CameraController::instance().isAtCard(), 1);

    ASSERT_EQ(CameraController::instance().setMode(CameraController::kFlyBack), 1);
    frame();   // the fade to the colour has begun; the camera still shows the card
    s.onRButtonDown(at(50, 50));
    // A reference to the live camera, with no frame run since the press: the jump to the overview
    // happens within the press itself.
    const CameraTransform& t = cameraTransform();
    EXPECT_DOUBLE_EQ(t.x, 0.3);
    EXPECT_DOUBLE_EQ(t.z, 1.2);
    EXPECT_DOUBLE_EQ(t.yaw, 20.0);
    EXPECT_DOUBLE_EQ(t.pitch, 30.0);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kMouseLook);
    EXPECT_EQ(SceneManager::state().mouseLook, 1);
    // The fades of the flight back went with it.
    EXPECT_EQ(EffectRegistry::find(CameraController::kFadeToColorKey), nullptr);
    EXPECT_EQ(EffectRegistry::find(CameraController::kFadeFromColorKey), nullptr);
    s.onRButtonUp(at(50, 50));
}

TEST_F(SceneInputTest, ALostFocusEndsMouseLookLeftHoldAndControlWithoutARightClick)
{
    PickStubScene& s = makeStub(10);
    s.answer = 0;
    s.onKeyDown({ 17, 0 });
    s.onRButtonDown(at(100, 100));
    // Pressed after the right button, so it counts as a hold within mouse look and picks nothing,
    // although the stub would answer 0.
    s.onLButtonDown(at(100, 100));
    ASSERT_EQ(SceneManager::state().ctrlHeld, 1);
    s.onFocusLost();
    const SceneInputState& input = SceneManager::state();
    EXPECT_EQ(input.mouseLook, 0);
    EXPECT_EQ(input.dragActive, 0);
    EXPECT_EQ(input.ctrlHeld, 0);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
    EXPECT_EQ(relative, std::vector<bool>({ true, false }));
    // The button-up that may come later is no right click.
    s.onRButtonUp(at(100, 100));
    WindowManager::deliverPosted();
    EXPECT_TRUE(actionCodes().empty());
    EXPECT_TRUE(s.picks.empty());
    // The lost focus has already freed the pointer; a third entry would mean that the late
    // button-up freed it again.
    EXPECT_EQ(relative.size(), 2u);
}

TEST_F(SceneInputTest, TheWheelStepsByWholeNotchesAtMostFiveTimesASecond)
{
    // With a fake clock the limit of five steps a second depends on the advances below, not on how
    // fast the test runs.
    platform::setFakeMonotonicMs(1000000);
    PickStubScene& s = makeStub(100);
    s.onMouseWheel(at(10, 10, 60));
    s.onMouseWheel(at(10, 10, -119));
    EXPECT_EQ(bar.ups + bar.downs, 0);
    // Part turns are not saved up: 60 - 119 + 120 is only 61, less than a notch, yet this event
    // steps.
    s.onMouseWheel(at(10, 10, 120));
    EXPECT_EQ(bar.ups, 1);
    platform::advanceFakeMonotonicMs(250);
    // Two notches in one event make one step. The 250 ms since the last step are more than the 200
    // ms that five a second require.
    s.onMouseWheel(at(10, 10, -240));
    EXPECT_EQ(bar.downs, 1);
    // A fast wheel: 20 notches in one second.
    bar.ups = bar.downs = 0;
    platform::advanceFakeMonotonicMs(250);
    // The events come at 0, 50 and so on to 950 ms. If a gap of exactly 200 ms is enough, those at
    // 0, 200, 400, 600 and 800 step, which is five; if it must be longer, those at 0, 250, 500 and
    // 750, which is four. Both are accepted.
    for (int i = 0; i < 20; ++i) {
        s.onMouseWheel(at(10, 10, -120));
        platform::advanceFakeMonotonicMs(50);
    }
    EXPECT_EQ(bar.ups, 0);
    EXPECT_GE(bar.downs, 4);
    EXPECT_LE(bar.downs, 5);
    platform::useRealClocks();
}
