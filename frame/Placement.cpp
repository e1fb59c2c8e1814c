/*
 * Decides whether a window rectangle lies wholly on the desktop, edges included, and works out a
 * default one; a width of 1920 gives margins of 64 and leaves 1792.
 */
#include "frame/Placement.h"

namespace kelvra {

bool placementInsideDesktop(const int p[4], const int d[4])
{
    auto inX = [&](int x) { return x >= d[0] && x <= d[0] + d[2]; };
    auto inY = [&](int y) { return y >= d[1] && y <= d[1] + d[3]; };
    return inX(p[0]) && inX(p[0] + p[2]) && inY(p[1]) && inY(p[1] + p[3]);
}

void defaultPlacement(int w, int h, int out[5])
{
    out[0] = w / 30;
    out[1] = h / 30;
    out[2] = w - 2 * (w / 30);
    out[3] = h - 2 * (h / 30);
    out[4] = 0;
}

} // namespace kelvra
