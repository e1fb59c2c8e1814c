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
        s.nextPoll = now + 100;
        s.poller();
    }
    if (!s.queue.empty()) {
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
    if (s.quit || !s.queue.empty())
        return !s.quit;
    if (s.timerOn) {
        uint64_t after = monotonicMs();
        wait = std::min<uint64_t>(wait, s.timerDue > after ? s.timerDue - after : 0);
    }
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
    setApplicationQuitting(true);
    return 0;
}

} // namespace kelvra
