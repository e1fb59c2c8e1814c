#pragma once
// State the record scene owns and the frame, the effects and the toolkit read: the camera
// transform and the input flags its handlers set. They live here, below both, so the frame
// does not depend on the scene code.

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

// 1 while a left press that started in the scene is held.
extern int32_t sceneDragActive;
// 1 while the right-button mouse-look is held.
extern int32_t mouseLookActive;
// 1 while the scene has seen Control go down.
extern int32_t ctrlKeyHeld;
// 1 while the intro's keyframe player runs (the render pass draws the scene's overlay then).
extern int32_t introPlayerRunning;

// GL_RENDER (7168), or GL_SELECT (7170) while a scene's pick runs its selection pass.
extern int32_t renderMode;

} // namespace kelvra
