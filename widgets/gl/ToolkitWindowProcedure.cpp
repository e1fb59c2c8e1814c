/*
 * Turns window messages into window manager calls by two paths. Mouse, command, size and timer
 * messages go there directly, while key messages enter a single deferred queue whose handler makes
 * the final call. The timer drives that queue, so a held key moves on only when a timer message
 * arrives.
 */
#include "widgets/gl/ToolkitWindowProcedure.h"

#include "platform/gui/MessagePump.h"
#include "widgets/DeferredKeys.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

namespace kelvra {

namespace {

// The queue's handler; its result goes back to the queue, not straight to the window procedure.
int routeKey(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return WindowManager::onKeyDown({ uint32_t(int(wParam)), int32_t(lParam) });
    case WM_KEYUP:
    case WM_SYSKEYUP: return WindowManager::onKeyUp({ uint32_t(int(wParam)), int32_t(lParam) });
    case WM_CHAR:
    case WM_SYSCHAR: return WindowManager::onChar({ uint32_t(wParam), int32_t(lParam) });
    default: return 0;
    }
}

} // namespace

DeferredKeys& toolkitKeyQueue()
{
    static DeferredKeys keys(routeKey);
    return keys;
}

intptr_t toolkitWindowProcedure(const WinMessage& m)
{
    // Decoded for every message, but these are button flags and a position only for mouse
    // messages.
    const int32_t keys = wParamLow(m.wParam);
    const int x = lParamX(m.lParam);
    const int y = lParamY(m.lParam);
    switch (m.message) {
    case WM_MOUSEMOVE: return WindowManager::onMouseMove({ keys, x, y });
    case WM_LBUTTONDOWN: return WindowManager::onLButtonDown({ keys, x, y });
    case WM_LBUTTONUP: return WindowManager::onLButtonUp({ keys, x, y });
    case WM_LBUTTONDBLCLK: return WindowManager::onLButtonDblClk({ keys, x, y });
    // A quick second right press arrives as a double click, so it is handled as another press.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return WindowManager::onRButtonDown({ keys, x, y });
    case WM_RBUTTONUP: return WindowManager::onRButtonUp({ keys, x, y });
    case WM_MOUSEWHEEL: return WindowManager::onMouseWheel({ keys, x, y, wParamHighSigned(m.wParam) });
    // Here the low word of lParam is a hit-test code, not an x position. Outside the client area
    // no window is asked, yet the answer is still 1.
    case WM_SETCURSOR:
        // No window chose a cursor: the arrow.
        if (lParamX(m.lParam) == HTCLIENT && WindowManager::onSetCursor() == NoCursorChosen)
            toolkitPlatform().setCursor(cursorId::Arrow);
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: return toolkitKeyQueue().dispatch(m.message, m.wParam, m.lParam);
    case WM_COMMAND: return WindowManager::onCommand(int32_t(m.wParam), int32_t(m.lParam));
    case WM_TIMER:
        // Held keys are offered again before the window manager's own timer work runs.
        toolkitKeyQueue().replay();
        return WindowManager::onTimer();
    case WM_SIZE:
        WindowManager::onResize();
        return 0;
    case WM_CLOSE:
        platform::gui::requestQuit();
        return 0;
    default: return 0;
    }
}

} // namespace kelvra
