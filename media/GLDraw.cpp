/*
 * Draws flat interface shapes, textured quads and a sphere with immediate-mode OpenGL. The
 * coloured shapes hold glstate objects while they draw, set the colour and then emit vertices,
 * several of them through shared path helpers. An alpha of -1 stands for an opaque colour.
 * cornerRectPath(), arcPoints() and quadVertices() only emit vertices, so they must run between
 * glBegin and glEnd. sphere() draws nothing until init() has made the quadric, while the circle
 * tables build themselves on first use.
 */
#include "media/GLDraw.h"

#include "media/GlState.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvra {

namespace {

// The unit circle in 25 steps of 14.4 degrees, starting at angle 0. The point at 360 degrees is
// left out because the polygon or line loop closes by itself.
struct Tables {
    std::array<double, 25> cosines {};
    std::array<double, 25> sines {};
    Tables()
    {
        for (int i = 0; i < 25; ++i) {
            const double angle = i * 2.0 * std::numbers::pi / 25.0;
            cosines[size_t(i)] = std::cos(angle);
            sines[size_t(i)] = std::sin(angle);
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// Null before init() and after shutdown(), so either can be repeated and init() can follow
// shutdown().
GLUquadric* g_quadric = nullptr;

// Integer vertices: the doubles truncated toward zero.
inline void vertexTrunc(double x, double y) { glVertex2i(GLint(x), GLint(y)); }

// The colour rule of the 0..255 routines that convert through colorByteToFloat.
inline void colorBytesAsDoubles(int red, int green, int blue, int alpha)
{
    // The three-component call sets alpha to 1, so the -1 marker never reaches GL as a value.
    if (alpha == -1)
        glColor3d(colorByteToFloat(red), colorByteToFloat(green), colorByteToFloat(blue));
    else
        glColor4d(colorByteToFloat(red), colorByteToFloat(green), colorByteToFloat(blue), colorByteToFloat(alpha));
}

} // namespace

double colorByteToFloat(int value) { return value / 255.0; }

void GLDraw::init()
{
    (void)tables();
    if (!g_quadric)
        g_quadric = gluNewQuadric();
}

void GLDraw::shutdown()
{
    if (g_quadric) {
        gluDeleteQuadric(g_quadric);
        g_quadric = nullptr;
    }
}

bool GLDraw::hasQuadric() { return g_quadric != nullptr; }

const std::array<double, 25>& GLDraw::cosTable() { return tables().cosines; }
const std::array<double, 25>& GLDraw::sinTable() { return tables().sines; }

void GLDraw::ring(float x, float y, float r0, float r1, int n, float e, float a)
{
    if (n <= 0)
        return;
    // e scales the band about its mean radius: r0 = 10, r1 = 20 and e = 0.5 give radii 12.5 and
    // 17.5, and e = 0 leaves no width. Colour and GL state are the caller's.
    const float m = (r0 + r1) / 2.0f;
    const float inner = m + (r0 - m) * e;
    const float outer = m + e * (r1 - m);
    const float step = 2.0f * std::numbers::pi_v<float> / float(n);
    const float start = a * std::numbers::pi_v<float> / 180.0f;
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= n; ++i) {
        // The modulo makes the last pair reuse the first angle exactly, so rounding cannot leave a
        // gap where the strip closes.
        const float theta = float(i % n) * step + start;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        glVertex2f(x + inner * c, y + inner * s);
        glVertex2f(x + outer * c, y + outer * s);
    }
    glEnd();
}

void GLDraw::arcPoints(double x, double y, double r, double a0, double a1)
{
    for (int k = 0; k <= 8; ++k) {
        // Weighting both ends makes k = 0 and k = 8 land on a0 and a1; from 270 to 360, k = 4
        // gives 315.
        const double theta = ((8 - k) * a0 + k * a1) / 8.0 * std::numbers::pi / 180.0;
        // Adding 0.5 and taking the floor rounds to nearest below zero as well: -2.3 becomes -2,
        // where a cast of -1.8 would give -1.
        glVertex2i(GLint(std::floor(x + r * std::cos(theta) + 0.5)), GLint(std::floor(y + r * std::sin(theta) + 0.5)));
    }
}

void GLDraw::cornerRectPath(const Rect& rect, double r)
{
    // Sorting the sides keeps the walk the same for a mirrored rectangle.
    const double x0 = std::min(rect.left, rect.right);
    const double x1 = std::max(rect.left, rect.right);
    const double y0 = std::min(rect.top, rect.bottom);
    const double y1 = std::max(rect.top, rect.bottom);
    vertexTrunc(x0 + r, y0);
    vertexTrunc(x1 - r, y0);
    // With y pointing down, 270 degrees is the top and 360 the right, so this arc leads from (x1 -
    // r, y0) to (x1, y0 + r) and joins the two edges. The other arcs continue clockwise in the
    // same way.
    arcPoints(x1 - r, y0 + r, r, 270, 360);
    vertexTrunc(x1, y0 + r);
    vertexTrunc(x1, y1 - r);
    arcPoints(x1 - r, y1 - r, r, 0, 90);
    vertexTrunc(x1 - r, y1);
    vertexTrunc(x0 + r, y1);
    arcPoints(x0 + r, y1 - r, r, 90, 180);
    vertexTrunc(x0, y1 - r);
    vertexTrunc(x0, y0 + r);
    arcPoints(x0 + r, y0 + r, r, 180, 270);
}

void GLDraw::cornerRectShape(const Rect& rect, double r, bool filled)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    if (filled) {
        // The path runs clockwise on screen, so it would be culled as a back face.
        glstate::Capability cull(GL_CULL_FACE, false);
        glBegin(GL_POLYGON);
        cornerRectPath(rect, r);
        glEnd();
    } else {
        glBegin(GL_LINE_LOOP);
        cornerRectPath(rect, r);
        glEnd();
    }
}

void GLDraw::roundRect(const Rect& rect, double r, bool filled, int red, int green, int blue, int alpha)
{
    glstate::Blend blend(alpha != -1);
    // Components are cut to a byte here, so 256 becomes 0, while colorBytesAsDoubles() would pass
    // on 256 / 255.
    if (alpha == -1)
        glColor3ub(GLubyte(red), GLubyte(green), GLubyte(blue));
    else
        glColor4ub(GLubyte(red), GLubyte(green), GLubyte(blue), GLubyte(alpha));
    cornerRectShape(rect, r, filled);
}

void GLDraw::circleShape(double x, double y, double r, bool filled)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    // With y down, growing angles run clockwise on screen, so culling would drop the filled
    // circle.
    glstate::Capability cull(GL_CULL_FACE, false);
    const Tables& t = tables();
    glBegin(filled ? GL_POLYGON : GL_LINE_LOOP);
    for (size_t i = 0; i < 25; ++i)
        glVertex2d(x + r * t.cosines[i], y + r * t.sines[i]);
    glEnd();
}

void GLDraw::circle(double x, double y, double r, bool filled, int red, int green, int blue, int alpha)
{
    glstate::Blend blend(alpha != -1);
    colorBytesAsDoubles(red, green, blue, alpha);
    circleShape(x, y, r, filled);
}

void GLDraw::point(double x, double y, int red, int green, int blue, int alpha)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    glstate::Blend blend(alpha != -1);
    colorBytesAsDoubles(red, green, blue, alpha);
    glBegin(GL_POINTS);
    vertexTrunc(x, y);
    glEnd();
}

void GLDraw::line(double x0, double y0, double x1, double y1, int red, int green, int blue, int alpha)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    glstate::Blend blend(alpha != -1);
    colorBytesAsDoubles(red, green, blue, alpha);
    glBegin(GL_LINES);
    vertexTrunc(x0, y0);
    vertexTrunc(x1, y1);
    glEnd();
    // Rasterised lines leave out their last pixel; the toolkit's frames need both corners.
    glBegin(GL_POINTS);
    vertexTrunc(x0, y0);
    vertexTrunc(x1, y1);
    glEnd();
}

void GLDraw::lineF(double x0, double y0, double x1, double y1, double red, double green, double blue, double alpha)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    glstate::Blend blend(alpha != -1);
    if (alpha == -1)
        glColor3d(red, green, blue);
    else
        glColor4d(red, green, blue, alpha);
    // Unlike line(), this adds no end points, so the pixel at (x1, y1) can stay unset.
    glBegin(GL_LINES);
    vertexTrunc(x0, y0);
    vertexTrunc(x1, y1);
    glEnd();
}

void GLDraw::lineBlack(double x0, double y0, double x1, double y1) { lineF(x0, y0, x1, y1, 0, 0, 0, -1); }

Rect GLDraw::mirrorRect(const Rect& rect)
{
    Rect mirrored = rect;
    std::swap(mirrored.left, mirrored.right);
    return mirrored;
}

namespace {

// The rectangle mirrored and walked from its left field: counter-clockwise on screen, so it
// survives back-face culling.
void fillPolygon(const Rect& rect)
{
    const Rect m = GLDraw::mirrorRect(rect);
    glBegin(GL_POLYGON);
    // Left 10, right 50, top 20, bottom 40 is walked as (50, 20), (10, 20), (10, 40), (50, 40). A
    // rectangle passed in already mirrored would be turned back and run clockwise.
    vertexTrunc(m.left, m.top);
    vertexTrunc(m.right, m.top);
    vertexTrunc(m.right, m.bottom);
    vertexTrunc(m.left, m.bottom);
    glEnd();
}

} // namespace

void GLDraw::fillRect(const Rect& rect, int red, int green, int blue, int alpha)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    glstate::Blend blend(alpha != -1);
    colorBytesAsDoubles(red, green, blue, alpha);
    fillPolygon(rect);
}

void GLDraw::fillRectF(const Rect& rect, double red, double green, double blue, double alpha)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    glstate::Blend blend(alpha != -1);
    if (alpha == -1)
        glColor3d(red, green, blue);
    else
        glColor4d(red, green, blue, alpha);
    fillPolygon(rect);
}

void GLDraw::fillRectWhite(const Rect& rect) { fillRect(rect, 255, 255, 255, -1); }

void GLDraw::gradientRect(const Rect& rect, int topRed, int topGreen, int topBlue, int bottomRed, int bottomGreen,
    int bottomBlue)
{
    glstate::Capability texture(GL_TEXTURE_2D, false);
    glstate::PolygonMode polygonMode(GL_FRONT, GL_FILL);
    // Flat shading would give the whole polygon one colour instead of blending from top to bottom.
    glstate::ShadeModel shade(GL_SMOOTH);
    glBegin(GL_POLYGON);
    glColor3ub(GLubyte(topRed), GLubyte(topGreen), GLubyte(topBlue));
    // Starting at the right gives the counter-clockwise order that fillPolygon() gets from
    // mirrorRect().
    vertexTrunc(rect.right, rect.top);
    vertexTrunc(rect.left, rect.top);
    glColor3ub(GLubyte(bottomRed), GLubyte(bottomGreen), GLubyte(bottomBlue));
    vertexTrunc(rect.left, rect.bottom);
    vertexTrunc(rect.right, rect.bottom);
    glEnd();
}

void GLDraw::frame(const Rect& r, int red, int green, int blue, int alpha)
{
    line(r.left, r.top, r.right, r.top, red, green, blue, alpha);
    line(r.right, r.top, r.right, r.bottom, red, green, blue, alpha);
    line(r.left, r.bottom, r.right, r.bottom, red, green, blue, alpha);
    line(r.left, r.top, r.left, r.bottom, red, green, blue, alpha);
}

void GLDraw::frame3D(const Rect& r, int lightRed, int lightGreen, int lightBlue, int darkRed, int darkGreen,
    int darkBlue)
{
    // Neighbouring edges share a corner pixel and the later line wins it: the right edge makes the
    // top-right corner dark, and the left edge, drawn last, makes the bottom-left corner light.
    // Reordering the calls changes those corners.
    line(r.left, r.top, r.right, r.top, lightRed, lightGreen, lightBlue, -1);
    line(r.right, r.top, r.right, r.bottom, darkRed, darkGreen, darkBlue, -1);
    line(r.left, r.bottom, r.right, r.bottom, darkRed, darkGreen, darkBlue, -1);
    line(r.left, r.top, r.left, r.bottom, lightRed, lightGreen, lightBlue, -1);
}

void GLDraw::sphere(double radius, int slices, int stacks)
{
    if (!g_quadric)
        return;
    gluQuadricDrawStyle(g_quadric, GLU_FILL);
    gluQuadricNormals(g_quadric, GLU_SMOOTH);
    gluSphere(g_quadric, radius, slices, stacks);
}

void GLDraw::quadVertices(double left, double top, double right, double bottom, double u0, double v0, double u1,
    double v1)
{
    // GL attaches the current texture coordinate to a vertex when the vertex is issued, so each
    // coordinate must come first. Begin and end are left to the caller, which lets one GL_QUADS
    // block hold several quads.
    glTexCoord2d(u0, v0);
    glVertex2d(left, top);
    glTexCoord2d(u1, v0);
    glVertex2d(right, top);
    glTexCoord2d(u1, v1);
    glVertex2d(right, bottom);
    glTexCoord2d(u0, v1);
    glVertex2d(left, bottom);
}

void GLDraw::texturedQuad(double left, double top, double right, double bottom, double u0, double v0, double u1,
    double v1)
{
    glBegin(GL_QUADS);
    quadVertices(left, top, right, bottom, u0, v0, u1, v1);
    glEnd();
}

void GLDraw::texturedSquare(float s)
{
    // The square is centred on the origin in the z = 0 plane, so s = 2 spans -1 to 1 and the
    // caller's matrix places it. Here v grows with y.
    const float h = s / 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-h, -h, 0);
    glTexCoord2f(1, 0);
    glVertex3f(h, -h, 0);
    glTexCoord2f(1, 1);
    glVertex3f(h, h, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-h, h, 0);
    glEnd();
}

} // namespace kelvra
