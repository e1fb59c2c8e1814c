/*
 * Decides when a frame may start and what time it stands for, and separately counts drawn frames
 * to measure their rate.
 */
#include "frame/FramePacer.h"

#include <cmath>

namespace kelvra {

bool FramePacer::due(double now, double& elapsed, uint64_t& waitMs)
{
    elapsed = now - m_lastFrame;
    if (elapsed < kFrameIntervalMs) {
        // Rounded up so the caller does not wake early: 9.5 ms elapsed leaves 4.5 and gives 5.
        waitMs = static_cast<uint64_t>(std::ceil(kFrameIntervalMs - elapsed));
        return false;
    }
    m_lastFrame = now;
    if (m_resting) {
        m_resting = false;
        elapsed = kFrameIntervalMs;
    } else if (elapsed > kLongestFrameMs)
        elapsed = kLongestFrameMs;
    waitMs = 0;
    return true;
}

uint64_t FramePacer::waitAfterFrame(double now) const
{
    double next = m_lastFrame + kFrameIntervalMs - now;
    return next > 0.0 ? static_cast<uint64_t>(std::ceil(next)) : 0;
}

void FramePacer::frameDrawn(double start)
{
    if (m_counted++ == 0)
        m_measureStart = start;
}

void FramePacer::frameShown(double shown)
{
    if (m_counted == 500 || shown - m_measureStart > 1500.0) {
        double span = shown - m_measureStart;
        // 90 frames over 1800 ms give 50; the zeroed count makes the next frameDrawn() open a new
        // measurement.
        m_fps = span > 0.0 ? m_counted * 1000.0 / span : 0.0;
        m_counted = 0;
    }
}

} // namespace kelvra
