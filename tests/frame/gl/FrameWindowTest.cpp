#include "frame/AppFrame.h"
#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "platform/Clock.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinMessages.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

class PhaseApp : public AppFrame {
public:
    PhaseApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
    int beforeCreate() override
    {
        settings().fullscreen = 0;
        return 1;
    }
    int afterCreate() override
    {
        enableSceneRender();
        return 1;
    }
    void swapBuffers() override
    {
        // The back buffer is undefined after a swap: look at the frame just before it.
        if (captureRows) {
            int w, h;
            window()->size(w, h);
            glReadBuffer(GL_BACK);
            glReadPixels(w / 2, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, topOutline);
            glReadPixels(w / 2, h - 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, captionStrip);
            glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, client);
        }
        AppFrame::swapBuffers();
    }
    int onMessage(const Message& m) override
    {
        if (m.category == msg::Transition) {
            phases.push_back(static_cast<int>(m.p2));
            if (m.p2 == 2) {
                auto* fade = dynamic_cast<FadeRectEffect*>(EffectRegistry::find(19));
                blackAtWork = !fade || fade->alpha() >= 1.0;
            }
        }
        return 0;
    }
    std::vector<int> phases;
    bool blackAtWork { false };
    bool captureRows { false };
    unsigned char topOutline[4] {};
    unsigned char captionStrip[4] {};
    unsigned char client[4] {};
};

struct FrameWindowFixture : testing::Test {
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(platform::gui::initVideo(error)) << error;
        ASSERT_TRUE(app.osCreateWindow());
    }
    void TearDown() override
    {
        app.sysDestroy();
        platform::gui::resetPump();
    }
    PhaseApp app;
};

} // namespace

TEST_F(FrameWindowFixture, WindowHasItsFrameAndClientArea)
{
    ASSERT_NE(app.window(), nullptr);
    int w, h;
    app.window()->size(w, h);
    EXPECT_EQ(app.clientWidth(), w - 8);
    EXPECT_EQ(app.clientHeight(), h - 30);
    EXPECT_GE(w, 799);
    EXPECT_GE(h, 599);
    EXPECT_EQ(app.glInfo(2).rfind("OpenGL: ", 0), 0u) << app.glInfo(2);
}

TEST_F(FrameWindowFixture, FadeTransitionPhasesArriveInOrderUnderTheFakeClock)
{
    platform::setFakeMonotonicMs(5'000'000);
    app.startTransition(107, 1, 1);
    for (int i = 0; i < 200 && app.transitionState() != 0; ++i) {
        platform::advanceFakeMonotonicMs(14);
        app.tick();
    }
    EXPECT_EQ(app.transitionState(), 0);
    app.onTimer(); // delivers the posted last phase
    EXPECT_EQ(app.phases, (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(app.blackAtWork);
    EXPECT_GT(app.swapCount(), 30);
}

TEST_F(FrameWindowFixture, RenderPassDrawsTheFrameAroundTheClientArea)
{
    // Let the new window size reach the GL drawable first.
    for (int i = 0; i < 20; ++i)
        platform::gui::pumpOnce();
    app.renderFrame();
    app.captureRows = true;
    app.renderFrame();
    EXPECT_EQ(app.topOutline[0], 120);
    EXPECT_EQ(app.captionStrip[0], 0);
    EXPECT_EQ(app.captionStrip[1], 0);
}

TEST_F(FrameWindowFixture, WindowShapeCutsTheTopCornersOnly)
{
    int w, h;
    app.window()->size(w, h);
    std::vector<platform::gui::ShapeRect> rects = app.window()->shapeRectangles();
    const std::vector<platform::gui::ShapeRect> expected { { 3, 0, w - 6, 1 }, { 2, 1, w - 4, 1 }, { 1, 2, w - 2, 1 },
                                                           { 0, 3, w, h - 3 } };
    EXPECT_EQ(rects, expected);
    app.clearWindowRegion();
    rects = app.window()->shapeRectangles();
    EXPECT_EQ(rects.size(), 1u) << "without a shape the window is one rectangle";
}

namespace {

void pushButton(Uint32 window, bool down, int x, int y)
{
    SDL_Event e {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushMotion(Uint32 window, int x, int y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void routeThroughTheFrame(PhaseApp& app)
{
    platform::gui::setWindowProcedure([&app](const WinMessage& m) { return app.wndProc(m); });
    platform::gui::eventTranslator().setHitTester([&app](int x, int y) {
        int w, h;
        app.window()->size(w, h);
        return app.frameHitTest(x, y, w, h);
    });
    for (int i = 0; i < 30; ++i)
        platform::gui::pumpOnce();
}

} // namespace

TEST_F(FrameWindowFixture, CloseButtonClosesOnlyWhenReleasedOverIt)
{
    routeThroughTheFrame(app);
    int w, h;
    app.window()->size(w, h);
    const int closeX = w - 4 - 16 + 8, closeY = 4 + 11;
    Uint32 id = app.window()->id();

    pushButton(id, true, closeX, closeY);
    pushMotion(id, w / 2, h / 2);
    pushButton(id, false, w / 2, h / 2);
    for (int i = 0; i < 30 && !platform::gui::quitRequested(); ++i)
        platform::gui::pumpOnce();
    EXPECT_FALSE(platform::gui::quitRequested()) << "released off the button: nothing happens";
    EXPECT_EQ(app.captionButtonState(0), 0);

    pushButton(id, true, closeX, closeY);
    pushButton(id, false, closeX, closeY);
    for (int i = 0; i < 30 && !platform::gui::quitRequested(); ++i)
        platform::gui::pumpOnce();
    EXPECT_TRUE(platform::gui::quitRequested()) << "released on the button: the window closes";
    EXPECT_EQ(app.window(), nullptr);
}

TEST_F(FrameWindowFixture, CaptionDoubleClickMaximisesAndRestores)
{
    routeThroughTheFrame(app);
    Uint32 id = app.window()->id();
    auto doubleClick = [&] {
        SDL_Event e {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = 200;
        e.button.y = 12;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.clicks = 2;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        for (int i = 0; i < 30; ++i)
            platform::gui::pumpOnce();
    };
    doubleClick();
    EXPECT_TRUE(app.window()->isMaximized());
    doubleClick();
    EXPECT_FALSE(app.window()->isMaximized());
}
