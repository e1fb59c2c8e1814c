#pragma once
// One card place of the record scene: slot i shows record first + i.
#include "frame/MotionTween.h"

#include <cstdint>

namespace kelvra {

struct ObjectSlot {
    // Drawn only while non-zero; every relayout sets it, a card burst clears it.
    uint8_t visible { 1 };
    // 0 opaque, drawn without blending; otherwise the opacity while the card fades (0.001..1).
    double alpha { 0.0 };
    double x { 0.0 };
    double y { 0.0 };
    double z { 0.0 };
    // Degrees, applied about Y, then X, then Z.
    double rotY { 0.0 };
    double rotX { 0.0 };
    double rotZ { 0.0 };
    // Moves the position while the page slides or the cards step.
    MotionTween tween;
};

} // namespace kelvra
