#include "widgets/DeferredKeys.h"

#include "platform/gui/WinMessages.h"

namespace kelvra {

int DeferredKeys::dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (m_skipRest) {
        m_skipRest = false;
        // Only the character or release of the keystroke that caused the reset is dropped; a
        // press starts a new keystroke, meant for the window that has the focus now.
        if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
            return 0;
    }
    // Earlier keys still wait: this one waits behind them, so typing keeps its order.
    if (!m_replaying && !m_keys.empty()) {
        push(message, wParam, lParam);
        return 0;
    }
    if (m_route && m_route(message, wParam, lParam) == InputDefer)
        push(message, wParam, lParam);
    return 0;
}

void DeferredKeys::replay()
{
    // Keys answered -101 again during the pass are not queued again; anything routed during the
    // pass that does queue lands after the keys taken here.
    std::vector<Queued> keys;
    keys.swap(m_keys);
    m_replaying = true;
    for (const Queued& k : keys)
        if (m_route)
            m_route(k.message, k.wParam, k.lParam);
    m_replaying = false;
}

void DeferredKeys::reset()
{
    m_keys.clear();
    m_skipRest = true;
}

void DeferredKeys::push(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (int(m_keys.size()) < Capacity)
        m_keys.push_back({ message, wParam, lParam });
}

} // namespace kelvra
