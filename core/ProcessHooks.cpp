/*
 * Holds process-wide state in atomics and forwards event dropping to an installed function. A
 * flusher set before the start-up hook stays idle until that hook opens the gate.
 */
#include "core/ProcessHooks.h"

#include <atomic>
#include <cmath>

namespace kelvra {

namespace {
std::atomic<EventFlusher> g_flusher { nullptr };
std::atomic<bool> g_restarted { false };
std::atomic<bool> g_windowOpen { false };

void flush(PendingEventKind kind)
{
    if (!g_windowOpen.load())
        return;
    if (EventFlusher flusher = g_flusher.load())
        flusher(kind);
}
} // namespace

void osStartupHook()
{
    g_windowOpen.store(true);
}

void osShutdownHook()
{
    g_windowOpen.store(false);
    // The flusher is cleared along with the gate, so a later start-up needs setEventFlusher again
    // before events can be dropped.
    g_flusher.store(nullptr);
}

bool osWindowOpen()
{
    return g_windowOpen.load();
}

int setGammaRamp(float)
{
    return 1;
}

void flushMouseMessage()
{
    flush(PendingEventKind::Mouse);
}

void flushKeyMessage()
{
    flush(PendingEventKind::Key);
}

void setEventFlusher(EventFlusher flusher)
{
    g_flusher.store(flusher);
}

float powFloat(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

int wasRestarted()
{
    return g_restarted.load() ? 1 : 0;
}

void setWasRestarted(bool restarted)
{
    g_restarted.store(restarted);
}

} // namespace kelvra
