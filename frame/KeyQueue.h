#pragma once
// Key messages that a busy widget could not take yet (it answered -101) wait here and are
// offered again, in arrival order, on the next window timer tick.

#include <cstdint>

namespace kelvra {

namespace KeyQueue {

constexpr int kCapacity = 500;

// Routes one key message (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP, WM_CHAR) to the frame; queues it
// when the answer is -101. Drops it when a reset asked to skip the next key. Answers 0.
int dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Offers every queued message once more, ignoring the answers, and empties the queue.
void replay();
// Empties the queue and drops the next key message that arrives (the focus moved: keys typed
// for the old focus must not reach the new one).
void reset();
// Appends a message; the 501st waiting message is dropped.
void push(uint32_t message, uintptr_t wParam, intptr_t lParam);

bool isReplaying();
int count();

} // namespace KeyQueue

} // namespace kelvra
