// The frame step draws on demand: only when something changed or something moves.
#include "tests/frame/FrameTestSupport.h"

#include "core/GlobalParam.h"
#include "frame/Effect.h"
#include "frame/Scene.h"
#include "platform/Clock.h"
#include "platform/gui/FrameDemand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kelvra;

using kelvra::test::FakeWindowManager;
using kelvra::test::RecordingApp;
using kelvra::test::RecordingScene;

namespace {

// An effect that runs until it is told to end.
class EndlessEffect : public Effect {
};

struct FrameOnDemandFixture : testing::Test {
    void SetUp() override
    {
        platform::setFakeMonotonicMs(2'000'000);
        EffectRegistry::init();
        scene.create(103, 0);
        scene.moving = Scene::Motion::None;
        app.enableSceneRender();
        // The frame of the start: whatever set-up changed is drawn once.
        frameDemand::request();
        platform::advanceFakeMonotonicMs(20);
        app.tick();
        scene.factors.clear();
        wm.log.clear();
    }
    void TearDown() override
    {
        wm.clearPosted();
        EffectRegistry::init();
        frameDemand::drawn();
    }

    // Frame steps of `intervalMs` each; answers how many drew a frame.
    int framesOver(int steps, uint64_t intervalMs = 14)
    {
        const int before = app.swapCount();
        for (int i = 0; i < steps; ++i) {
            platform::advanceFakeMonotonicMs(intervalMs);
            app.tick();
        }
        return app.swapCount() - before;
    }
    void input()
    {
        app.wndProc({ WM_MOUSEMOVE, 0, makeLParam(40, 30) });
    }

    RecordingApp app;
    FakeWindowManager wm;
    RecordingScene scene;
};

} // namespace

TEST_F(FrameOnDemandFixture, NothingChangedDrawsNothingAndTheLoopSleeps)
{
    EXPECT_EQ(framesOver(100), 0);
    EXPECT_TRUE(scene.factors.empty()) << "a still scene is not stepped either";
    EXPECT_TRUE(wm.log.empty()) << "nor are the toolkit's per-frame passes run";
    platform::advanceFakeMonotonicMs(14);
    EXPECT_GE(app.tick(), 50u) << "with nothing due the loop waits on its events, not for the next 14 ms";
    // The window timer's own pass changes nothing by itself.
    app.wndProc({ WM_TIMER, 100, 0 });
    EXPECT_EQ(framesOver(10), 0);
}

TEST_F(FrameOnDemandFixture, InputIsFollowedByAShortRunOfFramesAndChangesAreDrawnOnce)
{
    // The widgets poll hover and held keys once a frame: frames run on briefly after input.
    const int settle = int(AppFrame::kFramesAfterInputMs / 20) - 1;
    input();
    EXPECT_EQ(framesOver(settle, 20), settle);
    EXPECT_LE(framesOver(30, 20), 1);
    EXPECT_EQ(framesOver(30, 20), 0);
    app.wndProc({ WM_KEYDOWN, 'A', 0 });
    EXPECT_EQ(framesOver(settle, 20), settle);
    framesOver(2, 20);
    EXPECT_EQ(framesOver(30, 20), 0);
    // A toolkit window that changed (created, moved, a caret blinking between frames).
    frameDemand::request();
    EXPECT_EQ(framesOver(20), 1);
    // A request made while the frame is drawn stands for the next one.
    frameDemand::request();
    platform::advanceFakeMonotonicMs(14);
    app.tick();
    frameDemand::request();
    EXPECT_EQ(framesOver(20), 1);
}

TEST_F(FrameOnDemandFixture, FramesKeepComingWhileSomethingMovesAndStopAfterIt)
{
    struct Case {
        const char* what;
        std::function<void(FrameOnDemandFixture&)> start;
        std::function<void(FrameOnDemandFixture&)> stop;
    } cases[] = {
        { "a busy scene", [](auto& f) { f.scene.moving = Scene::Motion::Busy; },
            [](auto& f) { f.scene.moving = Scene::Motion::None; } },
        { "an effect", [](auto&) {
              std::unique_ptr<Effect> e = std::make_unique<EndlessEffect>();
              ASSERT_EQ(EffectRegistry::add(7, 0, 0, e), 1);
          },
            [](auto&) { EffectRegistry::remove(7); } },
        { "an animating toolkit window", [](auto& f) { f.wm.windowsAnimating = true; },
            [](auto& f) { f.wm.windowsAnimating = false; } },
    };
    for (const Case& c : cases) {
        c.start(*this);
        EXPECT_EQ(framesOver(30), 30) << c.what;
        c.stop(*this);
        EXPECT_EQ(framesOver(30), 0) << c.what;
    }

    // A transition draws every step until it has faded back in; then the loop rests again.
    app.startTransition(107, 2, 0);
    int steps = 0;
    const int before = app.swapCount();
    while (app.transitionState() != 0 && steps < 400) {
        platform::advanceFakeMonotonicMs(14);
        app.tick();
        ++steps;
    }
    ASSERT_EQ(app.transitionState(), 0);
    EXPECT_GT(steps, 5);
    EXPECT_EQ(app.swapCount() - before, steps);
    framesOver(2); // the finished fade leaves the registry at the next update
    EXPECT_EQ(framesOver(30), 0);
}

TEST_F(FrameOnDemandFixture, TheSceneDriftsOnlyForAWhileAfterInputAndNeverBehindADialog)
{
    scene.moving = Scene::Motion::Ambient;
    EXPECT_EQ(framesOver(30), 0) << "no one has touched the window yet";

    input();
    const int steps = int(AppFrame::kAmbientAfterInputMs / 20);
    EXPECT_EQ(framesOver(steps - 1, 20), steps - 1) << "the drift runs on after the input";
    EXPECT_EQ(scene.factors.size(), size_t(steps - 1));
    EXPECT_LE(framesOver(30, 20), 1);
    EXPECT_EQ(framesOver(30, 20), 0) << "then it comes to rest";

    // Behind a dialog, or while a menu is open, the input is drawn but the scene stands still.
    for (bool* cover : { &wm.modal, &wm.menus }) {
        *cover = true;
        scene.factors.clear();
        input();
        EXPECT_GT(framesOver(30, 20), 0);
        EXPECT_EQ(framesOver(30, 20), 0);
        EXPECT_TRUE(scene.factors.empty()) << "the drift does not move on behind it";
        *cover = false;
    }
}

TEST_F(FrameOnDemandFixture, TheFirstFrameAfterARestStandsForOneInterval)
{
    scene.moving = Scene::Motion::Busy;
    framesOver(3);
    scene.moving = Scene::Motion::None;
    framesOver(100, 30); // three seconds at rest
    scene.factors.clear();
    scene.moving = Scene::Motion::Busy;
    framesOver(2, 30);
    ASSERT_EQ(scene.factors.size(), 2u);
    EXPECT_NEAR(scene.factors[0], 1000.0 / 14.0, 1e-9) << "not the 50 ms clamp of a stalled frame";
    EXPECT_NEAR(scene.factors[1], 1000.0 / 30.0, 1e-9) << "then the frames' own intervals again";
}
