#pragma once
// For a window that shows nothing but the toolkit (no application frame, no scene input): the
// window procedure that hands the translated input and the window timer to the window manager's
// entry points, and the modal pump that runs dialogs on the program's one message loop.

#include "platform/gui/WinMessages.h"
#include "widgets/ModalPump.h"

#include <cstdint>

// Routes one window message; answers what the window manager answered (0 for messages it does
// not take). WM_CLOSE asks the loop to quit.
intptr_t toolkitWindowProcedure(const WinMessage& message);

// One step of platform::gui::pumpOnce per modal step; the loop's quit ends every modal loop.
class GuiModalPump : public ModalPump {
public:
    int pumpOnce() override;
};
