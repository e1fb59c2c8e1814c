/*
 * Turns each SDL event into the Windows-style messages it stands for, appended in the order they
 * are to be handled. translate() picks a handler by event type; the handlers record keys, buttons
 * and pointer in the shared input state and read it back for flags and modifier checks, so events
 * must arrive in the order they happened. Mouse handlers ask the hit tester which part of the
 * window is meant, then give client coordinates for the inside and screen coordinates for the
 * frame. While SDL is in relative mode, a running position of its own replaces the pointer's.
 */
#include "platform/gui/EventTranslator.h"

#include "platform/gui/InputState.h"

#include <SDL.h>

#include <cmath>

namespace kelvra {

namespace platform::gui {

namespace {

// These keys get bit 24 in the lParam of their message. The bit still tells the right Control from
// the left, or keypad Enter from the main one, after both have been given the same virtual key.
bool isExtendedKey(SDL_Scancode sc)
{
    switch (sc) {
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE: case SDL_SCANCODE_HOME: case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_KP_DIVIDE: case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: case SDL_SCANCODE_APPLICATION:
        return true;
    default:
        return false;
    }
}

// UTF-8 to code points; a malformed byte stands for itself so nothing typed is lost silently.
void decodeUtf8(const char* text, std::vector<uint32_t>& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t cp = *s;
        // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2 >> 4 is 0xE, so
        // two; 0xF0 >> 3 is 0x1E, so three. A continuation byte cannot start a character and gives
        // -1.
        int extra = cp < 0x80 ? 0 : (cp >> 5) == 0x6 ? 1 : (cp >> 4) == 0xE ? 2 : (cp >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            ++s;
            continue;
        }
        // Strips the length bits from the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two
        // or three following bytes. For C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 =
        // 0xE9.
        if (extra > 0)
            cp &= 0x3Fu >> extra;
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            // The string's closing zero fails this test too, so a sequence cut off at the end
            // never reads past the text.
            if ((s[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        if (!ok) {
            ++s;
            continue;
        }
        s += extra + 1;
        out.push_back(cp);
    }
}

// Key events record the left and right keys under their own codes, so both have to be asked.
bool controlHeld() { return isKeyDown(VK_LCONTROL) || isKeyDown(VK_RCONTROL); }
bool leftAltHeld() { return isKeyDown(VK_LMENU); }

} // namespace

void EventTranslator::setClientOffset(int x, int y)
{
    m_clientX = x;
    m_clientY = y;
}

void EventTranslator::setHitTester(std::function<int(int x, int y)> hitTester)
{
    m_hitTester = std::move(hitTester);
}

int EventTranslator::hitTest(int windowX, int windowY) const
{
    return m_hitTester ? m_hitTester(windowX, windowY) : HTCLIENT;
}

// With the window at (100, 50) the point (10, 20) becomes (110, 70). An unknown window id leaves
// the origin at (0, 0), and the window coordinates go out as they are.
intptr_t EventTranslator::screenLParam(uint32_t windowId, int windowX, int windowY) const
{
    int wx = 0, wy = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId))
        SDL_GetWindowPosition(window, &wx, &wy);
    return makeLParam(wx + windowX, wy + windowY);
}

// Asks the layout first and the key's position second. On a layout without Latin letters the
// keycode lies outside a..z, and the key still gets the letter of its place on a US keyboard.
int EventTranslator::virtualKeyFor(int sdlKeycode, int sdlScancode)
{
    // Letters and digits follow the layout, so Ctrl+Z stays on the key that types "z".
    if (sdlKeycode >= 'a' && sdlKeycode <= 'z')
        return sdlKeycode - 'a' + 'A';
    // SDL numbers the digit row 1 to 9 and then 0, so this range spans the whole row. A layout
    // that types symbols there without Shift, as French AZERTY does, fails the test and gets its
    // digit by position below.
    if (sdlKeycode >= '0' && sdlKeycode <= '9' && sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_0)
        return sdlKeycode;
    auto sc = static_cast<SDL_Scancode>(sdlScancode);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (sc - SDL_SCANCODE_A);
    // 0 follows 9 in SDL's numbering but comes before 1 in the virtual keys, so it cannot share
    // this formula and has its own case in the switch. The keypad's 0 is split off for the same
    // reason.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return VK_F1 + (sc - SDL_SCANCODE_F1);
    // SDL's F13 does not follow F12 directly, while the virtual keys run on without a gap; hence
    // the second range with its offset of 12.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
    // Num Lock is not consulted: the keypad digits give the numpad keys in either state.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_RETURN2: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    // VK_OEM_PLUS is named after the shifted character of the key that types "=" on a US keyboard.
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
    }
}

void EventTranslator::translate(const SDL_Event& event, std::vector<WinMessage>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyEvent(event, out);
        break;
    case SDL_TEXTINPUT:
        textEvent(event, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouseButtonEvent(event, out);
        break;
    case SDL_MOUSEMOTION:
        mouseMotionEvent(event, out);
        break;
    case SDL_MOUSEWHEEL:
        wheelEvent(event, out);
        break;
    case SDL_WINDOWEVENT:
        windowEvent(event, out);
        break;
    case SDL_QUIT:
        // The desktop session or a signal asks the program to end: it closes as the close
        // button does, so the application may still save or refuse.
        out.push_back({ WM_CLOSE, 0, 0 });
        break;
    default:
        break;
    }
}

void EventTranslator::keyEvent(const SDL_Event& event, std::vector<WinMessage>& out)
{
    const SDL_KeyboardEvent& key = event.key;
    int vk = virtualKeyFor(key.keysym.sym, key.keysym.scancode);
    if (vk == 0)
        return;
    bool down = event.type == SDL_KEYDOWN;
    // Must come before the modifier checks below: pressing left Alt already counts as Alt held,
    // and releasing it no longer does.
    setKeyDown(vk, down);

    // The message carries the generic modifier key, as Windows reports it.
    int reported = vk;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        reported = VK_SHIFT;
    else if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        reported = VK_CONTROL;
    else if (vk == VK_LMENU || vk == VK_RMENU)
        reported = VK_MENU;

    // The release of left Alt has just cleared its own state, so it is added here and still goes
    // out as WM_SYSKEYUP. The right Alt does not count, since it serves as AltGr.
    bool altHeld = leftAltHeld() || (vk == VK_LMENU && !down);
    // F10 is a system key even by itself; bit 29 below then stays clear because no Alt is held.
    bool system = altHeld || vk == VK_F10;
    // The low word is a repeat count of 1, so each auto-repeat makes a message of its own. Bits 16
    // to 23 hold the low byte of SDL's scancode.
    intptr_t lParam = 1 | (static_cast<intptr_t>(key.keysym.scancode & 0xFF) << 16);
    if (isExtendedKey(key.keysym.scancode))
        lParam |= intptr_t(1) << 24;
    if (altHeld)
        lParam |= intptr_t(1) << 29;
    // Bit 30 says that the key was already down before this message, which holds for a release and
    // for an auto-repeat.
    if (!down || key.repeat)
        lParam |= intptr_t(1) << 30;
    // Bit 31 marks the key as going up.
    if (!down)
        lParam |= intptr_t(1) << 31;

    uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({ message, static_cast<uintptr_t>(reported), lParam });
    // Characters come from presses only, repeats included, and none while left Alt is held, which
    // matches what textEvent() drops.
    if (!down || leftAltHeld())
        return;

    // Keys that type a control character never produce a text event: make their WM_CHAR here.
    int ch = 0;
    bool ctrl = controlHeld();
    if (vk == VK_BACK)
        ch = 8;
    else if (vk == VK_TAB)
        ch = 9;
    else if (vk == VK_RETURN)
        ch = ctrl ? 10 : 13;
    else if (vk == VK_ESCAPE)
        ch = 27;
    else if (ctrl && vk >= 'A' && vk <= 'Z')
        ch = vk - 'A' + 1;
    if (ch != 0)
        out.push_back({ WM_CHAR, static_cast<uintptr_t>(ch), lParam });
}

void EventTranslator::textEvent(const SDL_Event& event, std::vector<WinMessage>& out)
{
    // Text typed with Control or the left Alt held belongs to a shortcut, not to the text; AltGr
    // (the right Alt) types characters on many layouts and is kept.
    if (controlHeld() || leftAltHeld())
        return;
    std::vector<uint32_t> codePoints;
    decodeUtf8(event.text.text, codePoints);
    for (uint32_t cp : codePoints) {
        // keyEvent() makes the control characters; letting them through here as well could deliver
        // one twice. A code point above 0xFFFF stays a single message and is not split into
        // surrogates.
        if (cp < 0x20 || cp == 0x7F)
            continue;
        out.push_back({ WM_CHAR, cp, 1 });
    }
}

void EventTranslator::mouseButtonEvent(const SDL_Event& event, std::vector<WinMessage>& out)
{
    const SDL_MouseButtonEvent& b = event.button;
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    int vk = b.button == SDL_BUTTON_LEFT ? VK_LBUTTON : b.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                                         : b.button == SDL_BUTTON_MIDDLE ? VK_MBUTTON : 0;
    // Buttons other than left, right and middle leave both the state and the message list
    // untouched.
    if (vk == 0)
        return;
    // Recorded before any message is built, because mouseKeyFlags() is asked afterwards and the
    // message should know of this very press or release.
    setMouseButtonDown(vk, down);
    if (SDL_GetRelativeMouseMode()) {
        // Mouse-look: the buttons belong to the client area, where the motion has got to (the
        // hidden pointer may stand over the frame, and the release must reach the scene).
        int x = 0, y = 0;
        mousePosition(x, y);
        // Before the first relative motion there is no running position yet, so the last recorded
        // client position stands.
        if (m_relativeMotion) {
            x = m_relativeX;
            y = m_relativeY;
        }
        clientButtonMessage(vk, down, b.clicks, x, y, out);
        return;
    }
    // A mouse-look that starts with this press moves on from here.
    m_relativeMotion = false;
    setPointerWindowPosition(b.x, b.y);

    int ht = hitTest(b.x, b.y);
    // A press on the frame leaves the recorded client position alone. The middle button has no
    // frame message here, so it ends with nothing sent. Even click counts are double clicks: four
    // quick left presses give down, double, down, double.
    if (ht != HTCLIENT) {
        uint32_t message = 0;
        if (vk == VK_LBUTTON)
            message = down ? (b.clicks % 2 == 0 ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN) : WM_NCLBUTTONUP;
        else if (vk == VK_RBUTTON)
            message = down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP;
        if (message != 0)
            out.push_back({ message, static_cast<uintptr_t>(ht), screenLParam(b.windowID, b.x, b.y) });
        return;
    }

    // With a client offset of (4, 24) the window point (10, 30) becomes the client point (6, 6).
    clientButtonMessage(vk, down, b.clicks, b.x - m_clientX, b.y - m_clientY, out);
}

// Shared by normal and relative mode; x and y are client coordinates already. The position is
// stored first, so whoever handles the message finds it up to date.
void EventTranslator::clientButtonMessage(int vk, bool down, int clicks, int x, int y, std::vector<WinMessage>& out)
{
    setMousePosition(x, y);
    uint32_t message;
    if (vk == VK_LBUTTON)
        message = down ? (clicks % 2 == 0 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    else if (vk == VK_RBUTTON)
        // A quick second right press is a press like any other: the program has no right
        // double click, and dropping it would leave its button-up without a down.
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    out.push_back({ message, mouseKeyFlags(), makeLParam(x, y) });
}

void EventTranslator::mouseMotionEvent(const SDL_Event& event, std::vector<WinMessage>& out)
{
    const SDL_MouseMotionEvent& m = event.motion;
    if (SDL_GetRelativeMouseMode()) {
        // Mouse-look: the hidden pointer's position means nothing (SDL holds it at the window's
        // edge unless the mouse is captured); the motion is what counts. The moves go on from
        // where the press was, by the relative motion, all in the client area.
        if (!m_relativeMotion) {
            // Seeds the running position once per mouse-look from the last recorded client
            // position. After a press at (300, 200), a motion of (5, -2) reports (305, 198), and
            // later motions add to that.
            m_relativeMotion = true;
            mousePosition(m_relativeX, m_relativeY);
        }
        m_relativeX += m.xrel;
        m_relativeY += m.yrel;
        // The recorded mouse position is not moved along with the look; it changes only when a
        // button event comes in.
        out.push_back({ WM_MOUSEMOVE, mouseKeyFlags(), makeLParam(m_relativeX, m_relativeY) });
        return;
    }
    // Ordinary motion ends the mouse-look, so the next one seeds its position anew.
    m_relativeMotion = false;
    setPointerWindowPosition(m.x, m.y);
    if (SDL_Window* window = SDL_GetWindowFromID(m.windowID)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // While the mouse is captured SDL also reports positions outside the window, negative ones
        // included, so being inside has to be worked out from the size.
        setPointerInside(m.x >= 0 && m.y >= 0 && m.x < w && m.y < h);
    } else {
        setPointerInside(true);
    }
    int ht = hitTest(m.x, m.y);
    // The low word carries the hit-test code and the high word the move message that follows, so
    // the cursor can be chosen before the move is handled.
    out.push_back({ WM_SETCURSOR, 0, makeLParam(ht, static_cast<int>(ht == HTCLIENT ? WM_MOUSEMOVE : WM_NCMOUSEMOVE)) });
    // Over the frame the recorded client position keeps its last value.
    if (ht != HTCLIENT) {
        out.push_back({ WM_NCMOUSEMOVE, static_cast<uintptr_t>(ht), screenLParam(m.windowID, m.x, m.y) });
        return;
    }
    int x = m.x - m_clientX;
    int y = m.y - m_clientY;
    setMousePosition(x, y);
    out.push_back({ WM_MOUSEMOVE, mouseKeyFlags(), makeLParam(x, y) });
}

void EventTranslator::wheelEvent(const SDL_Event& event, std::vector<WinMessage>& out)
{
    const SDL_MouseWheelEvent& w = event.wheel;
    // Smooth wheels report fractions of a step: half a step gives 0.5 * 120 = 60. When the precise
    // value is zero the whole steps are used.
    float steps = w.preciseY != 0.0f ? w.preciseY : static_cast<float>(w.y);
    int delta = static_cast<int>(std::lround(steps * WHEEL_DELTA));
    // SDL marks a reversed ("natural") scrolling direction this way; turning the sign back makes
    // the delta mean the same on either setting.
    if (w.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
    // A movement too small to round to one unit makes no message.
    if (delta == 0)
        return;
    int x = w.mouseX - m_clientX;
    int y = w.mouseY - m_clientY;
    // The delta goes through 16 bits so that a negative one fills the high word only: -120 becomes
    // 0xFF88. Widened directly, its sign would spill over the bits above.
    uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | mouseKeyFlags();
    out.push_back({ WM_MOUSEWHEEL, wParam, makeLParam(x, y) });
}

void EventTranslator::windowEvent(const SDL_Event& event, std::vector<WinMessage>& out)
{
    const SDL_WindowEvent& w = event.window;
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The maximized flag is whatever the last MAXIMIZED or RESTORED event left; those two send
        // no message themselves.
        out.push_back({ WM_SIZE, m_maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, makeLParam(w.data1, w.data2) });
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_maximized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        m_maximized = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.push_back({ WM_SIZE, SIZE_MINIMIZED, 0 });
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back({ WM_ACTIVATE, WA_ACTIVE, 0 });
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys held while the focus leaves never report their release to us.
        for (int vk : { VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU })
            setKeyDown(vk, false);
        out.push_back({ WM_ACTIVATE, WA_INACTIVE, 0 });
        break;
    case SDL_WINDOWEVENT_ENTER:
        // Entering and leaving only update the shared state; no message goes out.
        setPointerInside(true);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        setPointerInside(false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back({ WM_PAINT, 0, 0 });
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back({ WM_CLOSE, 0, 0 });
        break;
    default:
        break;
    }
}

} // namespace platform::gui

} // namespace kelvra
