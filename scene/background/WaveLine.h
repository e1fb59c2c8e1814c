#pragma once
// A sine-wave line across the background: 50 points from one window edge to the other, at a
// position (a fraction of the window) with an amplitude (a fraction too), its phase running on by
// its speed every frame. A line of the swinging type also swings its amplitude with the phase.
// A vertical line runs from top to bottom, the others from left to right.
//
// GL state (draw): expects the background frame (scene/background/BackgroundFrame.h) with
// blending on; draws untextured in its colour and line width, then turns texturing back on and
// the line width back to 1.
#include <array>

namespace kelvra {

class WaveLine {
public:
    static constexpr int kPoints = 50;
    struct Point {
        float x, y;
    };

    // Radians over the whole line, the colour (RGBA 0..1), the position and amplitude as
    // fractions of the window, the width in pixels, the phase step per hundredth of a second.
    void set(double frequency, const double colour[4], bool vertical, double position, double amplitude,
             double lineWidth, double speed, bool swinging);
    // One frame at frame factor f: phase = (phase + speed x 100 / f) mod 2 pi.
    void advance(double frameFactor);
    void setPhase(double phase) { m_phase = phase; }
    double phase() const { return m_phase; }
    // The points in a window w x h (pixels, y down).
    std::array<Point, kPoints> points(int width, int height) const;
    void draw(int width, int height) const;

private:
    double m_colour[4] { 1.0, 1.0, 1.0, 0.5 };
    bool m_vertical { false };
    bool m_swinging { false };
    double m_position { 0.08 };
    double m_amplitude { 0.05 };
    double m_frequency { 8.0 };
    double m_lineWidth { 1.0 };
    double m_speed { 0.005 };
    double m_phase { 0.0 };
};

} // namespace kelvra
