/*
 * Runs the program's message loop on one shared state: a message queue, a single timer, a poller,
 * an idle step and a quit flag. SDL events are translated into messages at the back of the queue,
 * and later passes hand them to the window procedure one by one, so input stays behind messages
 * already posted. The queue, timer and poll time are updated before a handler is called, since the
 * handler may pump again from inside.
 */
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"

#include "platform/Clock.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace kelvra {

namespace platform::gui {

namespace {

struct PumpState {
    WindowProcedure procedure;
    IdleStep idle;
    std::function<void()> poller;
    uint64_t nextPoll { 0 };
    std::deque<WinMessage> queue;
    bool timerOn { false };
    uintptr_t timerId { 0 };
    uint64_t timerInterval { 100 };
    uint64_t timerDue { 0 };
    bool quit { false };
    EventTranslator translator;
};

PumpState& state()
{
    static PumpState s;
    return s;
}

void deliver(const WinMessage& message)
{
    // The quit message ends the loop here and is not passed to the window procedure.
    if (message.message == WM_QUIT) {
        state().quit = true;
        return;
    }
    if (state().procedure)
        state().procedure(message);
}

void translateInto(const SDL_Event& event)
{
    std::vector<WinMessage> messages;
    state().translator.translate(event, messages);
    for (const WinMessage& m : messages)
        state().queue.push_back(m);
}

bool runTimerIfDue(uint64_t now)
{
    PumpState& s = state();
    if (!s.timerOn || now < s.timerDue)
        return false;
    // Counted from now, not from the missed time: due at 1000 and reached at 1350 with an interval
    // of 100, the timer fires once and is next due at 1450. Set before delivery, so a nested loop
    // in the handler doesn't fire it again at once.
    s.timerDue = now + s.timerInterval;
    deliver({ WM_TIMER, s.timerId, 0 });
    return true;
}

} // namespace

void setWindowProcedure(WindowProcedure procedure) { state().procedure = std::move(procedure); }
void setIdleStep(IdleStep step) { state().idle = std::move(step); }
void setPoller(std::function<void()> poller) { state().poller = std::move(poller); }

void startTimer(uintptr_t id, uint64_t intervalMs)
{
    PumpState& s = state();
    s.timerOn = true;
    s.timerId = id;
    // With 0 the timer would be due on every pass and, as a timer pass returns before SDL is
    // polled, input would starve.
    s.timerInterval = intervalMs == 0 ? 1 : intervalMs;
    s.timerDue = monotonicMs() + s.timerInterval;
}

void stopTimer()
{
    state().timerOn = false;
}

void postMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    state().queue.push_back({ message, wParam, lParam });
}

EventTranslator& eventTranslator()
{
    return state().translator;
}

bool pumpOnce()
{
    PumpState& s = state();
    if (s.quit)
        return false;
    uint64_t now = monotonicMs();
    if (s.poller && now >= s.nextPoll) {
        // Moved ahead before the call, so a poller that pumps doesn't start itself again at once.
        s.nextPoll = now + 100;
        s.poller();
    }
    if (!s.queue.empty()) {
        // Copied and removed first, because the handler may run a nested loop that takes further
        // messages or clears the queue.
        WinMessage m = s.queue.front();
        s.queue.pop_front();
        deliver(m);
        return !s.quit;
    }
    if (runTimerIfDue(now))
        return !s.quit;

    SDL_Event event;
    bool video = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    if (video && SDL_PollEvent(&event)) {
        translateInto(event);
        return !s.quit;
    }

    uint64_t wait = s.idle ? s.idle() : 10;
    // The idle step may have posted a message or asked to quit; waiting now would delay either.
    if (s.quit || !s.queue.empty())
        return !s.quit;
    if (s.timerOn) {
        // The clock is read again because the idle step took time. If it asks for 40 ms and the
        // timer is due in 15, the wait is 15; an overdue timer makes it 0.
        uint64_t after = monotonicMs();
        wait = std::min<uint64_t>(wait, s.timerDue > after ? s.timerDue - after : 0);
    }
    // The cap lets the poller have its turn even when no input comes and the idle step asks for a
    // long pause.
    wait = std::min<uint64_t>(wait, 100);
    if (wait > 0) {
        if (video) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(wait)))
                translateInto(event);
        } else {
            sleepMs(wait);
        }
    }
    return !s.quit;
}

bool removePendingMessage(uint32_t first, uint32_t last)
{
    PumpState& s = state();
    const auto inRange = [first, last](const WinMessage& m) { return m.message >= first && m.message <= last; };
    auto queued = std::find_if(s.queue.begin(), s.queue.end(), inRange);
    if (queued != s.queue.end()) {
        s.queue.erase(queued);
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    // The SDL events whose translations can fall in the range: pointer motion and buttons for
    // the mouse messages, keys and text for the key messages.
    struct Span {
        uint32_t wmFirst, wmLast, sdlFirst, sdlLast;
    };
    static constexpr Span spans[] {
        { WM_MOUSEMOVE, WM_MBUTTONDBLCLK, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP },
        { WM_KEYDOWN, WM_KEYLAST, SDL_KEYDOWN, SDL_TEXTINPUT },
    };
    SDL_PumpEvents();
    for (const Span& span : spans) {
        // Skips a group whose numbers can't overlap the asked range, which leaves its events in
        // SDL's queue.
        if (last < span.wmFirst || first > span.wmLast)
            continue;
        SDL_Event event;
        // Each event taken is removed from SDL's queue, so this ends.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, span.sdlFirst, span.sdlLast) == 1) {
            std::vector<WinMessage> messages;
            s.translator.translate(event, messages);
            auto hit = std::find_if(messages.begin(), messages.end(), inRange);
            const bool removed = hit != messages.end();
            if (removed)
                messages.erase(hit);
            for (const WinMessage& m : messages)
                s.queue.push_back(m);
            if (removed)
                return true;
        }
    }
    return false;
}

void requestQuit()
{
    state().quit = true;
}

bool quitRequested()
{
    return state().quit;
}

void resetPump()
{
    PumpState& s = state();
    s.procedure = nullptr;
    s.idle = nullptr;
    s.poller = nullptr;
    s.nextPoll = 0;
    s.queue.clear();
    s.timerOn = false;
    s.quit = false;
    s.translator = EventTranslator();
}

} // namespace platform::gui

int GuiModalPump::pumpOnce()
{
    if (platform::gui::pumpOnce())
        return 1;
    // Recorded here too, so applicationQuitting() is true even when a caller pumps this object
    // directly instead of through pumpMessages().
    setApplicationQuitting(true);
    return 0;
}

} // namespace kelvra
