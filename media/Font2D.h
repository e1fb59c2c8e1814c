#pragma once
// The 2D fonts of the widget toolkit and the screen overlays: four size classes, each in
// normal (400) and bold (700) weight, with per-character widths and heights for layout.
//
// Text is UTF-8 and every character is looked up by code point, in the font's own face or, for
// a character that face lacks, in the face fontconfig prefers for it (FontFaceChain); a line
// with right-to-left letters is drawn and measured in the order it is seen (BidiText). Glyphs are drawn as textured
// quads from a glyph atlas (GlyphAtlas) with an alpha test, so only inked pixels are written,
// colour and depth alike; the colour is the caller's current colour. Drawing assumes the 2D
// projection of the widget pass (pixels, y down, the 0.375 pixel offset): the pen position is
// the left end of the baseline and snaps to whole pixels the way a raster position does.
//
// GL state while text is drawn, all put back afterwards: GL_TEXTURE_2D on with the atlas page
// bound and GL_MODULATE, GL_ALPHA_TEST on with GL_GREATER 0, GL_BLEND on with (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA), GL_LIGHTING, GL_CULL_FACE and texture generation off. The depth test
// and depth mask are the caller's: captions draw with depth, the text widget switches the
// depth test off around its lines.
//
// Implemented: [x] size classes 0..3 x 400/700  [x] metrics by code point  [x] fontconfig face
// lookup  [x] fake metrics for logic tests  [x] fallback faces for code points the face lacks
// (a character no installed font has shows the face's missing-glyph box)  [x] right-to-left
// lines in display order with Arabic joining forms  [ ] shaping engine (Indic conjuncts, marks
// placed by the font)

#include "media/FontMetrics.h"

#include <array>
#include <string>
#include <string_view>

namespace kelvra {

class FontFace;
class FontFaceChain;

// Faces and sizes of the ten fonts; the caller fills it from the configuration.
struct FontSettings {
    std::string face2D { "Verdana" };
    std::array<int, 4> sizes2D { 10, 12, 18, 24 }; // em heights in pixels of size classes 0..3
    std::string face3D { "Tahoma" };
    int cellHeight3D { 11 };
    // Font files that stand in for the face lookup (tests pin their fonts this way).
    std::string file2DNormal;
    std::string file2DBold;
    std::string file3DNormal;
    std::string file3DBold;
};

// printf-style formatting of program literals into at most `limit` bytes; a cut never leaves
// half a character at the end.
std::string formatLimited(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));

class Font2D {
public:
    // Opens all ten fonts and builds the 2D atlases and the 3D glyph lists (Text3D); a second
    // call first deletes the first set. Needs the GL context current. Answers false, with
    // nothing created, when a font file cannot be opened.
    static bool createAll(const FontSettings& settings = FontSettings {});
    // Releases every font, atlas and list; the GL context must still be current.
    static void deleteAll();
    static bool isCreated();

    // Size class 0, 1 or 2 picks that class and any other value class 3; weight 400 picks the
    // normal font and any other weight the bold one. Remembers the arguments as given.
    static void select(int sizeClass, int weight);
    static void current(int& sizeClass, int& weight);
    // The number that has always identified the current 2D font: 3000 + 2000 x class + 1000 for
    // bold. No display lists lie behind it; glyphs are drawn with drawGlyph or printText.
    static int listBase();
    // The current 2D font in FontMetrics numbering.
    static int currentFont();

    // Size of one character in the current font, in pixels: a newline measures as a space, a
    // control character as 0, and everything is 0 until the first select().
    static int charWidth(char32_t cp);
    static int charHeight(char32_t cp);
    // Sum of the character widths of UTF-8 text.
    static int textWidth(std::string_view text);
    // 1 for a character that has a place in text: printable code points and the newline.
    static bool isPrintable(char32_t cp);

    // Draws UTF-8 text with its baseline starting at (x, y) and answers the pen position after
    // it. The text is drawn as it stands: no format is applied to it.
    static double printText(double x, double y, std::string_view text);
    // One character at (x, y); answers its width. A newline draws nothing and advances as a space.
    static int drawGlyph(double x, double y, char32_t cp);
    // Formats numbers into text (at most 2031 bytes, cut at a character boundary) and draws it.
    // The format must be a literal of the program, never text from data.
    static void printAt(double x, double y, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Measures the printable ASCII characters of every font ahead of use.
    static void measureAll();

    // Test seam: layout measures with `metrics` instead of the real fonts while it is set
    // (null puts the real fonts back). The caller keeps the object alive.
    static void useMetrics(const FontMetrics* metrics);
    // The metrics in force: the installed ones, the real fonts, or null when neither exists.
    static const FontMetrics* metrics();
    // The own face of a font (FontMetrics numbering), or null.
    static const FontFace* face(int font);
    // The faces a font draws with: its own and the fallback faces for what it lacks; or null.
    static const FontFaceChain* faces(int font);
};

} // namespace kelvra
