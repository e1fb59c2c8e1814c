#pragma once
// The record scene's camera pose as the application and the scene exchange it: the position
// first, then yaw, pitch and roll in degrees. The global camera transform (frame/SceneState.h)
// holds the same six values with the two triples exchanged.
#include "frame/SceneState.h"

#include <cstdint>

namespace kelvra {

struct CameraPose {
    double x { 0.0 };
    double y { 0.0 };
    double z { 0.0 };
    double yaw { 0.0 };
    double pitch { 0.0 };
    double roll { 0.0 };
    int32_t flag { 0 };   // always 0; kept for the record's shape

    CameraPose() = default;
    CameraPose(double px, double py, double pz, double pyaw, double ppitch, double proll)
        : x(px), y(py), z(pz), yaw(pyaw), pitch(ppitch), roll(proll)
    {
    }

    // The transform form of this pose, and the pose form of a transform.
    CameraTransform toTransform() const { return CameraTransform { yaw, pitch, roll, x, y, z }; }
    static CameraPose fromTransform(const CameraTransform& t) { return CameraPose(t.x, t.y, t.z, t.yaw, t.pitch, t.roll); }
};

// The two camera presets of the record scene.
inline CameraPose defaultCameraPose() { return CameraPose(0.0, 0.95, 1.0, 15.0, 25.0, 0.0); }
inline CameraPose altCameraPose() { return CameraPose(0.0, -0.1, 5.99, 310.0, 41.0, 0.0); }

} // namespace kelvra
