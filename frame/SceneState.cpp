/*
 * Holds the one shared camera and the replaceable function that answers slot poses, and applies
 * the camera to the current OpenGL matrix.
 */
#include "frame/SceneState.h"

#include <GL/gl.h>

#include <utility>

namespace kelvra {

CameraTransform& cameraTransform()
{
    static CameraTransform camera;
    return camera;
}

namespace {

SlotPoseSource& poseSource()
{
    static SlotPoseSource source;
    return source;
}

} // namespace

void setSlotPoseSource(SlotPoseSource source)
{
    poseSource() = std::move(source);
}

int slotPose(int slot, SlotPose& out)
{
    const SlotPoseSource& source = poseSource();
    return source ? source(slot, out) : 0;
}

void CameraTransform::translate() const
{
    glTranslated(x, y, z);
}

void CameraTransform::rotate() const
{
    // Each call multiplies on the right, so a vertex is turned by roll first, then yaw, then
    // pitch.
    glRotated(pitch, 1.0, 0.0, 0.0);
    glRotated(yaw, 0.0, 1.0, 0.0);
    glRotated(roll, 0.0, 0.0, 1.0);
}

} // namespace kelvra
