/*
 * Lays out the detail panel's two columns and shortens text to fit one. Both functions measure
 * with the current toolkit font, so results hold only until that font changes.
 */
#include "app/DetailPreview.h"

#include "core/Utf8.h"
#include "widgets/ToolkitFonts.h"

#include <algorithm>

namespace kelvra {

DetailColumns detailColumns(const std::vector<std::string>& names, double left, double right)
{
    double widest = 0;
    for (const std::string& name : names)
        widest = std::max(widest, textWidth(name));
    const double third = (right - left) / 3.0;
    DetailColumns c;
    // Strictly narrower: in an area 0 to 300, a widest name of 60 gives 63, 67 and 78, while 97
    // reaches the third and gives 100, 106 and 115.
    if (widest + 3 < third) {
        c.nameRight = left + widest + 3;
        c.lineX = c.nameRight + 4;
    } else {
        c.nameRight = left + third;
        c.lineX = c.nameRight + 6;
    }
    c.valueLeft = c.nameRight + 15;
    return c;
}

std::string cutToColumn(std::string_view text, double width)
{
    ToolkitFonts& fonts = toolkitFonts();
    double used = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // Start of the character about to be decoded, so a cut never splits a UTF-8 sequence.
        const size_t start = pos;
        const char32_t cp = utf8::decode(text, pos);
        used += fonts.charWidth(cp);
        if (used > width)
            return std::string(text.substr(0, start)) + ".";
    }
    return std::string(text);
}

} // namespace kelvra
