// Window drawing: the primitives in window coordinates, text, placement and the opening
// animation. Everything ends in the installed Painter in main-window coordinates.

#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "core/Utf8.h"
#include "platform/gui/FrameDemand.h"
#include "widgets/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kelvra {

namespace {

// One clip shared by all windows, valid for the one text call after drawText sets it.
Rect g_textClip { -1, -1, -1, -1 };

// The clip counts as unset only when all four edges are -1; a rectangle with some edges at -1
// still clips.
bool clipSet() { return !(g_textClip.left == -1 && g_textClip.right == -1 && g_textClip.top == -1 && g_textClip.bottom == -1); }

// The view borrows the caller's bytes and must not outlive them. Null gives an empty view, a
// negative length the whole text. The terminator is searched for even when a length is given, so
// text must be zero-terminated; a length past the end changes nothing.
std::string_view textOf(const char* text, int length)
{
    if (!text)
        return {};
    std::string_view t(text);
    if (length >= 0 && size_t(length) < t.size())
        t = t.substr(0, utf8::cutLength(t, size_t(length)));
    return t;
}

} // namespace

void Window::resetTextClip() { g_textClip = Rect { -1, -1, -1, -1 }; }

void Window::fillRect(const Rect& r, int red, int green, int blue, int alpha)
{
    Rect m = r;
    clientToScreenRect(this, m);
    painter().fillRect(m, Rgba { red, green, blue, alpha });
}

void Window::fillRectF(const Rect& r, double red, double green, double blue, double alpha)
{
    Rect m = r;
    clientToScreenRect(this, m);
    painter().fillRectF(m, red, green, blue, alpha);
}

void Window::fillWhite(const Rect& r) { fillRect(r, 255, 255, 255, -1); }

void Window::frameRect(const Rect& r, int red, int green, int blue, int alpha)
{
    Rect m = r;
    clientToScreenRect(this, m);
    painter().frame(m, Rgba { red, green, blue, alpha });
}

void Window::frame3D(const Rect& r, Rgba light, Rgba dark)
{
    Rect m = r;
    clientToScreenRect(this, m);
    painter().frame3D(m, light, dark);
}

// Raised and sunken frames use the same two look colours with light and dark swapped; both replace
// the look's alpha by -1.
void Window::frameRaised(const Rect& r)
{
    const ToolkitLook& look = toolkitLook();
    const Rgba& o = look.w2d_color_frame_out;
    const Rgba& i = look.w2d_color_frame_in;
    frame3D(r, Rgba { o.r, o.g, o.b, -1 }, Rgba { i.r, i.g, i.b, -1 });
}

void Window::frameSunken(const Rect& r)
{
    const ToolkitLook& look = toolkitLook();
    const Rgba& o = look.w2d_color_frame_out;
    const Rgba& i = look.w2d_color_frame_in;
    frame3D(r, Rgba { i.r, i.g, i.b, -1 }, Rgba { o.r, o.g, o.b, -1 });
}

void Window::gradientRect(const Rect& r, int r1, int g1, int b1, int r2, int g2, int b2)
{
    Rect m = r;
    clientToScreenRect(this, m);
    painter().gradientRect(m, Rgba { r1, g1, b1, -1 }, Rgba { r2, g2, b2, -1 });
}

void Window::drawRoundRect(const Rect& r, double radius, int filled, int red, int green, int blue, int alpha)
{
    Rect m = r;
    clientToScreenRect(this, m);
    painter().roundRect(m, radius, filled != 0, Rgba { red, green, blue, alpha });
}

void Window::drawCircle(double cx, double cy, double radius, int red, int green, int blue, int filled)
{
    toScreen(this, cx, cy);
    painter().circle(cx, cy, radius, Rgba { red, green, blue, -1 }, filled != 0);
}

void Window::drawPoint(double x, double y, int red, int green, int blue, int alpha)
{
    toScreen(this, x, y);
    painter().point(x, y, Rgba { red, green, blue, alpha });
}

void Window::drawLine(double x1, double y1, double x2, double y2, int red, int green, int blue, int alpha)
{
    toScreen2(this, x1, y1, x2, y2);
    painter().line(x1, y1, x2, y2, Rgba { red, green, blue, alpha });
}

void Window::drawLineBlack(double x1, double y1, double x2, double y2) { drawLine(x1, y1, x2, y2, 0, 0, 0, -1); }

void Window::drawLineF(double x1, double y1, double x2, double y2, double red, double green, double blue, double alpha)
{
    toScreen2(this, x1, y1, x2, y2);
    painter().lineF(x1, y1, x2, y2, red, green, blue, alpha);
}

// Draws one line of text in m_color. The painter gets a point 1 to the right of x and one
// character height below y. The clip test runs in window coordinates; the start point is converted
// afterwards. Of m_textRect this sets the right edge, and drawText fills in the other three.
void Window::drawTextAt(double x, double y, const char* text, int length)
{
    ToolkitFonts& fonts = toolkitFonts();
    const std::string_view t = textOf(text, length);
    double cx = x + 1;
    double cy = y + fonts.charHeight();
    // Characters right of the clip are skipped while x still advances; x only grows, so what is
    // drawn is a prefix of the text.
    const bool clipped = clipSet();
    size_t visible = 0;
    bool cut = false;
    double advance = cx;
    size_t i = 0;
    while (i < t.size()) {
        const uint32_t cp = utf8::decode(t, i);
        // The test looks at where a character starts, so one that begins inside the clip is drawn
        // whole. With a right edge of 50, a character 8 wide starting at 48 is kept and ends at
        // 56; the next one starts beyond 50 and sets cut. decode has already moved i on, so
        // visible is the byte offset just after the last kept character.
        if (!cut && (!clipped || advance <= g_textClip.right))
            visible = i;
        else
            cut = true;
        advance += fonts.charWidth(cp);
    }
    double mx = cx;
    double my = cy;
    toScreen(this, mx, my);
    if (visible > 0)
        painter().text(mx, my, t.substr(0, visible), Rgba { m_color.r, m_color.g, m_color.b, -1 }, TextDepth::Overlay);
    // advance went on past the cut, so the width used here is that of the full text, not of the
    // drawn prefix.
    m_textRect.right = mx + (advance - cx);
    resetTextClip();
}

namespace {

// Where text of width tw and glyph height h starts inside r for the alignment flags; left and
// top are the defaults.
void alignedTextOrigin(const Rect& r, double tw, double h, uint32_t alignment, double& x, double& y)
{
    x = r.left;
    y = r.top;
    // Besides being centred, the text is lifted by a quarter of its height: top 100, bottom 140
    // and h 16 give 100 + 20 - 8 - 4 = 108.
    const double centreY = r.top + (r.bottom - r.top) / 2 - h / 2 - h / 4;
    if (alignment & textAlign::Center) {
        x = r.left + (r.right - r.left) / 2 - tw / 2;
        y = centreY;
        return;
    }
    // Precedence is CenterX, Left, Right, and below it CenterY, Top, Bottom. Text wider than r
    // starts left of r when centred or right-aligned.
    if (alignment & textAlign::CenterX)
        x = r.left + (r.right - r.left) / 2 - tw / 2;
    else if (!(alignment & textAlign::Left) && (alignment & textAlign::Right))
        x = r.right - tw;
    if (alignment & textAlign::CenterY)
        y = centreY;
    else if (!(alignment & textAlign::Top) && (alignment & textAlign::Bottom))
        y = r.bottom - h;
}

} // namespace

void Window::drawText(const Rect& r, const char* text, int length, uint32_t alignment)
{
    ToolkitFonts& fonts = toolkitFonts();
    const std::string_view t = textOf(text, length);
    const double tw = textWidth(t);
    const double h = fonts.charHeight();
    // Belongs right before drawTextAt, which reads the clip and clears it. Just the right edge
    // takes part there, so text that is too tall or starts left of r is not cut on those sides.
    g_textClip = r;
    double x, y;
    alignedTextOrigin(r, tw, h, alignment, x, y);
    drawTextAt(x, y, t.data(), int(t.size()));
    m_textRect.left = x;
    m_textRect.top = y;
    m_textRect.bottom = y + h + 2;
}

void Window::drawTextF(double x, double y, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf cut the text at the buffer; cut it again at a character boundary.
    std::string_view t(buffer);
    drawTextAt(x, y, buffer, int(utf8::completeLength(t)));
}

// Draws the text five times through drawText: once in the main colour, then four times in the
// outline colour with edges of r shifted. The unnamed length is ignored and the whole text drawn.
// m_textRect is left describing the last pass.
void Window::drawTextOutlined(const Rect& r, const char* text, int, uint32_t alignment, int red, int green, int blue, int outlineRed, int outlineGreen, int outlineBlue)
{
    const Rgba saved = m_color;
    // drawTextAt takes its colour from m_color, so the member is swapped for these passes and put
    // back at the end.
    m_color = Rgba { red, green, blue, saved.a };
    drawText(r, text, -1, alignment);
    m_color = Rgba { outlineRed, outlineGreen, outlineBlue, saved.a };
    const bool centreX = alignment & textAlign::CenterX;
    Rect k = r;
    // Centred text moves by half of what one edge moves, so the edge goes out by 2 to shift the
    // text by 1; left-aligned text follows its left edge directly and needs 1.
    k.left = r.left - (centreX ? 2 : 1);
    drawText(k, text, -1, alignment);
    k = r;
    k.right = r.right + 2;
    if (!centreX)
        k.left = r.left + 1;
    drawText(k, text, -1, alignment);
    k = r;
    if (alignment & textAlign::Top)
        k.top = r.top - 1;
    else if (alignment & textAlign::Bottom)
        k.bottom = r.bottom - 1;
    else
        k.top = r.top - 2;
    drawText(k, text, -1, alignment);
    k = r;
    if (alignment & textAlign::Top)
        k.top = r.top + 1;
    else if (alignment & textAlign::Bottom)
        k.bottom = r.bottom + 1;
    else
        k.top = r.top + 2;
    drawText(k, text, -1, alignment);
    m_color = saved;
}

// r is used as it stands, without a window conversion, and neither the shared clip nor m_textRect
// is involved, so text wider than r runs past it.
void drawTextScreen(const Rect& r, const char* text, int, uint32_t alignment, double depth, Rgba color)
{
    ToolkitFonts& fonts = toolkitFonts();
    const std::string_view t = textOf(text, -1);
    const double tw = textWidth(t);
    const double h = fonts.charHeight();
    double x, y;
    alignedTextOrigin(r, tw, h, alignment, x, y);
    Painter& p = painter();
    p.begin2D(depth);
    // Printed at the aligned point itself: it is the baseline.
    p.text(x, y, t, color, TextDepth::Printed);
    p.restoreSceneProjection();
}

void getAppClientRect(Rect& out) { out = toolkitPlatform().clientRect(); }

// Turns the placement flags into a position and keeps the size of m_rect. The flags are cleared at
// the end, so they act once and a later call does not pull a moved window back.
void Window::applyPlacement()
{
    ToolkitPlatform& platform = toolkitPlatform();
    const Rect m = platform.clientRect();
    const double w = m_rect.width();
    const double h = m_rect.height();
    double left = m_rect.left;
    double top = m_rect.top;
    if (m_placement & placement::OnCursor) {
        int cx;
        int cy;
        platform.cursorPos(cx, cy);
        left = cx - w / 2;
        top = cy - h / 2;
    } else {
        // ax is the middle of the client area, cut to a whole number. For a client area from 0 to
        // 1000 it is 500; LeftHalf centres on 500 - 250 = 250 and RightHalf on 750, so a window
        // 200 wide starts at 150 or 650.
        const long ax = long((m.right - m.left) / 2 + m.left);
        if (m_placement & placement::CenterX)
            left = ax - w / 2;
        else if (m_placement & placement::LeftHalf)
            left = (ax - ax / 2) - w / 2;
        else if (m_placement & placement::RightHalf)
            left = (ax + ax / 2) - w / 2;
        const long ay = long((m.bottom - m.top) / 2 + m.top);
        if (m_placement & placement::CenterY)
            top = ay - h / 2;
        else if (m_placement & placement::UpperHalf)
            top = (ay - ay / 2) - h / 2;
        else if (m_placement & placement::LowerHalf)
            top = (ay + ay / 2) - h / 2;
    }
    // The far edges are handled first and zero last, so a window larger than the client area keeps
    // its top left corner in view: 1000 wide in 800 gives -200, then 0.
    if (m.right < left + w)
        left = m.right - w;
    if (m.bottom < top + h)
        top = m.bottom - h;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    m_rect = Rect { left, left + w, top, top + h };
    m_placement = 0;
}

void Window::drawAnimation()
{
    // The frame that ends the opening animation draws only its outline: the window itself (and
    // its first layout) is owed a frame of its own, which nothing else may ask for once the
    // animation stops counting as motion.
    if (drawAnimationStep() == 0) {
        stopAnimation();
        frameDemand::request();
    }
}

// One frame of the opening animation; 0 when the animation is over.
int Window::drawAnimationStep()
{
    const ToolkitLook& look = toolkitLook();
    Rect target = m_rect;
    if (m_style & windowStyle::Caption)
        target.top += captionSize();
    const double w = target.width();
    const double h = target.height();
    const int kind = m_animKind;

    // State 1 marks the first frame: the rectangle starts collapsed to the centre or to one edge,
    // and state 2 keeps later frames from starting over. Kind 7 starts at full size and just fades
    // in.
    if (m_animState == 1) {
        switch (kind) {
        case 1:
            m_animRect = Rect { target.left + w / 2, target.left + w / 2, target.top + h / 2, target.top + h / 2 };
            break;
        case 2:
        case 6:
            m_animRect = Rect { target.left, target.right, target.top, target.top };
            break;
        case 3:
            m_animRect = Rect { target.left, target.right, target.bottom, target.bottom };
            break;
        case 4:
            m_animRect = Rect { target.left, target.left, target.top, target.bottom };
            break;
        case 5:
            m_animRect = Rect { target.right, target.right, target.top, target.bottom };
            break;
        case 7:
            m_animRect = target;
            break;
        default:
            return 0;
        }
        m_animState = 2;
    }

    const double f = toolkitPlatform().frameFactor();
    const double s = m_animSpeed;
    // The steps are fractions of the full size, so w / dx comes to f / s: with f 30 and s 2 each
    // step is a fifteenth and n is 15. Kind 1 divides that by 1.5, giving 10 alpha steps.
    const double dx = w / f * s;
    const double dy = h / f * s;
    double n = 0;
    switch (kind) {
    case 1:
        m_animRect.left -= dx;
        m_animRect.right += dx;
        m_animRect.top -= dy;
        m_animRect.bottom += dy;
        // Taking the larger step avoids 0 / 0 when one dimension is zero; otherwise both quotients
        // are the same.
        n = (dx > dy ? w / dx : h / dy) / 1.5;
        break;
    case 2:
    case 6:
        m_animRect.bottom += dy;
        n = h / dy;
        break;
    case 3:
        m_animRect.top -= dy;
        n = h / dy;
        break;
    case 4:
        m_animRect.right += dx;
        n = w / dx;
        break;
    case 5:
        m_animRect.left -= dx;
        n = w / dx;
        break;
    case 7:
        n = dx > dy ? w / dx : h / dy;
        break;
    default:
        return 0;
    }
    // Overshoot is pinned to the target's own values. The exact comparison at the end relies on
    // this, since summed steps would rarely hit the target precisely.
    m_animRect.left = std::max(m_animRect.left, target.left);
    m_animRect.right = std::min(m_animRect.right, target.right);
    m_animRect.top = std::max(m_animRect.top, target.top);
    m_animRect.bottom = std::min(m_animRect.bottom, target.bottom);

    // A window of no size (or a speed of 0) has no ramp to climb: show it at once instead of
    // animating forever.
    if (!std::isfinite(n) || n <= 0)
        return 0;

    const double fillTarget = look.w2d_color_background.a;
    const double lineTarget = look.w2d_color_background_lines.a;
    m_animFillAlpha = std::min(m_animFillAlpha + fillTarget / n, fillTarget);
    m_animLineAlpha = std::min(m_animLineAlpha + lineTarget / n, lineTarget);

    Painter& p = painter();
    if (look.w2d_window_show_animation_frame != 0) {
        const Rgba& o = look.animationOutline;
        // The setting is both the switch and the value the line alpha is subtracted from, so the
        // outline fades as that alpha climbs. A setting of 100 and a line alpha of 130 would give
        // -30, held at 0.
        const int alpha = std::max(0, int(look.w2d_window_show_animation_frame - m_animLineAlpha));
        p.frame(Rect { m_animRect.left - 2, m_animRect.right + 1, m_animRect.top - 2, m_animRect.bottom + 1 }, Rgba { o.r, o.g, o.b, alpha });
    }
    const Rgba& bg = look.w2d_color_background;
    p.fillRect(m_animRect, Rgba { bg.r, bg.g, bg.b, int(std::trunc(m_animFillAlpha)) });

    // Kind 7 has its full rectangle from the start, so comparing rectangles would end it at once;
    // it finishes by opacity instead.
    if (kind == 7)
        return (m_animFillAlpha >= fillTarget && m_animLineAlpha >= lineTarget) ? 0 : 1;
    return m_animRect == target ? 0 : 1;
}

} // namespace kelvra
