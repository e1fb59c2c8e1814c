#pragma once
// Joins the widget toolkit to the frame: the frame's window-manager calls go to the toolkit's
// window manager, the toolkit's display interface and modal pump are the frame's, and messages
// the toolkit addresses to the application reach the application object.

namespace kelvra {

// Installs all of it, the toolkit's services (fly tips, the edit menu) among it; the program
// calls it once before the window is created.
void installToolkit();
// The toolkit draws over the frame's scene: each of its passes in the frame's 2D mode, the
// scene's projection handed back after it.
void installToolkitDrawingOverFrame();

} // namespace kelvra
