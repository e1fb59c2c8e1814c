#pragma once
// The "Error" message box of the frame (the frame also installs it as the fatal-stop reporter).
//
// A modal box would block a test run forever: with KELVRA_MSGBOX=stderr in the environment the
// text goes to standard error instead ("Error: <text>").

namespace kelvra {

namespace platform::gui {

void showErrorBox(const char* text);

// A notice of the desktop's own with one "OK" button, for what must be said before or without a
// working OpenGL window (so not with the toolkit); waits until it is closed. KELVRA_MSGBOX=stderr
// sends it to standard error as "<title>: <text>".
void showNoticeBox(const char* title, const char* text);

} // namespace platform::gui

} // namespace kelvra
