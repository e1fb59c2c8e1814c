/*
 * Feeds hand-built SDL events through EventTranslator and checks the window messages that come
 * out: their number, order, wParam and, in the later tests, lParam. The table tests go through
 * expectMessages, which replays a sequence on a new translator and compares the messages of its
 * final event. Held keys and the pointer position are kept in platform::gui, outside the
 * translator, so the input state is reset before a sequence starts. A test that reads messages
 * across several events keeps one translator and calls run or translate on it directly.
 */
#include "platform/gui/EventTranslator.h"
#include "platform/gui/InputState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kelvra;

using platform::gui::EventTranslator;

namespace {

// Symbol and scancode are separate so that a case can pair the symbol of one key with the position
// of another, as "letter by layout" does with Z on the Y key.
SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode sc, int repeat = 0)
{
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = static_cast<Uint8>(repeat);
    // The modifier field of the keysym is not filled in. A held Ctrl, Shift or Alt therefore has
    // to come as a key event of its own, earlier in the sequence.
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    return e;
}

SDL_Event text(const char* utf8)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    // A short string is copied with its terminator. One longer than the limit would be cut at that
    // byte, possibly in the middle of a UTF-8 sequence.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event button(bool down, int which, int clicks, int x, int y)
{
    SDL_Event e {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(which);
    // SDL's running click count, given directly so that a double click needs no timing between two
    // presses.
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheel(float y, bool flipped, int mx, int my)
{
    SDL_Event e {};
    e.type = SDL_MOUSEWHEEL;
    // The integer field loses the fraction, so 0.5 would give 0 here, while preciseY below keeps
    // it.
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = mx;
    e.wheel.mouseY = my;
    return e;
}

// Relies on translate appending to `out`, so the result holds the messages of all events in order.
// The translator comes by reference and keeps what it learned for the caller's next run.
std::vector<WinMessage> run(EventTranslator& t, const std::vector<SDL_Event>& events)
{
    std::vector<WinMessage> out;
    for (const SDL_Event& e : events)
        t.translate(e, out);
    return out;
}

// The messages of the last event of a sequence, after the earlier ones set the key state.
std::vector<WinMessage> last(const std::vector<SDL_Event>& events)
{
    platform::gui::resetInputState();
    EventTranslator t;
    // `events` must not be empty: end() - 1 and back() both need a last element.
    std::vector<SDL_Event> before(events.begin(), events.end() - 1);
    // The messages of the earlier events are dropped here; what counts is the state they leave
    // behind in the translator and in the input state.
    run(t, before);
    return run(t, { events.back() });
}

// Leaves lParam out. Positions, hit codes and key bits are checked in tests of their own further
// down.
struct Expected {
    uint32_t message;
    uintptr_t wParam;
};

// Lists what arrived for a failure text, with both numbers in decimal: a WM_CHAR for 'a' ends in
// ",97} ".
std::string describe(const std::vector<WinMessage>& got)
{
    std::string s;
    for (const WinMessage& m : got)
        s += "{" + std::to_string(m.message) + "," + std::to_string(m.wParam) + "} ";
    return s;
}

void expectMessages(const char* name, const std::vector<SDL_Event>& events, const std::vector<Expected>& expected)
{
    std::vector<WinMessage> got = last(events);
    // A wrong count ends this helper before the loop could index past the end of `got`. It returns
    // from the helper alone, so the calling test still goes on to its next case.
    ASSERT_EQ(got.size(), expected.size()) << name << ": " << describe(got);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << name << " #" << i << ": " << describe(got);
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << name << " #" << i << ": " << describe(got);
    }
}

} // namespace

// A letter key gives just its WM_KEYDOWN, as its character comes from a text event. Backspace,
// Tab, Enter and Escape bring their WM_CHAR along, and so does a letter under Ctrl, numbered from
// 1: A gives 1 and Z gives 26. Ctrl changes Enter's character from 13 to 10. With Alt held the
// message is WM_SYSKEYDOWN and no character follows, even for Backspace; F10 is a system key
// without Alt.
TEST(EventTranslator, KeysGiveVirtualKeysAndSynthesisedControlCharacters)
{
    const SDL_Event lctrl = key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    const SDL_Event lalt = key(true, SDLK_LALT, SDL_SCANCODE_LALT);
    struct Case {
        const char* name;
        // The last event is the one under test; those before it set up the held keys.
        std::vector<SDL_Event> events;
        std::vector<Expected> expected;
    } cases[] = {
        { "letter", { key(true, SDLK_a, SDL_SCANCODE_A) }, { { WM_KEYDOWN, 'A' } } },
        { "letter by layout", { key(true, SDLK_z, SDL_SCANCODE_Y) }, { { WM_KEYDOWN, 'Z' } } },
        { "backspace", { key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE) }, { { WM_KEYDOWN, VK_BACK }, { WM_CHAR, 8 } } },
        { "tab", { key(true, SDLK_TAB, SDL_SCANCODE_TAB) }, { { WM_KEYDOWN, VK_TAB }, { WM_CHAR, 9 } } },
        { "enter", { key(true, SDLK_RETURN, SDL_SCANCODE_RETURN) }, { { WM_KEYDOWN, VK_RETURN }, { WM_CHAR, 13 } } },
        { "keypad enter", { key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER) }, { { WM_KEYDOWN, VK_RETURN }, { WM_CHAR, 13 } } },
        { "escape", { key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE) }, { { WM_KEYDOWN, VK_ESCAPE }, { WM_CHAR, 27 } } },
        { "ctrl+a", { lctrl, key(true, SDLK_a, SDL_SCANCODE_A) }, { { WM_KEYDOWN, 'A' }, { WM_CHAR, 1 } } },
        { "ctrl+z", { lctrl, key(true, SDLK_z, SDL_SCANCODE_Z) }, { { WM_KEYDOWN, 'Z' }, { WM_CHAR, 26 } } },
        { "ctrl+enter", { lctrl, key(true, SDLK_RETURN, SDL_SCANCODE_RETURN) }, { { WM_KEYDOWN, VK_RETURN }, { WM_CHAR, 10 } } },
        { "control itself", { lctrl }, { { WM_KEYDOWN, VK_CONTROL } } },
        { "alt+f", { lalt, key(true, SDLK_f, SDL_SCANCODE_F) }, { { WM_SYSKEYDOWN, 'F' } } },
        { "alt+backspace", { lalt, key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE) }, { { WM_SYSKEYDOWN, VK_BACK } } },
        { "f10", { key(true, SDLK_F10, SDL_SCANCODE_F10) }, { { WM_SYSKEYDOWN, VK_F10 } } },
        { "f1", { key(true, SDLK_F1, SDL_SCANCODE_F1) }, { { WM_KEYDOWN, VK_F1 } } },
        { "delete", { key(true, SDLK_DELETE, SDL_SCANCODE_DELETE) }, { { WM_KEYDOWN, VK_DELETE } } },
        { "key up", { key(false, SDLK_a, SDL_SCANCODE_A) }, { { WM_KEYUP, 'A' } } },
        { "keypad 5", { key(true, SDLK_KP_5, SDL_SCANCODE_KP_5) }, { { WM_KEYDOWN, VK_NUMPAD0 + 5 } } },
        { "digit", { key(true, SDLK_7, SDL_SCANCODE_7) }, { { WM_KEYDOWN, '7' } } },
    };
    for (const Case& c : cases)
        expectMessages(c.name, c.events, c.expected);
}

// Text gives one WM_CHAR per code point: the five bytes C3 A9 E2 82 AC become 0xE9 and 0x20AC.
// Either Ctrl key or the left Alt suppresses it, since those combinations are shortcuts, while the
// right Alt lets it through because AltGr is used to type characters such as '@'. The last case
// makes sure that releasing Ctrl lets text through again.
TEST(EventTranslator, TextIsDroppedUnderControlOrLeftAltButKeptUnderAltGr)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        // An empty list means that the final event must give no message at all.
        std::vector<Expected> expected;
    } cases[] = {
        { "plain", { text("a") }, { { WM_CHAR, 'a' } } },
        { "two code points", { text("\xC3\xA9\xE2\x82\xAC") }, { { WM_CHAR, 0xE9 }, { WM_CHAR, 0x20AC } } },
        { "control held", { key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL), text("a") }, {} },
        { "right control held", { key(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL), text("a") }, {} },
        { "left alt held", { key(true, SDLK_LALT, SDL_SCANCODE_LALT), text("f") }, {} },
        { "altgr held", { key(true, SDLK_RALT, SDL_SCANCODE_RALT), text("@") }, { { WM_CHAR, '@' } } },
        { "after control released",
          { key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL), key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL), text("b") },
          { { WM_CHAR, 'b' } } },
    };
    for (const Case& c : cases)
        expectMessages(c.name, c.events, c.expected);
}

// SDL goes on counting quick clicks, while the left button's messages alternate: counts 1 and 3
// give a plain press, 2 and 4 a double click. The right button gives a plain press even at count
// 2. wParam holds the buttons and Shift that are down after the event, hence 0 for the release.
// One wheel notch is 120 in the high word; downwards it is -120, which is 0xFF88 in 16 bits, and a
// flipped wheel turns the sign round.
TEST(EventTranslator, ClickCountsAndWheelBecomeWindowsMouseMessages)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<Expected> expected;
    } cases[] = {
        { "single click", { button(true, SDL_BUTTON_LEFT, 1, 10, 20) }, { { WM_LBUTTONDOWN, MK_LBUTTON } } },
        { "double click", { button(true, SDL_BUTTON_LEFT, 2, 10, 20) }, { { WM_LBUTTONDBLCLK, MK_LBUTTON } } },
        { "third click", { button(true, SDL_BUTTON_LEFT, 3, 10, 20) }, { { WM_LBUTTONDOWN, MK_LBUTTON } } },
        { "fourth click", { button(true, SDL_BUTTON_LEFT, 4, 10, 20) }, { { WM_LBUTTONDBLCLK, MK_LBUTTON } } },
        { "left up", { button(true, SDL_BUTTON_LEFT, 1, 1, 1), button(false, SDL_BUTTON_LEFT, 1, 1, 1) }, { { WM_LBUTTONUP, 0 } } },
        { "quick second right press", { button(true, SDL_BUTTON_RIGHT, 2, 10, 20) }, { { WM_RBUTTONDOWN, MK_RBUTTON } } },
        { "shift click",
          { key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), button(true, SDL_BUTTON_LEFT, 1, 1, 1) },
          { { WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT } } },
        { "wheel up", { wheel(1.0f, false, 5, 5) }, { { WM_MOUSEWHEEL, 120u << 16 } } },
        { "wheel down", { wheel(-1.0f, false, 5, 5) }, { { WM_MOUSEWHEEL, static_cast<uintptr_t>(0xFF88u) << 16 } } },
        { "wheel flipped", { wheel(1.0f, true, 5, 5) }, { { WM_MOUSEWHEEL, static_cast<uintptr_t>(0xFF88u) << 16 } } },
    };
    for (const Case& c : cases)
        expectMessages(c.name, c.events, c.expected);
}

TEST(EventTranslator, PositionsAreClientCoordinatesAndSigned)
{
    platform::gui::resetInputState();
    EventTranslator t;
    // The offset is subtracted from SDL's window positions: the motion at (2, 126) becomes (-2,
    // 100) and the wheel at (104, 76) becomes (100, 50).
    t.setClientOffset(4, 26);
    SDL_Event motion {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 2;   // left of the client area during a drag
    motion.motion.y = 126;
    // The motion accounts for two of the three messages, as WM_SETCURSOR goes ahead of
    // WM_MOUSEMOVE.
    std::vector<WinMessage> out = run(t, { motion, wheel(2.0f, false, 104, 76) });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].message, WM_SETCURSOR);
    // For WM_SETCURSOR the low word of lParam is the hit code, not an x position.
    EXPECT_EQ(lParamX(out[0].lParam), HTCLIENT);
    EXPECT_EQ(out[1].message, WM_MOUSEMOVE);
    // The 16-bit half must be read as signed; unsigned, -2 would come out as 65534.
    EXPECT_EQ(lParamX(out[1].lParam), -2);
    EXPECT_EQ(lParamY(out[1].lParam), 100);
    EXPECT_EQ(out[2].message, WM_MOUSEWHEEL);
    // Two notches of 120.
    EXPECT_EQ(wParamHighSigned(out[2].wParam), 240);
    EXPECT_EQ(lParamX(out[2].lParam), 100);
    EXPECT_EQ(lParamY(out[2].lParam), 50);
    int x, y;
    // The polled position is still that of the motion: the wheel event at (100, 50) did not move
    // it.
    platform::gui::mousePosition(x, y);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, 100);
}

TEST(EventTranslator, FrameAreaClicksBecomeNonClientMessages)
{
    platform::gui::resetInputState();
    EventTranslator t;
    // The top 20 rows count as caption, so the events at y = 10 below fall outside the client
    // area.
    t.setHitTester([](int, int y) { return y < 20 ? HTCAPTION : HTCLIENT; });
    std::vector<WinMessage> out = run(t, { button(true, SDL_BUTTON_LEFT, 1, 50, 10), button(true, SDL_BUTTON_LEFT, 2, 50, 10),
                                          button(false, SDL_BUTTON_LEFT, 2, 50, 10) });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].message, WM_NCLBUTTONDOWN);
    // A non-client message carries the hit code in wParam, where a client click has its button
    // flags.
    EXPECT_EQ(out[0].wParam, static_cast<uintptr_t>(HTCAPTION));
    EXPECT_EQ(out[1].message, WM_NCLBUTTONDBLCLK);
    EXPECT_EQ(out[2].message, WM_NCLBUTTONUP);
}

TEST(EventTranslator, KeyStateFollowsTranslatedEventsOnly)
{
    platform::gui::resetInputState();
    EventTranslator t;
    std::vector<WinMessage> out;
    t.translate(key(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL), out);
    // A negative key state means that the key is down.
    EXPECT_LT(platform::gui::keyState(VK_CONTROL), 0);
    EXPECT_LT(platform::gui::keyState(VK_RCONTROL), 0);
    EXPECT_EQ(platform::gui::keyState(VK_LCONTROL), 0);
    // The message names the key without its side, while the key state above tells right from left.
    EXPECT_EQ(out.at(0).wParam, static_cast<uintptr_t>(VK_CONTROL));
    t.translate(key(false, SDLK_RCTRL, SDL_SCANCODE_RCTRL), out);
    EXPECT_EQ(platform::gui::keyState(VK_CONTROL), 0);
    // Losing the focus forgets held modifiers: their release never reaches us.
    t.translate(key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), out);
    SDL_Event focus {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Drops the earlier key messages so that the size check below counts those of the focus event
    // alone.
    out.clear();
    t.translate(focus, out);
    EXPECT_FALSE(platform::gui::isKeyDown(VK_SHIFT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_ACTIVATE);
    EXPECT_EQ(out[0].wParam, WA_INACTIVE);
}

TEST(EventTranslator, RepeatAndReleaseBitsOfKeyLParam)
{
    platform::gui::resetInputState();
    EventTranslator t;
    // The first press is marked as a repeat though no press came before it, so bit 30 has to
    // follow the event's own repeat field. The arrow key is there for bit 24, which marks extended
    // keys.
    std::vector<WinMessage> out = run(t, { key(true, SDLK_a, SDL_SCANCODE_A, 1), key(false, SDLK_a, SDL_SCANCODE_A),
                                          key(true, SDLK_LEFT, SDL_SCANCODE_LEFT) });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].lParam & (intptr_t(1) << 30));
    EXPECT_FALSE(out[0].lParam & (intptr_t(1) << 31));
    // Bit 31 marks a release, so it is set here and clear for the press above.
    EXPECT_TRUE(out[1].lParam & (intptr_t(1) << 31));
    EXPECT_TRUE(out[2].lParam & (intptr_t(1) << 24));
    EXPECT_EQ(out[2].wParam, static_cast<uintptr_t>(VK_LEFT));
}

TEST(EventTranslator, ThePointerIsInsideFromItsEnteringOrAMoveUntilItLeaves)
{
    platform::gui::resetInputState();
    EventTranslator t;
    EXPECT_FALSE(platform::gui::pointerInside());
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_ENTER;
    // Entering changes the pointer state but gives no message.
    EXPECT_TRUE(run(t, { e }).empty());
    EXPECT_TRUE(platform::gui::pointerInside());
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    run(t, { e });
    EXPECT_FALSE(platform::gui::pointerInside());
    // A move in the window counts as being inside, even when the entering was not seen.
    SDL_Event move {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 40;
    run(t, { move });
    EXPECT_TRUE(platform::gui::pointerInside());
    // The state is shared by the whole process, so the pointer must not stay inside for whatever
    // test runs next.
    platform::gui::resetInputState();
}
