#pragma once
// Mouse-look without warping the pointer: relative mode hides the pointer and keeps it in place
// while motion events go on, and capture keeps the motion coming when it passes the window's
// edge. Works on X11 and Xvfb alike (a global warp does not exist under Wayland).
namespace kelvra::platform::gui {

// On: hide the pointer, report relative motion, capture the mouse. Off: all three undone.
void setMouseLook(bool on);

} // namespace kelvra::platform::gui
