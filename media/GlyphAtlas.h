#pragma once
// The glyphs of one 2D font in alpha textures, keyed by code point. A glyph is rendered (from
// the face of the font's chain that has it) and uploaded the first time it is asked for;
// printable ASCII is loaded when the atlas is made so the first frames do not stall. Pages are
// 512 x 512 GL_ALPHA textures filled shelf by shelf; a new page is added when one is full, up
// to a limit. When the last page allowed is full the atlas starts over: every glyph is
// forgotten and the pages are filled again from the first, so text in many scripts costs a
// bounded amount of texture memory. Texels are sampled GL_NEAREST: quads are placed on whole
// pixels, so each texel lands on exactly one pixel.
//
// Needs the GL context current; glyph() must not be called between glBegin and glEnd or
// while a display list is being compiled (the upload would be recorded, not executed).

#include <GL/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace kelvra {

class FontFaceChain;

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
    // Four pages hold some 1,600 CJK glyphs of the largest size class.
    static constexpr size_t kMaxPages = 4;

    explicit GlyphAtlas(const FontFaceChain& faces, size_t maxPages = kMaxPages);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of `cp`, uploaded first when it is new. A copy: an upload may start the atlas
    // over, and the glyphs asked for before it then no longer exist.
    AtlasGlyph glyph(char32_t cp);
    bool has(char32_t cp) const { return m_glyphs.contains(cp); }
    GLuint pageTexture(int page) const { return m_pages.at(size_t(page)); }
    size_t pageCount() const { return m_pages.size(); }
    // How many times the atlas started over (test and diagnostics aid).
    int restarts() const { return m_restarts; }

private:
    bool place(int width, int rows, int& x, int& y);
    void addPage();
    void startOver();

    const FontFaceChain& m_faces;
    size_t m_maxPages { kMaxPages };
    size_t m_page { 0 }; // the page being filled
    int m_restarts { 0 };
    std::unordered_map<char32_t, AtlasGlyph> m_glyphs;
    std::vector<GLuint> m_pages;
    int m_shelfX { 0 };
    int m_shelfY { 0 };
    int m_shelfHeight { 0 };
};

} // namespace kelvra
