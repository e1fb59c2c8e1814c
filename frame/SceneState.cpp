#include "frame/SceneState.h"

#include <GL/gl.h>

namespace kelvra {

CameraTransform& cameraTransform()
{
    static CameraTransform camera;
    return camera;
}

void CameraTransform::translate() const
{
    glTranslated(x, y, z);
}

void CameraTransform::rotate() const
{
    glRotated(pitch, 1.0, 0.0, 0.0);
    glRotated(yaw, 0.0, 1.0, 0.0);
    glRotated(roll, 0.0, 0.0, 1.0);
}

} // namespace kelvra
