// AppFrame's input operations: each builds the one input record and hands it to the router.
#include "frame/AppFrame.h"

#include "frame/KeyQueue.h"
#include "frame/Scene.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/WinMessages.h"

namespace kelvra {

namespace {

// The MK_* flags live in the low word of the message's wParam.
MouseInput mouse(uintptr_t keys, int x, int y, int delta = 0)
{
    // Masking drops the high word, which in a wheel message carries the rotation and must not show
    // up among the flags.
    return MouseInput { static_cast<int32_t>(keys & 0xFFFF), x, y, delta };
}

// Serves characters and virtual keys alike; code holds whichever the caller passes. Narrowing
// lParam loses nothing, as a key message defines only its low 32 bits.
KeyInput key(uint32_t code, intptr_t lParam)
{
    return KeyInput { code, static_cast<int32_t>(lParam) };
}

} // namespace

void AppFrame::setMouseInput(int32_t state) { m_input.setMouseInput(state); }
void AppFrame::setLeftButtonInput(int32_t state) { m_input.setLeftButtonInput(state); }
void AppFrame::setRightButtonInput(int32_t state) { m_input.setRightButtonInput(state); }
void AppFrame::setMouseMoveInput(int32_t state) { m_input.setMouseMoveInput(state); }
void AppFrame::setWheelInput(int32_t state) { m_input.setWheelInput(state); }

int AppFrame::onLButtonDblClk(uintptr_t keys, int x, int y) { return m_input.onLButtonDblClk(mouse(keys, x, y)); }
int AppFrame::onLButtonDown(uintptr_t keys, int x, int y) { return m_input.onLButtonDown(mouse(keys, x, y)); }
int AppFrame::onLButtonUp(uintptr_t keys, int x, int y) { return m_input.onLButtonUp(mouse(keys, x, y)); }
int AppFrame::onRButtonDown(uintptr_t keys, int x, int y) { return m_input.onRButtonDown(mouse(keys, x, y)); }
int AppFrame::onRButtonUp(uintptr_t keys, int x, int y) { return m_input.onRButtonUp(mouse(keys, x, y)); }
int AppFrame::onMouseMove(uintptr_t keys, int x, int y) { return m_input.onMouseMove(mouse(keys, x, y)); }

int AppFrame::onMouseWheel(uintptr_t wParam, intptr_t lParam)
{
    // One wParam holds two values: the low word gives the flags, the signed high word the delta.
    // 0x00780008 gives flags 8 and delta 120; a high word of 0xFF88 gives -120, a turn the other
    // way.
    return m_input.onMouseWheel(
        mouse(static_cast<uintptr_t>(wParamLow(wParam)), lParamX(lParam), lParamY(lParam), wParamHighSigned(wParam)));
}

// In a set-cursor message the low word of lParam is a hit-test code, not a coordinate; lParamX
// serves here only to extract that word.
int AppFrame::onSetCursor(uintptr_t, intptr_t lParam) { return m_input.onSetCursor(lParamX(lParam)); }
int AppFrame::onCommand(uintptr_t wParam, intptr_t lParam) { return m_input.onCommand(wParam, lParam); }
int AppFrame::onChar(uint32_t character, intptr_t lParam) { return m_input.onChar(key(character, lParam)); }
int AppFrame::onKeyDown(int virtualKey, intptr_t lParam) { return m_input.onKeyDown(key(uint32_t(virtualKey), lParam)); }
int AppFrame::onKeyUp(int virtualKey, intptr_t lParam) { return m_input.onKeyUp(key(uint32_t(virtualKey), lParam)); }
int AppFrame::onTimer() { return m_input.onTimer(); }

// Passes the message to the key queue unchanged and answers 0 whatever comes of it.
int AppFrame::onKeyMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    KeyQueue::dispatch(message, wParam, lParam);
    return 0;
}

// Finds the frame through instance(), as routeKeyDown and routeKeyUp do, and answers 0 if there is
// none.
int AppFrame::routeChar(uintptr_t wParam, intptr_t lParam)
{
    AppFrame* app = instance();
    return app ? app->onChar(static_cast<uint32_t>(wParam), lParam) : 0;
}

int AppFrame::routeKeyDown(uintptr_t wParam, intptr_t lParam)
{
    AppFrame* app = instance();
    return app ? app->onKeyDown(static_cast<int>(wParam), lParam) : 0;
}

int AppFrame::routeKeyUp(uintptr_t wParam, intptr_t lParam)
{
    AppFrame* app = instance();
    return app ? app->onKeyUp(static_cast<int>(wParam), lParam) : 0;
}

void AppFrame::setKeyBindings(const KeyBinding* bindings, int count) { m_input.setKeyBindings(bindings, count); }
// Only the virtual key reaches the router; the repeat count and flags in lParam are dropped.
int AppFrame::onKeyBinding(int virtualKey, intptr_t) { return m_input.onKeyBinding(virtualKey); }

int AppFrame::dispatchEvent(const Message& message)
{
    // A message with a sender goes to the window manager, one without to the active scene. If no
    // scene is active, the message is dropped and answered with 0.
    if (message.sender)
        return windowManager().windowAppEvent(message);
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onAppEvent(message) : 0;
}

} // namespace kelvra
