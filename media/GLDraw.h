#pragma once
// The drawing primitives: the immediate-mode routines the widget toolkit draws its frames,
// fills, lines, dots, rounded rectangles and circles with, the frame its loading screens and
// banners, and the scenes their rings and spheres.
//
// Coordinates are those of the widget pass's 2D projection (pixels, y down) except for ring,
// ringSegment, sphere and texturedSquare, which work in any projection. Colours come as 0..255
// integers or 0..1 doubles; an alpha of -1 means opaque drawing with blending left as it is,
// any other alpha blends with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
//
// GL state: every routine that takes a colour leaves that colour current (it is the point of
// the call). Everything else it changes it puts back before returning: GL_BLEND and the blend
// function (coloured routines with an alpha), GL_TEXTURE_2D (off while the 2D routines draw),
// GL_CULL_FACE (off while filled shapes and circles draw), the shade model and polygon mode
// (gradientRect). UI thread only, with the GL context current.
//
// Implemented: [x] every routine of the primitive set  [x] texturedSquare, which draws with
// whatever texture the caller bound (a GL texture name today, a cache texture's name later).

#include "core/Rect.h"

#include <GL/gl.h>

#include <array>

namespace kelvra {

double colorByteToFloat(int value);

class GLDraw {
public:
    // Builds the circle tables and the GLU quadric; shutdown releases the quadric.
    static void init();
    static void shutdown();
    static bool hasQuadric();

    // A closed band as one triangle strip of n + 1 steps; e narrows or widens the band about its
    // middle radius; a is the start angle in degrees.
    static void ring(float x, float y, float innerRadius, float outerRadius, int segments, float widthScale,
        float startAngle);
    // The same band under the name the backgrounds use.
    static void ringSegment(float x, float y, float innerRadius, float outerRadius, int segments, float widthScale,
        float startAngle) { ring(x, y, innerRadius, outerRadius, segments, widthScale, startAngle); }

    // Nine integer vertices of an arc (between a caller's glBegin and glEnd).
    static void arcPoints(double x, double y, double radius, double startAngle, double endAngle);
    // The outline of a rectangle with quarter-circle corners (between glBegin and glEnd).
    static void cornerRectPath(const Rect& rect, double radius);
    static void cornerRectShape(const Rect& rect, double radius, bool filled);
    static void roundRect(const Rect& rect, double radius, bool filled, int red, int green, int blue, int alpha);

    // A 25-corner circle.
    static void circleShape(double x, double y, double radius, bool filled);
    static void circle(double x, double y, double radius, bool filled, int red, int green, int blue, int alpha);

    static void point(double x, double y, int red, int green, int blue, int alpha);
    // A line whose two end pixels are always lit.
    static void line(double x0, double y0, double x1, double y1, int red, int green, int blue, int alpha);
    static void lineF(double x0, double y0, double x1, double y1, double red, double green, double blue,
        double alpha);
    static void lineBlack(double x0, double y0, double x1, double y1);

    static Rect mirrorRect(const Rect& rect);
    static void fillRect(const Rect& rect, int red, int green, int blue, int alpha);
    static void fillRectF(const Rect& rect, double red, double green, double blue, double alpha);
    static void fillRectWhite(const Rect& rect);
    // Vertical two-colour gradient, opaque.
    static void gradientRect(const Rect& rect, int topRed, int topGreen, int topBlue, int bottomRed,
        int bottomGreen, int bottomBlue);
    static void frame(const Rect& rect, int red, int green, int blue, int alpha);
    // Light top and left edges, dark right and bottom edges, opaque.
    static void frame3D(const Rect& rect, int lightRed, int lightGreen, int lightBlue, int darkRed, int darkGreen,
        int darkBlue);

    // A GLU sphere; draws nothing outside init()..shutdown().
    static void sphere(double radius, int slices, int stacks);

    // A square of side s centred on the origin in the z = 0 plane, texture coordinates 0..1.
    // The caller binds the texture and enables texturing; nothing is bound here and no colour
    // or normal is set.
    static void texturedSquare(float side);
    // The one textured quad of the 2D drawing: (left, top)-(right, bottom) with texture
    // coordinates (u0, v0) at the top-left corner and (u1, v1) at the bottom-right one, corners
    // in the order top-left, top-right, bottom-right, bottom-left. quadVertices emits only the
    // four vertices, for a caller that batches quads in one glBegin(GL_QUADS); texturedQuad
    // wraps them in glBegin/glEnd. The caller binds the texture and sets the colour.
    static void quadVertices(double left, double top, double right, double bottom, double u0, double v0,
        double u1, double v1);
    static void texturedQuad(double left, double top, double right, double bottom, double u0, double v0,
        double u1, double v1);

    // The circle tables, for tests and for shapes that follow the same 25 corners.
    static const std::array<double, 25>& cosTable();
    static const std::array<double, 25>& sinTable();
};

} // namespace kelvra
