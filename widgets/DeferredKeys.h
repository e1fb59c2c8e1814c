#pragma once
// Key messages that a busy widget could not take yet (it answered -101) wait here and are
// offered again, in arrival order, on the next window timer tick; keys arriving while some wait
// join the queue behind them, so what is typed fast keeps its order. The frame keeps one for the
// program's window (frame/KeyQueue); a window that shows nothing but the toolkit keeps its own.
//
// A reset (the focus moved, or a popup menu took a key) empties the queue and drops what is left
// of the keystroke in flight: its character and its release, typed for the old focus. The next
// key press is a new keystroke and always gets through, however long after the reset it comes.

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvra {

class DeferredKeys {
public:
    static constexpr int Capacity = 500;
    // Hands one key message (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP, WM_CHAR) to the widgets and answers
    // what they answered.
    using Route = std::function<int(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

    explicit DeferredKeys(Route route) : m_route(std::move(route)) { }

    // Routes one key message; queues it when the answer is -101, or at once while others wait.
    // Answers 0.
    int dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Offers every queued message once more, ignoring the answers, and empties the queue.
    void replay();
    // Empties the queue and drops the rest of the keystroke in flight (see above).
    void reset();
    // Appends a message; the 501st waiting message is dropped.
    void push(uint32_t message, uintptr_t wParam, intptr_t lParam);

    bool isReplaying() const { return m_replaying; }
    int count() const { return int(m_keys.size()); }

private:
    struct Queued {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };

    Route m_route;
    std::vector<Queued> m_keys;
    bool m_replaying { false };
    bool m_skipRest { false };
};

} // namespace kelvra
