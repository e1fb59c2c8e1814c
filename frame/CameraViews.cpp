/*
 * Picks the next enabled view, places the shared camera for it and lets a MotionTween move one
 * camera value per step. next() must come first: it sets up the tween and records in g_mode which
 * value step() is to copy out of it. The index and mode are shared by all callers, whichever tween
 * they pass.
 */
#include "frame/CameraViews.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"

namespace kelvra {

namespace {

// One past the last view, so that the first nextIndex() computes 5, wraps to 0 and starts the
// search there.
int32_t g_index = 4;
int32_t g_mode = 1;

bool enabled(int view)
{
    return globalParam.camera_view_flags[view] != 0;
}

} // namespace

namespace CameraViews {

int32_t viewIndex() { return g_index; }
int32_t tweenMode() { return g_mode; }

void reset()
{
    g_index = 4;
    g_mode = 1;
}

void nextIndex()
{
    int32_t index = g_index + 1;
    if (index > 3)
        index = 0;
    // Searches upwards from the following view, then again from 0. With view 2 off, index 1 leads
    // to 3. The second pass includes the current view, so a sole enabled view repeats; if all are
    // off, the flags are ignored and the turn simply moves on.
    for (int v = index; v <= 3; ++v)
        if (enabled(v)) {
            g_index = v;
            return;
        }
    for (int v = 0; v <= 3; ++v)
        if (enabled(v)) {
            g_index = v;
            return;
        }
    g_index = index;
}

int next(int slot, MotionTween& tween)
{
    Scene* scene = SceneManager::activeScene();
    if (!scene || scene->kind() != kRecordSceneKind)
        return 0;
    SlotPose pose;
    if (slotPose(slot, pose) == 0)
        return 0;
    // Advances only after the scene and slot checks, so a refused call does not use up a view.
    nextIndex();

    // The resting distance, which works out as 7 - pose.z: a card at z = 2 gives 5, and view 3
    // then glides from 6.5 to 5.
    const double e = 7.1 - (pose.z + 0.1);
    CameraTransform& camera = cameraTransform();
    camera.x = -pose.x;
    camera.y = -pose.y;
    camera.yaw = camera.pitch = camera.roll = 0.0;
    camera.z = e;
    switch (g_index) {
    case 3:
        camera.z = e + 1.5;
        tween.setOneAxis(e + 1.5, e, 3);
        tween.setSpeed(0.6);
        tween.setSlowingZ(1.001, 1.7, 0.0005);
        g_mode = 1;
        break;
    case 2:
        // Placed 1.4 in front but gliding from 1.5: the first step jumps the 0.1 unnoticed.
        camera.z = e - 1.4;
        tween.setOneAxis(e - 1.5, e, 3);
        tween.setSpeed(0.6);
        tween.setSlowingZ(1.001, 1.7, 0.0005);
        g_mode = 2;
        break;
    case 1:
        camera.pitch = 12.0;
        tween.setOneAxis(12.0, -pose.y, 2);
        tween.setSpeed(0.35);
        tween.setSlowingY(1.1, 2.7, 0.01);
        g_mode = 3;
        break;
    default:
        camera.yaw = 20.0;
        tween.setOneAxis(20.0, 0.0, 1);
        tween.setSpeed(0.35);
        tween.setSlowingX(1.1, 2.7, 0.01);
        g_mode = 4;
        break;
    }
    return 1;
}

int step(MotionTween& tween)
{
    CameraTransform& camera = cameraTransform();
    // The tween's axes stand in for camera values: its z drives the distance, its y the pitch and
    // its x the yaw.
    switch (g_mode) {
    case 1:
    case 2:
        tween.step();
        camera.z = tween.z();
        break;
    case 3:
        tween.step();
        camera.pitch = tween.y();
        break;
    case 4:
        tween.step();
        camera.yaw = tween.x();
        break;
    default:
        return 0;
    }
    return tween.isDone() ? 0 : 1;
}

} // namespace CameraViews

} // namespace kelvra
