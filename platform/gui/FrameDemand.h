#pragma once
// Whether the next frame needs drawing. The frame loop draws on demand: a frame is drawn when
// something that shows has changed, and with nothing moving the loop sleeps on the event queue.
// Whatever changes what the window shows outside the frame's own per-frame passes says so here
// (a window created, moved or shown, a caret blinking between frames, a posted message handled).
// Things that move frame after frame (effects, tweens, the scene's animations) are asked by the
// frame instead and need not call this.
//
// Lives below the toolkit, without a display, so every room can ask for a frame.
//
// Implemented: [x] a request met by the next frame drawn

namespace kelvra::frameDemand {

// Something that shows has changed: the next frame step draws.
void request();

// The frame's side: whether a request stands; a frame is being drawn, so the requests made
// before it are met (one made while it is drawn stands for the next).
bool pending();
void drawn();

} // namespace kelvra::frameDemand
