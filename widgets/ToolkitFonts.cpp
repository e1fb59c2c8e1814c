/*
 * Routes font calls to the installed fonts or, with none installed, to a built-in fixed-width set,
 * and measures text by adding up the advances of the font selected at that moment.
 */
#include "widgets/ToolkitFonts.h"

#include "core/Utf8.h"

namespace kelvra {

namespace {
ToolkitFonts* g_installed = nullptr;
}

FixedToolkitFonts& fixedToolkitFonts()
{
    static FixedToolkitFonts fonts;
    return fonts;
}

ToolkitFonts& toolkitFonts() { return g_installed ? *g_installed : fixedToolkitFonts(); }

void setToolkitFonts(ToolkitFonts* fonts) { g_installed = fonts; }

double textWidth(std::string_view utf8)
{
    ToolkitFonts& fonts = toolkitFonts();
    double w = 0;
    size_t i = 0;
    while (i < utf8.size())
        w += fonts.charWidth(utf8::decode(utf8, i));
    return w;
}

} // namespace kelvra
