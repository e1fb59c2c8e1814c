#pragma once
// The services the toolkit's core leaves to its controls: the tip windows every window shows
// (FlyTip) and the edit menu of the edit boxes and memos (a popup menu). Every program that
// shows the toolkit installs them through this one routine, so none of them goes without tips
// or edit menus: kelvra through the frame's installer, the gallery and the viewers through
// StandaloneToolkit.

namespace kelvra {

void installToolkitServices();

} // namespace kelvra
