/*
 * Loads, places, scrolls and draws one background picture. A draw first asks for the rectangle,
 * which loads the file on the first request and works out the size and alignment, then draws a
 * strip whose texture is shifted by the offsets that scrolling has gathered. The timeline weight
 * is not applied here: the picture takes the current colour, so a caller that wants fading sets it
 * before drawing.
 */
#include "scene/background/PictureLayer.h"

#include "media/GLSmartTexture.h"

#include <GL/gl.h>

#include <cmath>

namespace kelvra {

namespace {

bool endsWithPng(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext == ".png";
}

// A picture larger than the window gets a negative start: centred, 1000 in 800 starts at -100.
// Values other than 1 and 2 count as 0.
int alignedStart(int window, int size, int align)
{
    if (align == 1)
        return (window - size) / 2;
    if (align == 2)
        return window - size;
    return 0;
}

// Truncates towards zero as the placement rules say, kept within a million pixels (a size
// fraction or picture shape from a file may be anything).
int pixels(double v)
{
    // Only NaN differs from itself. Converting it, or a value out of int's range, to int is
    // undefined, hence this test and the clamp.
    if (!(v == v))
        return 0;
    constexpr double kLimit = 1.0e6;
    return int(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

} // namespace

std::shared_ptr<GLSmartTexture> loadBackgroundPicture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::shared_ptr<GLSmartTexture> texture = GLSmartTexture::get(path);
    // A texture that is already loaded is used as it is, however it was decoded.
    if (!texture->loaded()) {
        if (endsWithPng(path))
            texture->loadAlpha();
        else
            texture->load();
    }
    // The height must not be 0, because placed divides by it.
    if (!texture->loaded() || texture->width() <= 0 || texture->height() <= 0)
        return nullptr;
    return texture;
}

void useSoftFiltering()
{
    // Filters belong to the bound texture object, so bind the picture first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

PictureLayer::~PictureLayer() = default;
PictureLayer::PictureLayer(PictureLayer&&) noexcept = default;
PictureLayer& PictureLayer::operator=(PictureLayer&&) noexcept = default;

bool PictureLayer::drawable() const
{
    return m_texture != nullptr;
}

double PictureLayer::timelineWeight(double t, double duration, double fade, double start, double cycle)
{
    if (duration == 0.0 || cycle == 0.0)
        return 1.0;
    // Each fade is centred on its edge, so a layer ending where the next starts cross-fades with
    // it. With S = 100, D = 200, F = 40 the span is 80..320, and t = 90 and t = 310 both weigh
    // 0.25.
    const double s0 = start - fade / 2.0;
    const double e = start + duration + fade / 2.0;
    // One cycle lets a fade cross the wrap: with S = 0, D = 200, F = 40, C = 1000, t = 990 becomes
    // -10 and weighs 0.25.
    if (t < s0)
        t += cycle;
    else if (t > e)
        t -= cycle;
    if (t < s0 || t > e)
        return 0.0;
    if (fade <= 0.0)
        return 1.0;
    if (t < s0 + fade)
        return (t - s0) / fade;
    if (t > e - fade)
        return 1.0 - (t - (e - fade)) / fade;
    return 1.0;
}

double PictureLayer::scrolled(double offset, double step)
{
    double v = offset + step;
    // A NaN kept in the offset would survive every later step.
    if (!std::isfinite(v))
        return 0.0;
    // fmod keeps the sign, so negative values need the extra 1: 1.25 gives 0.25, -0.25 gives 0.75.
    if (v > 1.0)
        v = std::fmod(v, 1.0);
    else if (v < 0.0)
        v = std::fmod(v, 1.0) + 1.0;
    return v;
}

PixelRect PictureLayer::placement(int W, int H, double sx, double sy, double a, int alignX, int alignY)
{
    // In 800 x 600 with sx = 0.5, sy = 0, a = 2 the picture is 400 x 200, and centred it covers x
    // 200..600, y 200..400.
    int width = W, height = H;
    if (sx != 0.0 && sy != 0.0) {
        width = pixels(sx * W);
        height = pixels(sy * H);
    } else if (sx != 0.0) {
        width = pixels(sx * W);
        height = pixels(width / a);
    } else if (sy != 0.0) {
        height = pixels(sy * H);
        width = pixels(a * height);
    }
    PixelRect r;
    r.x0 = alignedStart(W, width, alignX);
    r.y0 = alignedStart(H, height, alignY);
    r.x1 = r.x0 + width;
    r.y1 = r.y0 + height;
    return r;
}

void PictureLayer::scroll(double f)
{
    if (f <= 0.0)
        return;
    // 100 / f is the frame's length in hundredths of a second, so the speed on screen does not
    // depend on the frame rate.
    m_offsetX = scrolled(m_offsetX, m_speedX * 100.0 / f);
    m_offsetY = scrolled(m_offsetY, m_speedY * 100.0 / f);
}

bool PictureLayer::ready()
{
    if (!m_tried) {
        // Set whatever the outcome, so a bad file is not tried every frame; a file set after this
        // point is not loaded.
        m_tried = true;
        m_texture = loadBackgroundPicture(m_file);
    }
    return m_texture != nullptr;
}

bool PictureLayer::placed(int left, int top, int width, int height, PixelRect& out)
{
    if (!ready())
        return false;
    const double aspect = double(m_texture->width()) / double(m_texture->height());
    out = placement(width, height, m_sizeX, m_sizeY, aspect, m_alignX, m_alignY);
    out.x0 += left;
    out.x1 += left;
    out.y0 += top;
    out.y1 += top;
    return out.x1 > out.x0 && out.y1 > out.y0;
}

void PictureLayer::draw(int left, int top, int width, int height)
{
    PixelRect r;
    if (!placed(left, top, width, height, r))
        return;
    m_texture->bind();
    useSoftFiltering();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_speedX != 0.0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_speedY != 0.0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glTranslated(m_offsetX, m_offsetY, 0.0);
    const double x0 = r.x0, x1 = r.x1, y0 = r.y0, y1 = r.y1;
    // The picture's top row (v = 1) at the top of the window.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2d(0.0, 1.0);
    glVertex2d(x0, y0);
    glTexCoord2d(1.0, 1.0);
    glVertex2d(x1, y0);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(x0, y1);
    glTexCoord2d(1.0, 0.0);
    glVertex2d(x1, y1);
    glEnd();
    // The pop must come while GL_TEXTURE is still the matrix mode, or it would take a modelview
    // matrix instead.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace kelvra
