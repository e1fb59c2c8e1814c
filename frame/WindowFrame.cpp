// The window's own frame: a borderless window whose black frame, outline and caption buttons
// are drawn in GL around the client area, with cut top corners, caption dragging and the
// caption buttons' press-and-release loop.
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

namespace {

constexpr int kButtonSize = 16;
constexpr int kCornerCut = 3;
constexpr int kDragThreshold = 4; // pixels the pointer moves before a caption press is a drag
enum { kClose = 0, kMaximize = 1, kMinimize = 2 };

// Button left edges relative to the caption strip's right edge.
constexpr int kButtonOffset[3] { 16, 35, 54 };

} // namespace

int AppFrame::captionButtonAt(int x, int y, int width) const
{
    FrameMetrics m = frameMetrics();
    int stripRight = width - m.border;
    int top = m.border + m.caption / 2 - kButtonSize / 2;
    if (y < top || y >= top + kButtonSize)
        return -1;
    for (int b = 0; b < 3; ++b) {
        int left = stripRight - kButtonOffset[b];
        int right = left + kButtonSize + (b == kClose ? 2 : 0);
        if (x >= left && x < right)
            return b;
    }
    return -1;
}

int AppFrame::frameHitTest(int x, int y, int width, int height) const
{
    if (m_fullscreen)
        return HTCLIENT;
    FrameMetrics m = frameMetrics();
    bool maximized = m_window && m_window->isMaximized();
    if (!maximized) {
        const int corner = 2 * m.border;
        bool left = x < m.border, right = x >= width - m.border;
        bool top = y < m.border, bottom = y >= height - m.border;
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
    if (x < m.border || x >= width - m.border || y >= height - m.border)
        return HTNOWHERE;
    return HTCLIENT;
}

int AppFrame::onNcHitTest(const Message& message)
{
    if (!m_window)
        return HTCLIENT;
    int wx, wy, w, h;
    m_window->position(wx, wy);
    m_window->size(w, h);
    return frameHitTest(lParamX(message.p2) - wx, lParamY(message.p2) - wy, w, h);
}

int AppFrame::onCaptionDblClk(const Message& message)
{
    if (!m_window || onNcHitTest(message) != HTCAPTION)
        return 0;
    m_dragPending = false;
    if (m_window->isMaximized())
        m_window->restore();
    else
        m_window->maximize();
    return 0;
}

void AppFrame::runCaptionButton(int button)
{
    m_captionButtons[button] = 2;
    m_captionLoop = true;
    // The shared loop keeps timers and frames running while the button is held; it ends when
    // the window procedure takes the button's release. A quit asked for meanwhile stays set and
    // ends the main loop too.
    while (m_captionLoop && platform::gui::pumpOnce()) {
    }
    m_captionLoop = false;
    m_captionButtons[button] = 0;
    if (!m_window)
        return;
    int px, py, w, h;
    platform::gui::pointerWindowPosition(px, py);
    m_window->size(w, h);
    if (captionButtonAt(px, py, w) != button)
        return;
    switch (button) {
    case kMaximize:
        if (m_window->isMaximized())
            m_window->restore();
        else
            m_window->maximize();
        break;
    case kMinimize:
        m_window->minimize();
        break;
    default:
        platform::gui::postMessage(WM_CLOSE);
        break;
    }
}

int AppFrame::onNcLButtonDown(const Message& message)
{
    if (!m_window)
        return 0;
    WindowManagerPort& wm = windowManager();
    if (wm.modalFormAbove())
        return 0;
    if (wm.popupMenuLoopRunning())
        wm.closeMenus();
    int hit = static_cast<int>(message.p1);
    switch (hit) {
    case HTMAXBUTTON:
        runCaptionButton(kMaximize);
        return 0;
    case HTMINBUTTON:
        runCaptionButton(kMinimize);
        return 0;
    case HTCLOSE:
        m_framePaused = 0;
        runCaptionButton(kClose);
        return 0;
    case HTCAPTION:
        if (m_window->isMaximized())
            return 0;
        // The move starts only once the pointer has left a few pixels: a click, and the second
        // click of a double click, stay with the caption.
        m_dragPending = true;
        m_dragStartX = lParamX(message.p2);
        m_dragStartY = lParamY(message.p2);
        m_window->position(m_dragWindowX, m_dragWindowY);
        return 0;
    default:
        return 0;
    }
}

void AppFrame::onCaptionDragMotion(int screenX, int screenY)
{
    if (!m_dragPending || !m_window)
        return;
    if (!platform::gui::isKeyDown(VK_LBUTTON)) {
        m_dragPending = false;
        return;
    }
    int dx = screenX - m_dragStartX;
    int dy = screenY - m_dragStartY;
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold)
        return;
    if (m_window->beginSystemMove(screenX, screenY)) {
        m_dragPending = false;
        return;
    }
    // No window manager: the window follows the pointer itself.
    int w, h;
    m_window->size(w, h);
    m_window->setGeometry(m_dragWindowX + dx, m_dragWindowY + dy, w, h);
}

int AppFrame::onNcPaint(const Message&)
{
    paintCaption();
    return 0;
}

int AppFrame::onNcActivate(const Message&)
{
    paintCaption();
    return 1;
}

int AppFrame::onSetText(const Message& m)
{
    // p2 carries the new window text (a NUL-terminated UTF-8 text), or null to keep the old one.
    if (const auto* text = reinterpret_cast<const char*>(m.p2))
        m_appName = text;
    if (m_window)
        m_window->setTitle(m_appName);
    paintCaption();
    return 1;
}

void AppFrame::paintCaption()
{
    if (m_fullscreen || !m_window || m_headless)
        return;
    int W, H;
    m_window->size(W, H);
    FrameMetrics m = frameMetrics();
    int captionBottom = m.border + m.caption;

    glstate::Attributes saved(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glstate::Matrices matrices;
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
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
        glVertex2f(x0 + 0.5f, y0 + 0.5f);
        glVertex2f(x1 + 0.5f, y1 + 0.5f);
        glEnd();
    };
    if (!m_window->isMaximized()) {
        glColor3ub(120, 120, 120);
        line(0, 0, W, 0);
        line(W - 1, 0, W - 1, H);
        line(0, H - 1, W, H - 1);
        line(0, 0, 0, H);
        line(0, kCornerCut, kCornerCut, 0);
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
void AppFrame::paintCaptionText(int width, const FrameMetrics& m)
{
    if (!Font2D::isCreated())
        return;
    constexpr int kSmallIconPlace = 16 + 2;
    const std::string text = utf8::cut(m_appName, 1022);
    int sizeClass = 0, weight = 400;
    Font2D::current(sizeClass, weight);
    Font2D::select(1, 400);
    const double left = m.border + kSmallIconPlace;
    const double right = width - m.border;
    const double x = left + std::max(0.0, (right - left - Font2D::textWidth(text)) / 2.0);
    // Capital letters stand centred on the strip's middle line.
    const double baseline = std::floor((m.border + m.caption) / 2.0 + Font2D::charHeight(U'H') / 2.0);
    glColor3ub(255, 255, 255);
    Font2D::printText(x, baseline, text);
    Font2D::select(sizeClass, weight);
}

void AppFrame::onGetMinMaxInfo()
{
    if (m_window)
        m_window->setMinimumSize(799, 599);
}

void AppFrame::applyWindowShape()
{
    if (m_window)
        m_shaped = m_window->setCutCornerShape(kCornerCut);
}

void AppFrame::clearWindowRegion()
{
    if (m_shaped && m_window)
        m_window->setCutCornerShape(0);
    m_shaped = false;
}

void AppFrame::onSize()
{
    clearWindowRegion();
    if (!m_fullscreen)
        applyWindowShape();
    int ox, oy;
    clientOffset(ox, oy);
    platform::gui::eventTranslator().setClientOffset(ox, oy);
    if (Scene* scene = SceneManager::activeScene())
        scene->setProjection();
    windowManager().onResize();
}

} // namespace kelvra
