#pragma once
// The intro's timing and geometry, free of GL and files: camera keyframes and how the path is
// sampled between them, the ramp of a timed colour fade or picture, and where a picture stands
// in the letterboxed view.
//
// Sampling mends two faults of the first design: a path whose first and last keyframes share
// one time (a single keyframe, or all at 0) no longer divides by zero (the first keyframe is the
// sample), and two neighbours with equal times give the later one instead of 0/0.

#include "core/Rect.h"

#include <vector>

namespace kelvra {

// One camera keyframe: position, rotation in degrees, time in milliseconds from the start.
struct Keyframe {
    double x { 0 };
    double y { 0 };
    double z { 0 };
    double yaw { 0 };
    double pitch { 0 };
    double roll { 0 };
    double time { 0 };
};

// A timed colour fade: start, fade-in, hold and fade-out (milliseconds), colour 0..1.
struct FadeKeyframe {
    double start { 2000 };
    double fadeIn { 250 };
    double hold { 50 };
    double fadeOut { 250 };
    double red { 1 };
    double green { 1 };
    double blue { 1 };
};

// The way from keyframe a to b at f (0..1): positions and time straight, each angle the short
// way round (360 added to the smaller of two angles more than 180 apart, 360 taken off a result
// of 360 or more once).
Keyframe interpolateKeyframes(const Keyframe& a, const Keyframe& b, double f);

// The pose at t milliseconds: t wraps over the path's length (last time - first time); the
// keyframe pair around it is interpolated. The all-zero keyframe for an empty path.
Keyframe samplePath(const std::vector<Keyframe>& path, double t);

// The opacity of a fade or picture at t: -1 before its start and from its end on, rising over
// the fade-in, 1 while it holds, falling over the fade-out.
double fadeRamp(double t, double start, double fadeIn, double hold, double fadeOut);
inline double fadeRamp(double t, const FadeKeyframe& k) { return fadeRamp(t, k.start, k.fadeIn, k.hold, k.fadeOut); }

// Where a picture of pictureWidth x pictureHeight stands in a view of viewWidth x viewHeight:
// size fractions sx, sy (0 = follow the other, both 0 = the whole view), alignments 0 left/top,
// 1 centred, 2 right/bottom, then moved by offsets given as fractions of the view. Whole
// pixels, origin top-left.
struct PicturePlacement {
    double sizeX { 1 };
    double sizeY { 1 };
    int alignX { 0 };
    int alignY { 0 };
    double offsetX { 0 };
    double offsetY { 0 };
};
Rect pictureRect(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight, const PicturePlacement& p);

// The letterboxed view of a client area W x H: bands of H/8 (truncated) above and below.
struct Letterbox {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};
Letterbox letterbox(int clientWidth, int clientHeight);

} // namespace kelvra
