#pragma once
// The "Error" message box of the frame (the frame also installs it as the fatal-stop reporter).
//
// A modal box would block a test run forever: with KELVRA_MSGBOX=stderr in the environment the
// text goes to standard error instead ("Error: <text>").

namespace kelvra {

namespace platform::gui {

void showErrorBox(const char* text);

} // namespace platform::gui

} // namespace kelvra
