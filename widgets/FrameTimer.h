#pragma once
// Lets a widget act at most `rate` times per second however fast frames or keys come. Reads the
// 64-bit monotonic clock, so it never wraps.

#include <cstdint>

namespace kelvra {

class FrameTimer {
public:
    explicit FrameTimer(double rate);

    // 1 when it fires: always while forced, on the first call, and then when more than
    // trunc(1000 / rate) milliseconds have passed since it last fired.
    int tick();
    void force() { m_force = 1; }
    void unforce() { m_force = 0; }
    double rate() const { return m_rate; }
    void setRate(double rate) { m_rate = rate; }
    // Forgets when it last fired: the next tick fires.
    void reset() { m_fired = false; }

private:
    double m_rate;
    uint64_t m_lastTime { 0 };
    // Kept apart from the time, so a clock that reads 0 is a real time and not "never".
    bool m_fired { false };
    int m_force { 0 };
};

} // namespace kelvra
