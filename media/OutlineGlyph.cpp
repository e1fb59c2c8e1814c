/*
 * Builds a glyph solid from its flat outline and draws it. The contours go through the GLU
 * tessellator, whose callbacks gather triangle corners in a Tessellation. Each triangle is then
 * written twice, as front and as back, and each contour edge becomes a wall of two triangles.
 * pushTriangle settles the winding for all of them, so the callers need only supply the right
 * normal. emitOutlineMesh later replays the finished floats without using GLU.
 */
#include "media/OutlineGlyph.h"

#include "media/FontFace.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>

namespace kelvra {

namespace {

using Point = std::array<double, 3>;

// triangleVertices only points into storage, so both must live until the triangles have been
// copied into the mesh.
struct Tessellation {
    std::deque<Point> storage; // stable addresses for GLU's vertex data
    std::vector<const Point*> triangleVertices;
    bool failed { false };
};

// The pointer is the one given to gluTessVertex or returned by onCombine, in both cases a Point in
// storage. Three calls in a row make one triangle.
void GLAPIENTRY onVertex(void* vertex, void* user)
{
    static_cast<Tessellation*>(user)->triangleVertices.push_back(static_cast<const Point*>(vertex));
}

// Asking for edge flags makes GLU hand out independent triangles only, never fans or strips.
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY onBegin(GLenum, void*) {}
void GLAPIENTRY onEnd(void*) {}

// GLU calls this where edges cross or points merge and it needs a new vertex; without it such
// outlines end in an error. The weights are ignored because a Point holds nothing but its
// position.
void GLAPIENTRY onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->storage.push_back({ coords[0], coords[1], coords[2] });
    *out = &t->storage.back();
}

// The error is only noted here and checked once the polygon has ended.
void GLAPIENTRY onError(GLenum, void* user) { static_cast<Tessellation*>(user)->failed = true; }

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

void pushVertex(std::vector<float>& v, double x, double y, double z, double nx, double ny, double nz)
{
    v.insert(v.end(), { float(x), float(y), float(z), float(nx), float(ny), float(nz) });
}

// Appends triangle (a, b, c) with normal n, turned so that it winds counter-clockwise seen from
// the side the normal points to.
void pushTriangle(std::vector<float>& v, const Point& a, const Point& b, const Point& c, const Point& n)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
    const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
    // The cross product of the two edges is compared with n. For (0,0), (1,0), (0,1) it is
    // (0,0,1); against the back normal (0,0,-1) the dot product is -1, so b and c swap.
    const bool flip = cx * n[0] + cy * n[1] + cz * n[2] < 0;
    const Point& second = flip ? c : b;
    const Point& third = flip ? b : c;
    pushVertex(v, a[0], a[1], a[2], n[0], n[1], n[2]);
    pushVertex(v, second[0], second[1], second[2], n[0], n[1], n[2]);
    pushVertex(v, third[0], third[1], third[2], n[0], n[1], n[2]);
}

} // namespace

bool buildOutlineMesh(const FontFace& face, char32_t cp, double deviation, double depth, OutlineMesh& out)
{
    out = OutlineMesh {};
    GlyphOutline outline;
    if (!face.outline(cp, deviation, outline))
        return false;
    out.advance = outline.advance;
    // The advance is already set, so a space still moves the pen.
    if (outline.contours.empty())
        return true;

    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess)
        return false;
    Tessellation t;
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(onBegin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(onVertex));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(onEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(onEnd));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(onCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(onError));
    // With the nonzero rule, overlapping contours of the same direction stay filled, while an
    // inner contour of the opposite direction cuts a hole.
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess.get(), 0, 0, 1);

    gluTessBeginPolygon(tess.get(), &t);
    for (const auto& contour : outline.contours) {
        gluTessBeginContour(tess.get());
        for (const auto& [x, y] : contour) {
            t.storage.push_back({ x, y, 0 });
            // GLU keeps the data pointer until the polygon ends, so each point is stored first and
            // its address in storage is passed.
            gluTessVertex(tess.get(), t.storage.back().data(), &t.storage.back());
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    if (t.failed)
        return false;

    const Point front { 0, 0, 1 };
    const Point back { 0, 0, -1 };
    for (size_t i = 0; i + 2 < t.triangleVertices.size(); i += 3) {
        const Point& a = *t.triangleVertices[i];
        const Point& b = *t.triangleVertices[i + 1];
        const Point& c = *t.triangleVertices[i + 2];
        pushTriangle(out.vertices, a, b, c, front);
        // The back reuses the front's x and y; the opposite normal makes pushTriangle reverse the
        // winding.
        pushTriangle(out.vertices, { a[0], a[1], -depth }, { b[0], b[1], -depth }, { c[0], c[1], -depth }, back);
    }
    for (const auto& contour : outline.contours) {
        for (size_t i = 0; i < contour.size(); ++i) {
            const auto& [x0, y0] = contour[i];
            // The modulo joins the last point to the first, closing the contour.
            const auto& [x1, y1] = contour[(i + 1) % contour.size()];
            const double dx = x1 - x0, dy = y1 - y0;
            const double length = std::hypot(dx, dy);
            // Repeated points, such as a last point equal to the first, give no wall and would
            // divide by zero below.
            if (length == 0)
                continue;
            // Outward is the side away from the solid area.
            const Point n = outline.filledOnRight ? Point { -dy / length, dx / length, 0 }
                                                  : Point { dy / length, -dx / length, 0 };
            // p lies on the front and q on the back; the wall is split along p0 to q1. For an edge
            // from (0,0) to (1,0) filled on the right, the solid is below and n is (0,1,0).
            const Point p0 { x0, y0, 0 }, p1 { x1, y1, 0 }, q0 { x0, y0, -depth }, q1 { x1, y1, -depth };
            pushTriangle(out.vertices, p0, p1, q1, n);
            pushTriangle(out.vertices, p0, q1, q0, n);
        }
    }
    return true;
}

void emitOutlineMesh(const OutlineMesh& mesh)
{
    if (!mesh.vertices.empty()) {
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i + 5 < mesh.vertices.size(); i += 6) {
            // The normal goes first because glVertex takes the normal current at that moment.
            glNormal3f(mesh.vertices[i + 3], mesh.vertices[i + 4], mesh.vertices[i + 5]);
            glVertex3f(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
        }
        glEnd();
    }
    // Must stay outside glBegin and glEnd, where matrix calls are not allowed.
    glTranslated(mesh.advance, 0, 0);
}

} // namespace kelvra
