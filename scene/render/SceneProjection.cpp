/*
 * Sets the viewport and matrices for drawing and for picking, and finds the size they should
 * cover. Only the optional pick window differs between the two uses.
 */
#include "scene/render/SceneProjection.h"

#include "frame/AppFrame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace kelvra {

double sceneNearPlane(double cameraZ)
{
    return cameraZ > 3.0 ? 0.05 : 0.5;
}

void applySceneProjection(int width, int height, double cameraZ, const ScenePickWindow* pick)
{
    // The width may become 0 for the viewport, but the ratio below uses at least 1, so the
    // perspective never gets a zero aspect.
    const int w = std::max(width, 0);
    const int h = std::max(height, 1);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // GL multiplies on the right, so the pick matrix must come before the perspective to narrow
    // its result.
    if (pick) {
        const GLint viewport[4] { 0, 0, w, h };
        gluPickMatrix(pick->x, pick->y, pick->width, pick->height, const_cast<GLint*>(viewport));
    }
    gluPerspective(45.0, double(std::max(w, 1)) / double(h), sceneNearPlane(cameraZ), 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -10.0);
}

void sceneViewportSize(int& width, int& height)
{
    if (AppFrame* app = AppFrame::instance(); app && app->window()) {
        const Rect r = app->clientRect();
        width = int(r.right - r.left);
        height = int(r.bottom - r.top);
        return;
    }
    GLint viewport[4] { 0, 0, 1, 1 };
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

} // namespace kelvra
