#pragma once
// The frame's input router: every input is offered to the toolkit first, then to the active
// scene, and only when no scene is active to the application's own hooks. It keeps the six input
// states (a class of input switched off is dropped), the keyboard shortcuts and the client-area
// cursor. AppFrame's input operations forward here.
//
// Implemented: [x] six input states  [x] drags and mouse-look stay with the scene
//              [x] key bindings before the toolkit unless a modal form is open  [x] deferred keys

#include "platform/gui/InputRecord.h"

#include <cstdint>

namespace kelvra {

class AppFrame;

// A keyboard shortcut: while `modifier` is held (0: any), a key-down of `key` (0: any) sends
// {5000, command, parameter} to the application.
struct KeyBinding {
    KeyBinding() = default;
    KeyBinding(int32_t modifierKey, int32_t virtualKey, int32_t commandId, int32_t parameterValue)
        : modifier(modifierKey), key(virtualKey), command(commandId), parameter(parameterValue) { }
    int32_t modifier { 0 };
    int32_t key { 0 };
    int32_t command { 0 };
    int32_t parameter { 0 };
};

// Input states: 1 on, 2 off.
constexpr int32_t kInputOn = 1;
constexpr int32_t kInputOff = 2;

class InputRouter {
public:
    static constexpr int kMaxKeyBindings = 100;

    explicit InputRouter(AppFrame& app) : m_app(app) { }

    int onLButtonDblClk(const MouseInput& in);
    int onLButtonDown(const MouseInput& in);
    int onLButtonUp(const MouseInput& in);
    int onRButtonDown(const MouseInput& in);
    int onRButtonUp(const MouseInput& in);
    int onMouseMove(const MouseInput& in);
    int onMouseWheel(const MouseInput& in);
    // hitTest: the HT* code of the point; the frame's own cursors show outside the client area.
    int onSetCursor(int hitTest);
    int onCommand(uintptr_t wParam, intptr_t lParam);
    int onChar(const KeyInput& in);
    int onKeyDown(const KeyInput& in);
    int onKeyUp(const KeyInput& in);
    int onTimer();

    void setMouseInput(int32_t state);
    void setLeftButtonInput(int32_t state);
    void setRightButtonInput(int32_t state);
    void setMouseMoveInput(int32_t state) { m_mouseMoveInput = state; }
    void setWheelInput(int32_t state) { m_wheelInput = state; }
    void setKeyInput(int32_t state) { m_keyInput = state; }

    void setKeyBindings(const KeyBinding* bindings, int count);
    int keyBindingCount() const { return m_keyBindingCount; }
    int onKeyBinding(int key);

    // The cursor the client area shows (1000 arrow, 1002 text, 1003 wait; 0 none chosen).
    void setCurrentCursor(int cursor) { m_currentCursor = cursor; }
    int currentCursor() const { return m_currentCursor; }

    // The cursor the window frame shows at a hit-test code (resize cursors over the borders).
    static int frameCursor(int hitTest);

private:
    void show(int cursor);
    bool mouseBlocked(int32_t classState) const { return m_mouseInput == kInputOff || classState == kInputOff; }
    // A button press or release: to the toolkit unless a scene drag or mouse-look holds the
    // mouse, then to the scene.
    template <typename WindowsCall, typename SceneCall>
    int button(const MouseInput& in, WindowsCall windows, SceneCall scene);

    AppFrame& m_app;
    int32_t m_mouseInput { kInputOn };
    int32_t m_wheelInput { kInputOn };
    int32_t m_mouseMoveInput { kInputOn };
    int32_t m_rightButtonInput { kInputOn };
    int32_t m_leftButtonInput { kInputOn };
    int32_t m_keyInput { kInputOn };
    int32_t m_keyBindingCount { 0 };
    KeyBinding m_keyBindings[kMaxKeyBindings];
    int m_currentCursor { 0 };
    int m_shownCursor { 0 };
};

} // namespace kelvra
