#pragma once
// The program window's queue of deferred keys (widgets/DeferredKeys), routed to the frame's key
// handlers: key messages that a busy widget could not take yet (it answered -101) wait here and
// are offered again, in arrival order, on the next window timer tick.

#include "widgets/DeferredKeys.h"

#include <cstdint>

namespace kelvra {

namespace KeyQueue {

constexpr int kCapacity = DeferredKeys::Capacity;

// Routes one key message (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP, WM_CHAR) to the frame; queues it
// when the answer is -101. Drops the rest of a keystroke after a reset. Answers 0.
int dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Offers every queued message once more, ignoring the answers, and empties the queue.
void replay();
// Empties the queue and drops the rest of the keystroke in flight, its character or release
// (the focus moved: keys typed for the old focus must not reach the new one). A key press that
// follows is always delivered.
void reset();
// Appends a message; the 501st waiting message is dropped.
void push(uint32_t message, uintptr_t wParam, intptr_t lParam);

bool isReplaying();
int count();

} // namespace KeyQueue

} // namespace kelvra
