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
#include "media/EmfPlayer.h"

#include <cmath>

namespace kelvra {

namespace emf {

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

} // namespace emf

using namespace emf;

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
