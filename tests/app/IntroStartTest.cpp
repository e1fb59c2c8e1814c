// The intro in the application's start-up, headless on fake clocks: with the option on scene
// 104 plays the shipped path until its end starts transition 107 dark (state 2),
// after which the record scene, the shell and the start dialog come; a click ends it at once
// (state 1) and a second click does nothing more; an intro.txt without "fade_count" ends it at
// the first step; with the option off the intro loads nothing and never shows.
#include "tests/app/AppFixture.h"

#include "core/Folders.h"
#include "platform/Clock.h"
#include "platform/gui/GlWindow.h"
#include "scene/intro/IntroScene.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class IntroStartTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::setFakeMonotonicMs(100'000);
        globalParam.generalOptions.intro = 1;
        makeExampleMaster({ "Ann", "Bob" });
    }
    void TearDown() override
    {
        AppTest::TearDown();
        introStore().stop();
        platform::useRealClocks();
    }
    void loading()
    {
        Message m;
        m.setAll(msg::Transition, 108, 2, 0, nullptr);
        app->onMessage(m);
    }
    void phase(int operation, int p)
    {
        Message m;
        m.setAll(msg::Transition, operation, p, 0, nullptr);
        app->onMessage(m);
    }
    // One frame of the active scene, `ms` after the last.
    void frame(uint64_t ms)
    {
        platform::advanceFakeMonotonicMs(ms);
        if (Scene* s = SceneManager::activeScene())
            s->animate();
    }
};

TEST_F(IntroStartTest, ThePathPlaysToItsEndThenTheRecordSceneAndTheStartDialogCome)
{
    loading();
    IntroScene* intro = app->introScene();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(SceneManager::activeSceneId(), MainApp::kIntroSceneId);
    EXPECT_EQ(app->startState(), 0) << "no start dialog while the intro plays";
    EXPECT_FALSE(platform::gui::pointerShown());
    // The shipped intro.txt: a path of several keyframes that ends at the scene's own pose.
    ASSERT_GE(introStore().positions.size(), 2u);
    const Keyframe last = introStore().positions.back();

    frame(14);
    EXPECT_TRUE(introStore().running());
    EXPECT_GT(intro->fadeColour()[3], 0.9f) << "it opens out of black";
    frame(3000);
    EXPECT_FLOAT_EQ(intro->fadeColour()[3], 0.0f);
    const CameraTransform mid = cameraTransform();
    EXPECT_NE(mid.z, last.z) << "the camera follows the path";

    frame(uint64_t(last.time));
    EXPECT_FALSE(introStore().running());
    EXPECT_TRUE(intro->ended());
    EXPECT_EQ(app->transitionState(), 2) << "the path ended: the transition starts dark";
    EXPECT_TRUE(platform::gui::pointerShown());

    phase(107, 2);
    EXPECT_EQ(SceneManager::activeSceneId(), MainApp::kRecordSceneId);
    phase(107, 3);
    EXPECT_EQ(app->startState(), 1);
    app->onTick();
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "start" }));
}

TEST_F(IntroStartTest, AClickEndsItFadingAndASecondClickDoesNothingMore)
{
    loading();
    IntroScene* intro = app->introScene();
    ASSERT_NE(intro, nullptr);
    frame(14);
    frame(500);
    EXPECT_EQ(intro->onLButtonDown(MouseInput { 0, 100, 100, 0 }), 1);
    EXPECT_TRUE(intro->ended());
    EXPECT_FALSE(introStore().running());
    EXPECT_EQ(app->transitionState(), 1) << "interrupted: the picture fades out first";
    // The transition moves on; a second click or Esc while it runs reaches nothing.
    app->startTransition(107, 3, 0);
    EXPECT_EQ(intro->onLButtonDown(MouseInput { 0, 100, 100, 0 }), 1);
    EXPECT_EQ(intro->onKeyDown(KeyInput { 27, 0 }), 1);
    EXPECT_EQ(app->transitionState(), 3);
}

TEST_F(IntroStartTest, EveryKeyIsTheIntrosAndEscEndsIt)
{
    loading();
    IntroScene* intro = app->introScene();
    ASSERT_NE(intro, nullptr);
    frame(14);
    EXPECT_EQ(intro->onKeyDown(KeyInput { 'A', 0 }), 1);
    EXPECT_FALSE(intro->ended());
    EXPECT_EQ(intro->onKeyDown(KeyInput { 27, 0 }), 1);
    EXPECT_TRUE(intro->ended());
    EXPECT_EQ(app->transitionState(), 1);
}

TEST_F(IntroStartTest, AnIntroFileWithoutFadeCountEndsAtTheFirstStep)
{
    // The user's own intro.txt comes before the shipped one.
    writeFile(introFileToWrite(), "[Intro]\npos_count=2\npos_time_1=5000\n");
    loading();
    ASSERT_NE(app->introScene(), nullptr);
    EXPECT_TRUE(introStore().positions.empty());
    frame(14);
    EXPECT_TRUE(app->introScene()->ended());
    EXPECT_EQ(app->transitionState(), 2);
}

TEST_F(IntroStartTest, WithTheOptionOffTheIntroIsMadeButNeverShown)
{
    globalParam.generalOptions.intro = 0;
    introStore().positions.clear();
    loading();
    ASSERT_NE(app->introScene(), nullptr);
    EXPECT_EQ(SceneManager::activeSceneId(), MainApp::kRecordSceneId);
    EXPECT_TRUE(introStore().positions.empty()) << "nothing loaded";
    EXPECT_EQ(app->introScene()->active(), 0);
    EXPECT_EQ(app->startState(), 1);
}

} // namespace
