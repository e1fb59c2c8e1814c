#pragma once
// The record scene's projection, one function for drawing and for picking: a 45-degree
// perspective over the viewport with the far plane at 50, the near plane at 0.05 while the
// camera stands further back than z = 3 and at 0.5 otherwise, and the eye moved 10 units back.
// A pick passes the region under the mouse; the same near and far planes then apply, so a card
// that can be seen can be picked and the other way round.
//
// GL state: sets the viewport, loads both matrices and leaves the modelview matrix current.
namespace kelvra {

struct SceneFrustum {
    double fovY { 45.0 };
    double aspect { 1.0 };
    double zNear { 0.5 };
    double zFar { 50.0 };
};

// The region a pick looks at: its centre and size in window pixels with y counted from the
// bottom (as gluPickMatrix takes them).
struct ScenePickRegion {
    double x { 0.0 };
    double y { 0.0 };
    double width { 4.0 };
    double height { 4.0 };
};

inline constexpr double kSceneFarPlane = 50.0;
inline constexpr double kSceneEyeDistance = 10.0;

double sceneNearPlane(double cameraZ);
// The frustum for a viewport of width x height (a height of 0 counts as 1).
SceneFrustum sceneProjection(int width, int height, double cameraZ);
// Viewport, projection (with the pick region when one is given) and the modelview's eye offset.
void applySceneProjection(int width, int height, double cameraZ, const ScenePickRegion* pick = nullptr);

} // namespace kelvra
