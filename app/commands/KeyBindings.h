#pragma once
// The program's keyboard shortcuts: 20 rows {modifier, key, 100, command}, the modifier Control
// (17) or none, installed once after the window is made. Each sends {5000, 100, command} to the
// application.

#include "frame/InputRouter.h"

#include <span>

namespace kelvra {

std::span<const KeyBinding> mainKeyBindings();

} // namespace kelvra
