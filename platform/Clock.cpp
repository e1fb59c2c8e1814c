/*
 * Answers time queries from the system clocks or from values set by tests. Each clock has a flag
 * and a value, both atomic; the two clocks are switched to fake separately, and useRealClocks()
 * switches both back.
 */
#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <time.h>

namespace kelvra {

namespace platform {

namespace {
std::atomic<bool> g_fakeMonotonic { false };
std::atomic<uint64_t> g_fakeMonotonicMs { 0 };
std::atomic<bool> g_fakeWall { false };
std::atomic<int64_t> g_fakeWallSeconds { 0 };
}

uint64_t monotonicMs()
{
    if (g_fakeMonotonic.load())
        return g_fakeMonotonicMs.load();
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 12 s and 345678901 ns give 12000 + 345 = 12345 ms; the fraction is cut, not rounded.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

int64_t wallClockSeconds()
{
    if (g_fakeWall.load())
        return g_fakeWallSeconds.load();
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

std::tm localTime()
{
    time_t t = static_cast<time_t>(wallClockSeconds());
    std::tm out {};
    localtime_r(&t, &out);
    return out;
}

void sleepMs(uint64_t ms)
{
    if (g_fakeMonotonic.load()) {
        g_fakeMonotonicMs.fetch_add(ms);
        return;
    }
    timespec req { static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000) };
    // nanosleep stores the time left in req, so a signal does not restart the full sleep.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}

void setFakeMonotonicMs(uint64_t ms)
{
    // The value goes in before the flag, so a reader that sees the flag does not get an older
    // value.
    g_fakeMonotonicMs.store(ms);
    g_fakeMonotonic.store(true);
}

void advanceFakeMonotonicMs(uint64_t ms)
{
    // Moves the stored value only; it shows in monotonicMs() once setFakeMonotonicMs() has turned
    // the fake on.
    g_fakeMonotonicMs.fetch_add(ms);
}

void setFakeWallClockSeconds(int64_t seconds)
{
    g_fakeWallSeconds.store(seconds);
    g_fakeWall.store(true);
}

void useRealClocks()
{
    g_fakeMonotonic.store(false);
    g_fakeWall.store(false);
}

} // namespace platform

} // namespace kelvra
