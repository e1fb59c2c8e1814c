#pragma once
// The record scene's one projection. Drawing and picking both set their matrices here, so a
// click always hits what the frame showed: a 45-degree perspective over the viewport whose near
// plane comes closer (0.05 instead of 0.5) once the camera stands more than 3 units back, the far
// plane at 50, and the view moved 10 units into the screen.

namespace kelvra {

// A pick window around a point, in GL window coordinates (origin bottom-left, y up), pixels.
struct ScenePickWindow {
    double x { 0.0 };
    double y { 0.0 };
    double width { 4.0 };
    double height { 4.0 };
};

// The near plane for a camera at depth cameraZ.
double sceneNearPlane(double cameraZ);

// Sets the viewport (0, 0, width, height; a height of 0 counts as 1), the projection matrix and
// the modelview matrix (left current). With a pick window the projection is narrowed to it
// first (gluPickMatrix), for a selection pass.
void applySceneProjection(int width, int height, double cameraZ, const ScenePickWindow* pick = nullptr);

// The size the scene projects onto: the main window's client area, or the current GL viewport
// where there is no main window (the scene viewer, the gl tests).
void sceneViewportSize(int& width, int& height);

} // namespace kelvra
