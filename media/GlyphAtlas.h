#pragma once
// The glyphs of one 2D font in alpha textures, keyed by code point. A glyph is rendered and
// uploaded the first time it is asked for; printable ASCII is loaded when the atlas is made so
// the first frames do not stall. Pages are 512 x 512 GL_ALPHA textures filled shelf by shelf;
// a new page is added when one is full. Texels are sampled GL_NEAREST: quads are placed on
// whole pixels, so each texel lands on exactly one pixel.
//
// Needs the GL context current; glyph() must not be called between glBegin and glEnd or
// while a display list is being compiled (the upload would be recorded, not executed).

#include <GL/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace kelvra {

class FontFace;

struct AtlasGlyph {
    int page { -1 };   // -1: nothing to draw (a space, or a glyph with no ink)
    int left { 0 };    // quad offset right of the pen
    int top { 0 };     // quad top above the baseline
    int width { 0 };
    int rows { 0 };
    float u0 { 0 }, v0 { 0 }, u1 { 0 }, v1 { 0 };
    int advance { 0 };
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 512;

    explicit GlyphAtlas(const FontFace& face);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const AtlasGlyph& glyph(char32_t cp);
    GLuint pageTexture(int page) const { return m_pages.at(size_t(page)); }
    size_t pageCount() const { return m_pages.size(); }

private:
    bool place(int width, int rows, int& x, int& y);
    void addPage();

    const FontFace& m_face;
    std::unordered_map<char32_t, AtlasGlyph> m_glyphs;
    std::vector<GLuint> m_pages;
    int m_shelfX { 0 };
    int m_shelfY { 0 };
    int m_shelfHeight { 0 };
};

} // namespace kelvra
