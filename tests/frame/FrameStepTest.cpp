/*
 * Drives AppFrame's frame step on a fake clock and checks when it draws, in what order, and how
 * transitions, loading progress and the frame rate advance. Time passes when a test moves the
 * clock or when the frame itself sleeps. The fixture draws one frame during set-up, and the tests
 * measure from there by advancing the clock, calling tick and reading what the recording
 * application, scene and window manager noted. The effect registry and scene state are shared
 * between tests, so set-up starts with an empty registry.
 */
#include "tests/frame/FrameTestSupport.h"

#include "frame/Scene.h"
#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "core/GlobalParam.h"
#include "frame/SceneState.h"
#include "platform/Clock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

using kelvra::test::FakeWindowManager;
using kelvra::test::RecordingApp;
using kelvra::test::RecordingScene;

namespace {

struct FrameStepFixture : testing::Test {
    void SetUp() override
    {
        platform::setFakeMonotonicMs(1'000'000);
        EffectRegistry::init();
        scene.create(103, 0);
        app.enableSceneRender();
        app.tick(); // the first frame starts the clock of the frame step
        // Forgets the factor of the set-up's frame, so that a test finds just the ones from its
        // own steps.
        scene.factors.clear();
    }

    RecordingApp app;
    FakeWindowManager wm;
    RecordingScene scene;
};

} // namespace

TEST_F(FrameStepFixture, FrameFactorFollowsTheFrameIntervalInsideTheStepOnly)
{
    // The factor is 1000 divided by the interval, which is capped at 50 ms: 100 ms and 50 ms both
    // give 20, and 20 ms gives 50. Below 14 ms no frame is due.
    struct Case {
        uint64_t intervalMs;
        bool frame;
        double factor;
    } cases[] = {
        { 100, true, 20.0 }, { 50, true, 20.0 }, { 14, true, 1000.0 / 14.0 }, { 13, false, 0.0 }, { 20, true, 50.0 },
    };
    for (const Case& c : cases) {
        scene.factors.clear();
        int swaps = app.swapCount();
        platform::advanceFakeMonotonicMs(c.intervalMs);
        app.tick();
        if (!c.frame) {
            EXPECT_TRUE(scene.factors.empty()) << c.intervalMs;
            EXPECT_EQ(app.swapCount(), swaps) << c.intervalMs;
            // The skipped frame does not move the last frame time: the next step sees the whole interval.
            platform::advanceFakeMonotonicMs(14 - c.intervalMs);
            app.tick();
            ASSERT_EQ(scene.factors.size(), 1u);
            // 13 + 1 = 14 ms since the last drawn frame; had the skipped tick counted, the
            // interval would be 1 ms.
            EXPECT_NEAR(scene.factors[0], 1000.0 / 14.0, 1e-9);
            continue;
        }
        ASSERT_EQ(scene.factors.size(), 1u) << c.intervalMs;
        EXPECT_NEAR(scene.factors[0], c.factor, 1e-9) << c.intervalMs;
        EXPECT_EQ(app.swapCount(), swaps + 1) << c.intervalMs;
        EXPECT_EQ(GlobalParam::frameFactor(), 100.0) << "outside the step the factor is back at its base";
    }
}

TEST_F(FrameStepFixture, TickAnswersTheTimeUntilTheNextFrame)
{
    // 5 ms after the set-up's frame, 9 of the 14 ms are left. The next 9 ms make the frame due,
    // and having drawn it tick answers a whole interval, as the fake clock stood still meanwhile.
    platform::advanceFakeMonotonicMs(5);
    EXPECT_EQ(app.tick(), 9u);
    platform::advanceFakeMonotonicMs(9);
    EXPECT_EQ(app.tick(), 14u);
}

TEST_F(FrameStepFixture, SelectionModeNeitherAnimatesNorRenders)
{
    SceneManager::state().renderMode = GL_SELECT;
    int swaps = app.swapCount();
    platform::advanceFakeMonotonicMs(30);
    app.tick();
    // Put back before the checks, because the render mode belongs to the shared scene state and
    // would stop later frames too.
    SceneManager::state().renderMode = GL_RENDER;
    EXPECT_TRUE(scene.factors.empty());
    EXPECT_EQ(app.swapCount(), swaps);
    EXPECT_EQ(GlobalParam::frameFactor(), 100.0);
}

TEST_F(FrameStepFixture, RenderPassOrderAndTheRenderFlag)
{
    std::vector<std::string> log;
    // Its calls go to the local log, and once created it takes over from the fixture's scene as
    // the one being rendered.
    RecordingScene ordered(&log);
    ordered.create(104, 0);
    wm.log.clear();
    // Called directly and not through tick, so neither the scene's animate nor the window
    // manager's onFrame shows up in the logs.
    app.renderFrame();
    EXPECT_EQ(log, (std::vector<std::string> { "projection", "render" }));
    EXPECT_EQ(wm.log, (std::vector<std::string> { "drawAll" }));

    log.clear();
    wm.log.clear();
    // With scene rendering off the projection is still set, but neither the scene nor the windows
    // are drawn.
    app.disableSceneRender();
    int swaps = app.swapCount();
    app.renderFrame();
    EXPECT_EQ(log, (std::vector<std::string> { "projection" }));
    EXPECT_TRUE(wm.log.empty());
    EXPECT_EQ(app.swapCount(), swaps) << "without scene rendering the pass never swaps";
}

namespace {

// Runs frames of 14 ms until the condition holds or a bound is reached; answers the frames run.
template <typename Done>
int runFrames(RecordingApp& app, Done done, int bound = 400)
{
    // The condition is tested after a frame, so at least one is run even if it held beforehand.
    // The default bound of 400 frames covers 5600 ms.
    for (int i = 1; i <= bound; ++i) {
        platform::advanceFakeMonotonicMs(14);
        app.tick();
        if (done())
            return i;
    }
    // Not a frame count: a caller that expects more than some number of frames fails on it as
    // well.
    return -1;
}

// The phase numbers of the transition to scene 107, in order of arrival. Messages of other
// categories or targets are left out.
std::vector<intptr_t> phases(const RecordingApp& app)
{
    std::vector<intptr_t> out;
    for (const Message& m : app.messages)
        if (m.category == msg::Transition && m.p1 == 107)
            out.push_back(m.p2);
    return out;
}

} // namespace

TEST_F(FrameStepFixture, TransitionRunsItsThreePhasesInOrder)
{
    // Samples the swap count and the fade at the very moment phase 2 arrives, as both may have
    // changed by the time tick returns. It then passes the message on, so that phases() still
    // finds it recorded.
    struct Probe : RecordingApp {
        int onMessage(const Message& m) override
        {
            if (m.category == msg::Transition && m.p2 == 2) {
                swapsAtWork = swapCount();
                // 19 is the key the fade to black is registered under. It may be gone already or
                // still be listed as finished.
                fadeOutGone = EffectRegistry::find(19) == nullptr || EffectRegistry::find(19)->isFinished();
            }
            return RecordingApp::onMessage(m);
        }
        int swapsAtWork { -1 };
        bool fadeOutGone { false };
    };
    Probe probe; // the singleton now
    // This is a second application beside the fixture's, so it needs its own rendering switch and
    // its own first frame to start the clock.
    probe.enableSceneRender();
    probe.tick();
    probe.startTransition(107, 1, 0);
    platform::advanceFakeMonotonicMs(14);
    probe.tick();
    EXPECT_EQ(phases(probe), (std::vector<intptr_t> { 1 }));
    ASSERT_NE(EffectRegistry::find(19), nullptr);

    int frames = runFrames(probe, [&] { return phases(probe).size() == 2; });
    ASSERT_GT(frames, 10) << "the fade to black takes its time";
    EXPECT_TRUE(probe.fadeOutGone);
    EXPECT_EQ(probe.transitionState(), 3);
    int swapsAfterWork = probe.swapCount();
    // The work phase swapped once (the widgets over black) and the pass ended without its own swap.
    EXPECT_EQ(swapsAfterWork, probe.swapsAtWork);

    runFrames(probe, [&] { return probe.transitionState() == 0; });
    EXPECT_EQ(probe.transitionState(), 0);
    EXPECT_EQ(phases(probe).size(), 2u) << "the last phase is posted, not sent";
    // Delivers the posted message, which is why phase 3 appears only now.
    probe.onTimer();
    EXPECT_EQ(phases(probe), (std::vector<intptr_t> { 1, 2, 3 }));
}

TEST_F(FrameStepFixture, TransitionWaitTextSleepsAndIsSetAgainAfterwards)
{
    for (int waitText : { 0, 1 }) {
        app.messages.clear();
        app.startTransition(107, 2, waitText); // state 2 skips the fade to black
        // Taken before the clock is moved, so the difference checked below holds the 14 ms step
        // plus the 300 ms sleep when the wait text is on.
        uint64_t before = platform::monotonicMs();
        platform::advanceFakeMonotonicMs(14);
        app.tick();
        EXPECT_EQ(phases(app), (std::vector<intptr_t> { 2 })) << waitText;
        // The fake clock advances by what the frame slept.
        EXPECT_EQ(platform::monotonicMs() - before, 14u + (waitText ? 300u : 0u)) << waitText;
        // The flag is back at 1 even after the round that started with 0.
        EXPECT_EQ(app.transitionWaitText(), 1);
        runFrames(app, [&] { return app.transitionState() == 0; });
        // Clears the finished fade out of the registry, so that the second round starts without
        // it.
        EffectRegistry::updateAll();
    }
}

TEST_F(FrameStepFixture, TransitionDoesNotWaitForAFadeTheFullRegistryRefused)
{
    // Fills the registry to its capacity, so that the transition's own fade cannot be added.
    for (int i = 0; i < EffectRegistry::kCapacity; ++i) {
        std::unique_ptr<Effect> filler = std::make_unique<Effect>();
        ASSERT_EQ(EffectRegistry::add(-1, 7, 0, filler), 1);
    }
    app.startTransition(107, 1, 0);
    platform::advanceFakeMonotonicMs(14);
    app.tick();
    platform::advanceFakeMonotonicMs(14);
    app.tick();
    // Phase 2 follows on the very next frame. Waiting for a fade that was not registered would
    // hold the transition up forever.
    EXPECT_EQ(phases(app), (std::vector<intptr_t> { 1, 2 }));
    platform::advanceFakeMonotonicMs(14);
    app.tick();
    // The third frame already ends it, so the fade back in is not waited for either.
    EXPECT_EQ(app.transitionState(), 0);
}

TEST_F(FrameStepFixture, TransitionWaitsForAnEarlierFadeHoldingItsKey)
{
    std::unique_ptr<Effect> earlier = std::make_unique<FadeRectEffect>(0, 0.0, 0.0, 0.0);
    FadeRectEffect* earlierFade = static_cast<FadeRectEffect*>(earlier.get());
    // Takes key 19 before the transition starts, so the transition finds its key in use and has to
    // wait until this fade is over.
    ASSERT_EQ(EffectRegistry::add(19, -1, 1, earlier), 1);
    app.startTransition(107, 1, 0);
    int frames = runFrames(app, [&] { return phases(app).size() == 2; });
    EXPECT_GT(frames, 5);
    (void)earlierFade;
}

TEST_F(FrameStepFixture, LoadingProgressCountsToItsTotalThenStops)
{
    // Static, so that the lambdas below can reach it without a capture. It outlives the test body,
    // hence the clear.
    static std::vector<std::pair<int, int>> calls;
    calls.clear();
    // A total of 0 is raised to 1. The begin call itself draws nothing, as no entry with that
    // total turns up in `calls`.
    app.beginLoadingProgress(0, [](int total, int step) { calls.emplace_back(total, step); });
    EXPECT_EQ(app.loadingTotal(), 1);
    app.beginLoadingProgress(3, [](int total, int step) { calls.emplace_back(total, step); });
    // Five steps against a total of 3: the third drops the total to 0, and the last two draw
    // nothing.
    for (int i = 0; i < 5; ++i)
        app.stepLoadingProgress();
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> { { 3, 1 }, { 3, 2 }, { 3, 3 } }));
    EXPECT_EQ(app.loadingTotal(), 0);
}

TEST_F(FrameStepFixture, LoadingProgressEndsWhenATransitionReachesItsWorkPhase)
{
    static int draws;
    draws = 0;
    app.beginLoadingProgress(5, [](int, int) { ++draws; });
    app.stepLoadingProgress();
    ASSERT_EQ(app.loadingTotal(), 5);
    app.startTransition(108, 2, 0);
    // State 3 is reached once the work phase has run, and that is what ends the load after one of
    // its five steps.
    runFrames(app, [&] { return app.transitionState() == 3; });
    EXPECT_EQ(app.loadingTotal(), 0);
    app.stepLoadingProgress();
    EXPECT_EQ(draws, 1) << "a load cut short by the work phase draws no further screens";
}

TEST_F(FrameStepFixture, FrameRateIsMeasuredOverAtMost500FramesOrOneAndAHalfSeconds)
{
    // The set-up's frame opened the measurement; at 14 ms a frame the window closes on the first
    // frame more than 1500 ms after it: frame 109, 1512 ms on.
    int frames = runFrames(app, [&] { return app.framesPerSecond() != 0.0; });
    // 107 frames reach just 1498 ms, the 108th reaches 1512; the set-up's frame makes it 109 in
    // the window.
    EXPECT_EQ(frames, 108);
    EXPECT_NEAR(app.framesPerSecond(), 109 * 1000.0 / 1512.0, 1e-9);

    // Fast frames close the window at 500 of them, long before 1.5 s have passed.
    double before = app.framesPerSecond();
    // Calls renderFrame directly, because tick would let a frame through only every 14 ms. The
    // first of the 500 frames opens the window, so it spans 499 intervals of 2 ms, which is 998
    // ms. After 499 frames the old rate must still stand.
    for (int i = 1; i <= 500; ++i) {
        platform::advanceFakeMonotonicMs(2);
        app.renderFrame();
        if (i == 499) {
            EXPECT_EQ(app.framesPerSecond(), before);
        }
    }
    EXPECT_NEAR(app.framesPerSecond(), 500 * 1000.0 / 998.0, 1e-9);
}

TEST(FrameRateLine, ShowsTheRateAndTheCameraPlaceAndTurn)
{
    EXPECT_EQ(AppFrame::fpsLineText(71.428, 0.5, -1.25, 12.0, 360.0, 90.126, 0.0),
        "FPS: 71.4: xt=0.50,yt=-1.25,zt=12.00 | xr=360.00,yr=90.13,zr=0.00");
}
