#pragma once
// The loading screens the frame shows while a long load steps along (the texture loader steps
// after each file): a centred "Loading 50%" line, a bar in an outline, or a bar with a bright
// head, a fading trail and the percentage beside it. The geometry and the texts are worked out
// here without GL so that they can be checked on their own; AppFrame's draw functions draw them.

#include "core/Rect.h"

#include <string>
#include <vector>

namespace kelvra {

// Percent of the load done: step x 100 / total in whole numbers, at most 100, and 100 once the
// step has reached the total (or when there is no total to divide by).
int loadingPercent(int total, int step);
// The texts as they stand on screen, "Loading 50%" and "50%". They are drawn as text, never
// handed to a formatting routine, so the percent sign is written once.
std::string loadingText(int percent);
std::string percentText(int percent);

// The outlined bar for a client area: the bar, its outline (3 pixels out on the left, right and
// top, 2 below) and the filled part (fill.right <= fill.left means nothing is filled yet).
struct LoadingBarLayout {
    Rect bar;
    Rect outline;
    Rect fill;
};
LoadingBarLayout loadingBarLayout(int clientWidth, int clientHeight, int total, int step);

// The bar with a head: the 2-pixel opaque head, then up to 26 trail pieces of 3 pixels going
// left with alpha 255, 245, 235, ... that stop more than 5 pixels short of the bar's left edge.
struct PercentBarLayout {
    struct Piece {
        Rect rect;
        int alpha;
    };
    Rect bar;
    Rect head;
    std::vector<Piece> trail;
};
PercentBarLayout percentBarLayout(int clientWidth, int clientHeight, int total, int step);

} // namespace kelvra
