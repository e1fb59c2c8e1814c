/*
 * Stateless arithmetic for drawing the table and its shadows; tablePlaneFrom and shadowLight
 * produce values in the layouts that shadowMatrix takes as its two inputs.
 */
#include "scene/render/TablePlane.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

Plane4 tablePlaneFrom(const float p1[3], const float p2[3], const float p3[3])
{
    const float u[3] { p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2] };
    const float w[3] { p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2] };
    Plane4 p;
    p[0] = u[1] * w[2] - u[2] * w[1];
    p[1] = u[2] * w[0] - u[0] * w[2];
    p[2] = u[0] * w[1] - u[1] * w[0];
    p[3] = -(p[0] * p1[0] + p[1] * p1[1] + p[2] * p1[2]);
    return p;
}

Matrix4f shadowMatrix(const Plane4& plane, const float light[4])
{
    // A point on the plane comes out multiplied by dot, so dividing by w leaves it in place.
    const float dot = plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
    Matrix4f m {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[size_t(c * 4 + r)] = (r == c ? dot : 0.0f) - light[r] * plane[size_t(c)];
    return m;
}

std::array<float, 4> shadowLight(double cursorX, double cursorY, double cursorZ)
{
    // Below cursorY 0.2 the height stays at 1.4. With w = 0.5 the light really stands at twice the
    // returned coordinates.
    const double y = cursorY * 7.0;
    return { float(cursorX), float(y < 1.4 ? 1.4 : y), float(cursorZ - 0.5), 0.5f };
}

TableOverReflection tableOverReflection(int32_t tableTransparent, double reflectionTransparency)
{
    TableOverReflection t;
    t.opaque = tableTransparent == 0 || tableTransparent == 255;
    // For example, 128 with reflection transparency 0.5 gives 128 x 1.5 = 192, while 200 with 0.25
    // gives 350, cut to 255.
    const double factor = (t.opaque ? 1.0 : 2.0) - reflectionTransparency;
    const int32_t base = tableTransparent == 0 ? 255 : tableTransparent;
    // A translucent table's factor lies above 1; the value stays a byte's worth of opacity.
    t.transparent = int32_t(std::clamp(std::trunc(double(base) * factor), 0.0, 255.0));
    return t;
}

bool drawsLastCardFirst(double yawDegrees)
{
    return yawDegrees > 90.0 && yawDegrees < 270.0;
}

} // namespace kelvra
