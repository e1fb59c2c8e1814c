#pragma once
// The font families a printout can be set in: fontconfig's outline (scalable) families, each once,
// sorted by name with an ASCII case fold.

#include <string>
#include <vector>

namespace kelvra::platform {

std::vector<std::string> outlineFontFamilies();

// The outline family fontconfig draws text asked for in `family` with: the family itself when it
// is installed, else the one the configuration puts in its place ("Liberation Sans" or another
// sans face for "Arial"). Empty for an empty name or when nothing matches.
std::string matchedFontFamily(const std::string& family);

} // namespace kelvra::platform
