/*
 * Computes the lifted bar colour and paints a bar as two overlapping translucent fills, so the
 * band from bandTop down is covered twice.
 */
#include "scene/BarBackground.h"

#include "core/GlobalParam.h"
#include "widgets/Window.h"

#include <algorithm>

namespace kelvra {

std::array<int, 3> barBackgroundColour(const int32_t* background)
{
    std::array<int, 3> c { background[0], background[1], background[2] };
    // A background of 30, 100, 250 becomes 70, 140, 290; values above 255 are clamped only when
    // filling.
    if (c[0] < 40 || c[1] < 40 || c[2] < 40)
        for (int& v : c)
            v += 40;
    return c;
}

void fillBarBands(Window& w, const Rect& r, double bandTop, int alpha)
{
    const std::array<int, 3> c = barBackgroundColour(globalParam.w2d_color_background);
    alpha = std::clamp(alpha, 0, 255);
    auto part = [](int v) { return std::clamp(v, 0, 255); };
    w.fillRect(Rect { r.left, r.right, bandTop, r.bottom }, part(c[0] - 40), part(c[1] - 40), part(c[2] - 40), alpha);
    w.fillRect(r, part(c[0]), part(c[1]), part(c[2]), alpha);
}

} // namespace kelvra
