/*
 * Looks up fixed card places in a table with one row per layout type and one column per place
 * index. A type out of range falls back to the first row and an index out of range gives the
 * origin, so the table is not read beyond its ends.
 */
#include "scene/SceneLayout.h"

namespace kelvra::SceneLayout {

namespace {

// Type 4 comes from the constants 2.2, 2 and 1 (card spacing, depth and lift).
constexpr double kSpread = 2.2;
constexpr double kDepth = 2.0;
constexpr double kLift = 1.0;

constexpr ScenePlace kTable[4][kPlaces] {
    { { 1.6, 0, -3 }, { -1.6, 0, -2 }, { 0, 0, 0 }, { 1.6, 0, 2 }, { -1.6, 0, 3 }, { 0, 0, -6 }, { 0, 0, 6 } },
    { { 1.25, 0, -3 }, { -1.25, 0, -3 }, { -2.5, 0, 0 }, { 2.5, 0, 0 }, { 0, 0, 3 }, { 0, 0, -6 }, { 0, 0, 6 } },
    { { 0, 0, -3 }, { -0.0, 0, -2 }, { 0, 0, 0 }, { 0, 0, 2 }, { -0.0, 0, 3 }, { 0, 0, -6 }, { 0, 0, 6 } },
    { { kSpread / 2, kLift, -kDepth / 1.5 },
      { -kSpread / 2, kLift, -kDepth / 1.5 },
      { -kSpread, kLift / 4.5, kDepth / 2 },
      { kSpread, kLift / 4.5, kDepth / 2 },
      { 0, 0, kDepth / 2 + kDepth },
      { 0, 0, -(kDepth + 4) },
      { 0, 0, kDepth + 4 } },
};

} // namespace

ScenePlace place(int32_t type, int index)
{
    if (type < 1 || type > 4)
        type = 1;
    if (index < 0 || index >= kPlaces)
        return ScenePlace();
    // Types count from 1 and rows from 0: type 4 reads row 3, where index 4 gives z = 2 / 2 + 2 =
    // 3.
    return kTable[type - 1][index];
}

} // namespace kelvra::SceneLayout
