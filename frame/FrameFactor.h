#pragma once
// The frame factor: one number that turns every per-second rate of the program into the step of
// one call (step = rate / frameFactor()). It is 100.0 outside the frame step (as if frames took
// 10 ms, which handlers animating from input or timer messages rely on) and 1000 / the
// milliseconds since the last frame (at most 50) during it.

constexpr double kBaseFrameFactor = 100.0;
constexpr double kBaseSpeedFactor = 100.0;

double frameFactor();
void setFrameFactor(double factor);
double baseFrameFactor();

// A second factor of the same kind that nothing in the frame step changes.
double speedFactor();
void setSpeedFactor(double factor);
double baseSpeedFactor();
