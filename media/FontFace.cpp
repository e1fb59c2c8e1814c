/*
 * Loads a scalable font face through FreeType at a fixed em size and answers from it with
 * whole-pixel advances, 8-bit coverage bitmaps or outlines flattened to straight segments.
 * Measuring, rendering and outlining load into the face's single glyph slot, so each overwrites
 * what the last one left, and results are copied out before returning. For outlines, FreeType's
 * decomposer calls the callbacks here, which append points to the caller's contours through an
 * OutlineBuilder.
 */
#include "media/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace kelvra {

class FreeTypeLibrary {
public:
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~FreeTypeLibrary()
    {
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library get() const { return m_library; }

    static std::shared_ptr<FreeTypeLibrary> shared()
    {
        static std::weak_ptr<FreeTypeLibrary> s_library;
        auto library = s_library.lock();
        if (!library) {
            library = std::make_shared<FreeTypeLibrary>();
            if (!library->get())
                return nullptr;
            s_library = library;
        }
        return library;
    }

private:
    FT_Library m_library { nullptr };
};

namespace {

// Ascent and descent of the Windows metrics (what the program's cell heights always meant), or
// the face's own ascender and descender when the file has no OS/2 table.
void windowsExtent(FT_Face face, double& ascent, double& descent)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Both Windows values are unsigned distances from the baseline, so their sum is the cell in
    // font units. Two zeros count like a missing table.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        descent = -face->descender;
    }
}

// advance() and render() must load with the same flags, or the measured width could differ from
// the drawn one.
constexpr FT_Int32 kHintedLoad = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

} // namespace

std::unique_ptr<FontFace> FontFace::open(const std::string& path, int index, double emPixels)
{
    auto library = FreeTypeLibrary::shared();
    // Written as a negation so that NaN is rejected too.
    if (!library || path.empty() || !(emPixels > 0))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library->get(), path.c_str(), index, &face) != 0)
        return nullptr;
    // The size is 26.6 fixed point, so 13.5 pixels become 864, and at 72 dpi a point equals a
    // pixel. A zero units_per_EM would break the divisions here and in outline().
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0
        || FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(emPixels * 64.0)), 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    std::unique_ptr<FontFace> result(new FontFace);
    result->m_library = std::move(library);
    result->m_face = face;
    result->m_path = path;
    double ascent = 0;
    double descent = 0;
    windowsExtent(face, ascent, descent);
    // Pixels per font unit. With 16 pixels, 2048 units, ascent 1900 and descent 500, the cell is
    // 18.75, rounded up to 19, and the ascent 14.84, rounded up to 15.
    const double scale = emPixels / face->units_per_EM;
    // A small tolerance keeps an exact fit (11.0000001) from rounding up a whole pixel.
    result->m_cellHeight = int(std::ceil((ascent + descent) * scale - 1e-6));
    result->m_ascent = int(std::ceil(ascent * scale - 1e-6));
    return result;
}

// Inverts the cell height of open(): 20 pixels with 2048 units and an extent of 2400 give an em of
// about 17.07.
double FontFace::emForCellHeight(const std::string& path, int index, double cellPixels)
{
    auto library = FreeTypeLibrary::shared();
    if (!library || path.empty())
        return 0;
    FT_Face face = nullptr;
    if (FT_New_Face(library->get(), path.c_str(), index, &face) != 0)
        return 0;
    double ascent = 0;
    double descent = 0;
    windowsExtent(face, ascent, descent);
    const double em = face->units_per_EM > 0 && ascent + descent > 0
        ? cellPixels * face->units_per_EM / (ascent + descent) : 0;
    FT_Done_Face(face);
    return em;
}

FontFace::~FontFace()
{
    // Members are destroyed after this body, so m_library still keeps the library alive here.
    if (m_face)
        FT_Done_Face(m_face);
}

bool FontFace::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(m_face, FT_ULong(cp)) != 0; }

int FontFace::advance(char32_t cp) const
{
    const auto it = m_advances.find(cp);
    if (it != m_advances.end())
        return it->second;
    int pixels = 0;
    // Adding 32, half of 64, rounds 26.6 to the nearest pixel: 544 (8.5) becomes 9. A failed load
    // is cached as 0.
    if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, FT_ULong(cp)), kHintedLoad) == 0)
        pixels = int((m_face->glyph->advance.x + 32) >> 6);
    m_advances.emplace(cp, pixels);
    return pixels;
}

bool FontFace::render(char32_t cp, GlyphBitmap& out) const
{
    out = GlyphBitmap {};
    if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, FT_ULong(cp)), kHintedLoad) != 0)
        return false;
    FT_GlyphSlot slot = m_face->glyph;
    out.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below needs one byte per pixel; an embedded bitmap can arrive in another format.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(size_t(out.width) * size_t(out.rows));
    for (int row = 0; row < out.rows; ++row) {
        // A negative pitch stores the bottom row first: with 10 rows and pitch -12, row 0 starts
        // at byte 108.
        const unsigned char* src = bitmap.pitch >= 0
            ? bitmap.buffer + ptrdiff_t(row) * bitmap.pitch
            : bitmap.buffer + ptrdiff_t(out.rows - 1 - row) * -bitmap.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + ptrdiff_t(row) * out.width);
    }
    return true;
}

namespace {

struct OutlineBuilder {
    GlyphOutline* out;
    double scale;     // font units to em
    double deviation; // in em
    double penX { 0 };
    double penY { 0 };

    void start(double x, double y)
    {
        out->contours.emplace_back();
        out->contours.back().emplace_back(x, y);
        penX = x;
        penY = y;
    }
    void add(double x, double y)
    {
        if (out->contours.empty())
            start(penX, penY);
        out->contours.back().emplace_back(x, y);
        penX = x;
        penY = y;
    }
    // Solves the bound for n = 1 / h: a second derivative of 0.5 at deviation 0.01 gives
    // sqrt(6.25) = 2.5, so 3 pieces. A straight curve still gets one, and the cap of 64 wins over
    // the deviation.
    int segmentsFor(double secondDifference) const
    {
        // A chord of a curve with bounded second derivative strays at most |B''| h^2 / 8.
        const int n = int(std::ceil(std::sqrt(secondDifference / (8.0 * deviation))));
        return std::clamp(n, 1, 64);
    }
};

OutlineBuilder& builder(void* user) { return *static_cast<OutlineBuilder*>(user); }

int moveTo(const FT_Vector* to, void* user)
{
    auto& b = builder(user);
    b.start(to->x * b.scale, to->y * b.scale);
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto& b = builder(user);
    b.add(to->x * b.scale, to->y * b.scale);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& b = builder(user);
    // add() moves the pen, so the curve's start is copied first.
    const double x0 = b.penX, y0 = b.penY;
    const double x1 = control->x * b.scale, y1 = control->y * b.scale;
    const double x2 = to->x * b.scale, y2 = to->y * b.scale;
    // The second derivative of a quadratic is constant, so this bound is exact.
    const int n = b.segmentsFor(2.0 * std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        b.add(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto& b = builder(user);
    const double x0 = b.penX, y0 = b.penY;
    const double x1 = c1->x * b.scale, y1 = c1->y * b.scale;
    const double x2 = c2->x * b.scale, y2 = c2->y * b.scale;
    const double x3 = to->x * b.scale, y3 = to->y * b.scale;
    // A cubic's second derivative runs linearly between these two end values, so the larger one
    // bounds it.
    const double d = 6.0 * std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                               std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    const int n = b.segmentsFor(d);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        b.add(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
            u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
    return 0;
}

} // namespace

bool FontFace::outline(char32_t cp, double deviation, GlyphOutline& out) const
{
    out = GlyphOutline {};
    // Unscaled loading gives unhinted font units, so the outline does not depend on the size the
    // face was opened with.
    if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, FT_ULong(cp)), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = m_face->glyph;
    const double scale = 1.0 / m_face->units_per_EM;
    out.advance = slot->advance.x * scale;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return true; // a space: no contours, only the advance
    // An undetermined orientation counts as TrueType's.
    out.filledOnRight = FT_Outline_Get_Orientation(&slot->outline) != FT_ORIENTATION_POSTSCRIPT;
    FT_Outline_Funcs funcs {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    // A zero, negative or NaN deviation would break the division in segmentsFor().
    OutlineBuilder b { &out, scale, deviation > 0 ? deviation : 0.01 };
    if (FT_Outline_Decompose(&slot->outline, &funcs, &b) != 0)
        return false;
    // Contours close on their own; drop a repeated start point and degenerate contours.
    for (auto& contour : out.contours) {
        // Exact comparison works because a curve's last point is computed at t = 1, where u is 0.
        if (contour.size() > 1 && contour.front() == contour.back())
            contour.pop_back();
    }
    // Runs after the repeated point is gone: A, B, A is by then two points and encloses nothing.
    std::erase_if(out.contours, [](const auto& c) { return c.size() < 3; });
    return true;
}

} // namespace kelvra
