#pragma once
// The record scene's camera as the frame, the effects and the toolkit read it. It lives here,
// below all of them, so the frame does not depend on the scene code.

#include <cstdint>

namespace kelvra {

// The record scene's camera: yaw, pitch, roll in degrees, then the position.
struct CameraTransform {
    double yaw { 0.0 };
    double pitch { 0.0 };
    double roll { 0.0 };
    double x { 0.0 };
    double y { 0.0 };
    double z { 0.0 };

    // glTranslated by the position; glRotated by pitch about X, yaw about Y, roll about Z.
    void translate() const;
    void rotate() const;
};

CameraTransform& cameraTransform();

} // namespace kelvra
