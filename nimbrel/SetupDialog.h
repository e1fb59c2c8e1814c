#pragma once
// The updater's own settings dialog ("Auto update setup", argument "setup"): how often the
// program looks for updates, and a way to look at once. The question itself is asked through a
// function (the toolkit form of SetupForm.h, the desktop's box without a display, a script in
// tests); this file holds what each answer does to nimbrel.ini.
//
// The period shown is the stored one: 1 Every Week, 2 Every Month, anything else Never. OK stores
// the period chosen and ends the program (exit code 1); "Check for updates now" stores the period
// chosen and starts an update run, so a new period and a check take one step; Cancel and closing
// the dialog store nothing (exit code 1).

#include "platform/gui/MessageBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

enum class SetupChoice { Ok, CheckNow, Cancel };

struct SetupAnswer {
    SetupChoice choice { SetupChoice::Cancel };
    int32_t period { 1 }; // the period chosen (1, 2 or 3), for Ok and CheckNow
};

// The period the dialog shows checked for a stored one.
int32_t shownPeriod(int32_t stored);

// Asks `ask` (given the period shown) and stores the answer. 1 when an update run is to follow,
// 0 when the program ends.
int runSetupDialog(const std::string& iniPath, const std::function<SetupAnswer(int32_t shown)>& ask);

// A desktop message box with buttons (platform::gui::showChoiceBox): the index of the button
// pressed, -1 when it was closed without one or could not be shown.
using ChoiceBox = std::function<int(const char* title, const char* text, const std::vector<std::string>& buttons,
    int defaultButton, int escapeButton)>;

// The question on the desktop's own message box, for when the toolkit cannot open. A box has
// buttons only, so the three periods are buttons that stand for the window's radio buttons: one
// pressed shows the box again with that period chosen ("(*)" on its button, its name in the
// text). OK (the Return key) and "Check for updates now" then take the period chosen, as in the
// window; Cancel, Esc, closing the box or a box that cannot be shown store nothing.
SetupAnswer askSetupOnDesktop(int32_t shown, const ChoiceBox& box = platform::gui::showChoiceBox);

} // namespace kelvra
