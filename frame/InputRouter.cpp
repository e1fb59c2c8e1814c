/*
 * Decides who receives each input event. The usual order is the windows, then the active scene,
 * with application hooks for keys when there is no scene; the first taker ends the walk. A drag or
 * mouse-look held by the scene makes presses, releases and moves pass the windows by, while a
 * modal form keeps unhandled keys from the scene. Key bindings come before all of these on a key
 * press.
 */
#include "frame/InputRouter.h"

#include "frame/AppFrame.h"
#include "frame/KeyQueue.h"
#include "frame/Scene.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "platform/gui/WinMessages.h"

#include <algorithm>

namespace kelvra {

namespace {

// While this holds, button() skips the windows, so the release that ends a drag reaches the scene
// even over a widget.
bool sceneHoldsMouse()
{
    const SceneInputState& s = SceneManager::state();
    return s.dragActive || s.mouseLook;
}

} // namespace

void InputRouter::setMouseInput(int32_t state)
{
    m_mouseInput = state;
    // Both flags must fall with the input: if one stayed set, button() would go on passing the
    // windows by.
    if (state == kInputOff)
        SceneManager::state().dragActive = SceneManager::state().mouseLook = 0;
}

void InputRouter::setLeftButtonInput(int32_t state)
{
    m_leftButtonInput = state;
    // Ends the drag but leaves mouse-look, which goes with the right button's state.
    if (state == kInputOff)
        SceneManager::state().dragActive = 0;
}

void InputRouter::setRightButtonInput(int32_t state)
{
    m_rightButtonInput = state;
    if (state == kInputOff)
        SceneManager::state().mouseLook = 0;
}

// The two member pointers name the same event on the windows and on the scene, so one body serves
// presses, releases and moves. An event the windows took and a missing scene both give 0.
template <typename WindowsCall, typename SceneCall>
int InputRouter::button(const MouseInput& in, WindowsCall windows, SceneCall scene)
{
    if (!sceneHoldsMouse() && (windowManager().*windows)(in))
        return 0;
    Scene* active = SceneManager::activeScene();
    return active ? (active->*scene)(in) : 0;
}

int InputRouter::onLButtonDblClk(const MouseInput& in)
{
    if (mouseBlocked(m_leftButtonInput))
        return 0;
    // Does not go through button(): the windows are asked first even while the scene holds the
    // mouse.
    if (windowManager().onLButtonDblClk(in))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onLButtonDblClk(in) : 0;
}

int InputRouter::onLButtonDown(const MouseInput& in)
{
    // During mouse-look a left press still reaches the scene, whatever the states say.
    if (mouseBlocked(m_leftButtonInput) && !SceneManager::state().mouseLook)
        return 0;
    return button(in, &WindowManagerPort::onLButtonDown, &Scene::onLButtonDown);
}

int InputRouter::onLButtonUp(const MouseInput& in)
{
    if (mouseBlocked(m_leftButtonInput))
        return 0;
    return button(in, &WindowManagerPort::onLButtonUp, &Scene::onLButtonUp);
}

int InputRouter::onRButtonDown(const MouseInput& in)
{
    if (mouseBlocked(m_rightButtonInput))
        return 0;
    return button(in, &WindowManagerPort::onRButtonDown, &Scene::onRButtonDown);
}

int InputRouter::onRButtonUp(const MouseInput& in)
{
    if (mouseBlocked(m_rightButtonInput))
        return 0;
    return button(in, &WindowManagerPort::onRButtonUp, &Scene::onRButtonUp);
}

int InputRouter::onMouseMove(const MouseInput& in)
{
    if (mouseBlocked(m_mouseMoveInput))
        return 0;
    // A drag that started in the scene stays with the scene, even over a dialog.
    return button(in, &WindowManagerPort::onMouseMove, &Scene::onMouseMove);
}

int InputRouter::onMouseWheel(const MouseInput& in)
{
    if (mouseBlocked(m_wheelInput))
        return 0;
    if (int taken = windowManager().onMouseWheel(in))
        return taken;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onMouseWheel(in) : 0;
}

int InputRouter::onSetCursor(int hitTest)
{
    // Over the frame the frame's own cursors show: the resize cursors over its borders.
    if (hitTest != HTCLIENT) {
        show(frameCursor(hitTest));
        return NoCursorChosen;
    }
    if (windowManager().onSetCursor() != NoCursorChosen)
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        if (scene->onSetCursor() != NoCursorChosen)
            return 0;
    // Neither the windows nor the scene chose: a stored cursor of 0 counts as unset and gives the
    // arrow.
    show(m_currentCursor ? m_currentCursor : static_cast<int>(platform::gui::CursorKind::Arrow));
    return 0;
}

int InputRouter::frameCursor(int hitTest)
{
    using platform::gui::CursorKind;
    CursorKind kind;
    // Opposite sides and opposite corners resize along the same line, so they share a cursor;
    // other parts, such as the caption, get the arrow.
    switch (hitTest) {
    case HTLEFT:
    case HTRIGHT: kind = CursorKind::SizeWestEast; break;
    case HTTOP:
    case HTBOTTOM: kind = CursorKind::SizeNorthSouth; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: kind = CursorKind::SizeNorthWestSouthEast; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: kind = CursorKind::SizeNorthEastSouthWest; break;
    default: kind = CursorKind::Arrow; break;
    }
    return static_cast<int>(kind);
}

void InputRouter::show(int cursor)
{
    if (cursor == m_shownCursor)
        return;
    m_shownCursor = cursor;
    platform::gui::setCursor(static_cast<platform::gui::CursorKind>(cursor));
}

int InputRouter::onCommand(uintptr_t wParam, intptr_t lParam)
{
    if (windowManager().onCommand(wParam, lParam))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onCommand(wParam, lParam) : 0;
}

int InputRouter::onChar(const KeyInput& in)
{
    // 1 means taken and InputDefer goes back to the caller; other values let the character
    // continue.
    int taken = windowManager().onChar(in);
    if (taken == 1)
        return 0;
    if (taken == InputDefer)
        return InputDefer;
    // A modal form that ignored the character still shields the scene and the application hook
    // from it.
    if (windowManager().modalFormAbove())
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        return scene->onChar(in);
    return m_app.onCharHook(in.code, in.flags);
}

int InputRouter::onKeyDown(const KeyInput& in)
{
    WindowManagerPort& wm = windowManager();
    // Shortcuts wait while a dialog or a menu has the keys.
    if (!wm.modalFormAbove() && !wm.popupMenuLoopRunning() && onKeyBinding(int(in.code)))
        return 0;
    // Also reached when a binding matched but its message handler returned 0: the command went out
    // and the key still goes on.
    int taken = wm.onKeyDown(in);
    if (taken == 1)
        return 0;
    if (taken == InputDefer)
        return InputDefer;
    if (wm.modalFormAbove())
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        return scene->onKeyDown(in);
    return m_app.onKeyDownHook(int(in.code), in.flags);
}

int InputRouter::onKeyUp(const KeyInput& in)
{
    WindowManagerPort& wm = windowManager();
    if (wm.onKeyUp(in))
        return 0;
    if (wm.modalFormAbove())
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        return scene->onKeyUp(in);
    return m_app.onKeyUpHook(int(in.code), in.flags);
}

int InputRouter::onTimer()
{
    // Held-back keys go first, so the timer handlers of scene, windows and application run after
    // them.
    KeyQueue::replay();
    if (Scene* scene = SceneManager::activeScene())
        scene->onTimer();
    windowManager().onTimer();
    m_app.onTick();
    return 1;
}

void InputRouter::setKeyBindings(const KeyBinding* bindings, int count)
{
    // A null list or a negative count clears the bindings, and entries past kMaxKeyBindings are
    // dropped.
    int n = bindings ? std::clamp(count, 0, kMaxKeyBindings) : 0;
    for (int i = 0; i < n; ++i)
        m_keyBindings[i] = bindings[i];
    m_keyBindingCount = n;
}

int InputRouter::onKeyBinding(int key)
{
    if (m_keyInput == kInputOff)
        return 0;
    // The first match wins, so order matters: a plain S listed before Ctrl+S takes both, since a
    // binding without a modifier does not look at modifiers.
    for (int i = 0; i < m_keyBindingCount; ++i) {
        const KeyBinding& b = m_keyBindings[i];
        bool match;
        // With only a modifier set, any key press matches while that modifier is held.
        if (b.modifier && b.key)
            match = platform::gui::isKeyDown(b.modifier) && key == b.key;
        else if (b.key)
            match = key == b.key;
        else if (b.modifier)
            match = platform::gui::isKeyDown(b.modifier);
        else
            match = false;
        if (!match)
            continue;
        // Cleared before the message goes out, so the handler already finds ctrlHeld at 0.
        if (b.modifier)
            SceneManager::state().ctrlHeld = 0;
        Message m;
        m.category = msg::Notify;
        m.p1 = b.command;
        m.p2 = b.parameter;
        return m_app.onMessage(m);
    }
    return 0;
}

} // namespace kelvra
