#include "scene/render/SceneProjection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace kelvra {

double sceneNearPlane(double cameraZ)
{
    return cameraZ > 3.0 ? 0.05 : 0.5;
}

SceneFrustum sceneProjection(int width, int height, double cameraZ)
{
    SceneFrustum f;
    f.aspect = double(std::max(width, 0)) / double(std::max(height, 1));
    f.zNear = sceneNearPlane(cameraZ);
    f.zFar = kSceneFarPlane;
    return f;
}

void applySceneProjection(int width, int height, double cameraZ, const ScenePickRegion* pick)
{
    const int h = std::max(height, 1);
    GLint viewport[4] { 0, 0, width, h };
    glViewport(0, 0, width, h);
    const SceneFrustum f = sceneProjection(width, height, cameraZ);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick)
        gluPickMatrix(pick->x, pick->y, pick->width, pick->height, viewport);
    gluPerspective(f.fovY, f.aspect, f.zNear, f.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -kSceneEyeDistance);
}

} // namespace kelvra
