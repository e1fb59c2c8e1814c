/*
 * Compiles the glyph outlines of two fonts into OpenGL display lists and draws laid-out text with
 * them. Everything lives in one shared state: the fonts, the current style, the metric table, the
 * character width and line height, and the last lines. A draw stores the style, derives the
 * metrics from the scale, breaks the text into lines and then calls one list per character, so
 * each step relies on the one before it. The lists must be built first, and a GL context must be
 * current whenever they are built, drawn or deleted.
 */
#include "media/Text3D.h"

#include "core/Utf8.h"
#include "media/BidiText.h"
#include "media/Font2D.h"
#include "media/FontFaceChain.h"
#include "media/OutlineGlyph.h"

#include <GL/gl.h>

#include <cmath>
#include <unordered_map>

namespace kelvra {

namespace {

constexpr double kExtrusion = 0.001;
// Code points 0 to 254; 255 is the first one to get a list on demand.
constexpr int kFixedGlyphs = 255;

// The face chain is borrowed and must outlive the lists, because glyphs outside the fixed range
// are still built from it while drawing. The extra list names belong to this struct's font and are
// freed in deleteLists().
struct OutlineFont {
    const FontFaceChain* faces { nullptr };
    int base { 0 };
    std::unordered_map<char32_t, GLuint> extraLists;
    std::unordered_map<char32_t, size_t> triangles;
};

struct State {
    bool built { false };
    OutlineFont fonts[2];
    double fontSize3D { 0.75 };
    Text3DStyle style;
    int table { -1 }; // FontMetrics id of the current 3D metric table
    double w { 0 };
    double h { 0 };
    std::vector<std::string> lines;
};

State& state()
{
    static State s;
    return s;
}

OutlineFont* fontForBase(int listBase)
{
    State& s = state();
    // Before a build both bases are 0, so a base of 0 would otherwise match a font without faces.
    if (!s.built)
        return nullptr;
    for (OutlineFont& f : s.fonts) {
        if (f.base == listBase)
            return &f;
    }
    return nullptr;
}

bool isControl(char32_t cp) { return cp < 32 || (cp >= 127 && cp < 160); }

// Control characters get an empty list: calling it draws nothing and does not advance, and no list
// name in the fixed range is left undefined.
void compileGlyph(OutlineFont& font, char32_t cp, GLuint list)
{
    OutlineMesh mesh;
    if (!isControl(cp))
        buildOutlineMesh(font.faces->faceFor(cp), cp, Text3D::kOutlineDeviation, kExtrusion, mesh);
    font.triangles[cp] = mesh.triangleCount();
    glNewList(list, GL_COMPILE);
    if (!isControl(cp))
        emitOutlineMesh(mesh);
    glEndList();
}

void callGlyph(OutlineFont& font, char32_t cp)
{
    // Fixed lists may be called even while the caller records a list, as they last until
    // deleteLists().
    if (cp < char32_t(kFixedGlyphs)) {
        glCallList(GLuint(font.base) + cp);
        return;
    }
    if (isControl(cp) || cp > 0x10FFFF)
        return;
    // GL answers 0 here when no list is being recorded.
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0) {
        // A caller is recording a list of its own: a list cannot be made inside it, and one of
        // ours it called could be let go while the caller's list lives on, so the glyph's
        // triangles go straight into the caller's list.
        OutlineMesh mesh;
        buildOutlineMesh(font.faces->faceFor(cp), cp, Text3D::kOutlineDeviation, kExtrusion, mesh);
        emitOutlineMesh(mesh);
        return;
    }
    const auto it = font.extraLists.find(cp);
    if (it != font.extraLists.end()) {
        glCallList(it->second);
        return;
    }
    // Lets all extra lists go at once, with their triangle counts; the counts of the fixed range
    // stay. No recorded list can refer to them, because the branch above never calls one.
    if (font.extraLists.size() >= Text3D::kMaxExtraLists) {
        for (const auto& [code, list] : font.extraLists) {
            glDeleteLists(list, 1);
            font.triangles.erase(code);
        }
        font.extraLists.clear();
    }
    const GLuint list = glGenLists(1);
    // GL had no name to give: the character is left out this time and tried again at its next
    // draw.
    if (list == 0)
        return;
    compileGlyph(font, cp, list);
    font.extraLists.emplace(cp, list);
    glCallList(list);
}

} // namespace

bool Text3D::buildLists(const FontFaceChain* normal, const FontFaceChain* bold)
{
    deleteLists();
    if (!normal || !bold)
        return false;
    State& s = state();
    s.fonts[0].faces = normal;
    s.fonts[0].base = kNormalListBase;
    s.fonts[1].faces = bold;
    s.fonts[1].base = kBoldListBase;
    for (OutlineFont& font : s.fonts) {
        // These names are used without asking glGenLists for them, so 1000 to 1254 and 2000 to
        // 2254 must be free. Once defined, they are not handed out again for extra glyphs.
        for (char32_t cp = 0; cp < char32_t(kFixedGlyphs); ++cp)
            compileGlyph(font, cp, GLuint(font.base) + cp);
    }
    s.built = true;
    return true;
}

void Text3D::deleteLists()
{
    State& s = state();
    if (!s.built)
        return;
    for (OutlineFont& font : s.fonts) {
        glDeleteLists(GLuint(font.base), kFixedGlyphs);
        for (const auto& [cp, list] : font.extraLists)
            glDeleteLists(list, 1);
        font = OutlineFont {};
    }
    s.built = false;
}

size_t Text3D::glyphTriangles(int fontId, char32_t cp)
{
    const State& s = state();
    const OutlineFont& font = s.fonts[fontId == 1 ? 0 : 1];
    const auto it = font.triangles.find(cp);
    return it != font.triangles.end() ? it->second : 0;
}

size_t Text3D::extraListCount(int fontId)
{
    return state().fonts[fontId == 1 ? 0 : 1].extraLists.size();
}

void Text3D::setFontSize3D(double value) { state().fontSize3D = value; }

// Replaces a bad value on reading, so scaleFor() never divides by zero.
double Text3D::fontSize3D()
{
    const double value = state().fontSize3D;
    return value > 0 && std::isfinite(value) ? value : 0.75;
}

// With the default font size, a size of 3 gives (0.12 - 0.03) / 0.75 = 0.12 and a size of 6 gives
// 0.08; at 12 the scale reaches 0.
double Text3D::scaleFor(double size) { return (0.12 - size / 100.0) / fontSize3D(); }

void Text3D::setMetrics(int fontId, double scale)
{
    State& s = state();
    // Chosen before the two lines below, since charWidth() and charHeight() look in this table.
    s.table = fontId == 1 ? FontMetrics::kOutlineNormal : FontMetrics::kOutlineBold;
    s.w = scale / 1.5 + charWidth('l') / 1000.0;
    s.h = scale / 1.5 + charHeight('l') / 1000.0;
}

double Text3D::lineCharWidth() { return state().w; }
double Text3D::lineHeight() { return state().h; }

int Text3D::charWidth(char32_t cp)
{
    const State& s = state();
    const FontMetrics* m = Font2D::metrics();
    if (s.table < 0 || !m || cp == '\n' || !Font2D::isPrintable(cp))
        return 0;
    return m->width(s.table, cp);
}

int Text3D::charHeight(char32_t cp)
{
    const State& s = state();
    const FontMetrics* m = Font2D::metrics();
    if (s.table < 0 || !m || cp == '\n' || !Font2D::isPrintable(cp))
        return 0;
    return m->height(s.table, cp);
}

// Uses the box of the last draw() and the sizes of the last setMetrics(). The reference is to
// shared storage, which the next layout overwrites.
const std::vector<std::string>& Text3D::layout(std::string_view text, int mode)
{
    State& s = state();
    s.lines = layoutText3D(text, mode, s.style.left, s.style.top, s.style.right, s.style.bottom, s.w, s.h);
    return s.lines;
}

const std::vector<std::string>& Text3D::lines() { return state().lines; }

void Text3D::drawLine(int listBase, std::string_view text)
{
    OutlineFont* font = fontForBase(listBase);
    if (!font)
        return;
    for (char32_t cp : displayOrder(utf8::toCodePoints(text)))
        callGlyph(*font, cp);
}

void Text3D::draw(Text3DStyle& style, std::string_view text, double size)
{
    State& s = state();
    s.style = style;
    const double scale = scaleFor(size);
    setMetrics(style.fontId, scale);
    layout(text, style.mode);
    const int base = style.fontId == 1 ? kNormalListBase : kBoldListBase;
    for (size_t k = 0; k < s.lines.size(); ++k) {
        glPushMatrix();
        // Moves before scaling, so the offset is in scene units: with top 1.0 and a line height of
        // 0.25 the lines sit at 0.75, 0.5 and so on.
        glTranslated(s.style.left, s.style.top - double(k + 1) * s.h, 1);
        glScaled(scale, scale, scale);
        drawLine(base, s.lines[k]);
        // Also undoes the advances that the glyph lists added to the matrix.
        glPopMatrix();
    }
    s.style.bottom = s.style.top - double(s.lines.size()) * s.h;
    // The box now ends at the drawn text, so a caller that reuses the style for a longer text must
    // set the bottom again.
    style = s.style;
}

} // namespace kelvra
