/*
 * Opens a real GL window for a test and plays a person in it with events pushed into SDL's queue.
 * SetUp starts video, installs the toolkit and its drawing, creates the frame, then points the
 * pump's window procedure, idle step and hit tester at it. The push helpers turn client
 * coordinates into window coordinates and queue events, which take effect once the pump runs.
 * Pixel requests are likewise just recorded, and swapBuffers fulfils them on the next frame.
 */
#include "tests/support/gl/SdlAppFixture.h"

#include "frame/ToolkitBridge.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/FrameDemand.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "tests/support/Display.h"
#include "tests/support/gl/PumpUntil.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/gl/ToolkitDrawing.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kelvra::test {

ProbedAppFrame::ProbedAppFrame()
    : AppFrame("KelvraTest", "KelvraTestClass")
{
}

int ProbedAppFrame::beforeCreate()
{
    settings().fullscreen = 0;
    return 1;
}

int ProbedAppFrame::afterCreate()
{
    enableSceneRender();
    return 1;
}

void ProbedAppFrame::swapBuffers()
{
    // The back buffer is undefined after a swap: read the probe just before it.
    if (probeWanted) {
        int w, h;
        window()->size(w, h);
        glReadBuffer(GL_BACK);
        // GL counts rows from the bottom, the probe from the top: in a window 600 high, probeY 10
        // reads row 589.
        glReadPixels(probeX, h - 1 - probeY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe);
        probeWanted = false;
        probed = true;
    }
    if (regionWanted) {
        int w, h;
        window()->size(w, h);
        region.assign(size_t(regionW * regionH * 4), 0);
        glReadBuffer(GL_BACK);
        // GL wants the lower left corner: with h 600, regionY 100 and regionH 50 the reading
        // starts at row 450.
        glReadPixels(regionX, h - regionY - regionH, regionW, regionH, GL_RGBA, GL_UNSIGNED_BYTE, region.data());
        regionWanted = false;
    }
    AppFrame::swapBuffers();
}

void ProbedAppFrame::clientToWindow(int& x, int& y) const
{
    int ox = 0;
    int oy = 0;
    clientOffset(ox, oy);
    x += ox;
    y += oy;
}

void ProbedAppFrame::probeClientPoint(int x, int y)
{
    clientToWindow(x, y);
    probeX = x;
    probeY = y;
    probeWanted = true;
    probed = false;
    // The frame loop draws only when something changed: the reading asks for the frame it reads
    // (what the program schedules is the frame step's own tests' to check).
    frameDemand::request();
}

void ProbedAppFrame::readClientRegion(int x, int y, int w, int h)
{
    clientToWindow(x, y);
    regionX = x;
    regionY = y;
    regionW = w;
    regionH = h;
    region.clear();
    regionWanted = true;
    frameDemand::request();
}

void SdlAppTest::SetUp()
{
    // The driver the other GL tests pin, rasterising on this thread: its worker threads would
    // otherwise still be running when the leak checker stops the process at exit.
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    // The last argument 0 lets a value already in the environment win.
    setenv("LP_NUM_THREADS", "0", 0);
    // Mesa's shader disk cache writes from a thread of its own; the leak checker's tracer can
    // crash stopping it at exit under load, so the cache stays off.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    std::string error;
    if (!platform::gui::initVideo(error))
        KELVRA_NO_DISPLAY(error);
    installToolkit();
    installToolkitDrawingOverFrame();
    app = std::make_unique<ProbedAppFrame>();
    ASSERT_TRUE(app->osCreateWindow());
    windowCreated();
    // The handlers below hold a plain pointer without ownership, so they must not run once
    // TearDown has reset app.
    ProbedAppFrame* a = app.get();
    platform::gui::setWindowProcedure([a](const WinMessage& m) { return a->wndProc(m); });
    platform::gui::setIdleStep([a]() -> uint64_t { return a->tick(); });
    platform::gui::eventTranslator().setHitTester([a](int x, int y) {
        int w, h;
        a->window()->size(w, h);
        return a->frameHitTest(x, y, w, h);
    });
    // Let the window's size and focus settle.
    ASSERT_TRUE(pumpUntilQuiet());
}

void SdlAppTest::TearDown()
{
    // A poller set by the test may refer to locals of the test body, which are gone by now.
    platform::gui::setPoller({});
    // GoogleTest calls TearDown even after SetUp was skipped or failed, so there may be no frame.
    if (app) {
        app->sysDestroy();
        app.reset();
    }
    platform::gui::resetPump();
    removeToolkitDrawing();
    setWindowManager(nullptr);
    setToolkitPlatform(nullptr);
    setModalPump(nullptr);
    setApplicationQuitting(false);
}

// A failed ASSERT leaves only this function: the test is marked failed, but the caller goes on to
// its next event.
void SdlAppTest::push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

void SdlAppTest::toWindow(int& x, int& y) const { app->clientToWindow(x, y); }

void SdlAppTest::pushMove(int x, int y)
{
    toWindow(x, y);
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = app->window()->id();
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void SdlAppTest::pushButton(int x, int y, bool down, int clicks)
{
    toWindow(x, y);
    SDL_Event b {};
    b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    b.button.windowID = app->window()->id();
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = Uint8(clicks);
    b.button.x = x;
    b.button.y = y;
    push(b);
}

void SdlAppTest::pushClick(int x, int y, int clicks)
{
    // The point stays in client coordinates here, since both helpers convert their own copy;
    // converting it first would add the offset twice.
    pushMove(x, y);
    pushButton(x, y, true, clicks);
    pushButton(x, y, false, clicks);
}

void SdlAppTest::pushClick(const Window* target)
{
    const Rect& r = target->rect();
    pushClick(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
}

void SdlAppTest::pushKey(SDL_Keycode sym, SDL_Scancode scancode, const char* text)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = app->window()->id();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    push(e);
    if (text) {
        SDL_Event t {};
        t.type = SDL_TEXTINPUT;
        t.text.windowID = app->window()->id();
        // The event starts zeroed and the copy stops one byte short, so text too long is cut but
        // still ends in a zero.
        std::strncpy(t.text.text, text, sizeof t.text.text - 1);
        push(t);
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    push(e);
}

void SdlAppTest::pushKey(SDL_Keycode sym, const char* text)
{
    pushKey(sym, SDL_GetScancodeFromKey(sym), text);
}

void SdlAppTest::addTyping(std::vector<Stage>& stages, const std::string& text)
{
    // Every stage is ready at once, so play alone paces the keys. The character serves as its own
    // key code, as SDL defines it for lower-case letters and digits: 'a' is 97 in both.
    for (char c : text)
        stages.push_back({ [] { return true; }, [this, c] {
                              const char s[2] = { c, 0 };
                              pushKey(SDL_Keycode(c), s);
                          } });
}

int SdlAppTest::play(const std::function<int()>& open, const std::vector<Stage>& stages)
{
    size_t next = 0;
    auto last = std::chrono::steady_clock::now();
    const auto deadline = last + std::chrono::seconds(60);
    // Refers to locals of play, so it must be removed before play returns. The deadline covers the
    // whole run, not each stage.
    platform::gui::setPoller([&] {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline) {
            timedOut = true;
            platform::gui::requestQuit();
            return;
        }
        // Stages start at least 60 ms apart, the first counted from the call, so twenty keys take
        // 1.2 seconds or more.
        if (next >= stages.size() || now - last < std::chrono::milliseconds(60))
            return;
        if (!stages[next].ready())
            return;
        stages[next].act();
        ++next;
        last = now;
    });
    const int result = open();
    platform::gui::setPoller({});
    stagesPlayed = next;
    return result;
}

} // namespace kelvra::test
