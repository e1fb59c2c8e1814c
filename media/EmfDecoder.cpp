// EMF by our own reader, drawn with cairo. The file is a sequence of records, little-endian:
//   every record: type (4), size in bytes (4, a multiple of 4, at least 8, inside the file), data
//   the first record is the header (type 1, at least 88 bytes):
//     8 bounds (4 x 4, device pixels, inclusive)   24 frame (4 x 4, 0.01 mm, inclusive)
//     40 signature " EMF" (0x464D4520)   44 version   48 bytes of the file   52 records
//     56 handles (2, the size of the object table)  ...  72 reference device in pixels (2 x 4)
//     80 reference device in millimetres (2 x 4)
//   the last record is the end of file (type 14).
// The picture is drawn at the frame's size at 96 pixels an inch (the bounds when the frame is
// empty), over white. Logical coordinates go through the world transform, then the page
// transform (mapping mode, window and viewport), to the reference device's pixels, which are
// mapped onto the picture.
//
// Load checks: the header as above; every record inside the file and inside the byte count the
// header gives; each record large enough for its fixed part and for the arrays its counts claim;
// the end record present. Any failure refuses the file. Object indexes out of the table and
// transforms that cannot be inverted skip their record. A budget of drawn pixels stops the
// drawing of a file that would take too long (what is drawn so far is kept).
#include "media/MetafileDecoder.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

namespace {

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }
int32_t s32(const uint8_t* p) { return int32_t(u32(p)); }
int32_t s16(const uint8_t* p) { return int16_t(u16(p)); }
float f32(const uint8_t* p)
{
    const uint32_t bits = u32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

constexpr uint32_t kSignature = 0x464D4520;
constexpr size_t kHeaderMinimum = 88;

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

constexpr uint32_t kNullPen = 5;
constexpr uint32_t kSolidBrush = 0;
constexpr uint32_t kHatchedBrush = 2;
constexpr uint32_t kStockObject = 0x80000000u;
constexpr uint32_t kSrcCopy = 0x00CC0020, kPatCopy = 0x00F00021, kBlackness = 0x00000042,
                   kWhiteness = 0x00FF0062;
constexpr int kMaxSavedStates = 256;
// Pixels the drawing may touch in all (about a thousand full 4096 x 4096 pictures).
constexpr double kPixelBudget = 16e9;
// The largest arc radius drawn as an arc, in picture pixels.
constexpr double kMaxArcRadius = 65536;
// Decoded bitmap pixels in all.
constexpr int64_t kBitmapBudget = int64_t(256) * 1024 * 1024;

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

void EmfPlayer::pageMatrix(cairo_matrix_t& m) const
{
    // Device pixels for one logical unit, per mapping mode.
    double sx = 1, sy = 1;
    const double mmPerUnit[] = { 0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440 };
    switch (m_dc.mapMode) {
    case 2: case 3: case 4: case 5: case 6: {
        // Fixed units: millimetres on the reference device, y up.
        const double mm = mmPerUnit[m_dc.mapMode];
        sx = mm * m_pixelsPerMmX;
        sy = -mm * m_pixelsPerMmY;
        break;
    }
    case 7:
    case 8:
        if (m_dc.windowExt.x != 0 && m_dc.windowExt.y != 0) {
            sx = m_dc.viewportExt.x / m_dc.windowExt.x;
            sy = m_dc.viewportExt.y / m_dc.windowExt.y;
            if (m_dc.mapMode == 7) {
                const double s = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
        }
        break;
    default:
        break;
    }
    cairo_matrix_init(&m, sx, 0, 0, sy, m_dc.viewportOrg.x - m_dc.windowOrg.x * sx, m_dc.viewportOrg.y - m_dc.windowOrg.y * sy);
}

bool EmfPlayer::applyMatrix()
{
    cairo_matrix_t page, m;
    pageMatrix(page);
    cairo_matrix_multiply(&m, &m_dc.world, &page);
    cairo_matrix_multiply(&m, &m, &m_base);
    cairo_matrix_t inverse = m;
    if (!std::isfinite(m.xx) || !std::isfinite(m.yx) || !std::isfinite(m.xy) || !std::isfinite(m.yy)
        || !std::isfinite(m.x0) || !std::isfinite(m.y0) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_set_matrix(m_cr, &m);
    return true;
}

// Adds the device area the current path covers to the budget; false once it is spent.
bool EmfPlayer::charge(bool stroke)
{
    double x1, y1, x2, y2;
    if (stroke)
        cairo_stroke_extents(m_cr, &x1, &y1, &x2, &y2);
    else
        cairo_fill_extents(m_cr, &x1, &y1, &x2, &y2);
    double xs[4] = { x1, x2, x1, x2 }, ys[4] = { y1, y1, y2, y2 };
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(m_cr, &xs[i], &ys[i]);
        l = std::min(l, xs[i]);
        r = std::max(r, xs[i]);
        t = std::min(t, ys[i]);
        b = std::max(b, ys[i]);
    }
    const double w = std::clamp(r, 0.0, double(kMaxMetafileSide)) - std::clamp(l, 0.0, double(kMaxMetafileSide));
    const double h = std::clamp(b, 0.0, double(kMaxMetafileSide)) - std::clamp(t, 0.0, double(kMaxMetafileSide));
    m_spent += std::max(0.0, w) * std::max(0.0, h) + 64;
    return !outOfBudget();
}

void EmfPlayer::setPenSource()
{
    const Pen& pen = m_dc.pen;
    cairo_set_source_rgb(m_cr, pen.colour.r, pen.colour.g, pen.colour.b);
    // Line widths are in logical units; a cosmetic pen is one device pixel, and no pen is wider
    // than the picture is long.
    double dx = pen.width, dy = 0;
    cairo_user_to_device_distance(m_cr, &dx, &dy);
    const double deviceWidth = std::hypot(dx, dy);
    double width = pen.width;
    if (pen.width <= 0 || deviceWidth < 1 || !std::isfinite(deviceWidth)) {
        double ux = 1, uy = 0;
        cairo_device_to_user_distance(m_cr, &ux, &uy);
        width = std::hypot(ux, uy);
    } else if (deviceWidth > 2.0 * kMaxMetafileSide) {
        width = pen.width * (2.0 * kMaxMetafileSide / deviceWidth);
    }
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, pen.cap);
    cairo_set_line_join(m_cr, pen.join);
    cairo_set_miter_limit(m_cr, std::clamp(m_dc.miterLimit, 1.0, 100.0));
    // Dashes in device pixels, as the screen draws them, longer for wide pens. A line so long
    // that its dashes would run to millions is drawn solid.
    static const std::vector<double> kDashes[] = { {}, { 18, 6 }, { 3, 3 }, { 9, 6, 3, 6 }, { 9, 3, 3, 3, 3, 3 } };
    std::vector<double> dashes = pen.dash < 5 ? kDashes[pen.dash] : std::vector<double> {};
    double x1, y1, x2, y2;
    cairo_set_dash(m_cr, nullptr, 0, 0);
    cairo_stroke_extents(m_cr, &x1, &y1, &x2, &y2);
    double ex = x2 - x1, ey = y2 - y1;
    cairo_user_to_device_distance(m_cr, &ex, &ey);
    double unitX = 1, unitY = 0;
    cairo_device_to_user_distance(m_cr, &unitX, &unitY);
    const double userPerPixel = std::hypot(unitX, unitY);
    if (std::hypot(ex, ey) > 4.0 * kMaxMetafileSide || !std::isfinite(userPerPixel))
        dashes.clear();
    for (double& d : dashes)
        d *= std::max(1.0, deviceWidth) * userPerPixel;
    cairo_set_dash(m_cr, dashes.data(), int(dashes.size()), 0);
}

// The brush as cairo's source: its colour, or its hatch of 8 x 8 picture pixels (over the
// background colour when the background mode is opaque).
void EmfPlayer::setBrushSource(const Brush& brush)
{
    if (brush.hatch < 0) {
        cairo_set_source_rgb(m_cr, brush.colour.r, brush.colour.g, brush.colour.b);
        return;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* t = cairo_create(tile);
    if (m_dc.bkOpaque) {
        cairo_set_source_rgb(t, m_dc.bkColour.r, m_dc.bkColour.g, m_dc.bkColour.b);
        cairo_paint(t);
    }
    cairo_set_source_rgb(t, brush.colour.r, brush.colour.g, brush.colour.b);
    const int h = brush.hatch;
    if (h == 0 || h == 4)
        cairo_rectangle(t, 0, 3, 8, 1);
    if (h == 1 || h == 4)
        cairo_rectangle(t, 3, 0, 1, 8);
    for (int i = 0; i < 8; ++i) {
        if (h == 2 || h == 5)
            cairo_rectangle(t, i, i, 1, 1);
        if (h == 3 || h == 5)
            cairo_rectangle(t, 7 - i, i, 1, 1);
    }
    cairo_fill(t);
    cairo_destroy(t);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    // The hatch keeps to the picture's pixels whatever the transform.
    cairo_matrix_t toDevice;
    cairo_get_matrix(m_cr, &toDevice);
    cairo_pattern_set_matrix(pattern, &toDevice);
    cairo_set_source(m_cr, pattern);
    cairo_pattern_destroy(pattern);
}

void EmfPlayer::fillAndStroke(bool fill, bool stroke)
{
    if (!applyMatrix() || outOfBudget()) {
        cairo_new_path(m_cr);
        return;
    }
    if (fill && m_dc.brush.visible && charge(false)) {
        cairo_set_fill_rule(m_cr, m_dc.fillRule);
        setBrushSource(m_dc.brush);
        cairo_fill_preserve(m_cr);
    }
    if (stroke && m_dc.pen.visible) {
        setPenSource();
        if (charge(true))
            cairo_stroke_preserve(m_cr);
    }
    cairo_new_path(m_cr);
}

void EmfPlayer::points(const Record& r, size_t at, uint32_t count, bool small, std::vector<Point>& out) const
{
    const size_t each = small ? 4 : 8;
    if (!r.has(at, size_t(count) * each))
        throw Damaged {};
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* q = r.p + at + size_t(i) * each;
        out[i] = small ? Point { double(s16(q)), double(s16(q + 2)) } : Point { double(s32(q)), double(s32(q + 4)) };
    }
}

// Polygon, Polyline, PolyBezier, PolyBezierTo, PolylineTo and their 16-bit forms:
// bounds (16), count (4), points.
void EmfPlayer::polyRecord(uint32_t type, const Record& r)
{
    need(r, 28);
    const bool small = type >= kPolyBezier16;
    const uint32_t base = small ? type - kPolyBezier16 + kPolyBezier : type;
    std::vector<Point> pts;
    points(r, 28, u32(r.p + 24), small, pts);
    if (pts.empty() || !applyMatrix())
        return;
    beginShape();
    const bool continues = base == kPolyBezierTo || base == kPolylineTo;
    size_t i = 0;
    if (continues) {
        if (!inPath() || !cairo_has_current_point(m_cr))
            cairo_move_to(m_cr, m_dc.current.x, m_dc.current.y);
    } else {
        cairo_move_to(m_cr, pts[0].x, pts[0].y);
        i = 1;
    }
    if (base == kPolyBezier || base == kPolyBezierTo) {
        for (; i + 3 <= pts.size(); i += 3)
            cairo_curve_to(m_cr, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
    } else {
        for (; i < pts.size(); ++i)
            cairo_line_to(m_cr, pts[i].x, pts[i].y);
    }
    if (base == kPolygon)
        cairo_close_path(m_cr);
    if (continues)
        m_dc.current = pts.back();
    endShape(base == kPolygon);
}

// PolyPolygon and PolyPolyline: bounds (16), polygons n (4), points (4), n counts, the points.
void EmfPlayer::polyPolyRecord(uint32_t type, const Record& r)
{
    need(r, 32);
    const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
    const bool closed = type == kPolyPolygon || type == kPolyPolygon16;
    const uint32_t polys = u32(r.p + 24), total = u32(r.p + 28);
    if (!r.has(32, size_t(polys) * 4))
        throw Damaged {};
    std::vector<Point> pts;
    points(r, 32 + size_t(polys) * 4, total, small, pts);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i)
        sum += u32(r.p + 32 + size_t(i) * 4);
    if (sum > total)
        throw Damaged {};
    if (!applyMatrix())
        return;
    beginShape();
    size_t at = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        const uint32_t n = u32(r.p + 32 + size_t(i) * 4);
        for (uint32_t k = 0; k < n; ++k, ++at) {
            if (k == 0)
                cairo_move_to(m_cr, pts[at].x, pts[at].y);
            else
                cairo_line_to(m_cr, pts[at].x, pts[at].y);
        }
        if (closed && n > 0)
            cairo_close_path(m_cr);
    }
    endShape(closed);
}

// An arc of the ellipse centred at (cx, cy), angles in radians of the unit circle before the
// ellipse's scale; negative: decreasing angles (counterclockwise on a y-down page).
void EmfPlayer::ellipseArc(double cx, double cy, double rx, double ry, double a1, double a2, bool negative)
{
    if (rx == 0 || ry == 0) {
        cairo_line_to(m_cr, cx + rx * std::cos(a1), cy + ry * std::sin(a1));
        cairo_line_to(m_cr, cx + rx * std::cos(a2), cy + ry * std::sin(a2));
        return;
    }
    // cairo cuts an arc into pieces by its size on the picture: an arc far larger than any
    // picture would take millions of them, and is drawn as the straight line it looks like.
    double ax = rx, ay = 0, bx = 0, by = ry;
    cairo_user_to_device_distance(m_cr, &ax, &ay);
    cairo_user_to_device_distance(m_cr, &bx, &by);
    if (!(std::max(std::hypot(ax, ay), std::hypot(bx, by)) <= kMaxArcRadius)) {
        cairo_line_to(m_cr, cx + rx * std::cos(a1), cy + ry * std::sin(a1));
        cairo_line_to(m_cr, cx + rx * std::cos(a2), cy + ry * std::sin(a2));
        return;
    }
    cairo_matrix_t keep;
    cairo_get_matrix(m_cr, &keep);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    if (negative)
        cairo_arc_negative(m_cr, 0, 0, 1, a1, a2);
    else
        cairo_arc(m_cr, 0, 0, 1, a1, a2);
    cairo_set_matrix(m_cr, &keep);
}

// Rectangle, Ellipse, RoundRect, Arc, Chord, Pie, ArcTo: a box (16) and what follows it.
void EmfPlayer::boxRecord(uint32_t type, const Record& r)
{
    need(r, 24);
    const double l = s32(r.p + 8), t = s32(r.p + 12), rt = s32(r.p + 16), b = s32(r.p + 20);
    const double cx = (l + rt) / 2, cy = (t + b) / 2, rx = (rt - l) / 2, ry = (b - t) / 2;
    if (!applyMatrix())
        return;
    beginShape();
    switch (type) {
    case kRectangle:
        cairo_rectangle(m_cr, l, t, rt - l, b - t);
        endShape(true);
        return;
    case kEllipse:
        cairo_new_sub_path(m_cr);
        ellipseArc(cx, cy, rx, ry, 0, 2 * M_PI, false);
        cairo_close_path(m_cr);
        endShape(true);
        return;
    case kRoundRect: {
        need(r, 32);
        const double ex = std::min(std::fabs(double(s32(r.p + 24))) / 2, std::fabs(rx));
        const double ey = std::min(std::fabs(double(s32(r.p + 28))) / 2, std::fabs(ry));
        const double x1 = std::min(l, rt), x2 = std::max(l, rt), y1 = std::min(t, b), y2 = std::max(t, b);
        cairo_new_sub_path(m_cr);
        ellipseArc(x2 - ex, y1 + ey, ex, ey, -M_PI / 2, 0, false);
        ellipseArc(x2 - ex, y2 - ey, ex, ey, 0, M_PI / 2, false);
        ellipseArc(x1 + ex, y2 - ey, ex, ey, M_PI / 2, M_PI, false);
        ellipseArc(x1 + ex, y1 + ey, ex, ey, M_PI, 3 * M_PI / 2, false);
        cairo_close_path(m_cr);
        endShape(true);
        return;
    }
    default:
        break;
    }
    // The arcs: start and end points (8 + 8) whose directions from the centre give the angles.
    need(r, 40);
    const double sx = s32(r.p + 24), sy = s32(r.p + 28), ex = s32(r.p + 32), ey = s32(r.p + 36);
    const double a1 = rx == 0 || ry == 0 ? 0 : std::atan2((sy - cy) / ry, (sx - cx) / rx);
    const double a2 = rx == 0 || ry == 0 ? 0 : std::atan2((ey - cy) / ry, (ex - cx) / rx);
    const bool negative = !m_dc.clockwise;
    if (type == kPie) {
        cairo_move_to(m_cr, cx, cy);
    } else if (type == kArcTo) {
        cairo_move_to(m_cr, m_dc.current.x, m_dc.current.y);
    } else {
        cairo_new_sub_path(m_cr);
    }
    ellipseArc(cx, cy, rx, ry, a1, a2, negative);
    if (type == kArcTo) {
        m_dc.current = { cx + rx * std::cos(a2), cy + ry * std::sin(a2) };
        endShape(false);
        return;
    }
    if (type == kChord || type == kPie)
        cairo_close_path(m_cr);
    endShape(type != kArc);
}

// Region data: a 32-byte header (size, type, count of rectangles, bytes, bounds) and the
// rectangles (4 x 4 each), in device pixels.
void EmfPlayer::region(const Record& r, size_t at, size_t bytes, std::vector<std::array<double, 4>>& rects) const
{
    if (!r.has(at, bytes) || bytes < 32)
        throw Damaged {};
    const uint32_t count = u32(r.p + at + 8);
    if (size_t(count) > (bytes - 32) / 16)
        throw Damaged {};
    rects.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* q = r.p + at + 32 + size_t(i) * 16;
        rects[i] = { double(s32(q)), double(s32(q + 4)), double(s32(q + 8)), double(s32(q + 12)) };
    }
}

void EmfPlayer::fillRects(const std::vector<std::array<double, 4>>& rects, const Brush& brush)
{
    if (!brush.visible)
        return;
    cairo_set_matrix(m_cr, &m_base);
    cairo_new_path(m_cr);
    for (const auto& q : rects)
        cairo_rectangle(m_cr, q[0], q[1], q[2] - q[0], q[3] - q[1]);
    if (charge(false)) {
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        setBrushSource(brush);
        cairo_fill(m_cr);
    }
    cairo_new_path(m_cr);
}

std::string utf8(const std::vector<uint32_t>& codes)
{
    std::string out;
    for (uint32_t c : codes) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ExtTextOutA/W: bounds (16), graphics mode, x and y scale (12), then the text: reference point
// (8), characters (4), offset of the string from the record's start (4), options (4), rectangle
// (16), offset of the advances (4).
void EmfPlayer::text(const Record& r, bool wide)
{
    need(r, 76);
    const double x = s32(r.p + 36), y = s32(r.p + 40);
    const uint32_t chars = u32(r.p + 44), offset = u32(r.p + 48), options = u32(r.p + 52);
    if (!r.has(offset, size_t(chars) * (wide ? 2 : 1)))
        throw Damaged {};
    if (!applyMatrix() || outOfBudget())
        return;
    if (options & 2) { // the rectangle filled with the background colour
        const double l = s32(r.p + 56), t = s32(r.p + 60), rt = s32(r.p + 64), b = s32(r.p + 68);
        Brush back { true, m_dc.bkColour };
        Brush keep = m_dc.brush;
        m_dc.brush = back;
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, l, t, rt - l, b - t);
        fillAndStroke(true, false);
        m_dc.brush = keep;
        applyMatrix();
    }
    std::vector<uint32_t> codes;
    const uint32_t drawn = std::min<uint32_t>(chars, 4096);
    for (uint32_t i = 0; i < drawn; ++i) {
        uint32_t c = wide ? u16(r.p + offset + size_t(i) * 2) : r.p[offset + i];
        if (wide && c >= 0xD800 && c < 0xDC00 && i + 1 < drawn) {
            const uint32_t low = u16(r.p + offset + size_t(i + 1) * 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c == 0 || (c >= 0xD800 && c < 0xE000))
            c = c == 0 ? ' ' : 0xFFFD;
        codes.push_back(c);
    }
    if (codes.empty())
        return;
    const std::string s = utf8(codes);

    // The text is set upright on the picture at its size in device pixels, turned by the
    // escapement, whatever way the page's axes point.
    const bool updateCurrent = (m_dc.textAlign & 1) != 0;
    double px = updateCurrent ? m_dc.current.x : x, py = updateCurrent ? m_dc.current.y : y;
    // The default font is 16 device pixels high.
    double hx = 0, hy = m_dc.font.height == 0 ? 16 : std::fabs(m_dc.font.height);
    if (m_dc.font.height != 0)
        cairo_user_to_device_distance(m_cr, &hx, &hy);
    double size = std::hypot(hx, hy);
    cairo_user_to_device(m_cr, &px, &py);
    if (!std::isfinite(size) || !std::isfinite(px) || !std::isfinite(py) || size < 0.5)
        return;
    size = std::min(size, 2048.0);
    cairo_identity_matrix(m_cr);
    cairo_select_font_face(m_cr, m_dc.font.face.c_str(), m_dc.font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        m_dc.font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_cr, size);
    cairo_translate(m_cr, px, py);
    cairo_rotate(m_cr, -m_dc.font.escapement / 10.0 * M_PI / 180.0);
    cairo_text_extents_t extents;
    cairo_font_extents_t font;
    cairo_text_extents(m_cr, s.c_str(), &extents);
    cairo_font_extents(m_cr, &font);
    double dx = 0, dy = 0;
    const uint32_t horizontal = m_dc.textAlign & 6, vertical = m_dc.textAlign & 24;
    if (horizontal == 6)
        dx = -extents.x_advance / 2;
    else if (horizontal == 2)
        dx = -extents.x_advance;
    if (vertical == 0)
        dy = font.ascent;
    else if (vertical == 8)
        dy = -font.descent;
    m_spent += std::fabs(extents.x_advance) * size + 64;
    if (outOfBudget())
        return;
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, dx, dy);
    cairo_set_source_rgb(m_cr, m_dc.textColour.r, m_dc.textColour.g, m_dc.textColour.b);
    cairo_show_text(m_cr, s.c_str());
    cairo_new_path(m_cr);
}

// StretchDIBits, BitBlt and StretchBlt. The bitmap (a BITMAPINFO and its bits at offsets from
// the record's start) goes through our BMP reader behind a file header made up for it.
void EmfPlayer::bitmap(uint32_t type, const Record& r)
{
    int32_t xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
    uint32_t rop, offBmi, cbBmi, offBits, cbBits;
    if (type == kStretchDiBits) {
        need(r, 80);
        xDest = s32(r.p + 24), yDest = s32(r.p + 28), xSrc = s32(r.p + 32), ySrc = s32(r.p + 36);
        cxSrc = s32(r.p + 40), cySrc = s32(r.p + 44);
        offBmi = u32(r.p + 48), cbBmi = u32(r.p + 52), offBits = u32(r.p + 56), cbBits = u32(r.p + 60);
        rop = u32(r.p + 68), cxDest = s32(r.p + 72), cyDest = s32(r.p + 76);
    } else {
        need(r, type == kStretchBlt ? 108 : 100);
        xDest = s32(r.p + 24), yDest = s32(r.p + 28), cxDest = s32(r.p + 32), cyDest = s32(r.p + 36);
        rop = u32(r.p + 40), xSrc = s32(r.p + 44), ySrc = s32(r.p + 48);
        offBmi = u32(r.p + 84), cbBmi = u32(r.p + 88), offBits = u32(r.p + 92), cbBits = u32(r.p + 96);
        cxSrc = type == kStretchBlt ? s32(r.p + 100) : cxDest;
        cySrc = type == kStretchBlt ? s32(r.p + 104) : cyDest;
    }
    if ((cbBmi && !r.has(offBmi, cbBmi)) || (cbBits && !r.has(offBits, cbBits)))
        throw Damaged {};
    if (!applyMatrix())
        return;
    if (cbBmi == 0 || cbBits == 0) {
        // No source: a fill of the destination with the brush, black or white.
        Brush fill;
        if (rop == kPatCopy)
            fill = m_dc.brush;
        else if (rop == kBlackness)
            fill.colour = { 0, 0, 0 };
        else if (rop != kWhiteness)
            return;
        Brush keep = m_dc.brush;
        m_dc.brush = fill;
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, xDest, yDest, cxDest, cyDest);
        fillAndStroke(true, false);
        m_dc.brush = keep;
        return;
    }
    if (rop != kSrcCopy || cxSrc == 0 || cySrc == 0 || cxDest == 0 || cyDest == 0 || cbBmi < 12)
        return;
    std::vector<uint8_t> bmp(14 + size_t(cbBmi) + cbBits);
    bmp[0] = 'B';
    bmp[1] = 'M';
    const uint32_t fileSize = uint32_t(bmp.size()), pixelOffset = 14 + cbBmi;
    for (int i = 0; i < 4; ++i) {
        bmp[2 + i] = uint8_t(fileSize >> (8 * i));
        bmp[10 + i] = uint8_t(pixelOffset >> (8 * i));
    }
    std::memcpy(bmp.data() + 14, r.p + offBmi, cbBmi);
    std::memcpy(bmp.data() + 14 + cbBmi, r.p + offBits, cbBits);
    RawImage image;
    if (!decodeBmp(bmp.data(), bmp.size(), image))
        return;
    m_bitmapPixels += int64_t(image.width) * image.height;
    if (m_bitmapPixels > kBitmapBudget)
        return;
    // Device-independent bitmaps ignore their fourth byte here: the pixels are opaque.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        const uint8_t* src = image.rgba.data() + size_t(y) * size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x, src += 4)
            row[x] = 0xFF000000u | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
    }
    cairo_surface_mark_dirty(surface);
    // The source rectangle of StretchDIBits counts rows from the bottom of a bottom-up bitmap.
    double top = ySrc;
    if (type == kStretchDiBits && cbBmi >= 12 && s32(r.p + offBmi + 8) > 0)
        top = double(image.height) - ySrc - cySrc;
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, xDest, yDest, cxDest, cyDest);
    if (charge(false)) {
        cairo_save(m_cr);
        cairo_clip(m_cr);
        cairo_translate(m_cr, xDest, yDest);
        cairo_scale(m_cr, double(cxDest) / cxSrc, double(cyDest) / cySrc);
        cairo_set_source_surface(m_cr, surface, -double(xSrc), -top);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
    }
    cairo_new_path(m_cr);
    cairo_surface_destroy(surface);
}

void EmfPlayer::createObject(uint32_t index, const Object& object)
{
    if (index == 0 || index >= m_objects.size())
        return;
    m_objects[index] = object;
}

void EmfPlayer::selectObject(uint32_t index)
{
    if (index & kStockObject) {
        const uint32_t stock = index & ~kStockObject;
        static const double kGreys[] = { 1, 0xC0 / 255.0, 0x80 / 255.0, 0x40 / 255.0, 0 };
        if (stock <= 4) {
            m_dc.brush = Brush { true, { kGreys[stock], kGreys[stock], kGreys[stock] } };
        } else if (stock == 5) {
            m_dc.brush.visible = false;
        } else if (stock == 6 || stock == 7 || stock == 19) {
            m_dc.pen = Pen {};
            m_dc.pen.colour = stock == 6 ? Colour { 1, 1, 1 } : Colour { 0, 0, 0 };
        } else if (stock == 8) {
            m_dc.pen.visible = false;
        } else if (stock >= 10 && stock <= 17) {
            m_dc.font = Font {};
        } else if (stock == 18) {
            m_dc.brush = Brush {};
        }
        return;
    }
    if (index >= m_objects.size() || !m_objects[index])
        return;
    const Object& o = *m_objects[index];
    switch (o.kind) {
    case Object::Kind::Pen: m_dc.pen = o.pen; break;
    case Object::Kind::Brush: m_dc.brush = o.brush; break;
    case Object::Kind::Font: m_dc.font = o.font; break;
    }
}

Pen penOf(uint32_t style, double width, uint32_t colour, bool geometric)
{
    Pen pen;
    pen.visible = (style & 0xF) != kNullPen;
    pen.dash = (style & 0xF) <= 4 ? (style & 0xF) : 0;
    pen.width = width;
    pen.colour = Colour::fromRef(colour);
    if (geometric) {
        const uint32_t cap = style & 0xF00, join = style & 0xF000;
        pen.cap = cap == 0x100 ? CAIRO_LINE_CAP_SQUARE : cap == 0x200 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND;
        pen.join = join == 0x1000 ? CAIRO_LINE_JOIN_BEVEL : join == 0x2000 ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND;
    }
    return pen;
}

bool finiteTransform(const cairo_matrix_t& m)
{
    return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) && std::isfinite(m.x0)
        && std::isfinite(m.y0) && std::fabs(m.xx) < 1e9 && std::fabs(m.yx) < 1e9 && std::fabs(m.xy) < 1e9
        && std::fabs(m.yy) < 1e9 && std::fabs(m.x0) < 1e12 && std::fabs(m.y0) < 1e12;
}

cairo_matrix_t xformAt(const uint8_t* p)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, f32(p), f32(p + 4), f32(p + 8), f32(p + 12), f32(p + 16), f32(p + 20));
    return m;
}

bool EmfPlayer::play(uint32_t type, const Record& r)
{
    try {
        switch (type) {
        case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
        case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16: case kPolylineTo16:
            polyRecord(type, r);
            break;
        case kPolyPolyline: case kPolyPolygon: case kPolyPolyline16: case kPolyPolygon16:
            polyPolyRecord(type, r);
            break;
        case kSetWindowExt: case kSetWindowOrg: case kSetViewportExt: case kSetViewportOrg: {
            need(r, 16);
            const Point p { double(s32(r.p + 8)), double(s32(r.p + 12)) };
            (type == kSetWindowExt ? m_dc.windowExt : type == kSetWindowOrg ? m_dc.windowOrg
                : type == kSetViewportExt ? m_dc.viewportExt : m_dc.viewportOrg) = p;
            break;
        }
        case kScaleViewportExt: case kScaleWindowExt: {
            need(r, 24);
            const double xn = s32(r.p + 8), xd = s32(r.p + 12), yn = s32(r.p + 16), yd = s32(r.p + 20);
            if (xd != 0 && yd != 0) {
                Point& e = type == kScaleViewportExt ? m_dc.viewportExt : m_dc.windowExt;
                e = { e.x * xn / xd, e.y * yn / yd };
            }
            break;
        }
        case kSetMapMode:
            need(r, 12);
            if (u32(r.p + 8) >= 1 && u32(r.p + 8) <= 8)
                m_dc.mapMode = u32(r.p + 8);
            break;
        case kSetBkMode:
            need(r, 12);
            m_dc.bkOpaque = u32(r.p + 8) == 2;
            break;
        case kSetPolyFillMode:
            need(r, 12);
            m_dc.fillRule = u32(r.p + 8) == 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
            break;
        case kSetTextAlign:
            need(r, 12);
            m_dc.textAlign = u32(r.p + 8);
            break;
        case kSetTextColor:
        case kSetBkColor:
            need(r, 12);
            (type == kSetTextColor ? m_dc.textColour : m_dc.bkColour) = Colour::fromRef(u32(r.p + 8));
            break;
        case kSetArcDirection:
            need(r, 12);
            m_dc.clockwise = u32(r.p + 8) == 2;
            break;
        case kSetMiterLimit:
            need(r, 12);
            m_dc.miterLimit = std::isfinite(f32(r.p + 8)) ? f32(r.p + 8) : 10;
            break;
        case kMoveTo:
            need(r, 16);
            m_dc.current = { double(s32(r.p + 8)), double(s32(r.p + 12)) };
            if (inPath() && applyMatrix())
                cairo_move_to(m_cr, m_dc.current.x, m_dc.current.y);
            break;
        case kLineTo: {
            need(r, 16);
            const Point to { double(s32(r.p + 8)), double(s32(r.p + 12)) };
            if (applyMatrix()) {
                beginShape();
                if (!inPath() || !cairo_has_current_point(m_cr))
                    cairo_move_to(m_cr, m_dc.current.x, m_dc.current.y);
                cairo_line_to(m_cr, to.x, to.y);
                endShape(false);
            }
            m_dc.current = to;
            break;
        }
        case kAngleArc: {
            need(r, 28);
            const double cx = s32(r.p + 8), cy = s32(r.p + 12), radius = u32(r.p + 16);
            const double start = f32(r.p + 20), sweep = f32(r.p + 24);
            if (!std::isfinite(start) || !std::isfinite(sweep) || std::fabs(sweep) > 3600 || !applyMatrix())
                break;
            beginShape();
            if (!inPath() || !cairo_has_current_point(m_cr))
                cairo_move_to(m_cr, m_dc.current.x, m_dc.current.y);
            const double a1 = -start * M_PI / 180, a2 = -(start + sweep) * M_PI / 180;
            ellipseArc(cx, cy, radius, radius, a1, a2, sweep > 0);
            m_dc.current = { cx + radius * std::cos(a2), cy + radius * std::sin(a2) };
            endShape(false);
            break;
        }
        case kRectangle: case kEllipse: case kRoundRect: case kArc: case kChord: case kPie: case kArcTo:
            boxRecord(type, r);
            break;
        case kIntersectClipRect:
        case kExcludeClipRect: {
            need(r, 24);
            const double l = s32(r.p + 8), t = s32(r.p + 12), rt = s32(r.p + 16), b = s32(r.p + 20);
            if (!applyMatrix())
                break;
            cairo_new_path(m_cr);
            if (type == kExcludeClipRect) {
                // Everything but the rectangle: the whole picture with the rectangle cut out.
                cairo_matrix_t m;
                cairo_get_matrix(m_cr, &m);
                cairo_identity_matrix(m_cr);
                cairo_rectangle(m_cr, -1, -1, kMaxMetafileSide + 2, kMaxMetafileSide + 2);
                cairo_set_matrix(m_cr, &m);
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
            } else {
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
            }
            cairo_rectangle(m_cr, l, t, rt - l, b - t);
            cairo_clip(m_cr);
            break;
        }
        case kExtSelectClipRgn: {
            need(r, 16);
            const uint32_t bytes = u32(r.p + 8), mode = u32(r.p + 12);
            std::vector<std::array<double, 4>> rects;
            if (bytes)
                region(r, 16, bytes, rects);
            // Copy replaces the clip (no region: the whole picture); And narrows it. The other
            // combinations cannot be kept by cairo's clip and leave it as it is.
            if (mode == 5)
                cairo_reset_clip(m_cr);
            if ((mode == 5 || mode == 1) && bytes) {
                cairo_set_matrix(m_cr, &m_base);
                cairo_new_path(m_cr);
                for (const auto& q : rects)
                    cairo_rectangle(m_cr, q[0], q[1], q[2] - q[0], q[3] - q[1]);
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
                cairo_clip(m_cr);
            }
            break;
        }
        case kFillRgn:
        case kPaintRgn: {
            const size_t at = type == kFillRgn ? 32 : 28;
            need(r, at);
            std::vector<std::array<double, 4>> rects;
            region(r, at, u32(r.p + 24), rects);
            Brush brush = m_dc.brush;
            if (type == kFillRgn) {
                const uint32_t index = u32(r.p + 28);
                if (index < m_objects.size() && m_objects[index] && m_objects[index]->kind == Object::Kind::Brush)
                    brush = m_objects[index]->brush;
            }
            fillRects(rects, brush);
            break;
        }
        case kSaveDc:
            if (m_saved.size() < kMaxSavedStates) {
                m_saved.push_back(m_dc);
                cairo_save(m_cr);
            }
            break;
        case kRestoreDc: {
            need(r, 12);
            const int32_t relative = s32(r.p + 8);
            if (relative < 0 && size_t(-int64_t(relative)) <= m_saved.size()) {
                for (int32_t i = 0; i < -relative; ++i) {
                    m_dc = m_saved.back();
                    m_saved.pop_back();
                    cairo_restore(m_cr);
                }
            }
            break;
        }
        case kSetWorldTransform: {
            need(r, 32);
            const cairo_matrix_t m = xformAt(r.p + 8);
            if (finiteTransform(m))
                m_dc.world = m;
            break;
        }
        case kModifyWorldTransform: {
            need(r, 36);
            const cairo_matrix_t m = xformAt(r.p + 8);
            const uint32_t mode = u32(r.p + 32);
            cairo_matrix_t result = m_dc.world;
            if (mode == 1)
                cairo_matrix_init_identity(&result);
            else if (mode == 2)
                cairo_matrix_multiply(&result, &m, &m_dc.world);
            else if (mode == 3)
                cairo_matrix_multiply(&result, &m_dc.world, &m);
            else if (mode == 4)
                result = m;
            if (finiteTransform(result))
                m_dc.world = result;
            break;
        }
        case kSelectObject:
            need(r, 12);
            selectObject(u32(r.p + 8));
            break;
        case kDeleteObject:
            need(r, 12);
            if (u32(r.p + 8) < m_objects.size())
                m_objects[u32(r.p + 8)].reset();
            break;
        case kCreatePen: {
            // index, style, width (x of a point), colour
            need(r, 28);
            Object o;
            o.kind = Object::Kind::Pen;
            o.pen = penOf(u32(r.p + 12), s32(r.p + 16), u32(r.p + 24), false);
            createObject(u32(r.p + 8), o);
            break;
        }
        case kExtCreatePen: {
            // index, bitmap offsets and sizes (16), style, width, brush style, colour, hatch, ...
            need(r, 44);
            Object o;
            o.kind = Object::Kind::Pen;
            const uint32_t style = u32(r.p + 28);
            const bool geometric = (style & 0x10000) != 0;
            o.pen = penOf(style, geometric ? double(u32(r.p + 32)) : 0, u32(r.p + 40), geometric);
            if (u32(r.p + 36) == 1) // a pen drawn with the null brush draws nothing
                o.pen.visible = false;
            createObject(u32(r.p + 8), o);
            break;
        }
        case kCreateBrush: {
            // index, style, colour, hatch
            need(r, 24);
            Object o;
            o.kind = Object::Kind::Brush;
            const uint32_t style = u32(r.p + 12);
            o.brush.visible = style == kSolidBrush || style == kHatchedBrush;
            o.brush.colour = Colour::fromRef(u32(r.p + 16));
            if (style == kHatchedBrush)
                o.brush.hatch = int(std::min<uint32_t>(u32(r.p + 20), 5));
            createObject(u32(r.p + 8), o);
            break;
        }
        case kCreateMonoBrush:
        case kCreateDibPatternBrush: {
            // Bitmap pattern brushes are not drawn: their slot holds a brush that paints nothing.
            need(r, 12);
            Object o;
            o.kind = Object::Kind::Brush;
            o.brush.visible = false;
            createObject(u32(r.p + 8), o);
            break;
        }
        case kExtCreateFont: {
            // index, then LOGFONTW: height, width, escapement, orientation, weight (4 each),
            // italic, underline, strike-out, charset, 4 precision bytes, face name (32 UTF-16).
            need(r, 12 + 92);
            Object o;
            o.kind = Object::Kind::Font;
            o.font.height = s32(r.p + 12);
            o.font.escapement = s32(r.p + 20);
            o.font.weight = s32(r.p + 28);
            o.font.italic = r.p[32] != 0;
            std::string face;
            for (int i = 0; i < 32; ++i) {
                const uint32_t c = u16(r.p + 40 + i * 2);
                if (c == 0)
                    break;
                face += c < 0x80 && c >= 0x20 ? char(c) : '?';
            }
            if (!face.empty())
                o.font.face = face;
            createObject(u32(r.p + 8), o);
            break;
        }
        case kExtTextOutA:
        case kExtTextOutW:
            text(r, type == kExtTextOutW);
            break;
        case kBitBlt:
        case kStretchBlt:
        case kStretchDiBits:
            bitmap(type, r);
            break;
        case kBeginPath:
            m_pathOpen = true;
            cairo_new_path(m_cr);
            break;
        case kEndPath:
            if (m_pathOpen) {
                m_pathOpen = false;
                if (m_path)
                    cairo_path_destroy(m_path);
                // Kept in device pixels, whatever transform comes before it is used.
                cairo_identity_matrix(m_cr);
                m_path = cairo_copy_path(m_cr);
                cairo_new_path(m_cr);
            }
            break;
        case kCloseFigure:
            if (m_pathOpen && cairo_has_current_point(m_cr))
                cairo_close_path(m_cr);
            break;
        case kAbortPath:
            m_pathOpen = false;
            cairo_new_path(m_cr);
            if (m_path)
                cairo_path_destroy(m_path);
            m_path = nullptr;
            break;
        case kFillPath: case kStrokeAndFillPath: case kStrokePath: case kSelectClipPath:
            if (m_path && !m_pathOpen) {
                cairo_identity_matrix(m_cr);
                cairo_new_path(m_cr);
                cairo_append_path(m_cr, m_path);
                cairo_path_destroy(m_path);
                m_path = nullptr;
                if (type == kSelectClipPath) {
                    need(r, 12);
                    const uint32_t mode = u32(r.p + 8);
                    if (mode == 5)
                        cairo_reset_clip(m_cr);
                    if (mode == 5 || mode == 1) {
                        cairo_set_fill_rule(m_cr, m_dc.fillRule);
                        cairo_clip(m_cr);
                    }
                    cairo_new_path(m_cr);
                } else {
                    fillAndStroke(type != kStrokePath, type != kFillPath);
                }
            }
            break;
        default:
            // Records we do not draw (comments with EMF+, palettes, colour management, ...).
            break;
        }
    } catch (const Damaged&) {
        return false;
    }
    return true;
}

} // namespace

bool looksLikeEmf(const uint8_t* data, size_t length)
{
    return data && length >= kHeaderMinimum && u32(data) == kHeader && u32(data + 40) == kSignature;
}

bool decodeEmf(const uint8_t* data, size_t length, RawImage& out)
{
    out = RawImage {};
    if (!looksLikeEmf(data, length) || length > kMaxMetafileBytes)
        return false;
    const uint32_t headerSize = u32(data + 4);
    const uint32_t fileBytes = u32(data + 48);
    if (headerSize < kHeaderMinimum || headerSize % 4 != 0 || headerSize > length || fileBytes < headerSize
        || fileBytes > length)
        return false;
    const double bl = s32(data + 8), bt = s32(data + 12), br = s32(data + 16), bb = s32(data + 20);
    const double fl = s32(data + 24), ft = s32(data + 28), fr = s32(data + 32), fb = s32(data + 36);
    const double devW = s32(data + 72), devH = s32(data + 76), mmW = s32(data + 80), mmH = s32(data + 84);
    if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0)
        return false;
    const double pxPerMmX = devW / mmW, pxPerMmY = devH / mmH;

    // The part of the reference device the picture covers, in its pixels, and the picture's size.
    double left, top, spanX, spanY, width, height;
    if (fr > fl && fb > ft) {
        left = fl / 100 * pxPerMmX;
        top = ft / 100 * pxPerMmY;
        spanX = (fr - fl) / 100 * pxPerMmX;
        spanY = (fb - ft) / 100 * pxPerMmY;
        width = (fr - fl) * 96 / 2540;
        height = (fb - ft) * 96 / 2540;
    } else if (br >= bl && bb >= bt) {
        left = bl;
        top = bt;
        spanX = width = br - bl + 1;
        spanY = height = bb - bt + 1;
    } else {
        return false;
    }
    int w = 0, h = 0;
    metafileDrawingSize(width, height, w, h);
    if (w == 0 || spanX <= 0 || spanY <= 0)
        return false;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    cairo_matrix_t base;
    cairo_matrix_init_scale(&base, w / spanX, h / spanY);
    cairo_matrix_translate(&base, -left, -top);

    bool ok = false;
    {
        EmfPlayer player(cr, base, u16(data + 56), pxPerMmX, pxPerMmY);
        size_t at = headerSize;
        while (true) {
            if (fileBytes - at < 8)
                break; // no end record
            const uint32_t type = u32(data + at), size = u32(data + at + 4);
            if (size < 8 || size % 4 != 0 || size > fileBytes - at)
                break;
            if (type == kEof) {
                ok = true;
                break;
            }
            if (!player.outOfBudget() && !player.play(type, Record { data + at, size }))
                break;
            at += size;
        }
    }
    if (ok && allocateRawImage(out, w, h)) {
        cairo_surface_flush(surface);
        const uint8_t* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            uint8_t* d = out.rgba.data() + size_t(y) * size_t(w) * 4;
            for (int x = 0; x < w; ++x, d += 4) {
                d[0] = uint8_t(row[x] >> 16);
                d[1] = uint8_t(row[x] >> 8);
                d[2] = uint8_t(row[x]);
                d[3] = 255;
            }
        }
    } else {
        out = RawImage {};
        ok = false;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace kelvra
