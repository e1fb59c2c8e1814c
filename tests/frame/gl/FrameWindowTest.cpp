/*
 * Drives a real frame window through pushed SDL events and a fake clock, and checks its drawing,
 * shape, transitions, dragging and message handling. For the input tests, routeThroughTheFrame
 * first connects the message pump to the application's window procedure and hit test; after that,
 * pushed events travel through the pump as window messages. Display changes arrive late, so tests
 * pump until a condition holds or the queue is quiet before they compare. Drawing is checked from
 * pixels that the swapBuffers overrides read just before the swap. Timed tests advance the clock
 * by 14 ms before each tick, so they don't depend on real time.
 */
#include "core/ProcessHooks.h"
#include "frame/AppFrame.h"
#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "frame/Scene.h"
#include "platform/Clock.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinMessages.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Records the transition phases in order of arrival and, on request, samples single pixels of the
// finished frame.
class PhaseApp : public AppFrame {
public:
    PhaseApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
    int beforeCreate() override
    {
        // Forces a window whatever the settings file says; the size, border and caption checks
        // need one.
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
            // OpenGL counts rows from the bottom, so h - 1 is the window's top row and h - 10 is y
            // = 9, inside the caption strip. A single RGBA pixel is 4 bytes, so the pack alignment
            // plays no part.
            glReadPixels(w / 2, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, topOutline);
            glReadPixels(w / 2, h - 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, captionStrip);
            glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, client);
        }
        AppFrame::swapBuffers();
    }
    int onMessage(const Message& m) override
    {
        // The phase number travels in p2.
        if (m.category == msg::Transition) {
            phases.push_back(static_cast<int>(m.p2));
            if (m.p2 == 2) {
                // Phase 2 is where the work behind the transition happens, so the fade registered
                // under 19 must be fully opaque by then. If no fade is registered there, the phase
                // counts as black.
                auto* fade = dynamic_cast<FadeRectEffect*>(EffectRegistry::find(19));
                blackAtWork = !fade || fade->alpha() >= 1.0;
            }
        }
        return 0;
    }
    std::vector<int> phases;
    // Starts false, so the check also fails when phase 2 never arrives.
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
        // Also runs after tests that have closed the window themselves, so sysDestroy has to cope
        // with a window that is already gone.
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
    // The frame takes 8 pixels of width and 30 of height: the smallest window, 799 x 599, leaves a
    // client area of 791 x 569.
    EXPECT_EQ(app.clientWidth(), w - 8);
    EXPECT_EQ(app.clientHeight(), h - 30);
    EXPECT_GE(w, 799);
    EXPECT_GE(h, 599);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(app.glInfo(2).rfind("OpenGL: ", 0), 0u) << app.glInfo(2);
}

TEST_F(FrameWindowFixture, FadeTransitionPhasesArriveInOrderUnderTheFakeClock)
{
    // Set before the transition starts, so that its start time and all later ticks come from the
    // same clock.
    platform::setFakeMonotonicMs(5'000'000);
    app.startTransition(107, 1, 1);
    // The limit of 200 steps, 2800 ms of fake time, turns a transition that never ends into a
    // failure instead of a hang.
    for (int i = 0; i < 200 && app.transitionState() != 0; ++i) {
        platform::advanceFakeMonotonicMs(14);
        app.tick();
    }
    EXPECT_EQ(app.transitionState(), 0);
    app.onTimer(); // delivers the posted last phase
    EXPECT_EQ(app.phases, (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(app.blackAtWork);
    // Shows that the fade was really drawn over many frames and did not jump straight to its end.
    EXPECT_GT(app.swapCount(), 30);
}

TEST_F(FrameWindowFixture, RenderPassDrawsTheFrameAroundTheClientArea)
{
    // Let the new window size reach the GL drawable first.
    ASSERT_TRUE(kelvra::test::pumpUntilQuiet());
    app.renderFrame();
    // Switched on after the first frame, so the samples come from the second.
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
    // Each of the top three rows is inset one pixel less than the row above. For w = 900 they are
    // 894, 896 and 898 wide, and from row 3 down the full width remains, so the bottom corners
    // stay square.
    const std::vector<platform::gui::ShapeRect> expected { { 3, 0, w - 6, 1 }, { 2, 1, w - 4, 1 }, { 1, 2, w - 2, 1 },
                                                           { 0, 3, w, h - 3 } };
    EXPECT_EQ(rects, expected);
    app.clearWindowRegion();
    rects = app.window()->shapeRectangles();
    EXPECT_EQ(rects.size(), 1u) << "without a shape the window is one rectangle";
}

namespace {

// Coordinates are relative to the window and may lie outside it, as they do at the end of a drag.
// Pushing an event moves no real pointer.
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

// The button state in the event stays zero, so a drag has to be remembered from the press that
// came before.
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
    // Asks for the size at every hit test because a drag or maximising changes it, and the borders
    // and buttons move with it.
    platform::gui::eventTranslator().setHitTester([&app](int x, int y) {
        int w, h;
        app.window()->size(w, h);
        return app.frameHitTest(x, y, w, h);
    });
    // Clears out what creating the window left in the queue, so a test's own events come first.
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
}

} // namespace

TEST_F(FrameWindowFixture, CloseButtonClosesOnlyWhenReleasedOverIt)
{
    routeThroughTheFrame(app);
    int w, h;
    app.window()->size(w, h);
    // The centre of a button 16 wide beside the 4 pixel border: for w = 900 this is x = 888, y =
    // 15.
    const int closeX = w - 4 - 16 + 8, closeY = 4 + 11;
    Uint32 id = app.window()->id();

    pushButton(id, true, closeX, closeY);
    pushMotion(id, w / 2, h / 2);
    pushButton(id, false, w / 2, h / 2);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    EXPECT_FALSE(platform::gui::quitRequested()) << "released off the button: nothing happens";
    // The release elsewhere must also let the button go, or it would keep its pressed state.
    EXPECT_EQ(app.captionButtonState(0), 0);

    pushButton(id, true, closeX, closeY);
    pushButton(id, false, closeX, closeY);
    // The result is not needed here: after a timeout the check below fails with its own message.
    kelvra::test::pumpUntil([] { return platform::gui::quitRequested(); });
    EXPECT_TRUE(platform::gui::quitRequested()) << "released on the button: the window closes";
    EXPECT_EQ(app.window(), nullptr);
}

TEST_F(FrameWindowFixture, CaptionDoubleClickMaximisesAndRestores)
{
    routeThroughTheFrame(app);
    Uint32 id = app.window()->id();
    // Sends the complete sequence of a double click: down and up with a click count of 1, then
    // down and up with 2. The point (200, 12) lies in the caption, away from the borders and from
    // the buttons at the right.
    auto doubleClick = [&](bool maximisedAfter) {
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
        kelvra::test::pumpUntil([&] { return app.window()->isMaximized() == maximisedAfter; });
        // Lets the resize events settle, so the next double click meets a window whose size is
        // final.
        EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    };
    doubleClick(true);
    EXPECT_TRUE(app.window()->isMaximized());
    doubleClick(false);
    EXPECT_FALSE(app.window()->isMaximized());
}

TEST_F(FrameWindowFixture, DraggingTheRightBorderResizesAndStopsAtTheSmallestSize)
{
    routeThroughTheFrame(app);
    int w0, h0, x0, y0;
    app.window()->size(w0, h0);
    app.window()->position(x0, y0);
    const Uint32 id = app.window()->id();
    // Xvfb has no window manager: the frame follows the pointer itself.
    ASSERT_FALSE(app.window()->hasWindowManager());

    // Two pixels inside the right edge and at half height, so the press takes the side border and
    // not a corner.
    pushButton(id, true, w0 - 2, h0 / 2);
    // The pointer goes from w0 - 2 to w0 + 58, and the width must grow by exactly those 60 pixels,
    // keeping the pointer's distance from the edge.
    pushMotion(id, w0 + 58, h0 / 2);
    kelvra::test::pumpUntil([&] {
        int w, h;
        app.window()->size(w, h);
        return w == w0 + 60;
    });
    pushButton(id, false, w0 + 58, h0 / 2);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    int w, h, x, y;
    app.window()->size(w, h);
    app.window()->position(x, y);
    EXPECT_EQ(w, w0 + 60);
    EXPECT_EQ(h, h0);
    EXPECT_EQ(x, x0) << "the left edge stays";

    // Far to the left: the window stops at the smallest size.
    pushButton(id, true, w - 2, h / 2);
    // Followed literally this would make the width negative; the resize has to stop at 799.
    pushMotion(id, -2000, h / 2);
    kelvra::test::pumpUntil([&] {
        int nw, nh;
        app.window()->size(nw, nh);
        return nw == 799;
    });
    pushButton(id, false, -2000, h / 2);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    app.window()->size(w, h);
    EXPECT_EQ(w, 799);
    // The release ended the resize: later motion leaves the window alone.
    pushMotion(id, 300, 300);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    app.window()->size(w, h);
    EXPECT_EQ(w, 799);
}

TEST_F(FrameWindowFixture, DraggingACornerResizesBothWaysAndStopsAtTheSmallestSize)
{
    routeThroughTheFrame(app);
    int w0, h0, x0, y0;
    app.window()->size(w0, h0);
    app.window()->position(x0, y0);
    const Uint32 id = app.window()->id();
    ASSERT_FALSE(app.window()->hasWindowManager());
    // Builds a condition for pumpUntil. The wanted size is captured by value because the returned
    // lambda outlives this call's parameters.
    auto sizeIs = [&](int ew, int eh) {
        return [this, ew, eh] {
            int w, h;
            app.window()->size(w, h);
            return w == ew && h == eh;
        };
    };

    // The lower right corner, 60 right and 40 down: both edges follow, the upper left stays.
    pushButton(id, true, w0 - 2, h0 - 2);
    pushMotion(id, w0 + 58, h0 + 38);
    kelvra::test::pumpUntil(sizeIs(w0 + 60, h0 + 40));
    pushButton(id, false, w0 + 58, h0 + 38);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    int w, h, x, y;
    app.window()->size(w, h);
    app.window()->position(x, y);
    EXPECT_EQ(w, w0 + 60);
    EXPECT_EQ(h, h0 + 40);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);

    // The upper left corner far in: the window stops at 799 x 599 and its lower right corner
    // stays where it was.
    const int right = x + w;
    // Noted before the drag, since pulling the upper left corner changes position and size
    // together. With the right edge at 1000, stopping at 799 must leave x at 201.
    const int bottom = y + h;
    pushButton(id, true, 1, 1);
    pushMotion(id, 3000, 3000);
    kelvra::test::pumpUntil(sizeIs(799, 599));
    pushButton(id, false, 3000, 3000);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    app.window()->size(w, h);
    app.window()->position(x, y);
    EXPECT_EQ(w, 799);
    EXPECT_EQ(h, 599);
    EXPECT_EQ(x + w, right);
    EXPECT_EQ(y + h, bottom);
}

namespace {

// A pushed event does not change SDL's own keyboard state, so whatever isKeyDown reports
// afterwards was learnt from the event.
void pushKey(Uint32 window, bool down, SDL_Scancode scancode, SDL_Keycode key)
{
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

} // namespace

TEST_F(FrameWindowFixture, PendingMouseAndKeyMessagesAreFlushedOnlyWhileTheWindowExists)
{
    routeThroughTheFrame(app);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    std::vector<uint32_t> seen;
    // Replaces the procedure set by routeThroughTheFrame with one that notes each message and then
    // passes it on to the same wndProc, so the window behaves as before.
    platform::gui::setWindowProcedure([this, &seen](const WinMessage& m) {
        seen.push_back(m.message);
        return app.wndProc(m);
    });
    int w, h;
    app.window()->size(w, h);
    const Uint32 id = app.window()->id();

    // One flush drops one message: the first pending of its kind, whether the loop has already
    // queued it or the display has not delivered it yet.
    pushMotion(id, w / 2, h / 2);
    pushButton(id, true, w / 2, h / 2);
    pushButton(id, false, w / 2, h / 2);
    pushKey(id, true, SDL_SCANCODE_B, SDLK_b);
    pushKey(id, false, SDL_SCANCODE_B, SDLK_b);
    // Called before any pumping, while the five events still wait in SDL's queue. The mouse flush
    // takes the motion and the key flush the press of B; both button messages and the release of B
    // must still arrive.
    flushMouseMessage();
    flushKeyMessage();
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    // Holds seen by reference, so it goes on counting correctly after the clear further down.
    const auto count = [&seen](uint32_t message) { return std::count(seen.begin(), seen.end(), message); };
    EXPECT_EQ(count(WM_MOUSEMOVE), 0);
    EXPECT_EQ(count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(count(WM_LBUTTONUP), 1);
    EXPECT_EQ(count(WM_KEYDOWN), 0);
    EXPECT_EQ(count(WM_KEYUP), 1);

    // A dropped release still releases the key: what is held stays true.
    pushKey(id, true, SDL_SCANCODE_C, SDLK_c);
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    ASSERT_TRUE(platform::gui::isKeyDown('C'));
    // Forgets the release of B counted above, which would otherwise spoil the check for zero
    // releases.
    seen.clear();
    pushKey(id, false, SDL_SCANCODE_C, SDLK_c);
    flushKeyMessage();
    EXPECT_TRUE(kelvra::test::pumpUntilQuiet());
    EXPECT_EQ(count(WM_KEYUP), 0);
    EXPECT_FALSE(platform::gui::isKeyDown('C')) << "the dropped release left the key held";

    // With the window gone nothing reaches the loop's input.
    app.sysDestroy();
    EXPECT_FALSE(osWindowOpen());
    pushMotion(id, 10, 10);
    flushMouseMessage();
    SDL_PumpEvents();
    // With a null buffer SDL only counts the matching events and leaves them queued. A count of 1
    // proves that the flush did not touch the motion.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 1);
    // The SDL queue is shared by the whole process, so the leftover motion is taken out before the
    // next test.
    SDL_FlushEvent(SDL_MOUSEMOTION);
}

namespace {

// The record scene's id: caption text and buttons are drawn only while it is active.
class CaptionScene : public Scene {
public:
    // Stands for the record scene: captioned, paused in the background.
    bool showsCaption() const override { return true; }
    bool pausesWhenInactive() const override { return true; }
};

// Writes the back buffer as a binary PPM, for a person to look at after a run.
void saveFrame(const std::string& path, int w, int h)
{
    std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
    // Rows are packed without gaps to match the buffer. Under the default alignment of 4, a row of
    // 799 pixels, 2397 bytes, would take 2400 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    FILE* f = std::fopen(path.c_str(), "wb");
    // The picture is only an aid for people, so a file that cannot be opened fails no test.
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    // OpenGL delivers the bottom row first while a PPM begins with the top one, so the rows are
    // written in reverse.
    for (int y = h - 1; y >= 0; --y)
        std::fwrite(rgb.data() + size_t(y) * size_t(w) * 3, 1, size_t(w) * 3, f);
    std::fclose(f);
}

// Keeps a whole frame instead of single pixels. Its swapBuffers goes straight to AppFrame, so
// PhaseApp's captureRows has no effect here.
class CaptionApp : public PhaseApp {
public:
    void swapBuffers() override
    {
        if (capture) {
            window()->size(width, height);
            pixels.assign(size_t(width) * size_t(height) * 4, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // Reads the back buffer a second time, so it too must come before the swap.
            saveFrame("frame_first_frame.ppm", width, height); // in the test's working folder
            capture = false;
        }
        AppFrame::swapBuffers();
    }
    // Pixel at window coordinates (y down).
    const unsigned char* at(int x, int y) const { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; }
    bool capture { false };
    int width { 0 };
    int height { 0 };
    // RGBA, bottom row first, and empty until a capture has run. In a window 600 high, at(x, 0)
    // therefore reads stored row 599.
    std::vector<unsigned char> pixels;
};

struct CaptionFixture : testing::Test {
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
    CaptionApp app;
    // As a member, the scene still exists when TearDown closes the window.
    CaptionScene scene;
};

} // namespace

TEST_F(CaptionFixture, FirstFrameShowsTheTitleCentredInTheCaption)
{
    ASSERT_EQ(scene.create(103, 0), 1);
    ASSERT_TRUE(kelvra::test::pumpUntilQuiet());
    app.renderFrame();
    app.capture = true;
    app.renderFrame();
    // Must stop the test here, because at() would index into an empty vector.
    ASSERT_FALSE(app.pixels.empty());

    // White (inked) pixels in the caption strip: where the title stands, and only there.
    const AppFrame::FrameMetrics m = AppFrame::frameMetrics();
    // Starting from opposite extremes lets the first inked pixel set both bounds.
    int inkLeft = app.width, inkRight = -1, ink = 0;
    for (int y = m.border; y < m.border + m.caption; ++y) {
        // Leaves out 18 pixels at the left and 60 at the right, where the caption buttons would
        // count as ink.
        for (int x = m.border + 18; x < app.width - m.border - 60; ++x) {
            if (app.at(x, y)[0] > 128 && app.at(x, y)[1] > 128 && app.at(x, y)[2] > 128) {
                ++ink;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    }
    EXPECT_GT(ink, 40) << "the title \"KelvraTest\" leaves white pixels";
    // The title is centred between the 18 pixel inset and the right border, buttons included: a
    // width of 900 gives 918 / 2 = 459.
    const double middle = (m.border + 18 + app.width - m.border) / 2.0;
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, middle, 6.0);
    EXPECT_LT(inkRight - inkLeft, 120);
    // Not a blank frame: the strip is black around the text, the top outline grey.
    EXPECT_EQ(app.at(m.border + 2, m.border + 2)[0], 0);
    EXPECT_EQ(app.at(app.width / 2, 0)[0], 120);
}

TEST_F(FrameWindowFixture, AWindowThatCannotBeSeenDrawsNothingButATransitionGoesOn)
{
    // An effect keeps frames coming while the window shows.
    struct Endless : Effect { };
    std::unique_ptr<Effect> effect = std::make_unique<Endless>();
    ASSERT_EQ(EffectRegistry::add(7, 0, 0, effect), 1);
    platform::setFakeMonotonicMs(6'000'000);
    // Answers how many of the given ticks ended in a swap, which is how the test tells drawing
    // from idling.
    auto frames = [&](int steps) {
        const int before = app.swapCount();
        for (int i = 0; i < steps; ++i) {
            platform::advanceFakeMonotonicMs(14);
            app.tick();
        }
        return app.swapCount() - before;
    };
    EXPECT_EQ(frames(10), 10);

    // A window manager iconifies a window by unmapping it.
    app.window()->hide();
    EXPECT_FALSE(app.window()->isOnScreen());
    EXPECT_EQ(frames(10), 0);
    // A database opens behind a transition: it does not wait for the window to come back.
    app.startTransition(107, 2, 0);
    frames(5);
    // Five ticks, 70 ms, are enough for the work phase to arrive although nothing can be drawn.
    EXPECT_EQ(app.phases, (std::vector<int> { 2 }));
    for (int i = 0; i < 400 && app.transitionState() != 0; ++i)
        frames(1);
    EXPECT_EQ(app.transitionState(), 0);

    app.window()->show();
    EXPECT_TRUE(app.window()->isOnScreen());
    EXPECT_EQ(frames(10), 10);
    // The registry is shared beyond this test, so the endless effect must not stay in it.
    EffectRegistry::remove(7);
}
