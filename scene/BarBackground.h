#pragma once
// The two-tone background of the spin bar and the tool bar: the scene pack's background colour
// over the whole bar and 40 darker in a lower band, both translucent. A dark background colour
// is lifted first (all three parts raised by 40 when any is below 40) so the darker band still
// shows.
#include "core/Rect.h"

#include <array>
#include <cstdint>

namespace kelvra {

class Window;

// The bar colour from "GlobalParam.w2d_color_background", lifted.
std::array<int, 3> barBackgroundColour(const int32_t* background);

// Fills the band of r from bandTop down with the colour less 40, then all of r with the colour,
// both at the alpha (window coordinates of w).
void fillBarBands(Window& w, const Rect& r, double bandTop, int alpha);

} // namespace kelvra
