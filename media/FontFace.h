#pragma once
// One font file opened with FreeType at one size: the advance and cell height of a character
// in whole pixels, the anti-aliased coverage of a glyph for the 2D atlas, and the glyph outline
// in em units for the 3D lists. The FreeType library itself is shared by all open faces and
// goes away with the last of them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace kelvra {

struct GlyphBitmap {
    int width { 0 };
    int rows { 0 };
    int left { 0 };    // pen position to the first column
    int top { 0 };     // baseline up to the first row
    int advance { 0 }; // pen movement in whole pixels
    std::vector<uint8_t> coverage; // rows top to bottom, `width` bytes each, 0..255
};

// An outline flattened into closed contours, in em units (1.0 = the em square), y up.
struct GlyphOutline {
    std::vector<std::vector<std::pair<double, double>>> contours;
    bool filledOnRight { true }; // TrueType orientation: solid area right of the direction of travel
    double advance { 0 };        // in em units
};

class FreeTypeLibrary;

class FontFace {
public:
    // Opens `path` (face `index`) with an em height of `emPixels` pixels (fractions allowed);
    // null when the file cannot be read as a font.
    static std::unique_ptr<FontFace> open(const std::string& path, int index, double emPixels);
    // The em height that gives a cell (ascent plus descent of the Windows metrics) of
    // `cellPixels` pixels in this file; 0 when the file cannot be read.
    static double emForCellHeight(const std::string& path, int index, double cellPixels);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return m_path; }
    bool hasGlyph(char32_t cp) const;
    // Hinted advance in whole pixels (the missing-glyph box for a character the file lacks).
    int advance(char32_t cp) const;
    // The cell height: ascent plus descent, rounded up to whole pixels.
    int cellHeight() const { return m_cellHeight; }
    int ascent() const { return m_ascent; }
    bool render(char32_t cp, GlyphBitmap& out) const;
    // Outline of `cp` flattened so that no chord strays more than `deviation` em from the curve.
    bool outline(char32_t cp, double deviation, GlyphOutline& out) const;

private:
    FontFace() = default;
    std::shared_ptr<FreeTypeLibrary> m_library;
    FT_FaceRec_* m_face { nullptr };
    std::string m_path;
    int m_cellHeight { 0 };
    int m_ascent { 0 };
    mutable std::unordered_map<char32_t, int> m_advances;
};

} // namespace kelvra
