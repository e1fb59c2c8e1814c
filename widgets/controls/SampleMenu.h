#pragma once
// The toolkit's sample menu: a main menu with shortcut hints, a disabled item, icons and two
// submenus, the second holding a third level with separators, bold items and speed characters
// on every item. Shown at the cursor for the owner, which receives the chosen command id.
//
// Command ids: 100-102 the first submenu, 103-109 the third level, 110-112 the second submenu,
// 114-119 and 122 the main menu's commands (118 disabled); 113, 120 and 121 open submenus.

#include "widgets/controls/MenuWindow.h"

namespace kelvra {

// The four menus of the sample; main opens first and second, second opens third.
struct SampleMenus {
    MenuWindow main;
    MenuWindow first;
    MenuWindow second;
    MenuWindow third;
    SampleMenus();
};

// Builds the sample menus, shows them at the cursor (or at x, y) and runs them to their end.
void runMenuSample(Window* owner, int x = -1, int y = -1);

} // namespace kelvra
