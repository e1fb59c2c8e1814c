/*
 * Opens the program's fonts, measures characters and draws text with OpenGL. One process-wide
 * state holds the faces, the glyph atlases and the current selection, and the drawing and
 * measuring calls work on that selection. createAll must succeed before glyphs appear, and select
 * must be called before widths are other than 0. Text is decoded from UTF-8, put in display order
 * and drawn glyph by glyph, with the pen moved by the same widths that layout measures. Installed
 * metrics replace the real ones for measuring but not for the glyph pictures.
 */
#include "media/Font2D.h"

#include "media/GLDraw.h"

#include "core/Utf8.h"
#include "media/BidiText.h"
#include "media/FontFace.h"
#include "media/FontFaceChain.h"
#include "media/FontLocator.h"
#include "media/GlState.h"
#include "media/GlyphAtlas.h"
#include "media/Text3D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace kelvra {

namespace {

// The real fonts as FontMetrics: advances from the face that draws each character, cell
// heights from each font's own face.
class FaceMetrics : public FontMetrics {
public:
    // Indexed by FontMetrics numbering: the two outline fonts and the eight 2D fonts.
    std::array<std::unique_ptr<FontFaceChain>, kFontCount> faces;

    int width(int font, char32_t cp) const override
    {
        const FontFaceChain* f = at(font);
        return f ? f->advance(cp) : 0;
    }
    // The code point is ignored, so all characters of a font share one cell height.
    int height(int font, char32_t) const override
    {
        const FontFaceChain* f = at(font);
        return f ? f->cellHeight() : 0;
    }
    const FontFaceChain* at(int font) const
    {
        return font >= 0 && font < kFontCount ? faces[size_t(font)].get() : nullptr;
    }
};

struct State {
    bool created { false };
    std::unique_ptr<FaceMetrics> real;
    // Slot 2 * class + 1 for bold, so class 2 bold is slot 5. The outline fonts have no atlas;
    // they go to Text3D.
    std::array<std::unique_ptr<GlyphAtlas>, 8> atlases;
    // Borrowed from the caller of useMetrics and left in place by deleteAll.
    const FontMetrics* installed { nullptr };
    // sizeClass and weight are the arguments of select as given, for current() to hand back.
    // chosenClass and bold are what they resolve to, and the drawing and measuring use those.
    int sizeClass { 1 };
    int weight { 400 };
    int chosenClass { 1 };
    bool bold { false };
    bool selected { false }; // no metric table until the first select
};

State& state()
{
    static State s;
    return s;
}

// A file given outright is used with face index 0. Otherwise the font lookup supplies both the
// path and the index of the face inside that file.
std::string resolve(const std::string& file, const std::string& family, int weight, int& index)
{
    index = 0;
    if (!file.empty())
        return file;
    const FontFileRef ref = findFontFile(family, weight);
    index = ref.index;
    return ref.path;
}

GlyphAtlas* currentAtlas()
{
    State& s = state();
    if (!s.created)
        return nullptr;
    return s.atlases[size_t(2 * s.chosenClass + (s.bold ? 1 : 0))].get();
}

// The GL state text is drawn with (see Font2D.h); put back when the guard goes.
struct TextState {
    glstate::Texture2D texture;
    glstate::Capability texturing { GL_TEXTURE_2D, true };
    glstate::Capability lighting { GL_LIGHTING, false };
    glstate::Capability cull { GL_CULL_FACE, false };
    glstate::Capability genS { GL_TEXTURE_GEN_S, false };
    glstate::Capability genT { GL_TEXTURE_GEN_T, false };
    glstate::Capability alphaTest { GL_ALPHA_TEST, true };
    glstate::AlphaFunc alphaFunc { GL_GREATER, 0.0f };
    glstate::Blend blend { true };
    TextState() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }
};

// Emits the glyphs of `cps` from pen x along baseline y; answers the pen after them.
double drawCodePoints(GlyphAtlas& atlas, double x, double y, const std::u32string& cps)
{
    TextState textState;
    // Adding 0.375 before the floor snaps to whole pixels: y 20.6 gives 20 and y 20.7 gives 21.
    // The pen x is snapped per glyph below but carried on unrounded, so rounding does not add up
    // along the line.
    const double baseline = std::floor(y + 0.375);
    int bound = -1;
    bool open = false;
    for (char32_t cp : cps) {
        if (cp == '\n')
            cp = ' ';
        // Skipped characters do not move the pen, which agrees with their measured width of 0.
        if (!Font2D::isPrintable(cp))
            continue;
        if (open && !atlas.has(cp)) {
            // Uploads must not fall between glBegin and glEnd.
            glEnd();
            open = false;
            // An upload may change the texture binding, so the page is forgotten and bound again
            // before the next quad.
            bound = -1;
        }
        const AtlasGlyph g = atlas.glyph(cp);
        // A glyph without a page has nothing to draw, but the pen still advances past it.
        if (g.page >= 0) {
            // A texture cannot be bound between glBegin and glEnd, so a change of page closes the
            // batch. Neighbouring glyphs on the same page share one batch.
            if (g.page != bound || !open) {
                if (open)
                    glEnd();
                glBindTexture(GL_TEXTURE_2D, atlas.pageTexture(g.page));
                bound = g.page;
                glBegin(GL_QUADS);
                open = true;
            }
            const double left = std::floor(x + 0.375) + g.left;
            // y grows downwards, so the glyph's top lies above the baseline by subtraction.
            const double top = baseline - g.top;
            GLDraw::quadVertices(left, top, left + g.width, top + g.rows, g.u0, g.v0, g.u1, g.v1);
        }
        // The advance comes from the metrics in force, not from the atlas, so drawn text ends
        // where textWidth says even with installed metrics.
        x += Font2D::charWidth(cp);
    }
    if (open)
        glEnd();
    return x;
}

} // namespace

bool Font2D::createAll(const FontSettings& settings)
{
    State& s = state();
    // The old set goes first, so a failure further down leaves no fonts rather than the previous
    // ones.
    if (s.created)
        deleteAll();

    // The faces are collected locally and handed to the state only once all have opened; an early
    // return frees them and leaves the state uncreated.
    auto real = std::make_unique<FaceMetrics>();
    const auto open = [&](const std::string& file, const std::string& family, int weight, bool outline, double size) {
        int index = 0;
        const std::string path = resolve(file, family, weight, index);
        // Outline sizes are cell heights and must be converted to an em size for the chosen face;
        // 2D sizes are em heights already.
        const double em = outline ? FontFace::emForCellHeight(path, index, size) : size;
        std::unique_ptr<FontFace> face = FontFace::open(path, index, em);
        return face ? std::make_unique<FontFaceChain>(std::move(face), family, weight, em) : nullptr;
    };
    real->faces[FontMetrics::kOutlineNormal] = open(settings.file3DNormal, settings.face3D, 400, true, settings.cellHeight3D);
    real->faces[FontMetrics::kOutlineBold] = open(settings.file3DBold, settings.face3D, 700, true, settings.cellHeight3D);
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        const int em = settings.sizes2D[size_t(sizeClass)];
        real->faces[size_t(FontMetrics::font2D(sizeClass, false))] = open(settings.file2DNormal, settings.face2D, 400, false, em);
        real->faces[size_t(FontMetrics::font2D(sizeClass, true))] = open(settings.file2DBold, settings.face2D, 700, false, em);
    }
    for (const auto& face : real->faces) {
        if (!face)
            return false;
    }

    s.real = std::move(real);
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        // The atlases are built on the chains now owned by the state. Moving the owner did not
        // move the chains, so their addresses hold until deleteAll.
        for (int b = 0; b < 2; ++b)
            s.atlases[size_t(2 * sizeClass + b)] = std::make_unique<GlyphAtlas>(*s.real->faces[size_t(FontMetrics::font2D(sizeClass, b != 0))]);
    }
    Text3D::buildLists(s.real->faces[FontMetrics::kOutlineNormal].get(), s.real->faces[FontMetrics::kOutlineBold].get());
    s.created = true;
    // Needs the real faces in the state, otherwise it returns without measuring.
    measureAll();
    return true;
}

void Font2D::deleteAll()
{
    State& s = state();
    Text3D::deleteLists();
    // The atlases go before the faces they were built on. The selection survives, so a later
    // createAll continues with the same size and weight.
    for (auto& atlas : s.atlases)
        atlas.reset();
    s.real.reset();
    s.created = false;
}

bool Font2D::isCreated() { return state().created; }

// Only records the choice, so it works before the fonts exist. Classes -1 and 7 both resolve to 3,
// and weight 0 counts as bold.
void Font2D::select(int sizeClass, int weight)
{
    State& s = state();
    s.chosenClass = sizeClass >= 0 && sizeClass <= 2 ? sizeClass : 3;
    s.bold = weight != 400;
    s.sizeClass = sizeClass;
    s.weight = weight;
    s.selected = true;
}

void Font2D::current(int& sizeClass, int& weight)
{
    sizeClass = state().sizeClass;
    weight = state().weight;
}

// Class 2 in bold gives 3000 + 4000 + 1000 = 8000.
int Font2D::listBase() { return 3000 + 2000 * state().chosenClass + (state().bold ? 1000 : 0); }

int Font2D::currentFont() { return FontMetrics::font2D(state().chosenClass, state().bold); }

bool Font2D::isPrintable(char32_t cp) { return utf8::isPrintable(cp); }

namespace {

// A glyph's width or height in the selected font (a line break measures as a space); 0 with no
// font selected or for a code point that is not printed.
template <typename Measure>
int measureGlyph(char32_t cp, Measure measure)
{
    if (cp == '\n')
        cp = ' ';
    const FontMetrics* m = Font2D::metrics();
    // Installed metrics do not lift the need for a select: without one the answer is 0 here too.
    if (!state().selected || !m || !Font2D::isPrintable(cp))
        return 0;
    return measure(*m, Font2D::currentFont(), cp);
}

} // namespace

int Font2D::charWidth(char32_t cp)
{
    return measureGlyph(cp, [](const FontMetrics& m, int font, char32_t c) { return m.width(font, c); });
}

int Font2D::charHeight(char32_t cp)
{
    return measureGlyph(cp, [](const FontMetrics& m, int font, char32_t c) { return m.height(font, c); });
}

int Font2D::textWidth(std::string_view text)
{
    int width = 0;
    bool rightToLeft = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = utf8::decode(text, pos);
        width += charWidth(cp);
        // One right-to-left character is enough to make the whole line be measured again in
        // display order, since joining can replace letters by other forms.
        rightToLeft = rightToLeft || isRightToLeft(cp);
    }
    if (!rightToLeft)
        return width;
    // Joined Arabic letters are narrower than the letters as written: measure what is drawn.
    width = 0;
    for (char32_t cp : displayOrder(utf8::toCodePoints(text)))
        width += charWidth(cp);
    return width;
}

double Font2D::printText(double x, double y, std::string_view text)
{
    GlyphAtlas* atlas = currentAtlas();
    // Without fonts nothing is drawn, but the pen still advances by the measured width, so layout
    // code can run on installed metrics alone.
    if (!atlas)
        return x + textWidth(text);
    return drawCodePoints(*atlas, x, y, displayOrder(utf8::toCodePoints(text)));
}

int Font2D::drawGlyph(double x, double y, char32_t cp)
{
    if (GlyphAtlas* atlas = currentAtlas())
        drawCodePoints(*atlas, x, y, std::u32string(1, cp));
    return charWidth(cp);
}

namespace {

std::string formatLimitedV(size_t limit, const char* format, va_list args)
{
    // The extra byte holds the terminator, so limit bytes of text fit.
    std::vector<char> buffer(limit + 1);
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (n < 0)
        return {};
    // vsnprintf answers the length the full text would have had. With a limit of 5 and 8 bytes of
    // text, n is 8, 5 bytes are kept, and completeLength then drops a character cut in half.
    size_t length = std::min(size_t(n), limit);
    if (size_t(n) > length) // the cut may have left the first bytes of a character
        length = utf8::completeLength(std::string_view(buffer.data(), length));
    return std::string(buffer.data(), length);
}

} // namespace

std::string formatLimited(size_t limit, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatLimitedV(limit, format, args);
    va_end(args);
    return text;
}

void Font2D::printAt(double x, double y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatLimitedV(2031, format, args);
    va_end(args);
    // The finished text goes on as plain data, so percent signs that came in through the arguments
    // are not formatted again.
    printText(x, y, text);
}

void Font2D::measureAll()
{
    const State& s = state();
    if (!s.real)
        return;
    // Goes through the real faces even while other metrics are installed. None is null, because
    // createAll stores the set only when all have opened.
    for (const auto& face : s.real->faces) {
        for (char32_t cp = 32; cp < 127; ++cp)
            face->advance(cp);
    }
}

void Font2D::useMetrics(const FontMetrics* metrics) { state().installed = metrics; }

const FontMetrics* Font2D::metrics()
{
    const State& s = state();
    if (s.installed)
        return s.installed;
    return s.real.get();
}

// The pointer belongs to the font set and is valid until deleteAll or the next createAll.
const FontFace* Font2D::face(int font)
{
    const FontFaceChain* chain = faces(font);
    return chain ? &chain->own() : nullptr;
}

// Looks at the real fonts only, so installed metrics never show up here. A number out of range
// gives null.
const FontFaceChain* Font2D::faces(int font)
{
    const State& s = state();
    return s.real ? s.real->at(font) : nullptr;
}

} // namespace kelvra
