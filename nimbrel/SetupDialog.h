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

#include <cstdint>
#include <functional>
#include <string>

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

// The question on the desktop's own message box, for when the toolkit cannot open: a button per
// period (OK with that period), "Check for updates now" (with the period shown) and Cancel.
SetupAnswer askSetupOnDesktop(int32_t shown);

} // namespace kelvra
