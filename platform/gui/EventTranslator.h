#pragma once
// Turns SDL events into the window messages the frame's window procedure handles.
//
// Implemented: [x] keys to virtual keys (letters by layout, the rest by position)
//              [x] WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP while left Alt is held or for F10, lParam bits
//              [x] WM_CHAR from text input, one per code point; dropped while Control or left Alt
//                  is held (AltGr text is kept)
//              [x] WM_CHAR synthesised for Backspace 8, Tab 9, Enter 13, Esc 27, Ctrl+Enter 10 and
//                  Ctrl+A..Z 1..26 (no text event comes for them)
//              [x] even click counts as double clicks; every right press a WM_RBUTTONDOWN
//              [x] wheel as +-120 steps with the position in client coordinates
//              [x] WM_SETCURSOR before each move; frame-area moves and clicks as WM_NC* messages
//                  with a hit-test code and screen coordinates
//              [x] window events: size, activation, exposure, close; SDL_QUIT as WM_CLOSE
//              [x] moves in relative mode (mouse-look) from the relative motion, never clamped
//                  at the window's edge; the pointer's entering and leaving the window
//              [ ] IME composition  [ ] middle button routing (translated, not routed)

#include "platform/gui/WinMessages.h"

#include <functional>
#include <vector>


union SDL_Event;

namespace kelvra {

namespace platform::gui {

class EventTranslator {
public:
    // Window coordinates of the client area's top-left corner (the custom frame's width and
    // caption height); mouse positions are reported relative to it.
    void setClientOffset(int x, int y);
    // Tells which frame part a point in window coordinates lies on (an HT* code). Without one,
    // the whole window is client area.
    void setHitTester(std::function<int(int x, int y)> hitTester);

    // Appends the messages the event stands for (none for events the program ignores) and
    // updates the key and mouse state of InputState.h.
    void translate(const SDL_Event& event, std::vector<WinMessage>& out);

    // The virtual key of an SDL key (SDL_Keycode, SDL_Scancode); 0 when there is none.
    static int virtualKeyFor(int sdlKeycode, int sdlScancode);

private:
    void keyEvent(const SDL_Event& event, std::vector<WinMessage>& out);
    void textEvent(const SDL_Event& event, std::vector<WinMessage>& out);
    void mouseButtonEvent(const SDL_Event& event, std::vector<WinMessage>& out);
    void mouseMotionEvent(const SDL_Event& event, std::vector<WinMessage>& out);
    void clientButtonMessage(int vk, bool down, int clicks, int x, int y, std::vector<WinMessage>& out);
    void wheelEvent(const SDL_Event& event, std::vector<WinMessage>& out);
    void windowEvent(const SDL_Event& event, std::vector<WinMessage>& out);
    int hitTest(int windowX, int windowY) const;
    intptr_t screenLParam(uint32_t windowId, int windowX, int windowY) const;

    int m_clientX { 0 };
    int m_clientY { 0 };
    std::function<int(int, int)> m_hitTester;
    bool m_maximized { false };
    // Mouse-look (SDL's relative mode): the client position the relative motion has reached.
    bool m_relativeMotion { false };
    int m_relativeX { 0 };
    int m_relativeY { 0 };
};

} // namespace platform::gui

} // namespace kelvra
