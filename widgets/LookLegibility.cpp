#include "widgets/LookLegibility.h"

#include "widgets/ToolkitLook.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kelvra {

namespace {

constexpr Rgba kBlack { 0, 0, 0, -1 };
constexpr Rgba kWhite { 255, 255, 255, -1 };

double linear(int component)
{
    const double c = std::clamp(component, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool opaque(const Rgba& c) { return c.a < 0 || c.a >= 255; }

bool reads(Rgba text, Rgba surface) { return worstContrast(text, surface) >= legibility::MinTextContrast; }

bool fits(Rgba fill, Rgba text)
{
    return showThrough(fill) <= legibility::MaxShowThrough && (reads(text, fill) || !reads(text, Rgba { fill.r, fill.g, fill.b, -1 }));
}

// The least alpha, from the fill's own up to opaque, at which the scene is only a hint behind it
// and `text` reads on it (when any alpha lets it read). Opaque fills stay as they are.
void raiseAlpha(Rgba& fill, Rgba text)
{
    if (opaque(fill))
        return;
    for (int a = std::max(fill.a, 0); a <= 255; ++a) {
        const Rgba candidate { fill.r, fill.g, fill.b, a };
        if (fits(candidate, text) || a == 255) {
            fill = candidate;
            return;
        }
    }
}

// A text colour that does not read on every one of its surfaces becomes `preferred` when that
// reads on them all, else black or white, whichever reads better on the worst of them. Only the
// colour: the alpha stays.
void readableOn(Rgba& text, std::initializer_list<Rgba> surfaces, Rgba preferred)
{
    auto worst = [&surfaces](Rgba t) {
        double w = 21;
        for (const Rgba& s : surfaces)
            w = std::min(w, worstContrast(t, s));
        return w;
    };
    if (worst(text) >= legibility::MinTextContrast)
        return;
    Rgba chosen = preferred;
    if (worst(preferred) < legibility::MinTextContrast)
        chosen = worst(kBlack) >= worst(kWhite) ? kBlack : kWhite;
    text = Rgba { chosen.r, chosen.g, chosen.b, text.a };
}

} // namespace

double relativeLuminance(Rgba c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

double contrastRatio(Rgba a, Rgba b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgba blendOver(Rgba fill, Rgba behind)
{
    if (opaque(fill))
        return Rgba { fill.r, fill.g, fill.b, -1 };
    const double a = std::max(fill.a, 0) / 255.0;
    auto mix = [a](int f, int b) { return int(std::lround(f * a + b * (1 - a))); };
    return Rgba { mix(fill.r, behind.r), mix(fill.g, behind.g), mix(fill.b, behind.b), -1 };
}

double worstContrast(Rgba text, Rgba fill)
{
    // The surface's luminance runs from its value over black to its value over white, and the
    // contrast falls towards the text's own luminance: the worst case is an end, or 1:1 when the
    // text's luminance lies in between.
    const Rgba overBlack = blendOver(fill, kBlack);
    const Rgba overWhite = blendOver(fill, kWhite);
    const double lt = relativeLuminance(text);
    const double lo = relativeLuminance(overBlack);
    const double hi = relativeLuminance(overWhite);
    if (lt > lo && lt < hi)
        return 1.0;
    return std::min(contrastRatio(text, overBlack), contrastRatio(text, overWhite));
}

double showThrough(Rgba fill) { return contrastRatio(blendOver(fill, kBlack), blendOver(fill, kWhite)); }

void makeLegible(ToolkitLook& look)
{
    // The window background: dialogs, popup menus, the controls' own backgrounds.
    raiseAlpha(look.w2d_color_background, look.w2d_color_def_fonts);
    readableOn(look.w2d_color_def_fonts, { look.w2d_color_background }, kBlack);
    // Once more for a label colour that had to change.
    raiseAlpha(look.w2d_color_background, look.w2d_color_def_fonts);
    const Rgba back = look.w2d_color_background;
    const Rgba label = look.w2d_color_def_fonts;
    for (Rgba* text : { &look.w2d_color_checkbox_text, &look.w2d_color_groupbox_text, &look.w2d_color_os_menu_font })
        readableOn(*text, { back }, label);
    // Edit, combo and list text stands on the background or on the boxes' opaque fill.
    const Rgba fill { look.w2d_fill_color.r, look.w2d_fill_color.g, look.w2d_fill_color.b, -1 };
    readableOn(look.w2d_color_edit_text, { back, fill }, label);

    // Text on the opaque surfaces drawn over the background.
    readableOn(look.w2d_color_caption_fonts, { look.w2d_color_caption }, label);
    readableOn(look.w2d_color_hedline_text_font, { look.w2d_color_hedline_text_back }, label);
    const Rgba face { look.w2d_color_button_back_normal.r, look.w2d_color_button_back_normal.g, look.w2d_color_button_back_normal.b, -1 };
    for (Rgba* text : { &look.w2d_color_button_text_normal, &look.w2d_color_button_text_mouseon, &look.w2d_color_button_text_down })
        readableOn(*text, { face }, label);

    // The fly tip.
    raiseAlpha(look.w2d_color_flytip_fill, look.w2d_color_flytip_text);
    readableOn(look.w2d_color_flytip_text, { look.w2d_color_flytip_fill }, label);
    raiseAlpha(look.w2d_color_flytip_fill, look.w2d_color_flytip_text);
}

} // namespace kelvra
