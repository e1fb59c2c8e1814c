/*
 * Keeps a scroll position and turns mouse input into changes of it. A press captures the mouse and
 * sets m_dragging or m_pressed; the moving is done from onFrame, where trackMouse reads the cursor
 * and drags or pages. onFrame then compares m_pos with m_lastPos, so the scroll bar hears of a new
 * position once a frame, however many line steps made it. Hit tests and drawing share grownThumb,
 * which builds on thumbRect and thumbMetrics. Page steps taken while inactive wait in a StepQueue
 * that onFrame drains.
 */
#include "widgets/controls/ScrollTrack.h"

#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

int ScrollTrack::StepQueue::push(int code)
{
    if (count() >= QueueMax)
        return 0;
    // Steps the other way replace the waiting ones: with three PageDown waiting, a PageUp leaves
    // just itself in the queue.
    if (count() > 0 && m_codes.back() != code)
        clear();
    // Codes already run stay in the vector in front of m_read, so an emptied queue is reset here
    // before it grows again.
    if (count() == 0)
        clear();
    m_codes.push_back(code);
    return 1;
}

// 0 means nothing is left, so 0 cannot serve as a step code.
int ScrollTrack::StepQueue::next()
{
    if (m_read >= int(m_codes.size())) {
        clear();
        return 0;
    }
    return m_codes[size_t(m_read++)];
}

ScrollTrack::ScrollTrack() = default;

int ScrollTrack::createTrack(Window* parent, int32_t id, double x, double y, double w, double h)
{
    return Window::create(parent, id, "", windowKind::ScrollTrack, 0x1200, x, y, w, h);
}

Rect ScrollTrack::clientRectNow() const
{
    Rect c;
    getClientRect(c);
    return c;
}

void ScrollTrack::setRange(int total, int visible)
{
    m_total = std::max(total, 0);
    m_visible = std::max(visible, 0);
    // Clamps the old position to the new range: at 90, a change to total 100 and visible 20 brings
    // it to 80.
    setPos(m_pos);
}

void ScrollTrack::setPos(int n) { m_pos = std::clamp(n, 0, std::max(0, m_total - m_visible)); }

int ScrollTrack::lineUp()
{
    if (m_pos - 1 < 0)
        return 0;
    --m_pos;
    return 1;
}

int ScrollTrack::lineDown()
{
    // With everything visible the right side is 0 or less, so the position stays at 0.
    if (m_pos + 1 > m_total - m_visible)
        return 0;
    ++m_pos;
    return 1;
}

// With total 100, visible 20, position 30 and a track 200 high, unit is 2, height 40 and top 60,
// measured from the top of the track.
bool ScrollTrack::thumbMetrics(double& unit, double& height, double& top) const
{
    if (m_visible >= m_total || m_total <= 0)
        return false;
    const double h = clientRectNow().height();
    unit = h / m_total;
    height = m_visible * h / m_total;
    top = unit * m_pos;
    return true;
}

bool ScrollTrack::thumbRect(Rect& out) const
{
    double unit = 0;
    double height = 0;
    double top = 0;
    if (!thumbMetrics(unit, height, top))
        return false;
    // A dragged thumb follows the mouse smoothly instead of jumping to the place of m_pos. The
    // metrics are still asked first, so there is no thumb once everything is visible.
    if (m_dragging) {
        out = m_dragRect;
        return true;
    }
    const Rect c = clientRectNow();
    out = Rect { c.left, c.right - 1, c.top + top, c.top + top + height };
    if (out.bottom > c.bottom) {
        out.top -= out.bottom - c.bottom;
        out.bottom = c.bottom;
    }
    if (out.top < c.top) {
        out.bottom += c.top - out.top;
        out.top = c.top;
    }
    return true;
}

bool ScrollTrack::grownThumb(Rect& out) const
{
    if (!thumbRect(out))
        return false;
    // m_dragRect was taken from a grown thumb, so it must not be grown again.
    if (m_dragging)
        return true;
    const int minimum = toolkitLook().ScrollBarMinSlideHeight;
    if (out.height() >= minimum)
        return true;
    const Rect c = clientRectNow();
    // Grows the thumb about its middle: with a minimum of 20, a thumb from 50 to 60 becomes 45 to
    // 65. At either end it is pushed back inside the track, and cut to the track if that is lower
    // than the minimum.
    const double mid = std::floor((out.top + out.bottom) / 2);
    out.top = mid - minimum / 2;
    out.bottom = mid + minimum / 2;
    if (out.top < c.top) {
        out.top = c.top;
        out.bottom = std::min(c.top + minimum, c.bottom);
    } else if (out.bottom > c.bottom) {
        out.bottom = c.bottom;
        out.top = std::max(c.bottom - minimum, c.top);
    }
    return true;
}

int ScrollTrack::posFromTop(double top) const
{
    double unit = 0;
    double height = 0;
    double thumbTop = 0;
    if (!thumbMetrics(unit, height, thumbTop) || top <= 0 || unit <= 0)
        return 0;
    const double bottom = clientRectNow().bottom;
    int n = 1;
    // Finds the first line whose span holds top, which rounds up: with a unit of 2, a top of 60
    // gives 30 and 61 gives 31. The second condition ends the search once the span starts past the
    // bottom.
    while (!((n - 1) * unit <= top && top <= n * unit) && (n - 1) * unit <= bottom)
        ++n;
    return std::clamp(n, 0, std::max(0, m_total - m_visible));
}

void ScrollTrack::notifyBar(intptr_t p2, intptr_t p3) { Window::sendMessage(parent(), msg::Notify, id(), p2, p3); }

int ScrollTrack::queuePage(int code) { return m_queue.push(code); }

void ScrollTrack::clearPageQueue() { m_queue.clear(); }

void ScrollTrack::runPageQueue()
{
    if (m_queue.count() == 0) {
        m_queue.clear();
        return;
    }
    // Codes stay queued until the track is active again; after that each call runs one.
    if (!m_active)
        return;
    const int code = m_queue.next();
    if (code == PageDown)
        pageDown();
    else if (code == PageUp)
        pageUp();
}

int ScrollTrack::pageUp()
{
    notifyBar(0, 102);
    if (m_active) {
        // A nonzero stage means the mouse is held on the track. Paging now happens directly, so
        // what was queued is dropped rather than run as well.
        if (m_pageStage != 0)
            clearPageQueue();
        m_pageStage = 0;
        for (int i = 0; i < m_visible; ++i)
            lineUp();
        return 1;
    }
    // Held down while inactive, the track queues one page per press: stage 2 blocks further ones
    // until the button is released. The marked area above the thumb shows the waiting step.
    if (m_pageStage == 1) {
        queuePage(PageUp);
        m_pageStage = 2;
        Rect thumb;
        if (grownThumb(thumb)) {
            const Rect c = clientRectNow();
            m_pageMark = Rect { c.left, c.right, c.top, thumb.top };
        }
    }
    return 0;
}

// Mirrors pageUp, marking the area below the thumb. The result is 1 when the page was run at once,
// even if the position was already at its end, and 0 when inactive.
int ScrollTrack::pageDown()
{
    notifyBar(0, 102);
    if (m_active) {
        if (m_pageStage != 0)
            clearPageQueue();
        m_pageStage = 0;
        for (int i = 0; i < m_visible; ++i)
            lineDown();
        return 1;
    }
    if (m_pageStage == 1) {
        queuePage(PageDown);
        m_pageStage = 2;
        Rect thumb;
        if (grownThumb(thumb)) {
            const Rect c = clientRectNow();
            m_pageMark = Rect { c.left, c.right, thumb.bottom + 1, c.bottom };
        }
    }
    return 0;
}

int ScrollTrack::onLButtonDown(int32_t, int x, int y)
{
    if (owner())
        WindowManager::setFocus(owner());
    Rect thumb;
    // Must come before m_dragging is set, since grownThumb would then answer with the old
    // m_dragRect.
    if (!grownThumb(thumb))
        return 1;
    if (!thumb.contains(x, y)) {
        m_pressed = 1;
        captureMouse();
        // No page is run here: trackMouse does it from onFrame when the page timer ticks.
        m_pageStage = 1;
        return 1;
    }
    m_dragging = 1;
    m_thumbState = 1;
    captureMouse();
    // Where the thumb was gripped; trackMouse subtracts it so the thumb does not jump to the
    // pointer.
    m_dragOffset = y - thumb.top;
    m_dragRect = thumb;
    m_lastDragRect = thumb;
    notifyBar(0, 102);
    // Waiting pages would otherwise move the position under the drag.
    clearPageQueue();
    notifyBar(m_pos, 100);
    return 1;
}

int ScrollTrack::onLButtonDblClk(int32_t flags, int x, int y)
{
    // The second press of a quick pair counts as an ordinary press, unless one is already being
    // handled.
    if (m_dragging || m_pressed)
        return 1;
    return onLButtonDown(flags, x, y);
}

int ScrollTrack::onLButtonUp(int32_t, int, int)
{
    if (owner())
        WindowManager::setFocus(owner());
    if (m_dragging) {
        // Sent while m_dragging is still set, so a parent that asks isDragging during this report
        // gets 1.
        notifyBar(m_pos, 101);
        m_thumbState = 0;
        releaseMouse();
        m_dragging = 0;
    }
    if (m_pressed) {
        releaseMouse();
        m_pressed = 0;
        m_pageStage = 0;
    }
    m_pageMark = Rect { -1, -1, -1, -1 };
    return 1;
}

void ScrollTrack::trackMouse()
{
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    double x = cx;
    double y = cy;
    screenToClient(x, y);
    const Rect c = clientRectNow();
    m_pageMark = Rect { -1, -1, -1, -1 };
    if (m_dragging) {
        m_thumbState = 1;
        const double h = m_dragRect.height();
        const double top = y - m_dragOffset;
        // At both ends the position is set outright, so 0 and the last position are reached
        // whatever posFromTop would round to.
        if (top < c.top) {
            m_pos = 0;
            m_dragRect.top = c.top;
            m_dragRect.bottom = c.top + h;
        } else if (top + h > c.bottom) {
            m_dragRect.bottom = c.bottom;
            m_dragRect.top = c.bottom - h;
            // A thumb held still keeps its position, which matters for a grown one: with total
            // 1000, visible 50, a track of 200 and a minimum of 20, position 500 draws the thumb
            // from 95, and posFromTop(95) would give 475.
            m_pos = std::max(0, m_total - m_visible);
        } else if (top != m_lastDragRect.top) {
            m_pos = posFromTop(top - c.top);
            m_dragRect.top = top;
            m_dragRect.bottom = top + h;
        }
        m_lastDragRect = m_dragRect;
        return;
    }
    Rect thumb;
    const bool hasThumb = grownThumb(thumb);
    if (m_pressed) {
        if (!c.contains(x, y) || !hasThumb)
            return;
        // Paging stops by itself once the thumb reaches the pointer, as neither branch applies
        // then. After a page the thumb is asked for again because it has moved.
        if (y > thumb.bottom) {
            if (pageDown() && grownThumb(thumb))
                m_pageMark = Rect { c.left, c.right, thumb.bottom + 1, c.bottom };
        } else if (y < thumb.top) {
            if (pageUp() && grownThumb(thumb))
                m_pageMark = Rect { c.left, c.right, c.top, thumb.top };
        }
        return;
    }
    Window* hit = nullptr;
    // Hovering counts only when this window is the one hit at the cursor, not one lying over it.
    const bool onTop = WindowManager::hitTest(cx, cy, &hit) != WindowManager::HitNothing && hit == this;
    if (c.contains(x, y) && onTop && hasThumb && thumb.contains(x, y)) {
        m_dragRect = thumb;
        m_lastDragRect = thumb;
        m_thumbState = 1;
    } else {
        m_thumbState = 0;
    }
}

void ScrollTrack::onFrame()
{
    // A held track pages at the timer's pace. While inactive it is tracked only until its page is
    // queued, so trackMouse does not wipe the mark afterwards.
    if (!m_pressed)
        trackMouse();
    else if (m_pageTimer.tick() && (m_active || m_pageStage == 1))
        trackMouse();
    if (m_pos != m_lastPos) {
        // The quiet flag swallows one change and is then cleared; m_lastPos follows anyway, so
        // that change is not reported later.
        if (!m_quiet)
            notifyBar(m_pos, 0);
        m_quiet = 0;
        m_lastPos = m_pos;
    }
    // Runs after the comparison, so a queued page is reported on the next frame.
    runPageQueue();
}

void ScrollTrack::drawBackground()
{
    const Rgba& c = toolkitLook().w2d_color_scroll_track;
    fillRect(clientRectNow(), c.r, c.g, c.b, c.a);
}

void ScrollTrack::draw()
{
    if (m_thumbState == 0)
        drawThumbNormal();
    else if (m_dragging)
        drawThumbPressed();
    else
        drawThumbHover();
    // A left of -1 stands for no mark.
    if (m_pageMark.left != -1)
        fillRect(m_pageMark, 0, 0, 0, -1);
}

// The looks are 1 normal, 2 hover and 3 pressed. A pressed thumb gets one flat fill, the others a
// lighter left half.
void ScrollTrack::drawThumb(int look)
{
    Rect r;
    if (!grownThumb(r))
        return;
    const ToolkitLook& l = toolkitLook();
    const double cx = std::floor((r.left + r.right) / 2);
    const double cy = std::floor((r.top + r.bottom) / 2);
    const Rgba& outline = look == 1 ? l.w2d_color_scroll_thumb : l.w2d_color_scroll_thumb_active;
    frameRect(Rect { r.left, r.right, r.top, r.bottom - 1 }, outline.r, outline.g, outline.b, outline.a);
    const Rgba& grip = l.w2d_scroll_slider_line;
    drawLine(cx - 5, cy, cx + 7, cy, grip.r, grip.g, grip.b, -1);
    drawLine(r.left + 5, cy - 2, cx + 7, cy - 2, grip.r, grip.g, grip.b, -1);
    drawLine(r.left + 5, cy + 2, cx + 7, cy + 2, grip.r, grip.g, grip.b, -1);
    const Rgba& s = l.w2d_scroll_slider_normal;
    if (look == 3) {
        fillRect(Rect { r.left, r.right, r.top + 1, r.bottom }, s.r, s.g, s.b, -1);
        return;
    }
    fillRect(Rect { r.right / 2, r.right, r.top + 1, r.bottom }, s.r, s.g, s.b, -1);
    const int step = l.w2d_scroll_thumb_highlight_step;
    // Lightens unless all three channels would pass 255: with a step of 20, 250, 200, 200 becomes
    // 255, 220, 220, while 250, 250, 250 stays as it is.
    const bool raise = !(s.r + step > 255 && s.g + step > 255 && s.b + step > 255);
    const Rgba left = raise ? Rgba { std::min(s.r + step, 255), std::min(s.g + step, 255), std::min(s.b + step, 255), -1 } : s;
    fillRect(Rect { r.left, r.right / 2, r.top + 1, r.bottom }, left.r, left.g, left.b, -1);
}

} // namespace kelvra
