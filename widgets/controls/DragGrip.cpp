/*
 * Resizes the parent window by a dragged edge or corner. A press copies the parent's rectangle and
 * notes the cursor's distance from its right and bottom edges; the mouse hook then turns cursor
 * positions into new edges held within the size limits, and the release hands over the final
 * rectangle. m_dragRect carries the size being tried between these steps, whether or not the
 * parent has taken it yet.
 */
#include "widgets/controls/DragGrip.h"

#include "widgets/Painter.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <cmath>

namespace kelvra {

DragGrip::DragGrip(int32_t edge, int32_t gripStyle)
    : m_edge(edge)
    , m_gripStyle(gripStyle)
{
}

int DragGrip::create(Window* parent)
{
    return Window::create(parent, -1, "", windowKind::Plain, windowStyle::NoBackground, 0, 0, 0, 0);
}

void DragGrip::setLimits(double minWidth, double maxWidth, double minHeight, double maxHeight)
{
    m_minWidth = minWidth;
    m_maxWidth = maxWidth;
    m_minHeight = minHeight;
    m_maxHeight = maxHeight;
}

int DragGrip::onLButtonDown(int32_t, int, int)
{
    if (m_dragging || !parent())
        return 1;
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    parent()->getRect(m_dragRect);
    // beginDrag measures from m_pressRect, not from its argument, so this copy must come before
    // the call.
    m_pressRect = m_dragRect;
    beginDrag(m_pressRect, cx, cy);
    m_dragging = 1;
    captureMouse();
    return 1;
}

int DragGrip::onLButtonUp(int32_t, int, int)
{
    if (m_dragging) {
        m_dragging = 0;
        releaseMouse();
        apply(m_dragRect);
    }
    return 1;
}

int DragGrip::mouseHook(int type, int32_t, int x, int y)
{
    if (m_dragging) {
        int cx = 0;
        int cy = 0;
        // A drag reads the cursor from the same source as the press, which keeps the offsets
        // valid; the hook's x and y serve only the hover test.
        toolkitPlatform().cursorPos(cx, cy);
        dragTo(m_dragRect, type, int(std::trunc(cx + m_offsetX)), int(std::trunc(cy + m_offsetY)));
    } else {
        m_mouseOver = rect().contains(x, y) ? 1 : 0;
    }
    return 0;
}

void DragGrip::beginDrag(const Rect&, int x, int y)
{
    // Keeps the edge from jumping to the cursor: with the right edge at 500 and a press at 497 the
    // offset is 3, so a cursor at 520 puts the edge at 523.
    m_offsetX = m_pressRect.right - x;
    m_offsetY = m_pressRect.bottom - y;
}

void DragGrip::dragTo(Rect& r, int, int x, int y)
{
    // The dragged edge gives way and the opposite one stays: with left 100, minimum width 50 and
    // the right edge pulled to 120, right becomes 150.
    auto widthLimits = [&](bool moveLeft) {
        if (r.right - r.left < m_minWidth) {
            if (moveLeft)
                r.left = r.right - m_minWidth;
            else
                r.right = r.left + m_minWidth;
        }
        if (r.right - r.left > m_maxWidth) {
            if (moveLeft)
                r.left = r.right - m_maxWidth;
            else
                r.right = r.left + m_maxWidth;
        }
    };
    auto heightLimits = [&](bool moveTop) {
        if (r.bottom - r.top < m_minHeight) {
            if (moveTop)
                r.top = r.bottom - m_minHeight;
            else
                r.bottom = r.top + m_minHeight;
        }
        if (r.bottom - r.top > m_maxHeight) {
            if (moveTop)
                r.top = r.bottom - m_maxHeight;
            else
                r.bottom = r.top + m_maxHeight;
        }
    };
    switch (m_edge) {
    case gripEdge::Left:
        r.left = x;
        widthLimits(true);
        break;
    case gripEdge::Right:
        r.right = x;
        widthLimits(false);
        break;
    case gripEdge::Top:
        r.top = y;
        heightLimits(true);
        break;
    case gripEdge::Bottom:
        r.bottom = y;
        heightLimits(false);
        break;
    case gripEdge::Corner:
        r.bottom = y;
        r.right = x;
        heightLimits(false);
        widthLimits(false);
        break;
    default:
        return;
    }
    // r is the hook's m_dragRect, so the limited size is kept for the outline and the release even
    // when it is not applied here.
    if (toolkitLook().w2_show_window_contents_while_dragging)
        apply(r);
}

void DragGrip::apply(const Rect& r)
{
    if (parent())
        parent()->setRect(r);
}

void DragGrip::draw()
{
    if (m_dragging && !toolkitLook().w2_show_window_contents_while_dragging)
        drawOutline(m_dragRect);
    if (m_dragging)
        drawDragging();
    else if (m_mouseOver)
        drawHover();
    else
        drawLines();
}

void DragGrip::drawDragging() { drawLines(); }
void DragGrip::drawHover() { drawLines(); }

void DragGrip::drawLines()
{
    Rect c;
    getClientRect(c);
    const Rgba k = toolkitLook().w2d_color_resize_lines;
    int lines = 0;
    if (m_edge == gripEdge::Left || m_edge == gripEdge::Right) {
        // Lines stand 3 apart, starting 1 inside: a strip 6 wide gets them at 1 and 4. The count
        // stops at 31.
        for (double x = c.left + 1; x <= c.right && lines < 31; x += 3, ++lines)
            drawLine(x, c.top, x, c.bottom, k.r, k.g, k.b, -1);
    } else if (m_edge == gripEdge::Top || m_edge == gripEdge::Bottom) {
        for (double y = c.top + 1; y <= c.bottom && lines < 31; y += 3, ++lines)
            drawLine(c.left, y, c.right, y, k.r, k.g, k.b, -1);
    }
}

// r is a copy: shrinking it on each pass nests the frames inward and leaves m_dragRect alone.
void DragGrip::drawOutline(Rect r)
{
    const ToolkitLook& look = toolkitLook();
    WindowManager::beforeDraw();
    for (int i = 0; i < look.w2_outline_dragging_size; ++i) {
        painter().frame(r, look.w2_color_outline_dragging);
        r.left += 1;
        r.top += 1;
        r.right -= 1;
        r.bottom -= 1;
    }
    WindowManager::afterDraw();
}

} // namespace kelvra
