#include "frame/KeyQueue.h"

#include "frame/AppFrame.h"
#include "platform/gui/WinMessages.h"

#include <vector>

namespace kelvra {

namespace {

struct QueuedKey {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

struct QueueState {
    std::vector<QueuedKey> keys;
    bool replaying { false };
    bool skipNext { false };
};

QueueState& queue()
{
    static QueueState q;
    return q;
}

int route(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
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

} // namespace

namespace KeyQueue {

int dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    QueueState& q = queue();
    if (q.skipNext) {
        q.skipNext = false;
        return 0;
    }
    if (route(message, wParam, lParam) == InputDefer)
        push(message, wParam, lParam);
    return 0;
}

void replay()
{
    QueueState& q = queue();
    // Keys answered -101 again during the pass are not queued again; anything routed during the
    // pass that does queue lands after the keys taken here.
    std::vector<QueuedKey> keys;
    keys.swap(q.keys);
    q.replaying = true;
    for (const QueuedKey& k : keys)
        route(k.message, k.wParam, k.lParam);
    q.replaying = false;
}

void reset()
{
    queue().keys.clear();
    queue().skipNext = true;
}

void push(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    QueueState& q = queue();
    if (static_cast<int>(q.keys.size()) < kCapacity)
        q.keys.push_back({ message, wParam, lParam });
}

bool isReplaying()
{
    return queue().replaying;
}

int count()
{
    return static_cast<int>(queue().keys.size());
}

} // namespace KeyQueue

} // namespace kelvra
