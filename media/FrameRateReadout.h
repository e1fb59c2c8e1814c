#pragma once
// The frames-per-second readout in the bottom-left corner. The frame switches to its 2D
// projection before the call and back to the scene's afterwards; this draws the number only.
// Selects 2D size class 0 at weight 400 and leaves the colour black.

namespace kelvra {

void drawFrameRate(double framesPerSecond, int clientHeight);

} // namespace kelvra
