#pragma once
// Key and mouse state as the program has seen it. The event translator keeps it up to date from
// the events it translates; everything that asks "is Control held?" or "where is the mouse?"
// asks here, never SDL (events a test pushes do not change SDL's own state, and the answers
// must follow exactly the events the window procedure received).
//
// Implemented: [x] key state per virtual key, generic Shift/Control/Alt from either side
//              [x] mouse buttons and position (client coordinates)  [x] test setters

#include <cstdint>

namespace kelvra {

namespace platform::gui {

// Negative while the key is held, as the Windows key-state query answers; 0 otherwise.
int16_t keyState(int virtualKey);
bool isKeyDown(int virtualKey);

// The MK_* flags of the buttons and modifier keys held now.
uintptr_t mouseKeyFlags();

// The last mouse position the window procedure was told of, in client coordinates.
void mousePosition(int& x, int& y);

// The last pointer position in window coordinates (the frame around the client area included).
void pointerWindowPosition(int& x, int& y);
void setPointerWindowPosition(int x, int y);

// Whether the pointer lies over the main window (false until it first enters).
bool pointerInside();
void setPointerInside(bool inside);

// Called by the translator; tests call them to set a state directly.
void setKeyDown(int virtualKey, bool down);
void setMouseButtonDown(int virtualKey, bool down); // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
void setMousePosition(int x, int y);
void resetInputState();

} // namespace platform::gui

} // namespace kelvra
