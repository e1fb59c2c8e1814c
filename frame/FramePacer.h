#pragma once
// The frame step's clock: at most one frame every 14 ms, the time a frame stands for (clamped
// to 50 ms, so a stall does not make the scene jump), and the frame rate measured over at most
// 500 frames or 1.5 s. Times are the frame's milliseconds (AppFrame::time()).

#include <cstdint>

namespace kelvra {

class FramePacer {
public:
    static constexpr double kFrameIntervalMs = 14.0;
    static constexpr double kLongestFrameMs = 50.0;

    // Whether a frame is due at `now`. When it is, `elapsed` is the time it stands for and the
    // frame counts as started; when not, `waitMs` is how long until one is.
    bool due(double now, double& elapsed, uint64_t& waitMs);
    // The milliseconds from `now` until the next frame is due, after a frame ran.
    uint64_t waitAfterFrame(double now) const;
    // The loop stood still (nothing moved, nothing was drawn): the next frame stands for one
    // interval, not for the time it rested, so what starts moving then starts smoothly.
    void rest() { m_resting = true; }

    // The frame-rate measurement: a drawn frame starts at `start` and is shown at `shown`.
    void frameDrawn(double start);
    void frameShown(double shown);
    double framesPerSecond() const { return m_fps; }

private:
    double m_lastFrame { 0.0 };
    int32_t m_counted { 0 };
    double m_measureStart { 0.0 };
    double m_fps { 0.0 };
    bool m_resting { false };
};

} // namespace kelvra
