#pragma once
// The toolkit's look follows the configuration: every member of ToolkitLook that has a
// configuration key ("GlobalParam." + its name) is copied from GlobalParam, which stays the one
// place that reads, defaults and logs them. Members without keys keep the look's own values.
// The copy is then made legible over the scene (LookLegibility.h): the settings may ask for a
// background too translucent, or a text colour too faint, for dialogs to be read.

namespace kelvra {

struct GlobalParam;
struct ToolkitLook;

void lookFromSettings(const GlobalParam& settings, ToolkitLook& look);

// From now on, every reading of the configuration and every theme change is copied into
// toolkitLook(); the copy also runs once at once.
void followSettings();

} // namespace kelvra
