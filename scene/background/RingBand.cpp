/*
 * Works out how strongly a ring band shows at a given time and draws its rings at that weight. The
 * weight becomes either ring thickness or opacity, depending on the fade type.
 */
#include "scene/background/RingBand.h"

#include "media/GLDraw.h"

#include <GL/gl.h>

#include <algorithm>

namespace kelvra {

void RingBand::setSides(int value)
{
    if (value == 0) {
        sides = kCircleSides;
        startAngle = 0.0;
        return;
    }
    // A "polygon" of fewer than three corners is no shape: it is drawn as a triangle.
    sides = std::clamp(value, 3, kMaxSides);
    startAngle = sides == 3 ? 30.0 : sides == 4 ? 45.0 : 0.0;
}

// Unlike a picture layer's, both fades lie inside the duration. With S = 900, D = 200, F = 50, C =
// 1000, t = 75 gives l = 175 and a weight of 0.5.
double RingBand::weight(double t, double S, double D, double F, double C)
{
    if (D == 0.0 || F == 0.0)
        return 1.0;
    double l = t - S;
    if (l < 0.0)
        l += C;
    // l can still be negative after one cycle is added, which must give 0.
    if (l < F)
        return std::max(0.0, l / F);
    if (l < D - F)
        return 1.0;
    if (l > D)
        return 0.0;
    return 1.0 - (l - (D - F)) / F;
}

void RingBand::draw(double e, int fadeType, int w, int h) const
{
    if (colourCount <= 0 || e == 0.0)
        return;
    const int n = colourCount;
    const float cx = float(x * w), cy = float(y * h);
    const double R = h * radius;
    if (fadeType != 0) {
        for (int i = 0; i < n; ++i) {
            const auto& c = colours[size_t(i)];
            glColor3d(c[0], c[1], c[2]);
            GLDraw::ringSegment(cx, cy, float(i * R / n), float((i + 1) * R / n), sides, float(e), float(startAngle));
        }
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With three colours and e = 0.5, m is 1.5: ring 0 is opaque, ring 1 half opaque and ring 2
    // left out.
    const double m = n * e;
    for (int i = 0; i < n && i <= m; ++i) {
        const auto& c = colours[size_t(i)];
        glColor4d(c[0], c[1], c[2], std::min(1.0, m - i));
        GLDraw::ringSegment(cx, cy, float(i * R / n), float((i + 1) * R / n), sides, 1.0f, float(startAngle));
    }
    glDisable(GL_BLEND);
}

} // namespace kelvra
