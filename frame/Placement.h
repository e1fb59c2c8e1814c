#pragma once
// The rules for where the window opens: a saved rectangle is used only when it lies wholly on
// the desktop; otherwise the desktop less a 1/30 margin on every side.

namespace kelvra {

// placement: x, y, width, height (maximised flag at [4] is not looked at);
// desktop: x, y, width, height.
bool placementInsideDesktop(const int placement[4], const int desktop[4]);
// Fills x, y, width, height and maximised 0 for a desktop of this size (origin 0, 0).
void defaultPlacement(int desktopWidth, int desktopHeight, int out[5]);

} // namespace kelvra
