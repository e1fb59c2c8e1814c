#pragma once
// The waits of the gl tests: the message loop runs until a condition holds, with a deadline,
// never for a fixed number of passes (a loaded machine needs more of them, an idle one fewer).

#include "platform/gui/MessagePump.h"

#include <SDL.h>

#include <chrono>
#include <functional>

namespace kelvra::test {

constexpr int kPumpDeadlineMs = 10000;

// Runs the loop until done() holds; false when the deadline passed (or a quit ended the loop)
// first.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = kPumpDeadlineMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline || !platform::gui::pumpOnce())
            return done();
        SDL_Delay(1);
    }
    return true;
}

// Runs the loop until no event has been waiting for quietMs: everything already sent to the
// window (its start-up map, size, focus and expose events, or the events a test pushed) has
// arrived and been handled. The quiet time counts from the end of the last pass that had events
// to handle, and the queue is looked at again after every pass: on a loaded machine one pass can
// take longer than quietMs, and what arrived meanwhile is not quiet. False when it did not get
// quiet before the deadline.
inline bool pumpUntilQuiet(int quietMs = 150, int timeoutMs = kPumpDeadlineMs)
{
    using Clock = std::chrono::steady_clock;
    const auto waiting = [] {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    };
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto quietSince = Clock::now();
    for (;;) {
        const bool hadEvents = waiting();
        if (!platform::gui::pumpOnce())
            return false;
        const auto now = Clock::now();
        if (hadEvents || waiting())
            quietSince = now;
        else if (now - quietSince >= std::chrono::milliseconds(quietMs))
            return true;
        if (now >= deadline)
            return false;
        SDL_Delay(2);
    }
}

} // namespace kelvra::test
