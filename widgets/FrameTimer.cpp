#include "widgets/FrameTimer.h"

#include "platform/Clock.h"

#include <cmath>

namespace kelvra {

FrameTimer::FrameTimer(double rate)
    : m_rate(rate)
{
}

int FrameTimer::tick()
{
    if (m_force)
        return 1;
    const uint64_t now = platform::monotonicMs();
    if (!m_fired) {
        m_fired = true;
        m_lastTime = now;
        return 1;
    }
    // A rate of 0 or below never fires again; above 1000 the interval is 0.
    if (!(m_rate > 0))
        return 0;
    const uint64_t interval = uint64_t(std::trunc(1000.0 / m_rate));
    // The clock never steps back; should it ever, wait for it rather than fire on a wrapped difference.
    if (now > m_lastTime && interval < now - m_lastTime) {
        m_lastTime = now;
        return 1;
    }
    return 0;
}

} // namespace kelvra
