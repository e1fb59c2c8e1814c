#pragma once
// Which card of the record scene lies under a point of the window: the scene's render pass runs
// in GL selection mode through a 4 x 4 pixel window around the point, each card drawn under its
// slot number as its name, and the hit records say which cards it touched.
#include <cstdint>
#include <functional>

namespace kelvra {

namespace ScenePicking {

constexpr int kBufferSize = 1024;
constexpr int kWindowPixels = 4;

// The slot a selection pass found: the name of the last hit record (the card drawn last, so the
// one in front) when 0 < hits < perPage; -1 for no hit, for a pass that hit perPage cards or more,
// for an overflowed buffer (hits < 0) and for a record that is cut off or carries no card name.
// buffer holds `size` words of hit records {name count, z min, z max, names...}.
int result(const uint32_t* buffer, int size, int hits, int perPage);

// Runs renderPass in selection mode around client point (x, y) (y down) with the scene's
// projection, marking the render mode GL_SELECT while it runs, and answers result(). Without a
// current GL context nothing runs and the answer is -1. The caller sets its own projection again
// afterwards.
int pick(int x, int y, int perPage, const std::function<void()>& renderPass);

} // namespace ScenePicking

} // namespace kelvra
