#pragma once
// The record scene's camera as the frame, the effects and the toolkit read it. It lives here,
// below all of them, so the frame does not depend on the scene code.

#include <cstdint>
#include <functional>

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

// Where a card slot of the record scene stands: position, then yaw, pitch, roll in degrees.
struct SlotPose {
    double x { 0.0 };
    double y { 0.0 };
    double z { 0.0 };
    double yaw { 0.0 };
    double pitch { 0.0 };
    double roll { 0.0 };
};

// The record scene answers slot poses through this source (it lives above the frame): 1 with the
// pose of a slot it has, 0 for a slot it refuses.
using SlotPoseSource = std::function<int(int slot, SlotPose& out)>;
void setSlotPoseSource(SlotPoseSource source);
// 0 when no source is set or it refuses the slot.
int slotPose(int slot, SlotPose& out);

} // namespace kelvra
