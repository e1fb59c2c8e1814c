#pragma once
// What the record scene's side panels ask of the application: each row of the record list, and
// the detail panel's content. The panels draw nothing of the records themselves.
#include "core/Rect.h"

#include <cstdint>
#include <functional>

namespace kelvra {

class Window;

// One row of the record list: the list window to draw in, the user data, the record position,
// whether it is the selected record, whether it lies on the scene's page, whether the mouse is
// over it, and the row's rectangle (the list's window coordinates).
using ListRowCallback
    = std::function<void(Window& list, intptr_t userData, int record, int selected, int inPage, int hover, const Rect& row)>;

// The detail panel's content for a record: phase 1 when the panel is made, 2 when it goes, 3 on
// every draw. `widget` is the panel's content window; `window` a window handed through (null from
// the scene).
using DetailCallback = std::function<void(Window& widget, intptr_t userData, int record, Window* window, int phase)>;

} // namespace kelvra
