#pragma once
// The auto-hide state the bars over the record scene share (the spin bar at the bottom edge, the
// tool bar under the menu bar): a countdown of toolkit timer passes after which the bar slides
// away once, and the slide itself, which moves one edge of the bar towards a target a step a
// frame. Where the bar stands and which way it slides are the bar's own; this keeps the numbers.
//
// The countdown counts timer passes while the record scene is active; when it moves from
// limit - 2 to limit - 1 (after limit - 1 passes from the start) the bar slides away if its
// auto-hide setting is on, and the counter jumps to the limit, where it stays. Only then does the
// bar follow the mouse. A resize sets it to limit - 2, so the next pass hides the bar again.
#include "platform/gui/FrameDemand.h"

#include <cstdint>

namespace kelvra {

struct BarAutoHide {
    int32_t hideCounter { 0 };
    int32_t sliding { 0 };
    // The moving edge reached by the slide, and where the slide stops.
    double slidePos { 0 };
    double slideTarget { 0 };
    // 1 while the bar stands fully in view in auto-hide mode.
    int32_t shown { 0 };

    // One timer pass: true when the bar is to slide away now.
    bool tick(int32_t limit, bool autoHideOn)
    {
        if (hideCounter >= limit)
            return false;
        ++hideCounter;
        if (hideCounter != limit - 1)
            return false;
        hideCounter = limit;
        return autoHideOn;
    }
    // The bar follows the mouse once the countdown has ended.
    bool armed(int32_t limit) const { return hideCounter >= limit; }
    void afterResize(int32_t limit) { hideCounter = limit - 2; }

    void startSlide(double from, double to)
    {
        slidePos = from;
        slideTarget = to;
        sliding = 1;
        // The slide may start from the timer, between frames.
        frameDemand::request();
        shown = 0;
    }
    // One frame of the slide, `step` pixels towards the target: how far the edge moved (signed).
    // The last step stops exactly at the target and ends the slide.
    double stepSlide(double step)
    {
        if (!sliding)
            return 0;
        const double before = slidePos;
        if (slideTarget >= slidePos) {
            slidePos += step;
            if (slidePos >= slideTarget) {
                slidePos = slideTarget;
                sliding = 0;
            }
        } else {
            slidePos -= step;
            if (slidePos <= slideTarget) {
                slidePos = slideTarget;
                sliding = 0;
            }
        }
        return slidePos - before;
    }
    void popUp()
    {
        shown = 1;
        sliding = 0;
    }
};

} // namespace kelvra
