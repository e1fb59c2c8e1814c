/*
 * Turns camera keyframes, fade timings and picture placements into plain numbers, without touching
 * GL or keeping state between calls. samplePath picks the keyframe pair around a moment and hands
 * it to interpolateKeyframes, which blends positions and times straight and angles the short way
 * round. The remaining functions work out an opacity, a picture's rectangle and the letterboxed
 * view from their arguments alone.
 */
#include "scene/intro/IntroPath.h"

#include <cmath>

namespace kelvra {

namespace {

double lerp(double a, double b, double f)
{
    return (1 - f) * a + f * b;
}

double lerpAngle(double a, double b, double f)
{
    // From 350 to 10 the gap is 340, so 10 becomes 370; halfway gives 360, which is brought back
    // to 0 below.
    if (std::fabs(a - b) > 180) {
        if (a < b)
            a += 360;
        else
            b += 360;
    }
    double r = lerp(a, b, f);
    if (r >= 360)
        r -= 360;
    return r;
}

} // namespace

Keyframe interpolateKeyframes(const Keyframe& a, const Keyframe& b, double f)
{
    Keyframe k;
    k.x = lerp(a.x, b.x, f);
    k.y = lerp(a.y, b.y, f);
    k.z = lerp(a.z, b.z, f);
    k.time = lerp(a.time, b.time, f);
    k.yaw = lerpAngle(a.yaw, b.yaw, f);
    k.pitch = lerpAngle(a.pitch, b.pitch, f);
    k.roll = lerpAngle(a.roll, b.roll, f);
    return k;
}

Keyframe samplePath(const std::vector<Keyframe>& path, double t)
{
    if (path.empty())
        return Keyframe {};
    const double length = path.back().time - path.front().time;
    // Written as a negation so that a NaN length also takes this way out before fmod and the
    // divisions.
    if (!(length > 0))
        return path.front();
    const double b = std::fmod(t, length);
    const Keyframe* p = &path.front();
    for (size_t i = 1; i < path.size(); ++i) {
        const Keyframe& k = path[i];
        if (k.time >= b) {
            const double span = k.time - p->time;
            const double f = span != 0 ? (b - p->time) / span : 1.0;
            return interpolateKeyframes(*p, k, f);
        }
        p = &k;
    }
    return *p;
}

double fadeRamp(double t, double start, double fadeIn, double hold, double fadeOut)
{
    const double d = t - start;
    // A phase of zero length never reaches its division: with fadeIn 0 the test below fails, and
    // with fadeOut 0 this line has already returned.
    if (t < start || d >= fadeIn + hold + fadeOut)
        return -1;
    if (d < fadeIn)
        return d / fadeIn;
    const double u = d - fadeIn;
    if (u < hold)
        return 1;
    return 1 - (u - hold) / fadeOut;
}

Rect pictureRect(int W, int V, int pictureWidth, int pictureHeight, const PicturePlacement& p)
{
    const double r = pictureHeight > 0 ? double(pictureWidth) / double(pictureHeight) : 1.0;
    double w = W, h = V;
    // A 200 x 100 picture with sizeX 0.5 and sizeY 0 in an 800 x 600 view gets w = 400, then h =
    // 400 / 2 = 200.
    if (p.sizeX != 0 && p.sizeY == 0) {
        w = std::trunc(p.sizeX * W);
        h = std::trunc(w / r);
    } else if (p.sizeX == 0 && p.sizeY != 0) {
        h = std::trunc(p.sizeY * V);
        w = std::trunc(r * h);
    } else if (p.sizeX != 0 && p.sizeY != 0) {
        w = std::trunc(p.sizeX * W);
        h = std::trunc(p.sizeY * V);
    }
    auto start = [](int align, double view, double size) {
        if (align == 1)
            return std::trunc((view - size) / 2);
        if (align == 2)
            return view - size;
        return 0.0;
    };
    Rect out;
    out.left = start(p.alignX, W, w);
    out.top = start(p.alignY, V, h);
    const double dx = std::trunc(p.offsetX * W);
    const double dy = std::trunc(p.offsetY * V);
    out.left += dx;
    out.top += dy;
    out.right = out.left + w;
    out.bottom = out.top + h;
    return out;
}

Letterbox letterbox(int clientWidth, int clientHeight)
{
    // At least 1, so the height returned is never 0. For 600 the bands are 75 each and 450
    // remains.
    const int H = clientHeight == 0 ? 1 : clientHeight;
    const int d = H / 8;
    return Letterbox { 0, d, clientWidth, H - 2 * d };
}

} // namespace kelvra
