/*
 * Shapes a light beam as a mesh over a cubic Bezier patch, tints it from foot to far end and
 * swings it between two angles. The mesh is computed once per size; swinging changes only a phase,
 * which is turned into an angle when needed. The bounds and the drawing use that same angle and
 * mesh, so they must be taken without a swing in between. Whichever of them runs first loads the
 * picture.
 */
#include "scene/background/LightBeam.h"

#include "media/GLSmartTexture.h"
#include "scene/background/PictureLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvra {

namespace {

// The base patch, row by row from the narrow foot to the wide far end.
constexpr LightBeam::Point kBase[16] {
    { -0.275, -0.75 }, { -0.0125, -0.9 }, { 0.0125, -0.9 }, { 0.275, -0.75 },
    { -0.75, -0.25 }, { -0.125, -0.25 }, { 0.125, -0.25 }, { 0.75, -0.25 },
    { -0.75, 0.25 }, { -0.25, 0.25 }, { 0.25, 0.25 }, { 0.75, 0.25 },
    { -1.0, 0.75 }, { -0.25, 0.75 }, { 0.25, 0.75 }, { 1.0, 0.75 },
};

LightBeam::Point bezier(const LightBeam::Point p[4], double t)
{
    // The four weights add up to 1. At t = 0 the result is the first point, at t = 1 the last, and
    // at 0.5 the weights are 1/8, 3/8, 3/8, 1/8.
    const double a = (1 - t) * (1 - t) * (1 - t), b = 3 * t * (1 - t) * (1 - t), c = 3 * t * t * (1 - t), d = t * t * t;
    return { a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y };
}

} // namespace

LightBeam::LightBeam() { build(1.5); }
LightBeam::~LightBeam() = default;
LightBeam::LightBeam(LightBeam&&) noexcept = default;
LightBeam& LightBeam::operator=(LightBeam&&) noexcept = default;

std::array<LightBeam::Point, 16> LightBeam::controlPoints(double size)
{
    std::array<Point, 16> out {};
    // Raising y by 0.85 before scaling puts the foot near the origin, the point the beam turns
    // about. Size 1.5 keeps the base scale, so the first corner is (-0.275, 0.1); size 3 doubles
    // that to (-0.55, 0.2). A negative size turns the patch half round.
    for (size_t k = 0; k < 16; ++k)
        out[k] = { kBase[k].x * size / 1.5, (kBase[k].y + 0.85) * size / 1.5 };
    return out;
}

void LightBeam::build(double size)
{
    const std::array<Point, 16> p = controlPoints(size);
    for (int i = 0; i < kSide; ++i) {
        const double u = double(i) / kCells;
        // Each row of the patch at u, then the curve through those four points.
        Point across[4];
        for (int row = 0; row < 4; ++row)
            across[row] = bezier(&p[size_t(row * 4)], u);
        for (int j = 0; j < kSide; ++j) {
            const double v = double(j) / kCells;
            const Point q = bezier(across, v);
            // u runs across the beam and v from foot to far end; both are kept for the texture and
            // the colour.
            m_mesh[size_t(j * kSide + i)] = { q.x, q.y, u, v };
        }
    }
}

void LightBeam::setColours(const double begin[4], const double end[4])
{
    std::copy(begin, begin + 4, m_begin);
    std::copy(end, end + 4, m_end);
}

std::array<double, 4> LightBeam::colourAt(double u, double v) const
{
    // The begin colour at both corners of the foot, the end colour at both of the far end.
    std::array<double, 4> c {};
    for (size_t k = 0; k < 4; ++k) {
        const double c00 = m_begin[k], c10 = m_begin[k], c01 = m_end[k], c11 = m_end[k];
        // With equal colours at both corners of each end, u cancels out: begin 1.0 and end 0.2
        // give 0.8 at v = 0.25.
        c[k] = c00 * (1 - u) * (1 - v) + c10 * u * (1 - v) + c01 * (1 - u) * v + c11 * u * v;
    }
    return c;
}

double LightBeam::ease(double s)
{
    // Two parabolas meeting at 0.5, slow at both ends of the swing: 0.25 gives 0.125 and 0.75
    // gives 0.875.
    return s <= 0.5 ? 2.0 * s * s : 1.0 - 2.0 * (1.0 - s) * (1.0 - s);
}

// The phase turns round only on the call after it has left 0..1, so it can lie one step outside
// meanwhile; angle() clamps it.
void LightBeam::swing(double f)
{
    if (f <= 0.0)
        return;
    if (m_s < 0.0) {
        m_direction = 1;
        m_s = 0.0;
    }
    if (m_s > 1.0) {
        m_direction = 0;
        m_s = 1.0;
    }
    // Speed 0.005 at a factor of 50 moves the phase by 0.01, a full swing in about 100 updates.
    const double step = m_speed * 100.0 / f;
    m_s += m_direction ? step : -step;
    // A NaN would fail both range tests above and stay for good.
    if (!std::isfinite(m_s))
        m_s = 0.0;
}

double LightBeam::angle() const
{
    const double e = ease(std::clamp(m_s, 0.0, 1.0));
    // Phase 1 is the begin angle and phase 0 the end angle. With -30 and 30, phase 0.25 eases to
    // 0.125 and gives 22.5 degrees.
    return e * m_angleBegin + (1.0 - e) * m_angleEnd;
}

PixelRect LightBeam::bounds(int w, int h)
{
    if (!m_tried) {
        // Set before loading, so a picture that cannot be loaded is not tried again on each call.
        m_tried = true;
        m_texture = loadBackgroundPicture(m_file);
    }
    if (!m_texture || w <= 0 || h <= 0)
        return {};
    const double a = angle() * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double aspect = double(w) / double(h);
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (const Vertex& v : m_mesh) {
        // Turned, moved, then from the beams' projection (x -aspect..aspect, y up) to pixels.
        const double bx = v.x * c - v.y * s + m_x, by = v.x * s + v.y * c + m_y;
        // In a 1600 by 800 window the origin lands on pixel (800, 400), and y = 1 on the top row.
        const double px = (bx + aspect) / (2.0 * aspect) * w, py = (1.0 - by) / 2.0 * h;
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
    }
    PixelRect r;
    // Clamped before the conversion, as a double too large for int has no defined result. Rounding
    // outward keeps partly covered pixels; a beam wholly off one side collapses to an empty
    // rectangle.
    r.x0 = int(std::floor(std::clamp(x0, -1.0, w + 1.0)));
    r.x1 = int(std::ceil(std::clamp(x1, -1.0, w + 1.0)));
    r.y0 = int(std::floor(std::clamp(y0, -1.0, h + 1.0)));
    r.y1 = int(std::ceil(std::clamp(y1, -1.0, h + 1.0)));
    return r;
}

void LightBeam::draw()
{
    if (!m_tried) {
        m_tried = true;
        m_texture = loadBackgroundPicture(m_file);
    }
    if (!m_texture)
        return;
    m_texture->bind();
    useSoftFiltering();
    // Without the edge clamp, filtering at 0 and 1 could blend in the picture's opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPushMatrix();
    // GL applies the later call first: the mesh turns about its own origin and is then moved, the
    // same order as in bounds.
    glTranslated(m_x, m_y, 0.0);
    glRotated(angle(), 0.0, 0.0, 1.0);
    glEnable(GL_BLEND);
    // Additive: a beam only brightens what lies beneath, weighted by its alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (int j = 0; j < kCells; ++j) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < kSide; ++i) {
            // Alternating between two neighbouring mesh rows makes one strip of triangles per row
            // of cells.
            for (int row : { j, j + 1 }) {
                const Vertex& p = vertex(i, row);
                const std::array<double, 4> c = colourAt(p.u, p.v);
                glColor4d(c[0], c[1], c[2], c[3]);
                glTexCoord2d(p.u, p.v);
                glVertex2d(p.x, p.y);
            }
        }
        glEnd();
    }
    glDisable(GL_BLEND);
    glPopMatrix();
}

} // namespace kelvra
