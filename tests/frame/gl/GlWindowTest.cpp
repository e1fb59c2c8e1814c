#include "platform/gui/EventTranslator.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "platform/gui/MessagePump.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

struct WindowFixture : testing::Test {
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(platform::gui::initVideo(error)) << error;
        platform::gui::GlWindowSettings s;
        s.title = "KelvraTest";
        s.width = 320;
        s.height = 240;
        s.hidden = false;
        ASSERT_TRUE(window.create(s, error)) << error;
    }
    void TearDown() override
    {
        platform::gui::resetPump();
        window.destroy();
        // Video stays up until the process ends: shutting it down unloads the GL driver, and
        // what the driver keeps for the process could then not be told apart from our leaks.
    }
    platform::gui::GlWindow window;
};

} // namespace

TEST_F(WindowFixture, OpensWithDeepDepthBufferOnACapableRenderer)
{
    EXPECT_EQ(window.depthBits(), 32);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(std::strstr(renderer, "llvmpipe"), nullptr) << renderer;
    EXPECT_FALSE(platform::gui::isSoftwareRenderer(renderer));
    // Immediate mode and display lists: the compatibility profile.
    GLuint list = glGenLists(1);
    EXPECT_NE(list, 0u);
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlWindowSettings, SoftwareRenderersAreNamedByTheirStrings)
{
    EXPECT_TRUE(platform::gui::isSoftwareRenderer("softpipe"));
    EXPECT_TRUE(platform::gui::isSoftwareRenderer("Mesa DRI Software Rasterizer"));
    EXPECT_TRUE(platform::gui::isSoftwareRenderer("swrast"));
    EXPECT_FALSE(platform::gui::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
}

TEST(GlWindowSettings, MultisampleCountIsWhatTheDriverGives)
{
    std::string error;
    ASSERT_TRUE(platform::gui::initVideo(error)) << error;
    platform::gui::GlWindow window;
    platform::gui::GlWindowSettings s;
    s.samples = 2;
    s.width = 200;
    s.height = 200;
    ASSERT_TRUE(window.create(s, error)) << error;
    EXPECT_GE(window.samples(), 2);
    GLint buffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    EXPECT_EQ(buffers, 1);
    window.destroy();
}

// SDL keeps the video driver it started with until its video is shut down, and the window tests
// keep video up for the rest of the process (see WindowFixture): the "threadsafe" style runs the
// check in a new run of this program, where SDL starts afresh and picks the driver named here.
TEST(GlWindowSettings, OffscreenDriverIsRefusedUnlessAllowed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::unsetenv("KELVRA_ALLOW_OFFSCREEN");
            int failed = 0;
            std::string error;
            if (platform::gui::initVideo(error) || error.find("offscreen") == std::string::npos) {
                std::fprintf(stderr, "offscreen not refused: \"%s\"\n", error.c_str());
                failed |= 1;
            }
            ::setenv("KELVRA_ALLOW_OFFSCREEN", "1", 1);
            if (!platform::gui::initVideo(error)) {
                std::fprintf(stderr, "offscreen refused when allowed: %s\n", error.c_str());
                failed |= 2;
            } else {
                platform::gui::quitVideo();
            }
            std::exit(failed);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(WindowFixture, PushedEventsArriveAsWindowMessages)
{
    std::vector<WinMessage> got;
    // Only the kinds of message the pushed events make: the window system's own (focus, pointer
    // entering, exposure) come when the X server gets to them, which on a loaded machine can be
    // after the start-up quiet below.
    platform::gui::setWindowProcedure([&](const WinMessage& m) {
        switch (m.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            got.push_back(m);
            break;
        default:
            break;
        }
        return 0;
    });
    platform::gui::setIdleStep([] { return uint64_t(0); });
    // Let the window's own start-up events pass first.
    ASSERT_TRUE(kelvra::test::pumpUntilQuiet());
    got.clear();
    platform::gui::resetInputState();

    Uint32 id = window.id();
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    e.key.keysym.sym = SDLK_LCTRL;
    push(e);
    e.key.keysym.scancode = SDL_SCANCODE_S;
    e.key.keysym.sym = SDLK_s;
    push(e);
    SDL_Event t {};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = id;
    std::strcpy(t.text.text, "s");
    push(t);
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    e.key.keysym.sym = SDLK_LCTRL;
    push(e);
    push(t);
    SDL_Event b {};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = id;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.clicks = 2;
    b.button.x = 30;
    b.button.y = 40;
    push(b);
    SDL_Event w {};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = id;
    w.wheel.y = -1;
    w.wheel.preciseY = -1.0f;
    w.wheel.mouseX = 31;
    w.wheel.mouseY = 41;
    push(w);

    struct Expected {
        uint32_t message;
        uintptr_t wParam;
    } expected[] = {
        { WM_KEYDOWN, VK_CONTROL }, { WM_KEYDOWN, 'S' }, { WM_CHAR, 19 },  { WM_KEYUP, VK_CONTROL },
        { WM_CHAR, 's' },           { WM_LBUTTONDBLCLK, MK_LBUTTON },     { WM_MOUSEWHEEL, (0xFF88u << 16) | MK_LBUTTON },
    };
    EXPECT_TRUE(kelvra::test::pumpUntil([&] { return got.size() >= std::size(expected); }));
    ASSERT_TRUE(kelvra::test::pumpUntilQuiet()) << "nothing more may follow";
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
    }
    EXPECT_EQ(lParamX(got[5].lParam), 30);
    EXPECT_EQ(lParamY(got[6].lParam), 41);
}

TEST_F(WindowFixture, QuitIsStickyForEveryLoop)
{
    int timers = 0;
    platform::gui::setWindowProcedure([&](const WinMessage& m) {
        if (m.message == WM_TIMER)
            ++timers;
        return 0;
    });
    platform::gui::startTimer(100, 1);
    // A nested loop sees the quit and ends; so does the loop around it.
    platform::gui::postMessage(WM_QUIT);
    int nested = 0;
    while (platform::gui::pumpOnce() && nested < 1000)
        ++nested;
    EXPECT_LT(nested, 1000);
    EXPECT_FALSE(platform::gui::pumpOnce());
    EXPECT_TRUE(platform::gui::quitRequested());
}
