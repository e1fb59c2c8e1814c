/*
 * Binds one shared deferred-key queue to the frame's static key handlers, so that a key offered
 * now and one replayed later take the same path.
 */
#include "frame/KeyQueue.h"

#include "frame/AppFrame.h"
#include "platform/gui/WinMessages.h"
#include "widgets/DeferredKeys.h"

namespace kelvra {

namespace {

int route(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    // System keys, such as those pressed with Alt, are handled like ordinary ones.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return AppFrame::routeKeyDown(wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return AppFrame::routeKeyUp(wParam, lParam);
    case WM_CHAR:
        return AppFrame::routeChar(wParam, lParam);
    default:
        return 0;
    }
}

DeferredKeys& queue()
{
    // Built on first use, so callers need no set-up order.
    static DeferredKeys q(route);
    return q;
}

} // namespace

namespace KeyQueue {

int dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam) { return queue().dispatch(message, wParam, lParam); }

void replay() { queue().replay(); }

void reset() { queue().reset(); }

void push(uint32_t message, uintptr_t wParam, intptr_t lParam) { queue().push(message, wParam, lParam); }

bool isReplaying() { return queue().isReplaying(); }

int count() { return queue().count(); }

} // namespace KeyQueue

} // namespace kelvra
