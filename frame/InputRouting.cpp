// Input routing of AppFrame: every input is offered to the toolkit first, then to the active
// scene, and only when no scene is active to the application's own hooks.
#include "frame/AppFrame.h"

#include "frame/KeyQueue.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "platform/gui/WinMessages.h"

#include <algorithm>

namespace kelvra {

// Two switches guard each kind of mouse input: the one for the whole mouse and the one for its own
// class. Either being off is enough to drop the input.
bool AppFrame::mouseBlocked(int32_t classState) const
{
    return m_mouseInput == kInputOff || classState == kInputOff;
}

void AppFrame::setMouseInput(int32_t state)
{
    m_mouseInput = state;
    // While the mouse is off the button handlers drop the release as well, so the scene would not
    // hear that a drag or mouse-look had ended. Left set, the two flags would keep later presses
    // and moves away from the toolkit once the mouse is switched on again.
    if (state == kInputOff)
        SceneManager::state().dragActive = SceneManager::state().mouseLook = 0;
}

void AppFrame::setLeftButtonInput(int32_t state)
{
    m_leftButtonInput = state;
    if (state == kInputOff)
        SceneManager::state().dragActive = 0;
}

void AppFrame::setRightButtonInput(int32_t state)
{
    m_rightButtonInput = state;
    // Only mouse-look is ended here; a drag is ended by the left button's switch, so it survives
    // this one.
    if (state == kInputOff)
        SceneManager::state().mouseLook = 0;
}

void AppFrame::setMouseMoveInput(int32_t state)
{
    m_mouseMoveInput = state;
}

void AppFrame::setWheelInput(int32_t state)
{
    m_wheelInput = state;
}

int AppFrame::onLButtonDblClk(uintptr_t keys, int x, int y)
{
    if (mouseBlocked(m_leftButtonInput))
        return 0;
    // Unlike the single presses, a double click is offered to the toolkit even while a drag or
    // mouse-look is under way.
    if (windowManager().onLButtonDblClk(keys, x, y))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onLButtonDblClk(keys, x, y) : 0;
}

int AppFrame::onLButtonDown(uintptr_t keys, int x, int y)
{
    // During mouse-look a left press still reaches the scene, whatever the states say.
    if (mouseBlocked(m_leftButtonInput) && !SceneManager::state().mouseLook)
        return 0;
    // The flags are tested before the call, so during a drag or mouse-look the toolkit does not
    // see the press at all. The order matters because the call itself may act on the input.
    if (!SceneManager::state().dragActive && !SceneManager::state().mouseLook && windowManager().onLButtonDown(keys, x, y))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onLButtonDown(keys, x, y) : 0;
}

int AppFrame::onLButtonUp(uintptr_t keys, int x, int y)
{
    if (mouseBlocked(m_leftButtonInput))
        return 0;
    // The release follows the same rule as the press: a drag that holds the mouse gets its own
    // release, even when the pointer is over a dialog by then.
    if (!SceneManager::state().dragActive && !SceneManager::state().mouseLook && windowManager().onLButtonUp(keys, x, y))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onLButtonUp(keys, x, y) : 0;
}

int AppFrame::onRButtonDown(uintptr_t keys, int x, int y)
{
    if (mouseBlocked(m_rightButtonInput))
        return 0;
    if (!SceneManager::state().dragActive && !SceneManager::state().mouseLook && windowManager().onRButtonDown(keys, x, y))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onRButtonDown(keys, x, y) : 0;
}

int AppFrame::onRButtonUp(uintptr_t keys, int x, int y)
{
    if (mouseBlocked(m_rightButtonInput))
        return 0;
    if (!SceneManager::state().dragActive && !SceneManager::state().mouseLook && windowManager().onRButtonUp(keys, x, y))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onRButtonUp(keys, x, y) : 0;
}

int AppFrame::onMouseMove(uintptr_t keys, int x, int y)
{
    if (mouseBlocked(m_mouseMoveInput))
        return 0;
    // A drag that started in the scene stays with the scene, even over a dialog.
    if (!SceneManager::state().dragActive && !SceneManager::state().mouseLook && windowManager().onMouseMove(keys, x, y))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onMouseMove(keys, x, y) : 0;
}

int AppFrame::onMouseWheel(uintptr_t wParam, intptr_t lParam)
{
    if (mouseBlocked(m_wheelInput))
        return 0;
    uintptr_t keys = static_cast<uintptr_t>(wParamLow(wParam));
    // The turn is read as a signed word, since turning the wheel the other way gives a negative
    // value: a high word of 0xFF88 means -120.
    int delta = wParamHighSigned(wParam);
    int x = lParamX(lParam);
    int y = lParamY(lParam);
    // The toolkit's own answer is handed back here, where the button handlers turn it into 0.
    // Drags and mouse-look do not keep the wheel from the toolkit.
    if (int taken = windowManager().onMouseWheel(keys, delta, x, y))
        return taken;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onMouseWheel(keys, delta, x, y) : 0;
}

int AppFrame::onSetCursor(uintptr_t, intptr_t lParam)
{
    // Over the frame the frame's own cursors show.
    if (lParamX(lParam) != HTCLIENT)
        return NoCursorChosen;
    // The toolkit chooses first, then the scene. Either choice answers 0, and the frame's own
    // cursor below is left out.
    if (windowManager().onSetCursor() != NoCursorChosen)
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        if (scene->onSetCursor() != NoCursorChosen)
            return 0;
    // With no cursor chosen (0) the arrow is used. The platform is called only when the wanted
    // cursor differs from the last one set here, so repeated mouse moves cost nothing.
    int wanted = m_currentCursor ? m_currentCursor : static_cast<int>(platform::gui::CursorKind::Arrow);
    if (wanted != m_shownCursor) {
        m_shownCursor = wanted;
        platform::gui::setCursor(static_cast<platform::gui::CursorKind>(wanted));
    }
    return 0;
}

int AppFrame::onCommand(uintptr_t wParam, intptr_t lParam)
{
    if (windowManager().onCommand(wParam, lParam))
        return 0;
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onCommand(wParam, lParam) : 0;
}

int AppFrame::onChar(uint32_t character, intptr_t lParam)
{
    int taken = windowManager().onChar(character, lParam);
    if (taken == 1)
        return 0;
    // This answer travels back through routeChar to the key queue, which keeps the character for
    // the next timer tick. It is tested before the modal check so that a busy widget inside a
    // modal form can defer its keys too.
    if (taken == InputDefer)
        return InputDefer;
    // A character the toolkit did not take stops here while a modal form is open, so typing cannot
    // reach the scene behind it.
    if (windowManager().modalFormAbove())
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        return scene->onChar(character, lParam);
    return onCharHook(character, lParam);
}

int AppFrame::onKeyDown(int key, intptr_t lParam)
{
    WindowManagerPort& wm = windowManager();
    // A shortcut that answers nonzero swallows the key. One that answers 0 lets the key go on to
    // the toolkit. A deferred key comes through here again on replay, so the shortcuts are tried
    // again as well.
    if (!wm.modalFormAbove() && onKeyBinding(key, lParam))
        return 0;
    int taken = wm.onKeyDown(key, lParam);
    if (taken == 1)
        return 0;
    if (taken == InputDefer)
        return InputDefer;
    if (wm.modalFormAbove())
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        return scene->onKeyDown(key, lParam);
    // The hook runs only when there is no active scene; a scene that answers 0 does not pass the
    // key on to it.
    return onKeyDownHook(key, lParam);
}

int AppFrame::onKeyUp(int key, intptr_t lParam)
{
    WindowManagerPort& wm = windowManager();
    // A shortcut has no part in releases, and whatever nonzero answer the toolkit gives ends the
    // release here with 0.
    if (wm.onKeyUp(key, lParam))
        return 0;
    if (wm.modalFormAbove())
        return 0;
    if (Scene* scene = SceneManager::activeScene())
        return scene->onKeyUp(key, lParam);
    return onKeyUpHook(key, lParam);
}

int AppFrame::onKeyMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The handlers are not called directly: the queue calls back through routeKeyDown, routeKeyUp
    // or routeChar, and can hold the message if the answer is InputDefer.
    KeyQueue::dispatch(message, wParam, lParam);
    return 0;
}

int AppFrame::routeChar(uintptr_t wParam, intptr_t lParam)
{
    // The instance is looked up at each delivery, because a queued key may be replayed much later.
    // With no application the answer is 0, so the key is not deferred again.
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

int AppFrame::onTimer()
{
    // Waiting keys go out first, so they are delivered before the scene, the toolkit and onTick do
    // this tick's work.
    KeyQueue::replay();
    if (Scene* scene = SceneManager::activeScene())
        scene->onTimer();
    windowManager().onTimer();
    onTick();
    return 1;
}

void AppFrame::setKeyBindings(const KeyBinding* bindings, int count)
{
    // A null table or a negative count clears the shortcuts, and entries past the hundredth are
    // ignored: a count of 150 keeps the first 100.
    int n = bindings ? std::clamp(count, 0, 100) : 0;
    for (int i = 0; i < n; ++i)
        m_keyBindings[i] = bindings[i];
    m_keyBindingCount = n;
}

int AppFrame::onKeyBinding(int key, intptr_t)
{
    if (m_keyInput == kInputOff)
        return 0;
    // The first match in table order wins. An entry for S without a modifier placed ahead of
    // Ctrl+S therefore takes both. An entry with only a modifier matches whatever key goes down
    // while it is held, and one with neither matches nothing.
    for (int i = 0; i < m_keyBindingCount; ++i) {
        const KeyBinding& b = m_keyBindings[i];
        bool match;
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
        // The flag is cleared whichever key the modifier is, and before onMessage runs, so the
        // command's handler already finds it 0.
        if (b.modifier)
            SceneManager::state().ctrlHeld = 0;
        Message m;
        m.category = msg::Notify;
        m.p1 = b.command;
        m.p2 = b.parameter;
        // The application's answer decides whether onKeyDown treats the key as used. Later entries
        // are not tried, even when it is 0.
        return onMessage(m);
    }
    return 0;
}

int AppFrame::dispatchEvent(const Message& message)
{
    // An event with a sender belongs to a window and goes to the toolkit alone; one without goes
    // to the active scene, or is answered 0 when there is none.
    if (message.sender)
        return windowManager().windowAppEvent(message);
    Scene* scene = SceneManager::activeScene();
    return scene ? scene->onAppEvent(message) : 0;
}

} // namespace kelvra
