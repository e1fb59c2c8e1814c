#include "frame/SceneState.h"

#include <GL/gl.h>

namespace kelvra {

int32_t sceneDragActive = 0;
int32_t mouseLookActive = 0;
int32_t ctrlKeyHeld = 0;
int32_t introPlayerRunning = 0;
int32_t renderMode = GL_RENDER;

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
