#pragma once
// The updater's own settings dialog ("Auto update setup", argument "setup"): how often the
// program looks for updates, and a way to look at once. The question itself is asked through a
// function (the desktop's box in the program, a script in tests); this file holds what each answer
// does to nimbrel.ini.
//
// The period shown is the stored one: 1 Every Week, 2 Every Month, anything else Never. A period
// button stores that period and ends the program (exit code 1); "Check for updates now" stores
// the period shown and starts an update run; Cancel and closing the box store nothing (exit 1).

#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

enum class SetupChoice { EveryWeek, EveryMonth, Never, CheckNow, Cancel };

// The period the dialog shows checked for a stored one.
int32_t shownPeriod(int32_t stored);

// Asks `ask` (given the period shown) and stores the answer. 1 when an update run is to follow,
// 0 when the program ends.
int runSetupDialog(const std::string& iniPath, const std::function<SetupChoice(int32_t shown)>& ask);

// The question on the desktop's own message box.
SetupChoice askSetupOnDesktop(int32_t shown);

} // namespace kelvra
