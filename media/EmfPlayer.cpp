#include "media/EmfPlayer.h"

#include <algorithm>
#include <cmath>

namespace kelvra::emf {

namespace {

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

// The longest and shortest device lengths a user unit takes on under the transform (the axes
// of the ellipse a unit circle becomes).
void stretches(const cairo_matrix_t& m, double& longest, double& shortest)
{
    const double sum = m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy;
    const double det = std::fabs(m.xx * m.yy - m.xy * m.yx);
    longest = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
    shortest = longest > 0 ? det / longest : 0;
}

} // namespace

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
    // Under a transform that stretches one way far more than the other, the width measured
    // across x says little of the pen's size along the long way: cairo traces the pen's outline
    // in device pixels, and a pen millions of pixels long takes gigabytes and minutes.
    cairo_matrix_t toDevice;
    cairo_get_matrix(m_cr, &toDevice);
    double longest, shortest;
    stretches(toDevice, longest, shortest);
    if (width * longest > 2.0 * kMaxMetafileSide)
        width = 2.0 * kMaxMetafileSide / longest;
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
    // Dashes that come out shorter than a pixel along the squeezed way are a grey line there,
    // and there could be billions of them: solid.
    for (double d : dashes) {
        if (!(d * shortest >= 0.25)) {
            dashes.clear();
            break;
        }
    }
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
    // The advance of each character (4 bytes; 8 with the vertical ones, option 0x2000), in
    // logical units, when the record holds them.
    const uint32_t offsetDx = u32(r.p + 72);
    const size_t dxStep = (options & 0x2000) ? 8 : 4;
    const bool haveDx = offsetDx != 0 && r.has(offsetDx, size_t(chars) * dxStep);
    std::vector<uint32_t> codes;
    std::vector<double> advances; // per entry of codes, in logical units
    const uint32_t drawn = std::min<uint32_t>(chars, 4096);
    for (uint32_t i = 0; i < drawn; ++i) {
        const uint32_t first = i;
        uint32_t c = wide ? u16(r.p + offset + size_t(i) * 2) : r.p[offset + i];
        if (wide && c >= 0xD800 && c < 0xDC00 && i + 1 < drawn) {
            const uint32_t low = u16(r.p + offset + size_t(i + 1) * 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Lone surrogates and the noncharacters (U+FDD0..FDEF, U+xFFFE and U+xFFFF) are
        // refused by cairo, which then draws nothing more of the picture.
        if (c == 0 || (c >= 0xD800 && c < 0xE000) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            c = c == 0 ? ' ' : 0xFFFD;
        codes.push_back(c);
        double advance = 0;
        for (uint32_t k = first; haveDx && k <= i; ++k)
            advance += s32(r.p + offsetDx + size_t(k) * dxStep);
        advances.push_back(advance);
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
    // The advances as lengths on the picture, along the text's line.
    for (double& a : advances) {
        double ax = a, ay = 0;
        cairo_user_to_device_distance(m_cr, &ax, &ay);
        a = std::copysign(std::min(std::hypot(ax, ay), 4.0 * kMaxMetafileSide), a);
    }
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
    double width = extents.x_advance;
    if (haveDx) {
        width = 0;
        for (double a : advances)
            width += a;
    }
    double dx = 0, dy = 0;
    const uint32_t horizontal = m_dc.textAlign & 6, vertical = m_dc.textAlign & 24;
    if (horizontal == 6)
        dx = -width / 2;
    else if (horizontal == 2)
        dx = -width;
    if (vertical == 0)
        dy = font.ascent;
    else if (vertical == 8)
        dy = -font.descent;
    m_spent += (std::fabs(extents.x_advance) + std::fabs(width)) * size + 64;
    if (outOfBudget())
        return;
    cairo_new_path(m_cr);
    cairo_set_source_rgb(m_cr, m_dc.textColour.r, m_dc.textColour.g, m_dc.textColour.b);
    if (!haveDx) {
        cairo_move_to(m_cr, dx, dy);
        cairo_show_text(m_cr, s.c_str());
    } else {
        // Each character at the place the writer gave it.
        double along = dx;
        for (size_t i = 0; i < codes.size(); ++i) {
            cairo_move_to(m_cr, along, dy);
            cairo_show_text(m_cr, utf8({ codes[i] }).c_str());
            along += advances[i];
        }
    }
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

} // namespace kelvra::emf
