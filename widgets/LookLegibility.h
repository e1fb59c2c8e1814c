#pragma once
// Dialogs stay readable over the 3D scene, whatever the scene shows behind them and whatever
// the scene pack and the theme give. Contrast is the WCAG ratio of relative luminances (1:1 to
// 21:1); text needs 4.5:1 against the surface it stands on.
//
// A window's background is translucent over the scene, so the surface under its text is the
// background blended over anything from black to white. makeLegible raises the background's
// alpha (never lowers it) until
//   - the label text (w2d_color_def_fonts) keeps 4.5:1 over a black and over a white scene, and
//   - the scene shows through only as a faint hint: its black and its white differ there by at
//     most 1.1:1, so a card's title behind a dialog never mingles with the dialog's own text;
// and does the same for the fly tip's fill and text. A text colour that still falls short on
// its surfaces (a pack's colour made for the other theme: dark group-box titles on the dark
// theme's black; edit text that must read on the background and on the boxes' opaque fill) is
// replaced by the label colour when that reads there, else by black or white.
// Disabled text is left as it is: it is meant to recede.
//
// Implemented: [x] contrast and blending  [x] window background and fly tip  [x] text colours on
//              the background, the boxes' fill, the caption strip, the highlight bar and the
//              button face

#include "widgets/Painter.h"

namespace kelvra {

struct ToolkitLook;

namespace legibility {
constexpr double MinTextContrast = 4.5;
constexpr double MaxShowThrough = 1.1;
} // namespace legibility

// Relative luminance (0 black .. 1 white) of the colour's red, green and blue.
double relativeLuminance(Rgba c);
double contrastRatio(Rgba a, Rgba b);
// What shows where `fill` lies over `behind`: opaque (alpha -1 or 255 and above) hides it,
// alpha 0..254 blends as the painter blends.
Rgba blendOver(Rgba fill, Rgba behind);
// The least contrast of `text` against `fill` over any scene colour.
double worstContrast(Rgba text, Rgba fill);
// The contrast between the scene's black and its white seen through `fill`.
double showThrough(Rgba fill);

void makeLegible(ToolkitLook& look);

} // namespace kelvra
