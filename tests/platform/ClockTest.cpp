/*
 * Checks the clock functions on the real clock, against a direct CLOCK_MONOTONIC reading, and on
 * fake times that the tests set and move by hand.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kelvra;
namespace {
uint64_t systemMonotonicMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}
} // namespace

TEST(Clock, MonotonicNeverStepsBack)
{
    uint64_t a = platform::monotonicMs();
    platform::sleepMs(2);
    uint64_t b = platform::monotonicMs();
    EXPECT_GE(b, a + 2);
}

TEST(Clock, FakeClockStaysPutUntilAdvanced)
{
    // Past 2^32 ms (49.7 days): nothing may wrap.
    platform::setFakeMonotonicMs(5'000'000'000ull);
    EXPECT_EQ(platform::monotonicMs(), 5'000'000'000ull);
    platform::advanceFakeMonotonicMs(14);
    // On the fake clock a sleep moves the time by its own length: 5,000,000,000 + 14 + 100 gives
    // the 5,000,000,114 expected next.
    platform::sleepMs(100);
    EXPECT_EQ(platform::monotonicMs(), 5'000'000'114ull);
    // Back on the real clock: the system's monotonic time, read around it, brackets the answer.
    platform::useRealClocks();
    const uint64_t before = systemMonotonicMs();
    const uint64_t now = platform::monotonicMs();
    const uint64_t after = systemMonotonicMs();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(Clock, FakeWallClockGivesLocalTime)
{
    platform::setFakeWallClockSeconds(1234567890); // 2009-02-13 23:31:30 UTC
    EXPECT_EQ(platform::wallClockSeconds(), 1234567890);
    std::tm t = platform::localTime();
    // Only the year is compared: the local time zone can shift the hour and the day, but not move
    // mid-February out of 2009.
    EXPECT_EQ(t.tm_year + 1900, 2009);
}
