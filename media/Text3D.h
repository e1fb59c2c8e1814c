#pragma once
// Text that stands in the 3D scene (the record cards): two solid outline fonts, normal and
// bold, as display lists per code point, and a layout that breaks a text into lines inside a
// box in scene units.
//
// The glyph lists of code points 0..254 sit at fixed names: base 1000 for the normal font and
// 2000 for the bold one (list = base + code point); other code points get lists of their own
// the first time they are drawn, at most a few thousand a font (past that they are let go and
// made again as needed). A character the font's face lacks takes its outline from the face
// fontconfig prefers for it (FontFaceChain); a line with right-to-left letters is drawn in the
// order it is seen (BidiText). Each list holds GL_TRIANGLES only and ends with a
// translation by the glyph's advance (em = 1.0, extruded 0.001 toward -z).
//
// GL state: draw() pushes and pops the modelview matrix around each line; the lists set the
// current normal. Colour, material, lighting and depth are the caller's.

#include "media/Text3DLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class FontFaceChain;

struct Text3DStyle {
    int32_t fontId { 1 }; // 1: the normal outlines; any other value: the bold ones
    int32_t mode { 1 };   // 2: one line cut with dots; any other value: word-wrapped lines
    double left { 0 };
    double top { 0 };     // top is above bottom
    double right { 0 };
    double bottom { 0 };  // draw() writes the bottom of the drawn text back here

    Text3DStyle() = default;
    Text3DStyle(int32_t fontId, int32_t mode, double left, double top, double right, double bottom)
        : fontId(fontId), mode(mode), left(left), top(top), right(right), bottom(bottom)
    {
    }
};

class Text3D {
public:
    static constexpr int kNormalListBase = 1000;
    static constexpr int kBoldListBase = 2000;
    // How far (em) a flattened outline may stray from the glyph's curves. Coarse on purpose:
    // each outline curve becomes one to four segments (about three per quarter circle), which
    // keeps a card's two lines of text cheap in a software renderer and still reads at card size.
    static constexpr double kOutlineDeviation = 0.01;
    // Lists beyond the fixed range a font keeps at most; past that they are all let go and made
    // again as text asks for them, so names in many scripts cost bounded GL memory.
    static constexpr size_t kMaxExtraLists = 2048;

    // Lays out and draws UTF-8 text; `size` grows the text as it grows.
    static void draw(Text3DStyle& style, std::string_view text, double size);
    // The scale of a text of `size`: (0.12 - size / 100) / the configured 3D font size.
    static double scaleFor(double size);
    // The configured 3D font size (larger values give smaller text); a value of 0 or less
    // counts as the default 0.75, so a bad setting cannot turn the geometry into infinities.
    static void setFontSize3D(double value);
    static double fontSize3D();

    // Picks the metric table of the font `fontId` draws with and derives the character width
    // w = scale / 1.5 + width of 'l' / 1000 and the line height h = scale / 1.5 + height of 'l' / 1000.
    static void setMetrics(int fontId, double scale);
    static double lineCharWidth();
    static double lineHeight();
    // Breaks text into lines in the current style's box with the current w and h.
    static const std::vector<std::string>& layout(std::string_view text, int mode);
    static const std::vector<std::string>& lines();
    // Calls the glyph list of each character of UTF-8 text on the font at `listBase`, in display
    // order. While the caller records a display list of its own, characters outside the fixed
    // range go into it as triangles, never as calls of lists that may be let go.
    static void drawLine(int listBase, std::string_view text);
    // Width and height of a character in the current 3D metric table, 0 before setMetrics.
    static int charWidth(char32_t cp);
    static int charHeight(char32_t cp);

    // Made and released by Font2D::createAll and Font2D::deleteAll with the GL context current.
    static bool buildLists(const FontFaceChain* normal, const FontFaceChain* bold);
    static void deleteLists();
    // Number of triangles of a glyph list (test and diagnostics aid), 0 when it has none.
    static size_t glyphTriangles(int fontId, char32_t cp);
    // Number of lists a font holds beyond the fixed range (test and diagnostics aid).
    static size_t extraListCount(int fontId);
};

} // namespace kelvra
