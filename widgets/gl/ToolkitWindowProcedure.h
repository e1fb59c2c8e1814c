#pragma once
// For a window that shows nothing but the toolkit (no application frame, no scene input): the
// window procedure that hands the translated input and the window timer to the window manager's
// entry points. Key messages go through the window's own queue of deferred keys, as the frame's
// do, so a key a paced widget answers -101 is offered again at the next timer tick instead of
// being lost. Its dialogs run on the program's GuiModalPump (platform/gui/ModalPump.h).

#include "platform/gui/WinMessages.h"
#include "platform/gui/ModalPump.h"

#include <cstdint>

namespace kelvra {

// Routes one window message; answers what the window manager answered (0 for messages it does
// not take). WM_CLOSE asks the loop to quit.
intptr_t toolkitWindowProcedure(const WinMessage& message);

class DeferredKeys;
// The queue of deferred keys the procedure routes key messages through.
DeferredKeys& toolkitKeyQueue();

} // namespace kelvra
