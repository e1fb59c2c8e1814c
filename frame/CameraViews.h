#pragma once
// The record scene's preset camera views of a card slot: the camera jumps to one of four views
// and glides into it with a MotionTween. View 3 approaches the card from behind, view 2 from in
// front, view 1 tilts the camera down onto it, view 0 turns onto it.
//
// Views are taken in turn (0, 1, 2, 3, 0 ...), skipping those switched off in
// "camera_view_flags". The view index and the tween's mode last for the whole process.

#include "frame/MotionTween.h"

#include <cstdint>

namespace kelvra {

namespace CameraViews {

// The record scene's kind (Scene::kind()).
constexpr int32_t kRecordSceneKind = 1;

// Places the camera for the next view of the slot and starts the tween's approach. Does nothing
// (answers 0) unless the record scene is active and knows the slot.
int next(int slot, MotionTween& tween);
// Moves the camera value the current view drives; 1 while it still moves.
int step(MotionTween& tween);
void nextIndex();

int32_t viewIndex();
int32_t tweenMode();
// Back to the start: index 4 (the first next() picks view 0), mode 1.
void reset();

} // namespace CameraViews

} // namespace kelvra
