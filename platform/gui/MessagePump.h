#pragma once
// The one message loop of kelvra. pumpOnce() is the body of the main loop and of every nested
// loop (modal forms, popup menus, caption buttons), so timers, the raise socket and frames keep
// running inside dialogs and a request to quit is never lost: once set, the quit flag stays set
// and every loop ends.
//
// One pass delivers, in this order: the next queued message (posted ones and those translated
// from an earlier event), the window timer when it is due, the next SDL event; with nothing to
// do it runs the idle step (the frame step) and waits for input until the idle step or the
// timer is due again, so a paced or paused frame loop does not spin.
//
// Implemented: [x] posted-message queue  [x] 100 ms window timer on the monotonic clock (fake
//              clocks step it)  [x] pollers (the raise socket)  [x] sticky quit flag
//              [x] re-entrant: a handler may run a nested loop
//              [x] removal of one pending mouse or key message (queued or not yet delivered)

#include "platform/gui/EventTranslator.h"
#include "platform/gui/WinMessages.h"

#include <cstdint>
#include <functional>

namespace kelvra {

namespace platform::gui {

using WindowProcedure = std::function<intptr_t(const WinMessage&)>;
// Runs one frame step if one is due; answers the milliseconds until it wants to run again.
using IdleStep = std::function<uint64_t()>;

void setWindowProcedure(WindowProcedure procedure);
void setIdleStep(IdleStep step);
// A check run about every 100 ms whatever the loop is doing (the raise socket).
void setPoller(std::function<void()> poller);

// The window timer: WM_TIMER with wParam = id every interval. Timer messages do not pile up:
// a late timer fires once.
void startTimer(uintptr_t id, uint64_t intervalMs);
void stopTimer();

// Queues a message for a later pass (PostMessage).
void postMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

EventTranslator& eventTranslator();

// One pass of the loop. False once a quit was requested: the caller's loop ends.
bool pumpOnce();

// Removes one pending message numbered first..last: the first queued one, else one from the
// input the display has not delivered yet. Such input is translated first, so the key and
// button state stays true and the other messages it stands for keep their turn. True when one
// was removed.
bool removePendingMessage(uint32_t first, uint32_t last);

void requestQuit();
bool quitRequested();

// Forgets queued messages, the timer, the handlers and the quit flag (tests).
void resetPump();

} // namespace platform::gui

} // namespace kelvra
