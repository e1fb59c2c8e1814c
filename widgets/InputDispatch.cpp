// Input dispatch: the frame offers every mouse, key, cursor and command event here first, and the
// scene sees it only when the answer says the toolkit did not take it. Fixed order: hooks of all
// windows top-down, the caption drag, the mouse capture, then a hit test that respects modal
// forms; keys go to hooks, then Esc and Tab, then the focused window.

#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

#include <vector>

namespace kelvra {

namespace WindowManager {

namespace {

// A snapshot of serials, not pointers, because a hook may create or destroy windows during the
// walk. The highest index is the topmost window, so counting down gives top to bottom.
std::vector<int64_t> serialsTopDown()
{
    std::vector<int64_t> serials;
    for (int64_t i = count() - 1; i >= 0; --i)
        serials.push_back(windowAtIndex(i)->serial());
    return serials;
}

// Tests the point as it came against the window's rectangle. With a top of 100, a border of 2 and
// a caption of 18, the strip spans 100 to 120; a window without the caption style has none.
bool onCaptionStrip(const Window* w, int x, int y)
{
    if (!(w->style() & windowStyle::Caption))
        return false;
    const ToolkitLook& look = toolkitLook();
    const Rect& r = w->rect();
    Rect strip { r.left, r.right, r.top, r.top + look.w2d_border_size + look.w2d_caption_size };
    return strip.contains(x, y);
}

// The point in w's window coordinates, truncated.
void toLocal(const Window* w, int x, int y, int& lx, int& ly)
{
    double dx = x;
    double dy = y;
    w->screenToClient(w, dx, dy);
    lx = int(dx);
    ly = int(dy);
}

// Callers differ in what they do when this fails: a click is swallowed, a character is left to the
// scene.
bool usable(const Window* w) { return w->isVisible() && w->isEnabled(); }

// Whether the window a handler was called on is still there: asked by serial, never through a
// pointer the handler may have deleted.
bool alive(int64_t serial) { return findBySerial(serial) != nullptr; }

enum class Button { LeftDown, LeftUp, RightDown, RightUp };

// One path for the four button events, so presses and releases of both buttons keep the same order
// of hooks, drag, capture and hit test. A 1 means taken; 0 lets the scene have the event.
int buttonEvent(Button which, int32_t flags, int x, int y)
{
    const bool down = which == Button::LeftDown || which == Button::RightDown;
    const bool left = which == Button::LeftDown || which == Button::LeftUp;
    const int hookType = left ? (down ? hookType::LButtonDown : hookType::LButtonUp) : (down ? hookType::RButtonDown : hookType::RButtonUp);
    if (mouseHooks(hookType, flags, x, y))
        return 1;

    auto caption = [&](Window* w) {
        if (left)
            return down ? w->onCaptionLButtonDown(flags, x, y) : w->onCaptionLButtonUp(flags, x, y);
        return down ? w->onCaptionRButtonDown(flags, x, y) : w->onCaptionRButtonUp(flags, x, y);
    };
    auto client = [&](Window* w, int px, int py) {
        if (left)
            return down ? w->onLButtonDown(flags, px, py) : w->onLButtonUp(flags, px, py);
        return down ? w->onRButtonDown(flags, px, py) : w->onRButtonUp(flags, px, py);
    };

    // The drag comes before the capture and the hit test, so its window still gets the release
    // when the pointer has left the caption strip.
    if (Window* w = dragCapture())
        return caption(w);
    if (Window* w = mouseCapture()) {
        const int64_t serial = w->serial();
        // The captured window gets the focus on releases as well as presses.
        setFocus(w);
        // The focus handlers may have destroyed the window.
        if (!alive(serial))
            return 1;
        // A captured window gets the point as it came, whereas the hit-test route below converts
        // it with toLocal.
        return client(w, x, y);
    }
    Window* w = nullptr;
    switch (hitTest(x, y, &w)) {
    case HitBlocked:
        return 1;
    case HitNothing:
        return 0;
    case HitCaption:
        return caption(w);
    default:
        break;
    }
    // A click on a disabled window is taken without reaching a handler, so it does not fall
    // through to the scene.
    if (!usable(w))
        return 1;
    // A press moves the focus, a release does not, and a form hit directly leaves the focus where
    // it is.
    if (down && !isForm(w)) {
        const int64_t serial = w->serial();
        setFocus(w);
        if (!alive(serial))
            return 1;
    }
    int lx;
    int ly;
    toLocal(w, x, y, lx, ly);
    return client(w, lx, ly);
}

} // namespace

// Each serial is looked up just before its hook runs, so a window destroyed by an earlier hook is
// skipped. The first nonzero answer stops the walk and the event.
int mouseHooks(int type, int32_t flags, int x, int y)
{
    for (int64_t serial : serialsTopDown())
        if (Window* w = findBySerial(serial); w && w->mouseHook(type, flags, x, y))
            return 1;
    return 0;
}

// Works as mouseHooks does. A hook that acts on a key but answers 0, such as the one in Form, lets
// the key go on to the focused window.
int keyHooks(int type, uint32_t key, int32_t flags)
{
    for (int64_t serial : serialsTopDown())
        if (Window* w = findBySerial(serial); w && w->keyHook(type, key, flags))
            return 1;
    return 0;
}

// Sets *hit for HitCaption and HitClient and leaves it null otherwise, so callers may use the
// window after those two answers alone.
int hitTest(int x, int y, Window** hit)
{
    Window* w = windowAt(x, y);
    if (hit)
        *hit = nullptr;
    // Even a point over no window is blocked while a modal form is up, which keeps clicks beside a
    // dialog from the scene.
    if (!w)
        return modalFormAbove(nullptr) ? HitBlocked : HitNothing;
    if (modalFormAbove(w))
        return HitBlocked;
    if (hit)
        *hit = w;
    return onCaptionStrip(w, x, y) ? HitCaption : HitClient;
}

int onLButtonDown(const MouseInput& in) { return buttonEvent(Button::LeftDown, in.keys, in.x, in.y); }
int onLButtonUp(const MouseInput& in) { return buttonEvent(Button::LeftUp, in.keys, in.x, in.y); }
int onRButtonDown(const MouseInput& in) { return buttonEvent(Button::RightDown, in.keys, in.x, in.y); }
int onRButtonUp(const MouseInput& in) { return buttonEvent(Button::RightUp, in.keys, in.x, in.y); }

// Follows the order of a button event but leaves the focus alone and does not ask whether the
// window is enabled.
int onMouseMove(const MouseInput& in)
{
    const int32_t flags = in.keys;
    const int x = in.x;
    const int y = in.y;
    if (mouseHooks(hookType::MouseMove, flags, x, y))
        return 1;
    if (Window* w = dragCapture())
        return w->onCaptionMouseMove(flags, x, y);
    if (Window* w = mouseCapture())
        return w->onMouseMove(flags, x, y);
    Window* w = nullptr;
    switch (hitTest(x, y, &w)) {
    case HitBlocked:
        return 1;
    case HitNothing:
        return 0;
    case HitCaption:
        return w->onCaptionMouseMove(flags, x, y);
    default:
        break;
    }
    int lx;
    int ly;
    toLocal(w, x, y, lx, ly);
    return w->onMouseMove(flags, lx, ly);
}

int onLButtonDblClk(const MouseInput& in)
{
    const int32_t flags = in.keys;
    const int x = in.x;
    const int y = in.y;
    if (mouseHooks(hookType::LButtonDblClk, flags, x, y))
        return 1;
    if (Window* w = mouseCapture())
        return w->onLButtonDblClk(flags, x, y);
    Window* w = nullptr;
    // A double click on a caption strip answers 0, like one on an empty spot, and unlike a press
    // this event does not move the focus.
    switch (hitTest(x, y, &w)) {
    case HitBlocked:
        return 1;
    case HitClient:
        break;
    default:
        return 0;
    }
    if (!usable(w))
        return 1;
    int lx;
    int ly;
    toLocal(w, x, y, lx, ly);
    return w->onLButtonDblClk(flags, lx, ly);
}

int onMouseWheel(const MouseInput& in)
{
    // The hooks get the wheel delta in the parameter that carries the key flags for other mouse
    // events.
    if (mouseHooks(hookType::Wheel, in.delta, in.x, in.y))
        return 1;
    // A list under the pointer scrolls, wherever the focus is: a person turns the wheel over
    // the list they look at, often right after pressing a button beside it. Its core or scroll
    // bar may be the window hit; the list itself takes the wheel (and the focus).
    Window* hit = nullptr;
    if (hitTest(in.x, in.y, &hit) == HitClient) {
        // Climbs from the window hit to the nearest enabled list box. If there is none, or a modal
        // form blocks the point, the wheel goes to the focused window.
        for (Window* w = hit; w; w = w->parent()) {
            if (w->kind() == windowKind::ListBox && w->isEnabled())
                return w->onMouseWheel(in.keys, in.delta, in.x, in.y);
        }
    }
    if (Window* w = focus())
        return w->onMouseWheel(in.keys, in.delta, in.x, in.y);
    return 0;
}

// Asks the platform for the pointer position, as no event data comes with the call. Captions,
// blocked points and empty spots leave the cursor unchosen.
int onSetCursor()
{
    int x;
    int y;
    toolkitPlatform().cursorPos(x, y);
    Window* w = nullptr;
    if (hitTest(x, y, &w) == HitClient)
        return w->onSetCursor();
    return NoCursorChosen;
}

// Wraps the command as a Notify message for the focused window; without a focus it is not taken.
int onCommand(int32_t wParam, int32_t lParam)
{
    Window* w = focus();
    if (!w)
        return 0;
    Message m;
    m.setAll(msg::Notify, wParam, lParam, 0, nullptr);
    return w->onMessage(m);
}

int onChar(const KeyInput& in)
{
    const uint32_t character = in.code;
    const int32_t flags = in.flags;
    if (keyHooks(hookType::Char, character, flags))
        return 1;
    Window* w = focus();
    if (!w || !usable(w))
        return 0;
    // Read before the handler runs, because the handler may destroy the window.
    const bool form = isForm(w);
    int r = w->onChar(character, flags);
    // Any nonzero answer is passed on unchanged, so an InputDefer keeps its meaning for the caller
    // that queues keys.
    if (r != 0)
        return r;
    // A form takes a character it did not handle, so the scene never sees it; for another kind of
    // window it goes on to the scene.
    return form ? 1 : 0;
}

int onKeyDown(const KeyInput& in)
{
    const int key = int(in.code);
    const int32_t flags = in.flags;
    if (keyHooks(hookType::KeyDown, uint32_t(key), flags))
        return 1;
    Window* w = focus();
    if (!w)
        return 0;
    // Taken before handleEscTab, since w may not be touched afterwards until the serial is found
    // again.
    const int64_t serial = w->serial();
    if (int r = handleEscTab(w, key))
        return r;
    // Esc and Tab handlers may have destroyed the window.
    if (!alive(serial))
        return 0;
    if (usable(w)) {
        const bool form = isForm(w);
        int r = w->onKeyDown(key, flags);
        if (r != 0)
            return r;
        return form ? 1 : 0;
    }
    // The focused window is hidden or disabled: the key queue is reset and the key goes on to the
    // scene.
    toolkitPlatform().resetKeyQueue();
    return 0;
}

// Has no test for a usable window, so one disabled between press and release still gets the
// release.
int onKeyUp(const KeyInput& in)
{
    const int key = int(in.code);
    const int32_t flags = in.flags;
    if (keyHooks(hookType::KeyUp, uint32_t(key), flags))
        return 1;
    Window* w = focus();
    if (!w)
        return 0;
    const bool form = isForm(w);
    int r = w->onKeyUp(key, flags);
    if (r != 0)
        return r;
    return form ? 1 : 0;
}

// Answers 1 when the key was used up; on 0, onKeyDown offers it to the focused window as an
// ordinary key.
int handleEscTab(Window* focused, int key)
{
    if (!focused)
        return 0;
    if (key == vkey::Escape) {
        // Looks at the focused window and its direct parent, so a control nested deeper in a form
        // finds no target here.
        Window* target = isForm(focused) ? focused : (isForm(focused->parent()) ? focused->parent() : nullptr);
        if (!target)
            return 0;
        // Esc reaches the form as a cancel notification; if the form answers 0, the key is not
        // used up.
        return target->send(msg::Notify, msg::IdCancel, 0) ? 1 : 0;
    }
    if (key == vkey::Tab) {
        Window* parent = focused->parent();
        if (!isForm(parent))
            return 0;
        ToolkitPlatform& p = toolkitPlatform();
        // Shift or Control held with Tab walks backwards through the form's controls.
        Window* next = (p.keyDown(vkey::Shift) || p.keyDown(vkey::Control)) ? prevFocusable(parent) : nextFocusable(parent);
        if (!next)
            return 0;
        // Reset before the focus moves, so keys waiting for the old control are not offered to the
        // next one.
        p.resetKeyQueue();
        setFocus(next);
        return 1;
    }
    return 0;
}

} // namespace WindowManager

} // namespace kelvra
