#pragma once
// The one place every command and dialog that Kelvra does not have yet ends: it tells the user so
// with UI text 4090, so no command is ever dropped without a word. The README lists what ends
// here; each entry leaves as its dialog arrives.

#include "app/AppDialogs.h"

namespace kelvra {

inline constexpr int kNotYetAvailableText = 4090;

// The name a dialog goes by in the log line written beside the notice.
const char* dialogName(AppDialog dialog);

// Shows the notice for the dialog (through the given dialogs, so tests see it) and answers 0,
// the result of a dialog that changed nothing.
int notYetAvailable(AppDialogs& dialogs, AppDialog dialog);

} // namespace kelvra
