#pragma once
// The private runtime folder: $XDG_RUNTIME_DIR/kelvra, else ~/.cache/kelvra/run, mode 0700 and
// owned by us. The instance locks and the raise socket live there, never in a shared folder
// where another user could squat a name or plant a link.

#include <string>

namespace platform::gui {

// The folder, created when missing; "" when it cannot be made private.
std::string privateRuntimeFolder();

} // namespace platform::gui
