#pragma once
// For a window that shows nothing but the toolkit (no application frame, no scene input): the
// window procedure that hands the translated input and the window timer to the window manager's
// entry points. Its dialogs run on the frame's GuiModalPump (frame/ToolkitBridge.h).

#include "platform/gui/WinMessages.h"
#include "frame/ToolkitBridge.h"

#include <cstdint>

// Routes one window message; answers what the window manager answered (0 for messages it does
// not take). WM_CLOSE asks the loop to quit.
intptr_t toolkitWindowProcedure(const WinMessage& message);
