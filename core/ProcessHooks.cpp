#include "core/ProcessHooks.h"

#include <atomic>
#include <cmath>

namespace kelvra {

namespace {
std::atomic<EventFlusher> g_flusher { nullptr };
std::atomic<bool> g_restarted { false };
}

void osStartupHook()
{
}

void osShutdownHook()
{
}

int setGammaRamp(float)
{
    return 1;
}

void flushMouseMessage()
{
    if (EventFlusher flusher = g_flusher.load())
        flusher(PendingEventKind::Mouse);
}

void flushKeyMessage()
{
    if (EventFlusher flusher = g_flusher.load())
        flusher(PendingEventKind::Key);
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
