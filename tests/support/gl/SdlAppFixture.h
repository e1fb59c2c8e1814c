#pragma once
// The program's frame in a real window, with the toolkit installed and drawn by GL over
// llvmpipe, and a person played by SDL events pushed into the queue: they travel the platform's
// event translator, the frame's window procedure and the toolkit's window manager, inside
// whatever loop (modal, popup) is running on the program's own pump. Skipped (or failed under
// the test command) without a display.
//
// A test sets a poller (platform::gui::setPoller) that plays the person from inside the loops,
// and may ask the frame for the colour of one pixel of the next frame shown.

#include "frame/AppFrame.h"
#include "widgets/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace kelvra::test {

// A windowed frame that draws the toolkit over its scene and can read back one pixel of a frame.
class ProbedAppFrame : public AppFrame {
public:
    ProbedAppFrame();
    int beforeCreate() override;
    int afterCreate() override;
    void swapBuffers() override;

    // Reads the pixel at a point of the client area from the next frame shown; `probed` tells
    // when it has been read, `probe` holds its RGBA.
    void probeClientPoint(int x, int y);

    bool probeWanted { false };
    bool probed { false };
    int probeX { 0 };
    int probeY { 0 };
    unsigned char probe[4] {};
};

class SdlAppTest : public testing::Test {
protected:
    // A subclass that adds to these calls them first (SetUp) or last (TearDown); after SetUp it
    // goes on only when !IsSkipped() && !HasFatalFailure().
    void SetUp() override;
    void TearDown() override;
    // Called once the frame's window exists, before any message is pumped.
    virtual void windowCreated() { }

    // A point of the client area as SDL reports it (window coordinates).
    void toWindow(int& x, int& y) const;
    void pushMove(int x, int y);
    void pushButton(int x, int y, bool down, int clicks);
    // A left click (move, press, release) at a point of the client area, or in the middle of
    // a window.
    void pushClick(int x, int y, int clicks = 1);
    void pushClick(const Window* target);
    // A key pressed and released.
    void pushKey(SDL_Keycode sym, SDL_Scancode scancode);

    std::unique_ptr<ProbedAppFrame> app;

private:
    void push(SDL_Event& e);
};

} // namespace kelvra::test
