#pragma once
// The font families a printout can be set in: fontconfig's outline (scalable) families, each once,
// sorted by name with an ASCII case fold.

#include <string>
#include <vector>

namespace kelvra::platform {

std::vector<std::string> outlineFontFamilies();

} // namespace kelvra::platform
