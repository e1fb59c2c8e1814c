#pragma once
// One band of the ring background: up to three concentric rings around a centre (fractions of
// the window), as circles of 64 sides or as polygons, shown on the background's timeline from its
// start for its duration, fading in and out over the background's fade time.
//
// Drawing, for a band of weight e > 0 with radius R (a fraction of the window height) and n
// colours: with fade type non-zero, ring i spans i R / n .. (i + 1) R / n in colour i, its
// thickness scaled by e about its middle; with fade type 0 the rings appear from the centre out:
// with m = n e, ring i is drawn while i <= m at opacity min(1, m - i), full thickness.
//
// GL state (draw): expects the background frame with texturing off; fade type 0 blends
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) and turns blending off after.
#include <array>

namespace kelvra {

struct RingBand {
    static constexpr int kCircleSides = 64;
    // Polygons beyond this many corners look like circles; a file may ask for millions.
    static constexpr int kMaxSides = 256;

    int sides { kCircleSides };
    double startAngle { 0.0 };
    double radius { 0.5 };
    double x { 0.33 }, y { 0.33 };
    double start { 0.0 };
    double duration { 0.0 };
    int colourCount { 0 };
    std::array<std::array<double, 3>, 3> colours {};

    // The polygon corners a "sides" value gives (0 a circle) and the angle of its first corner, so
    // that a triangle stands on its base (30 degrees) and a square on its side (45 degrees).
    void setSides(int value);
    // Weight at t (start S, duration D, fade F, cycle C): 1 when D or F is 0; else with
    // l = t - S (plus C when negative) F's ramp up, a plateau, F's ramp down ending at D.
    static double weight(double t, double start, double duration, double fade, double cycle);
    // Draws the band at weight e in a window w x h (pixels, y down).
    void draw(double e, int fadeType, int width, int height) const;
};

} // namespace kelvra
