#pragma once
// The EMF reader's drawing side (used by EmfDecoder.cpp only): the state of the device context a
// metafile's records change (pens, brushes, fonts, colours, modes, transforms, saved states, the
// object table) and the drawing of each kind of record with cairo. The record format and its
// load checks are documented in EmfDecoder.cpp.

#include "media/MetafileDecoder.h"

#include <cairo.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::emf {

inline uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }
inline int32_t s32(const uint8_t* p) { return int32_t(u32(p)); }
inline int32_t s16(const uint8_t* p) { return int16_t(u16(p)); }
inline float f32(const uint8_t* p)
{
    const uint32_t bits = u32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline constexpr uint32_t kSignature = 0x464D4520;
inline constexpr size_t kHeaderMinimum = 88;

// Record types.
enum : uint32_t {
    kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5, kPolylineTo = 6,
    kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10, kSetViewportExt = 11,
    kSetViewportOrg = 12, kEof = 14, kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19,
    kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveTo = 27, kExcludeClipRect = 29,
    kIntersectClipRect = 30, kScaleViewportExt = 31, kScaleWindowExt = 32, kSaveDc = 33, kRestoreDc = 34,
    kSetWorldTransform = 35, kModifyWorldTransform = 36, kSelectObject = 37, kCreatePen = 38,
    kCreateBrush = 39, kDeleteObject = 40, kAngleArc = 41, kEllipse = 42, kRectangle = 43, kRoundRect = 44,
    kArc = 45, kChord = 46, kPie = 47, kLineTo = 54, kArcTo = 55, kSetArcDirection = 57, kSetMiterLimit = 58,
    kBeginPath = 59, kEndPath = 60, kCloseFigure = 61, kFillPath = 62, kStrokeAndFillPath = 63,
    kStrokePath = 64, kSelectClipPath = 67, kAbortPath = 68, kFillRgn = 71, kPaintRgn = 74,
    kExtSelectClipRgn = 75, kBitBlt = 76, kStretchBlt = 77, kStretchDiBits = 81, kExtCreateFont = 82,
    kExtTextOutA = 83, kExtTextOutW = 84, kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87,
    kPolyBezierTo16 = 88, kPolylineTo16 = 89, kPolyPolyline16 = 90, kPolyPolygon16 = 91,
    kCreateMonoBrush = 93, kCreateDibPatternBrush = 94, kExtCreatePen = 95,
};

inline constexpr uint32_t kNullPen = 5;
inline constexpr uint32_t kSolidBrush = 0;
inline constexpr uint32_t kHatchedBrush = 2;
inline constexpr uint32_t kStockObject = 0x80000000u;
inline constexpr uint32_t kSrcCopy = 0x00CC0020, kPatCopy = 0x00F00021, kBlackness = 0x00000042,
                   kWhiteness = 0x00FF0062;
inline constexpr int kMaxSavedStates = 256;
// Pixels the drawing may touch in all (about a thousand full 4096 x 4096 pictures).
inline constexpr double kPixelBudget = 16e9;
// The largest arc radius drawn as an arc, in picture pixels.
inline constexpr double kMaxArcRadius = 65536;
// Decoded bitmap pixels in all.
inline constexpr int64_t kBitmapBudget = int64_t(256) * 1024 * 1024;

struct Colour {
    double r { 0 }, g { 0 }, b { 0 };
    static Colour fromRef(uint32_t ref) { return { (ref & 0xFF) / 255.0, ((ref >> 8) & 0xFF) / 255.0, ((ref >> 16) & 0xFF) / 255.0 }; }
};

struct Pen {
    bool visible { true };
    double width { 0 }; // logical units; 0: one device pixel
    cairo_line_cap_t cap { CAIRO_LINE_CAP_ROUND };
    cairo_line_join_t join { CAIRO_LINE_JOIN_ROUND };
    uint32_t dash { 0 }; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    Colour colour;
};

struct Brush {
    bool visible { true };
    Colour colour { 1, 1, 1 };
    int hatch { -1 }; // -1 solid; 0 horizontal, 1 vertical, 2 and 3 the diagonals, 4 cross, 5 both diagonals
};

struct Font {
    double height { 0 }; // logical units; 0: the default size
    int weight { 400 };
    bool italic { false };
    double escapement { 0 }; // tenths of a degree, counterclockwise
    std::string face { "sans-serif" };
};

struct Object {
    enum class Kind { Pen, Brush, Font };
    Kind kind { Kind::Pen };
    Pen pen;
    Brush brush;
    Font font;
};

struct Point {
    double x, y;
};

// What SaveDC keeps.
struct DcState {
    Pen pen;
    Brush brush;
    Font font;
    Colour textColour;
    Colour bkColour { 1, 1, 1 };
    bool bkOpaque { true };
    uint32_t textAlign { 0 };
    cairo_fill_rule_t fillRule { CAIRO_FILL_RULE_EVEN_ODD };
    uint32_t mapMode { 1 };
    Point windowOrg { 0, 0 }, windowExt { 1, 1 }, viewportOrg { 0, 0 }, viewportExt { 1, 1 };
    cairo_matrix_t world;
    Point current { 0, 0 };
    bool clockwise { false };
    double miterLimit { 10 };
};

// One record's bytes, with checked reads at offsets from the record's start.
struct Record {
    const uint8_t* p;
    size_t size;
    bool has(size_t offset, size_t bytes) const { return offset <= size && bytes <= size - offset; }
};

struct Damaged { };

class EmfPlayer {
public:
    EmfPlayer(cairo_t* cr, const cairo_matrix_t& base, uint32_t handles, double pixelsPerMmX, double pixelsPerMmY)
        : m_cr(cr), m_base(base), m_objects(handles), m_pixelsPerMmX(pixelsPerMmX), m_pixelsPerMmY(pixelsPerMmY)
    {
        cairo_matrix_init_identity(&m_dc.world);
        m_dc.pen.colour = { 0, 0, 0 };
    }

    // False when the record is damaged.
    bool play(uint32_t type, const Record& r);
    bool outOfBudget() const { return m_spent > kPixelBudget; }

private:
    void need(const Record& r, size_t bytes) const
    {
        if (r.size < bytes)
            throw Damaged {};
    }
    // The whole transform of the moment; false (and nothing set) when it cannot be inverted.
    bool applyMatrix();
    void pageMatrix(cairo_matrix_t& m) const;
    bool charge(bool stroke);
    void fillAndStroke(bool fill, bool stroke);
    void strokeOnly() { fillAndStroke(false, true); }
    void setPenSource();
    void setBrushSource(const Brush& brush);
    void points(const Record& r, size_t at, uint32_t count, bool small, std::vector<Point>& out) const;
    void polyRecord(uint32_t type, const Record& r);
    void polyPolyRecord(uint32_t type, const Record& r);
    void boxRecord(uint32_t type, const Record& r);
    void ellipseArc(double cx, double cy, double rx, double ry, double a1, double a2, bool negative);
    void text(const Record& r, bool wide);
    void bitmap(uint32_t type, const Record& r);
    void region(const Record& r, size_t at, size_t bytes, std::vector<std::array<double, 4>>& rects) const;
    void fillRects(const std::vector<std::array<double, 4>>& rects, const Brush& brush);
    void createObject(uint32_t index, const Object& object);
    void selectObject(uint32_t index);
    bool inPath() const { return m_pathOpen; }
    void beginShape()
    {
        if (!m_pathOpen)
            cairo_new_path(m_cr);
    }
    void endShape(bool closed)
    {
        if (m_pathOpen)
            return;
        fillAndStroke(closed, true);
    }

    cairo_t* m_cr;
    cairo_matrix_t m_base;
    std::vector<std::optional<Object>> m_objects;
    double m_pixelsPerMmX, m_pixelsPerMmY;
    DcState m_dc;
    std::vector<DcState> m_saved;
    bool m_pathOpen { false };
    cairo_path_t* m_path { nullptr };
    double m_spent { 0 };
    int64_t m_bitmapPixels { 0 };

public:
    ~EmfPlayer()
    {
        if (m_path)
            cairo_path_destroy(m_path);
        while (!m_saved.empty()) {
            m_saved.pop_back();
            cairo_restore(m_cr);
        }
    }
};

// A pen from its style bits; geometric pens take their caps and joins from them.
Pen penOf(uint32_t style, double width, uint32_t colour, bool geometric);
// A transform whose members are finite and of a size a picture can use.
bool finiteTransform(const cairo_matrix_t& m);
// An XFORM record member (six floats) as a cairo matrix.
cairo_matrix_t xformAt(const uint8_t* p);

} // namespace kelvra::emf
