#pragma once
// The program's frame in a real window, with the toolkit installed and drawn by GL over
// llvmpipe, and a person played by SDL events pushed into the queue: they travel the platform's
// event translator, the frame's window procedure and the toolkit's window manager, inside
// whatever loop (modal, popup) is running on the program's own pump. Skipped (or failed under
// the test command) without a display.
//
// A test sets a poller (platform::gui::setPoller) that plays the person from inside the loops,
// and may ask the frame for the colour of one pixel, or the pixels of a rectangle, of the next
// frame shown. A test that plays a person step by step through a dialog lists stages and plays
// them (play), each once the screen shows what it waits for.

#include "frame/AppFrame.h"
#include "widgets/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "widgets/WindowManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::test {

// A windowed frame that draws the toolkit over its scene and can read back pixels of a frame.
class ProbedAppFrame : public AppFrame {
public:
    ProbedAppFrame();
    int beforeCreate() override;
    int afterCreate() override;
    void swapBuffers() override;

    // A point of the client area in window coordinates (as SDL reports them).
    void clientToWindow(int& x, int& y) const;
    // Reads the pixel at a point of the client area from the next frame shown; `probed` tells
    // when it has been read, `probe` holds its RGBA.
    void probeClientPoint(int x, int y);

    // Reads the pixels of a rectangle of the client area from the next frame shown, bottom row
    // first (as GL gives them); `regionWanted` goes false when `region` holds their RGBA.
    void readClientRegion(int x, int y, int w, int h);

    bool probeWanted { false };
    bool probed { false };
    int probeX { 0 };
    int probeY { 0 };
    unsigned char probe[4] {};

    bool regionWanted { false };
    int regionX { 0 };
    int regionY { 0 };
    int regionW { 0 };
    int regionH { 0 };
    std::vector<unsigned char> region;
};

// One thing the person does once the screen shows what it waits for.
struct Stage {
    std::function<bool()> ready;
    std::function<void()> act;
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
    // A key pressed and released; a key that types sends its text between the two, as SDL does.
    void pushKey(SDL_Keycode sym, SDL_Scancode scancode, const char* text = nullptr);
    void pushKey(SDL_Keycode sym, const char* text = nullptr);
    // Typing, one key a stage: lower-case letters and digits.
    void addTyping(std::vector<Stage>& stages, const std::string& text);

    // Runs an opener while the poller plays the stages, each once the last has had its effect
    // and the ready condition holds, at a person's pace (the edit box takes 40 keys a second).
    // A dialog that does not end in time is ended by a quit (`timedOut`); `stagesPlayed` tells
    // how far the person got.
    int play(const std::function<int()>& open, const std::vector<Stage>& stages);

    // The dialog on top once it has opened and come to rest.
    template <class Dialog>
    static Dialog* settled()
    {
        auto* d = dynamic_cast<Dialog*>(WindowManager::topForm());
        return d && !d->isAnimating() && d->layoutDone() ? d : nullptr;
    }

    std::unique_ptr<ProbedAppFrame> app;
    bool timedOut { false };
    size_t stagesPlayed { 0 };

private:
    void push(SDL_Event& e);
};

} // namespace kelvra::test
