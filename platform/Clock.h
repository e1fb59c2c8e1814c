#pragma once
// The program's clocks. Nothing else in Kelvra reads the system time: every module asks here,
// so that tests can set the time and step it by hand.
//
// Implemented: [x] monotonic milliseconds  [x] wall-clock seconds  [x] fake clocks for tests
//              [x] sleeping that follows the fake clock

#include <cstdint>
#include <ctime>

namespace kelvra {

namespace platform {

// Milliseconds of a monotonic clock, 64 bits: never wraps, never steps back.
uint64_t monotonicMs();

// Seconds since the Unix epoch (the wall clock, for "today" and file times).
int64_t wallClockSeconds();

// The local calendar time of wallClockSeconds().
std::tm localTime();

// Sleeps for the given milliseconds; with a fake monotonic clock it advances that clock instead.
void sleepMs(uint64_t ms);

// Test seams. A fake clock stays where it is put until it is set or advanced again.
void setFakeMonotonicMs(uint64_t ms);
void advanceFakeMonotonicMs(uint64_t ms);
void setFakeWallClockSeconds(int64_t seconds);
void useRealClocks();

} // namespace platform

} // namespace kelvra
