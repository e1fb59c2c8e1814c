// The camera controller on its own: mode changes and their answers, the idle see-saw and turn,
// the mouse-look axes with their caps, clamps and decays, and the fades of modes 6 to 9.
#include "core/GlobalParam.h"
#include "frame/AppFrame.h"
#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "frame/Scene.h"
#include "scene/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvra;

namespace {

// The controller, the global parameters, the effect registry and the scene's input state are
// shared by the whole process, so each test starts from defaults and cleans up behind itself.
// Without that, a leftover speed, fade or held key would change the next test's numbers.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        EffectRegistry::init();
        camera().resetAll();
        cameraTransform() = defaultCameraPose().toTransform();
        SceneManager::state() = SceneInputState();
    }
    void TearDown() override
    {
        EffectRegistry::clear();
        camera().resetAll();
        SceneManager::state() = SceneInputState();
        // frame() leaves its own factor behind, so the base factor is put back here.
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
    }
    static CameraController& camera() { return CameraController::instance(); }
    // Runs count frames at factor frames a second; the default 1000 / 14 is a frame of 14 ms, so
    // 60 of them make 0.84 seconds. The camera steps before the effects, so a fade started by a
    // step is already updated in that same frame.
    void frame(double factor = 1000.0 / 14.0, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            GlobalParam::setFrameFactor(factor);
            camera().step();
            EffectRegistry::updateAll();
        }
    }
};

} // namespace

TEST_F(CameraTest, PosesAndTheirTransformFormSwapTheTriples)
{
    CameraPose p = defaultCameraPose();
    CameraTransform t = p.toTransform();
    // The five values all differ, so two fields mixed up in the conversion would show.
    EXPECT_EQ(t.yaw, 15.0);
    EXPECT_EQ(t.pitch, 25.0);
    EXPECT_EQ(t.x, 0.0);
    EXPECT_EQ(t.y, 0.95);
    EXPECT_EQ(t.z, 1.0);
    CameraPose back = CameraPose::fromTransform(t);
    EXPECT_EQ(back.z, 1.0);
    EXPECT_EQ(back.yaw, 15.0);
    EXPECT_EQ(back.flag, 0);
    CameraPose alt = altCameraPose();
    EXPECT_EQ(alt.z, 5.99);
    EXPECT_EQ(alt.yaw, 310.0);
    EXPECT_EQ(alt.pitch, 41.0);
}

TEST_F(CameraTest, SetModeAnswers)
{
    // setMode answers 0 for a refused change, 1 for a started one and 2 when the camera is already
    // at that card. Mode 3 needs a valid card, so 6 and -1 are refused.
    EXPECT_EQ(camera().setMode(3, 6), 0);
    EXPECT_EQ(camera().setMode(3, -1), 0);
    EXPECT_EQ(camera().setMode(5), 0);   // not at a card: nothing changes
    EXPECT_EQ(camera().mode(), CameraController::kIdle);
    EXPECT_EQ(camera().setMode(4), 0);
    EXPECT_EQ(camera().setMode(9), 0);   // no pose given
    EXPECT_EQ(camera().setMode(3, 2), 1);
    frame(1000.0 / 14.0, 60);
    ASSERT_EQ(camera().isAtCard(), 1);
    ASSERT_EQ(camera().currentCard(), 2);
    // Counted before the repeated call, so an unchanged count shows that no effect of whatever key
    // was added.
    const int effects = EffectRegistry::count();
    EXPECT_EQ(camera().setMode(3, 2), 2);   // already there: no fade starts
    EXPECT_EQ(EffectRegistry::count(), effects);
    EXPECT_EQ(EffectRegistry::find(CameraController::kFadeToColorKey), nullptr);
}

TEST_F(CameraTest, FlyToAndBackReturnsToTheOverviewPose)
{
    camera().setViewHooks(
        [](int, MotionTween&) {
            // A z of 7 is in neither the default nor the alternative pose, so finding it after the
            // flight shows that this hook set the view.
            cameraTransform().z = 7.0;
            return 1;
        },
        [](MotionTween&) { return 0; });
    const CameraTransform start = cameraTransform();
    ASSERT_EQ(camera().setMode(3, 1), 1);
    frame(1000.0 / 14.0, 80);
    EXPECT_EQ(camera().isAtCard(), 1);
    EXPECT_EQ(cameraTransform().z, 7.0);
    // The overview pose must be the one from before the flight, not the card's z of 7; the way
    // back ends there.
    CameraPose overview;
    camera().overviewPose(overview);
    EXPECT_EQ(overview.z, start.z);
    ASSERT_EQ(camera().setMode(5), 1);
    // The camera counts as away from the card as soon as the way back is accepted, before any
    // frame has run.
    EXPECT_EQ(camera().isAtCard(), 0);
    frame(1000.0 / 14.0, 80);
    EXPECT_EQ(camera().mode(), CameraController::kIdle);
    EXPECT_EQ(cameraTransform().z, start.z);
    EXPECT_EQ(cameraTransform().yaw, start.yaw);
}

TEST_F(CameraTest, FadeModesEndIdleAndFlyToPoseLandsOnThePose)
{
    for (int mode : { 7, 8 }) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(camera().setMode(mode), 1);
        // 120 frames are 1.68 seconds, enough for either mode to end by itself and fall back to
        // idle.
        frame(1000.0 / 14.0, 120);
        EXPECT_EQ(camera().mode(), CameraController::kIdle);
    }
    ASSERT_EQ(camera().setMode(6), 1);
    ASSERT_NE(EffectRegistry::find(CameraController::kFadeToColorKey), nullptr);
    frame(1000.0 / 14.0, 120);
    EXPECT_EQ(camera().mode(), CameraController::kIdle);
    const CameraPose alt = altCameraPose();
    // Mode 9 takes its target from the pose argument, and the card stays -1. The checks below are
    // exact: the flight has to end on the pose itself, not near it.
    ASSERT_EQ(camera().setMode(9, -1, &alt), 1);
    // The old fade to the colour went with the mode change.
    frame(1000.0 / 14.0, 120);
    EXPECT_EQ(camera().mode(), CameraController::kIdle);
    EXPECT_EQ(cameraTransform().z, 5.99);
    EXPECT_EQ(cameraTransform().yaw, 310.0);
    EXPECT_EQ(cameraTransform().x, 0.0);
}

TEST_F(CameraTest, IdleTurnWrapsTheYaw)
{
    // Kind 4 turns the yaw. The kind is set before the first frame so that this motion runs from
    // the start.
    camera().setIdleKind(4);
    EXPECT_EQ(camera().idleKind(), 4);
    cameraTransform().yaw = 0.05;
    camera().setTurnDirection(-1);
    frame(100.0);   // 7 degrees a second at 100 frames a second
    // 0.05 - 0.07 is -0.02, which wraps to 359.98; the other way, 359.99 + 0.07 is 360.06 and
    // wraps to 0.06.
    EXPECT_NEAR(cameraTransform().yaw, 360.0 + 0.05 - 0.07, 1e-9);
    camera().setTurnDirection(1);
    cameraTransform().yaw = 359.99;
    frame(100.0);
    EXPECT_NEAR(cameraTransform().yaw, 359.99 + 0.07 - 360.0, 1e-9);
    // An unknown kind is ignored and the former one stays.
    camera().setIdleKind(7);
    EXPECT_EQ(camera().idleKind(), 4);
}

TEST_F(CameraTest, SeeSawReversesAtTheBoundsWithSpeedZero)
{
    // Upwards past 90: held at 90, turning down, speed 0, and nothing else that frame.
    cameraTransform().pitch = 89.99;
    globalParam.mspin = 4.0;
    frame(100.0);
    EXPECT_EQ(cameraTransform().pitch, 90.0);
    EXPECT_EQ(camera().seeSawState(), 3);
    EXPECT_EQ(globalParam.mspin, 0.0);
    // Then it accelerates downwards.
    frame(100.0, 10);
    EXPECT_LT(cameraTransform().pitch, 90.0);
    EXPECT_EQ(camera().seeSawState(), 3);
    // The speed starts from the 0 set at the bound and grows by 0.01 a frame at 100 frames a
    // second, so ten frames give 0.1.
    EXPECT_NEAR(globalParam.mspin, 0.1, 1e-9);
    // Downwards past 0: held at 0, turning up.
    cameraTransform().pitch = 0.001;
    globalParam.mspin = 1.0;
    frame(100.0);
    EXPECT_EQ(cameraTransform().pitch, 0.0);
    EXPECT_EQ(camera().seeSawState(), 1);
    EXPECT_EQ(globalParam.mspin, 0.0);
}

TEST_F(CameraTest, SeeSawSwingsBetweenHalfAmplitudeTurns)
{
    // From state 1 the speed grows until it passes a / 2, then falls to 0 and the swing turns.
    globalParam.main_amplitude = 2.0;
    // 40 leaves room on both sides, so the swing has to turn by its own speed and not at a bound;
    // the check that the highest pitch stays below 90 confirms it.
    cameraTransform().pitch = 40.0;
    globalParam.mspin = 0.0;
    frame(100.0);
    frame(100.0);   // into state 1 from the start state 2 at speed < 0
    int states = 0;
    int last = camera().seeSawState();
    double highest = 0.0;
    for (int i = 0; i < 2000; ++i) {
        frame(100.0);
        highest = std::max(highest, cameraTransform().pitch);
        EXPECT_GE(cameraTransform().pitch, 0.0);
        EXPECT_LE(cameraTransform().pitch, 90.0);
        // Half the amplitude of 2 is 1. The speed is allowed to pass it by about one frame's step
        // of 0.01 before it starts to fall.
        EXPECT_LE(globalParam.mspin, 1.0 + 0.011);
        if (camera().seeSawState() != last) {
            ++states;
            last = camera().seeSawState();
        }
    }
    // 2000 frames at 100 a second are 20 seconds, in which the swing must change state at least
    // four times.
    EXPECT_GE(states, 4);
    EXPECT_LT(highest, 90.0);
}

TEST_F(CameraTest, UntouchedVelocityDecaysByAFifthAtFiftyFramesAndTableSpinTenth)
{
    globalParam.table_spin = 0.1;
    camera().setIdleKind(4);
    // With the idle turn at speed 0, the yaw can change only through the velocity set below.
    globalParam.idle_turn_speed = 0.0;
    camera().setVelocity(CameraController::kYaw, 0, 1.0);
    const double yaw = cameraTransform().yaw;
    frame(50.0);
    EXPECT_NEAR(camera().velocity(CameraController::kYaw, 0), 0.8, 1e-12);
    // The yaw moves by 0.8, not 1.0, so the decay is applied before the move.
    EXPECT_NEAR(cameraTransform().yaw, yaw - 0.8, 1e-12);   // moved on in its last direction
    frame(50.0);
    // The decay is a share of what is left: 0.8 * 0.8 is 0.64, where a fixed step of 0.2 would
    // leave 0.6.
    EXPECT_NEAR(camera().velocity(CameraController::kYaw, 0), 0.64, 1e-12);
}

TEST_F(CameraTest, MouseLookTurnsAndCapsTheSpeed)
{
    ASSERT_EQ(camera().setMode(2), 1);
    const double f = 1000.0 / 14.0;
    const double yaw = cameraTransform().yaw;
    camera().addMouseMotion(-30, 0);   // 30 pixels to the left
    frame(f);
    // Dividing by the frame rate makes a pixel count for more in a longer frame. Direction 0 of
    // the yaw lowers the angle, direction 1 raises it.
    const double v = 30.0 / (f * globalParam.mouse_speed);
    EXPECT_NEAR(camera().velocity(CameraController::kYaw, 0), v, 1e-12);
    EXPECT_NEAR(cameraTransform().yaw, yaw - v, 1e-9);
    // A huge motion is capped at 400 / f.
    camera().addMouseMotion(100000, 0);
    frame(f);
    // At 14 ms a frame the cap of 400 a second comes to 5.6 for this frame.
    EXPECT_NEAR(camera().velocity(CameraController::kYaw, 1), 400.0 / f, 1e-12);
    EXPECT_EQ(camera().velocity(CameraController::kYaw, 0), 0.0);   // the opposite one cleared
}

TEST_F(CameraTest, MouseLookClampsEachAxis)
{
    const double f = 1000.0 / 14.0;
    struct Case {
        const char* name;
        int ctrl;
        int left;
        int dx;
        int dy;
        // A pointer to member lets the one loop set and check whichever axis a case is about.
        // Neither ctrl nor left moves the pitch, left alone moves z, and ctrl pans x and y. A
        // positive dy raises the pitch but lowers z and y.
        double CameraTransform::*member;
        double start;
        double expected;
    } cases[] = {
        { "pitch down past 90", 0, 0, 0, 1000, &CameraTransform::pitch, 89.9, 90.0 },
        { "pitch up past 0", 0, 0, 0, -1000, &CameraTransform::pitch, 0.1, 0.0 },
        { "dolly in past 10", 0, 1, 0, -100000, &CameraTransform::z, 9.99, 10.0 },
        { "dolly out past -20", 0, 1, 0, 100000, &CameraTransform::z, -19.99, -20.0 },
        { "pan right past 6", 1, 0, 100000, 0, &CameraTransform::x, 5.99, 6.0 },
        { "pan left past -6", 1, 0, -100000, 0, &CameraTransform::x, -5.99, -6.0 },
        { "pan up past 0.95", 1, 0, 0, -100000, &CameraTransform::y, 0.94, 0.95 },
        { "pan down past -3", 1, 0, 0, 100000, &CameraTransform::y, -2.99, -3.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the default pose, so the value clamped by the case before
        // doesn't carry over.
        cameraTransform() = defaultCameraPose().toTransform();
        camera().setMode(2);
        SceneManager::state().ctrlHeld = c.ctrl;
        SceneManager::state().dragActive = c.left;
        // The start lies just inside the bound, so a single frame of motion passes it and the
        // result must be the bound itself.
        cameraTransform().*c.member = c.start;
        camera().addMouseMotion(c.dx, c.dy);
        frame(f);
        EXPECT_DOUBLE_EQ(cameraTransform().*c.member, c.expected);
    }
}

TEST_F(CameraTest, APitchPushPastNinetyClearsNoVelocityThatFrame)
{
    const double f = 1000.0 / 14.0;
    camera().setMode(2);
    cameraTransform().pitch = 89.9;
    camera().setVelocity(CameraController::kPitch, 0, 0.5);   // an upward speed left over
    camera().addMouseMotion(0, 1000);                         // pushed down hard
    frame(f);
    EXPECT_EQ(cameraTransform().pitch, 90.0);
    // The leftover speed is neither cleared nor decayed in a frame that hits the bound: it is
    // still exactly 0.5.
    EXPECT_EQ(camera().velocity(CameraController::kPitch, 0), 0.5);
    // A push that stays inside the bounds clears the opposite speed.
    cameraTransform().pitch = 40.0;
    // Ten pixels from 40 stay well short of 90, so the frame goes the normal way.
    camera().addMouseMotion(0, 10);
    frame(f);
    EXPECT_EQ(camera().velocity(CameraController::kPitch, 0), 0.0);
}

TEST_F(CameraTest, AFlightWaitsForItsFadesAndPostsArrivalOnce)
{
    int arrivals = 0;
    camera().setArrivalHook([&] { ++arrivals; });
    camera().setMode(3, 0);
    frame();
    // After one frame the arrival is only pending; the hook must not have to run before the fades
    // are done.
    EXPECT_EQ(camera().pendingArrival(), 1);
    ASSERT_NE(EffectRegistry::find(CameraController::kFadeToColorKey), nullptr);
    // 200 frames are 2.8 seconds, well past the end of the flight, so an arrival posted again on
    // later frames would be counted too.
    frame(1000.0 / 14.0, 200);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(camera().mode(), CameraController::kIdle);
}

TEST_F(CameraTest, MotionTellsTheFrameWhetherTheCameraMovesByItself)
{
    using Motion = CameraController::Motion;
    // The idle swing and turn are ambient; without speed they move nothing.
    EXPECT_EQ(camera().motion(), Motion::Ambient);
    globalParam.main_speed = 0.0;
    EXPECT_EQ(camera().motion(), Motion::None);
    camera().setIdleKind(4);
    // The see-saw's speed is still 0 here, so each idle kind is judged by its own speed:
    // main_speed for the see-saw, idle_turn_speed for the turn.
    EXPECT_EQ(camera().motion(), Motion::Ambient);
    globalParam.idle_turn_speed = 0.0;
    EXPECT_EQ(camera().motion(), Motion::None);

    // Inertia left over from mouse-look turns the camera until it has died down.
    camera().setVelocity(CameraController::kYaw, 1, 2.0);
    // Leftover velocity makes the camera busy even though both idle speeds are 0.
    EXPECT_EQ(camera().motion(), Motion::Busy);
    int frames = 0;
    // The limit keeps the test from hanging if the inertia never ended; the checks below then tell
    // that case from a proper stop.
    while (camera().motion() == Motion::Busy && frames < 2000) {
        frame();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 2000) << "the inertia dies down";
    // None and not Ambient, because both idle speeds are still 0.
    EXPECT_EQ(camera().motion(), Motion::None);

    // Every other mode moves until it ends by itself.
    ASSERT_EQ(camera().setMode(CameraController::kMouseLook), 1);
    EXPECT_EQ(camera().motion(), Motion::Busy);
    ASSERT_EQ(camera().setMode(CameraController::kFadeOutIn), 1);
    EXPECT_EQ(camera().motion(), Motion::Busy);
    // 400 frames are 5.6 seconds, enough for the fade to finish and hand back to idle.
    frame(1000.0 / 14.0, 400);
    EXPECT_EQ(camera().mode(), CameraController::kIdle);
    EXPECT_EQ(camera().motion(), Motion::None);
}
