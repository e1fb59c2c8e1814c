#pragma once
// Mouse-look without warping the pointer while it runs: relative mode hides the pointer and keeps
// the motion coming past the window's edge (the event translator turns it into moves), and
// capture keeps the buttons coming. When it ends the pointer is put back where it was when it
// began, as if it had never moved. Works on X11 and Xvfb alike.
namespace kelvra::platform::gui {

// On: remember where the pointer is, hide it, report relative motion, capture the mouse.
// Off: all of that undone and the pointer back at the remembered place. Twice the same is
// harmless.
void setMouseLook(bool on);

} // namespace kelvra::platform::gui
