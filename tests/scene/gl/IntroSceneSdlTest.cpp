// The intro for real under Xvfb: the shipped intro.txt over the record scene with the Default
// pack's cards, driven by the frame's own loop and SDL events. The view is letterboxed (black
// bands of an eighth above and below), it opens out of black, the title picture stands in the
// middle while it holds, and a click or Esc ends it at once with transition 107 in its fading
// state (1), the pointer back.
#include "tests/scene/gl/ClientShot.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include "core/GlobalParam.h"
#include "frame/Effect.h"
#include "frame/SceneState.h"
#include "media/GLDraw.h"
#include "platform/gui/GlWindow.h"
#include "scene/CameraPose.h"
#include "scene/RecordScene.h"
#include "scene/RecordSceneServices.h"
#include "scene/intro/IntroScene.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class IntroSceneSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GlobalParam::readAll(nullptr);
        globalParam.generalOptions.intro = 1;
        GLDraw::init();
        RecordSceneServiceOptions options;
        options.sounds = false;
        options.music = false;
        record = std::make_unique<RecordScene>(makeRecordSceneServices(options));
        ASSERT_EQ(record->create(RecordScene::kSceneId, 0, 105), 1);
        record->load();
        record->setRecordCount(5);
        cameraTransform() = defaultCameraPose().toTransform();
        intro = std::make_unique<IntroScene>();
        ASSERT_EQ(intro->create(IntroScene::kSceneId, 0), 1);
        ASSERT_GE(introStore().positions.size(), 2u) << "the shipped intro.txt";
        ASSERT_EQ(introStore().bitmaps.size(), 1u);
        SceneManager::activate(IntroScene::kSceneId, 1);
    }
    void TearDown() override
    {
        intro.reset();
        record.reset();
        introStore().stop();
        if (app)
            GLDraw::shutdown();
        SdlAppTest::TearDown();
        ::unsetenv("KELVRA_DATA_DIR");
    }
    std::vector<int> pixel(int x, int y)
    {
        app->probeClientPoint(x, y);
        EXPECT_TRUE(pumpUntil([&] { return app->probed; }));
        return { app->probe[0], app->probe[1], app->probe[2] };
    }
    static int sum(const std::vector<int>& p) { return p[0] + p[1] + p[2]; }
    // Puts the intro's clock at t milliseconds.
    void at(uint32_t t) { introStore().startTime = IntroStore::now() - t; }
    // Frames under the leak checker on a loaded machine take long: the path is made to last, so
    // that only the test's input ends the intro.
    void waitRunningAndHold()
    {
        ASSERT_TRUE(pumpUntil([&] { return introStore().running(); }));
        Keyframe hold = introStore().positions.back();
        hold.time = 1e9;
        introStore().positions.push_back(hold);
    }

    std::unique_ptr<RecordScene> record;
    std::unique_ptr<IntroScene> intro;
};

// Moves the intro's clock in the frame's effect pass, between the intro's step and the
// drawing: a frame whose drawing takes as long as that on a loaded machine.
class ClockMover : public Effect {
public:
    explicit ClockMover(uint32_t to)
        : m_to(to)
    {
    }
    void update() override
    {
        introStore().startTime = IntroStore::now() - m_to;
        finish();
    }

private:
    uint32_t m_to;
};

TEST_F(IntroSceneSdlTest, LetterboxedOutOfBlackWithTheTitleThenAClickEndsIt)
{
    waitRunningAndHold();
    EXPECT_FALSE(platform::gui::pointerShown());
    const int W = app->clientWidth(), H = app->clientHeight();
    const int band = H / 8;

    // The fade and the title are held for the probes, for the same reason.
    ASSERT_FALSE(introStore().fades.empty());
    const FadeKeyframe first = introStore().fades[0];
    introStore().fades[0].hold = 1e9;
    at(100);
    const auto opening = pixel(W / 2, H / 2);
    EXPECT_LT(sum(opening), 30) << "it opens out of black";
    introStore().fades[0] = first;

    // While the title holds: the picture's white card in the middle, bands black above and below.
    introStore().bitmaps[0].fade.hold = 1e9;
    at(2600);
    // The middle card's face: a tenth of the picture's height below its centre (the picture is
    // 40 % of the width and 2:1).
    const auto title = pixel(W / 2, H / 2 + int(0.4 * W / 2 * 0.1));
    EXPECT_GT(sum(title), 600) << "the title picture";
    EXPECT_EQ(sum(pixel(W / 2, band / 2)), 0) << "the upper band";
    EXPECT_EQ(sum(pixel(W / 4, H - band / 2)), 0) << "the lower band";
    EXPECT_TRUE(keepClientShot(*app, "intro-title"));

    // Past the title, the scene itself shows inside the letterbox.
    introStore().bitmaps.clear();
    introStore().fades.clear();
    at(4800);
    std::vector<int> shown;
    app->readClientRegion(0, band, W, H - 2 * band);
    ASSERT_TRUE(pumpUntil([&] { return !app->regionWanted; }));
    int lit = 0;
    for (size_t i = 0; i + 3 < app->region.size(); i += 4)
        lit += app->region[i] + app->region[i + 1] + app->region[i + 2] > 120 ? 1 : 0;
    EXPECT_GT(lit, 1000) << "the record scene under the intro";
    EXPECT_TRUE(keepClientShot(*app, "intro-scene"));

    pushClick(W / 2, H / 2);
    ASSERT_TRUE(pumpUntil([&] { return intro->ended(); }));
    EXPECT_FALSE(introStore().running());
    EXPECT_TRUE(platform::gui::pointerShown());
    EXPECT_EQ(app->transitionState() == 1 || app->transitionState() == 2, true)
        << "transition 107 started in its fading state (it may have moved on)";
}

TEST_F(IntroSceneSdlTest, AFrameShowsOneMomentHoweverLongItsDrawingTakes)
{
    waitRunningAndHold();
    const int W = app->clientWidth(), H = app->clientHeight();
    introStore().fades[0].hold = 1e9;
    introStore().bitmaps[0].fade.hold = 1e9;
    at(100);
    // By the time the overlay is drawn the title stands in full; the frame's step saw the black.
    std::unique_ptr<Effect> mover = std::make_unique<ClockMover>(2600);
    ASSERT_EQ(EffectRegistry::add(-1, -1, 0, mover), 1);
    EXPECT_LT(sum(pixel(W / 2, H / 2 + int(0.4 * W / 2 * 0.1))), 30)
        << "the black of the frame's moment, not the title of a later one";
}

TEST_F(IntroSceneSdlTest, EscEndsIt)
{
    waitRunningAndHold();
    pushKey(SDLK_a, SDL_SCANCODE_A, "a");
    pumpUntilQuiet();
    EXPECT_FALSE(intro->ended()) << "other keys are taken and do nothing";
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return intro->ended(); }));
    EXPECT_FALSE(introStore().running());
}

} // namespace
