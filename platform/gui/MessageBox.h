#pragma once
#include <cstddef>
#include <string>
#include <vector>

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

// A question of the desktop's own with the given buttons (left to right); waits for the answer.
// Answers the index of the button pressed, -1 when the box was closed without one (Esc picks
// `escapeButton` when it is a valid index) or could not be shown. KELVRA_MSGBOX=stderr writes the
// text to standard error and answers -1.
int showChoiceBox(const char* title, const char* text, const std::vector<std::string>& buttons,
    int defaultButton, int escapeButton);

// The desktop's box is as wide as the text's longest line and never wraps it: a long line would
// run off the screen. The text with every line broken at spaces into lines of at most `columns`
// characters (UTF-8; a longer word stays whole on a line of its own; line breaks kept).
std::string wrapNoticeText(const char* text, size_t columns);

} // namespace platform::gui

} // namespace kelvra
