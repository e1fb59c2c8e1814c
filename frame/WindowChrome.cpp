/*
 * Paints the window's own caption, border and buttons, and turns presses on them into moving,
 * sizing, minimizing, maximizing or closing. hitTest sorts a point into a Windows hit code, and
 * onNcLButtonDown acts on such a code: a button runs a nested message loop, while a caption or
 * border press records a hold with the press point and the starting geometry. onPointerMotion
 * works from that record until the button is up, the system takes over or endHold clears it.
 * Painting and hit testing compute the button places separately from the same constants, so a
 * layout change must be made in both.
 */
#include "frame/WindowChrome.h"

#include "frame/AppFrame.h"

#include "frame/Scene.h"
#include "frame/WindowManagerPort.h"
#include "media/GlState.h"
#include "media/Font2D.h"
#include "core/Utf8.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinMessages.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelvra {

using platform::gui::GlWindow;

namespace {

constexpr int kButtonSize = 16;
constexpr int kCornerCut = 3;
constexpr int kDragThreshold = 4; // pixels the pointer moves before a caption press is a drag
// These values index kButtonOffset and m_captionButtons, so their order must match both arrays.
enum { kClose = 0, kMaximize = 1, kMinimize = 2 };

// Button left edges relative to the caption strip's right edge.
constexpr int kButtonOffset[3] { 16, 35, 54 };

} // namespace

// Measures the buttons from the right end of the strip. With width 800 and border 4 the strip ends
// at 796, so minimize covers x 742 to 757, maximize 761 to 776 and close 780 to 797; the gaps
// between them answer -1.
int WindowChrome::captionButtonAt(int x, int y, int width) const
{
    const AppFrame::FrameMetrics m = AppFrame::frameMetrics();
    int stripRight = width - m.border;
    int top = m.border + m.caption / 2 - kButtonSize / 2;
    if (y < top || y >= top + kButtonSize)
        return -1;
    for (int b = 0; b < 3; ++b) {
        int left = stripRight - kButtonOffset[b];
        // Close reaches two pixels further right, into the border. In hitTest those pixels count
        // only when the window is maximized, because otherwise the border is tested first.
        int right = left + kButtonSize + (b == kClose ? 2 : 0);
        if (x >= left && x < right)
            return b;
    }
    return -1;
}

int WindowChrome::hitTest(int x, int y, int width, int height) const
{
    GlWindow* window = m_app.window();
    if (m_app.isFullscreen())
        return HTCLIENT;
    const AppFrame::FrameMetrics m = AppFrame::frameMetrics();
    bool maximized = window && window->isMaximized();
    if (!maximized) {
        const int corner = 2 * m.border;
        bool left = x < m.border, right = x >= width - m.border;
        bool top = y < m.border, bottom = y >= height - m.border;
        // A corner needs the point on one border strip and within twice the border of the other
        // side. With border 4, (6, 2) is the top left corner but (6, 6) is not and goes on to the
        // caption test. Corners come before the plain edges, which would otherwise claim the same
        // points.
        if ((top || y < corner) && (left || x < corner) && (top || left))
            return HTTOPLEFT;
        if ((top || y < corner) && (right || x >= width - corner) && (top || right))
            return HTTOPRIGHT;
        if ((bottom || y >= height - corner) && (left || x < corner) && (bottom || left))
            return HTBOTTOMLEFT;
        if ((bottom || y >= height - corner) && (right || x >= width - corner) && (bottom || right))
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    if (y < m.border + m.caption) {
        switch (captionButtonAt(x, y, width)) {
        case kClose: return HTCLOSE;
        case kMaximize: return HTMAXBUTTON;
        case kMinimize: return HTMINBUTTON;
        default: return HTCAPTION;
        }
    }
    // Only a maximized window gets here with a border point, since the edge tests above have taken
    // it otherwise; there is nothing to resize, so it belongs to no area.
    if (x < m.border || x >= width - m.border || y >= height - m.border)
        return HTNOWHERE;
    return HTCLIENT;
}

int WindowChrome::hitTestScreen(int screenX, int screenY) const
{
    GlWindow* window = m_app.window();
    if (!window)
        return HTCLIENT;
    int wx, wy, w, h;
    window->position(wx, wy);
    window->size(w, h);
    return hitTest(screenX - wx, screenY - wy, w, h);
}

int WindowChrome::onCaptionDblClk(int screenX, int screenY)
{
    GlWindow* window = m_app.window();
    if (!window || hitTestScreen(screenX, screenY) != HTCAPTION)
        return 0;
    // Drops the hold a caption press may have left, so the next pointer motion cannot drag the
    // window from its old geometry.
    m_held = Held::None;
    if (window->isMaximized())
        window->restore();
    else
        window->maximize();
    return 0;
}

// Blocks until endCaptionButton clears m_captionLoop or the pump answers false, then acts only if
// the pointer is still over the same button; moving off before releasing cancels the press.
void WindowChrome::runCaptionButton(int button)
{
    // State 2 makes paint draw the button in darker grey while it is held.
    m_captionButtons[button] = 2;
    m_captionLoop = true;
    // The shared loop keeps timers and frames running while the button is held; it ends when
    // the window procedure takes the button's release. A quit asked for meanwhile stays set and
    // ends the main loop too.
    while (m_captionLoop && platform::gui::pumpOnce()) {
    }
    // Still set when the pump ended the loop; left so, endCaptionButton would claim a later,
    // unrelated release.
    m_captionLoop = false;
    m_captionButtons[button] = 0;
    // Asked for only after the loop, because the messages handled in it may have changed which
    // window there is, if any.
    GlWindow* window = m_app.window();
    if (!window)
        return;
    int px, py, w, h;
    platform::gui::pointerWindowPosition(px, py);
    window->size(w, h);
    if (captionButtonAt(px, py, w) != button)
        return;
    switch (button) {
    case kMaximize:
        if (window->isMaximized())
            window->restore();
        else
            window->maximize();
        break;
    case kMinimize:
        window->minimize();
        break;
    default:
        platform::gui::postMessage(WM_CLOSE);
        break;
    }
}

int WindowChrome::onNcLButtonDown(int hit, int screenX, int screenY)
{
    GlWindow* window = m_app.window();
    if (!window)
        return 0;
    WindowManagerPort& wm = windowManager();
    // While a modal form is up the whole frame ignores presses, its buttons included; open menus
    // are merely closed and the press still counts.
    if (wm.modalFormAbove())
        return 0;
    if (wm.popupMenuLoopRunning())
        wm.closeMenus();
    switch (hit) {
    case HTMAXBUTTON:
        runCaptionButton(kMaximize);
        return 0;
    case HTMINBUTTON:
        runCaptionButton(kMinimize);
        return 0;
    case HTCLOSE:
        m_app.setFramePaused(0);
        runCaptionButton(kClose);
        return 0;
    case HTCAPTION:
        if (window->isMaximized())
            return 0;
        // The move starts only once the pointer has left a few pixels: a click, and the second
        // click of a double click, stay with the caption.
        m_held = Held::Caption;
        m_pressX = screenX;
        m_pressY = screenY;
        window->position(m_startX, m_startY);
        window->size(m_startWidth, m_startHeight);
        return 0;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTBOTTOM:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        if (window->isMaximized())
            return 0;
        // The window manager resizes when there is one; else the window follows the pointer.
        if (window->beginSystemResize(hit, screenX, screenY))
            return 0;
        m_held = Held::Border;
        m_heldEdge = hit;
        m_pressX = screenX;
        m_pressY = screenY;
        window->position(m_startX, m_startY);
        window->size(m_startWidth, m_startHeight);
        return 0;
    default:
        return 0;
    }
}

// Answers true while a hold uses up the motion, even if the window does not move yet, and false
// when the motion is free for others.
bool WindowChrome::onPointerMotion(int screenX, int screenY)
{
    GlWindow* window = m_app.window();
    if (m_held == Held::None || !window)
        return false;
    // The release may have gone elsewhere, so the button itself is asked; without this the window
    // would keep following the pointer.
    if (!platform::gui::isKeyDown(VK_LBUTTON)) {
        m_held = Held::None;
        return false;
    }
    int dx = screenX - m_pressX;
    int dy = screenY - m_pressY;
    if (m_held == Held::Border) {
        // Each motion starts again from the geometry at the press and the total offset, so nothing
        // adds up and the size recovers after hitting the minimum.
        int x = m_startX, y = m_startY, w = m_startWidth, h = m_startHeight;
        resizedGeometry(m_heldEdge, dx, dy, x, y, w, h);
        window->setGeometry(x, y, w, h);
        return true;
    }
    // An offset of (3, 3) leaves the window in place, while (4, 0) starts the move.
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold)
        return true;
    if (window->beginSystemMove(screenX, screenY)) {
        m_held = Held::None;
        return true;
    }
    // No window manager: the window follows the pointer itself.
    window->setGeometry(m_startX + dx, m_startY + dy, m_startWidth, m_startHeight);
    return true;
}

void WindowChrome::resizedGeometry(int edge, int dx, int dy, int& x, int& y, int& width, int& height)
{
    const bool left = edge == HTLEFT || edge == HTTOPLEFT || edge == HTBOTTOMLEFT;
    const bool right = edge == HTRIGHT || edge == HTTOPRIGHT || edge == HTBOTTOMRIGHT;
    const bool top = edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT;
    const bool bottom = edge == HTBOTTOM || edge == HTBOTTOMLEFT || edge == HTBOTTOMRIGHT;
    // The edge that is held moves; the opposite edge stays where it was.
    if (right)
        width = std::max(kMinimumWidth, width + dx);
    if (bottom)
        height = std::max(kMinimumHeight, height + dy);
    // The position shifts only by the width really lost, which keeps the right edge fixed even at
    // the minimum. With x 100, width 800 and dx 30 the width becomes 770 and x 130, if the minimum
    // allows it, and the right edge stays at 900.
    if (left) {
        const int w = std::max(kMinimumWidth, width - dx);
        x += width - w;
        width = w;
    }
    if (top) {
        const int h = std::max(kMinimumHeight, height - dy);
        y += height - h;
        height = h;
    }
}

// Tells the caller whether a button loop was waiting for this release; the loop itself ends once
// its current pump call returns.
bool WindowChrome::endCaptionButton()
{
    if (!m_captionLoop)
        return false;
    m_captionLoop = false;
    return true;
}

bool WindowChrome::endHold()
{
    const bool held = m_held != Held::None;
    m_held = Held::None;
    return held;
}

void WindowChrome::paint()
{
    GlWindow* window = m_app.window();
    if (m_app.isFullscreen() || !window || m_app.isHeadless())
        return;
    int W, H;
    window->size(W, H);
    const AppFrame::FrameMetrics m = AppFrame::frameMetrics();
    int captionBottom = m.border + m.caption;

    // The bits match what is changed below: enables, viewport, colour and line width. Changing any
    // other kind of state here needs its bit added.
    glstate::Attributes saved(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glstate::Matrices matrices;
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the top left, the same coordinates hitTest uses.
    glOrtho(0, W, H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glLineWidth(1.0f);

    // Black caption and frame strips.
    glColor3ub(0, 0, 0);
    glRecti(0, 0, W, captionBottom);
    glRecti(0, 0, m.border, H);
    glRecti(W - m.border, 0, W, H);
    glRecti(0, H - m.border, W, H);

    auto line = [](float x0, float y0, float x1, float y1) {
        glBegin(GL_LINES);
        // The half pixel puts the ends on pixel centres, so a one-pixel line falls on exactly one
        // row or column.
        glVertex2f(x0 + 0.5f, y0 + 0.5f);
        glVertex2f(x1 + 0.5f, y1 + 0.5f);
        glEnd();
    };
    if (!window->isMaximized()) {
        glColor3ub(120, 120, 120);
        line(0, 0, W, 0);
        line(W - 1, 0, W - 1, H);
        line(0, H - 1, W, H - 1);
        line(0, 0, 0, H);
        line(0, kCornerCut, kCornerCut, 0);
        // The 4 is kCornerCut plus 1 written out, so it must follow when the cut changes.
        line(W - 4, 0, W - 1, kCornerCut);
    }

    // Caption text and buttons only where the scene wants them; the intro shows a bare black frame.
    if (const Scene* scene = SceneManager::activeScene(); scene && scene->showsCaption()) {
        paintCaptionText(W, m);
        int stripRight = W - m.border;
        int top = m.border + m.caption / 2 - kButtonSize / 2;
        for (int b = 0; b < 3; ++b) {
            int left = stripRight - kButtonOffset[b];
            int grey = m_captionButtons[b] == 2 ? 150 : 255;
            glColor3ub(static_cast<GLubyte>(grey), static_cast<GLubyte>(grey), static_cast<GLubyte>(grey));
            float l = left + 4.0f, r = left + 11.0f, t = top + 4.0f, bo = top + 11.0f;
            if (b == kClose) {
                // OpenGL leaves out a line's last pixel, so both diagonals run one further to
                // reach the full corner.
                line(l, t, r + 1, bo + 1);
                line(r, t, l - 1, bo + 1);
            } else if (b == kMaximize) {
                line(l, t, r, t);
                line(l, t + 1, r, t + 1);
                line(r, t, r, bo);
                line(r, bo, l, bo);
                line(l, bo, l, t);
            } else {
                line(l, bo, r, bo);
                line(l, bo - 1, r, bo - 1);
            }
        }
    }
}

// The window text in white, centred in the caption strip right of the (absent) small icon's
// place, in the 12-pixel normal face. Drawn as text, never as a format.
void WindowChrome::paintCaptionText(int width, const AppFrame::FrameMetrics& m)
{
    if (!Font2D::isCreated())
        return;
    constexpr int kSmallIconPlace = 16 + 2;
    const std::string text = utf8::cut(m_app.windowText(), 1022);
    // The font selection is shared, so the current one is remembered here and put back at the end.
    int sizeClass = 0, weight = 400;
    Font2D::current(sizeClass, weight);
    Font2D::select(1, 400);
    const double left = m.border + kSmallIconPlace;
    const double right = width - m.border;
    // With width 800 and border 4 the text has 22 to 796; a text 174 wide starts at 322. A text
    // wider than the room starts at the left end instead of running out over it.
    const double x = left + std::max(0.0, (right - left - Font2D::textWidth(text)) / 2.0);
    // Capital letters stand centred on the strip's middle line.
    const double baseline = std::floor((m.border + m.caption) / 2.0 + Font2D::charHeight(U'H') / 2.0);
    glColor3ub(255, 255, 255);
    Font2D::printText(x, baseline, text);
    Font2D::select(sizeClass, weight);
}

void WindowChrome::applyShape()
{
    // The result is kept so that clearShape touches the window only when a shape was really set.
    if (GlWindow* window = m_app.window())
        m_shaped = window->setCutCornerShape(kCornerCut);
}

void WindowChrome::clearShape()
{
    GlWindow* window = m_app.window();
    if (m_shaped && window)
        window->setCutCornerShape(0);
    m_shaped = false;
}

} // namespace kelvra
