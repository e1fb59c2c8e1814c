#pragma once
// The "Auto update setup" dialog drawn with the toolkit: a "Period" group with the three radio
// buttons (Every Week, Every Month, Never), OK, Cancel, and "Check for updates now", which takes
// the period chosen with it. Answers for runSetupDialog (SetupDialog.h).

#include "nimbrel/SetupDialog.h"

#include <cstdint>

namespace kelvra {

class Form;

// The ids of its controls.
namespace setupFormId {
constexpr int32_t Ok = 1;
constexpr int32_t Cancel = 2;
constexpr int32_t Weekly = 100;
constexpr int32_t Monthly = 101;
constexpr int32_t Never = 102;
constexpr int32_t CheckNow = 200;
} // namespace setupFormId

// Runs the dialog on a toolkit that is open, filling the program's window of width x height.
SetupAnswer askSetupInWindow(int32_t shown, int width, int height);

} // namespace kelvra
