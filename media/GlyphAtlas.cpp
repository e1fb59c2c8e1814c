/*
 * Renders glyphs on demand and packs their coverage into alpha texture pages, in rows called
 * shelves. A lookup that misses the map renders the bitmap, asks place for a spot, uploads it
 * there and stores the texture coordinates. When the current page has no room, place moves to the
 * next existing page, adds one up to the limit, or clears all pages and forgets every glyph.
 */
#include "media/GlyphAtlas.h"

#include "media/FontFaceChain.h"
#include "media/GlState.h"

#include <algorithm>
#include <vector>

namespace kelvra {

namespace {
// One empty texel column and row between glyphs keeps nearest sampling from bleeding.
constexpr int kGap = 1;
} // namespace

// A limit of 0 still allows one page. Codes 32 to 126 are rendered up front, so the GL context
// must already be current here.
GlyphAtlas::GlyphAtlas(const FontFaceChain& faces, size_t maxPages)
    : m_faces(faces), m_maxPages(std::max<size_t>(maxPages, 1))
{
    for (char32_t cp = 32; cp < 127; ++cp)
        glyph(cp);
}

GlyphAtlas::~GlyphAtlas()
{
    if (!m_pages.empty())
        glDeleteTextures(GLsizei(m_pages.size()), m_pages.data());
}

void GlyphAtlas::addPage()
{
    glstate::Texture2D keepBinding;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<GLubyte> empty(size_t(kPageSize) * kPageSize, 0);
    glstate::UnpackTight unpack;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, kPageSize, kPageSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, empty.data());
    m_pages.push_back(texture);
    m_page = m_pages.size() - 1;
    m_shelfX = kGap;
    m_shelfY = kGap;
    m_shelfHeight = 0;
}

void GlyphAtlas::startOver()
{
    // Cleared, not only overwritten: the gaps between new glyphs must hold no ink of old ones.
    glstate::Texture2D keepBinding;
    glstate::UnpackTight unpack;
    const std::vector<GLubyte> empty(size_t(kPageSize) * kPageSize, 0);
    for (GLuint texture : m_pages) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPageSize, kPageSize, GL_ALPHA, GL_UNSIGNED_BYTE, empty.data());
    }
    m_glyphs.clear();
    m_page = 0;
    m_shelfX = kGap;
    m_shelfY = kGap;
    m_shelfHeight = 0;
    ++m_restarts;
}

bool GlyphAtlas::place(int width, int rows, int& x, int& y)
{
    // A glyph that passes this test fits an empty page with its gaps, so it needs no second check
    // after a page change below.
    if (width + 2 * kGap > kPageSize || rows + 2 * kGap > kPageSize)
        return false;
    if (m_pages.empty())
        addPage();
    // A 10 by 12 glyph at (1, 1) moves the next one to x = 12; if 12 is the tallest on the shelf,
    // the following shelf starts at y = 1 + 12 + 1 = 14.
    if (m_shelfX + width + kGap > kPageSize) {
        m_shelfY += m_shelfHeight + kGap;
        m_shelfX = kGap;
        m_shelfHeight = 0;
    }
    if (m_shelfY + rows + kGap > kPageSize) {
        if (m_page + 1 < m_pages.size()) { // a page kept from before the atlas started over
            ++m_page;
            m_shelfX = kGap;
            m_shelfY = kGap;
            m_shelfHeight = 0;
        } else if (m_pages.size() < m_maxPages) {
            addPage();
        } else {
            // Entries handed out earlier are copies and now refer to cleared texels, so they must
            // be looked up again after a restart.
            startOver();
        }
    }
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width + kGap;
    m_shelfHeight = std::max(m_shelfHeight, rows);
    return true;
}

AtlasGlyph GlyphAtlas::glyph(char32_t cp)
{
    const auto it = m_glyphs.find(cp);
    if (it != m_glyphs.end())
        return it->second;

    AtlasGlyph entry;
    GlyphBitmap bitmap;
    if (m_faces.faceFor(cp).render(cp, bitmap)) {
        entry.advance = bitmap.advance;
        int x = 0;
        int y = 0;
        if (bitmap.width > 0 && bitmap.rows > 0 && place(bitmap.width, bitmap.rows, x, y)) {
            glstate::Texture2D keepBinding;
            glstate::UnpackTight unpack;
            glBindTexture(GL_TEXTURE_2D, m_pages[m_page]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.rows, GL_ALPHA, GL_UNSIGNED_BYTE,
                bitmap.coverage.data());
            entry.page = int(m_page);
            entry.left = bitmap.left;
            entry.top = bitmap.top;
            entry.width = bitmap.width;
            entry.rows = bitmap.rows;
            const float size = float(kPageSize);
            entry.u0 = float(x) / size;
            entry.v0 = float(y) / size;
            entry.u1 = float(x + bitmap.width) / size;
            entry.v1 = float(y + bitmap.rows) / size;
        }
    }
    // Inserted after place, which may have emptied the map. Glyphs that failed to render or to fit
    // are stored too, and are not tried again until a restart clears them.
    m_glyphs.emplace(cp, entry);
    return entry;
}

} // namespace kelvra
