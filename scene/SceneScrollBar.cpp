/*
 * Hosts a scroll bar and its side controls in one window and reports what happens on them to the
 * active scene. createBar makes the window before its children, onLayout places them, and
 * onMessage passes their notices on under the bar's own id. A click on the default-size button
 * leaves its code in m_pendingCode for the next layout to send. The constructor leaves exactly one
 * of m_inner and m_scrollBar set, and the forwarders rely on that.
 */
#include "scene/SceneScrollBar.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

SceneScrollBar::SceneScrollBar(std::unique_ptr<ScenePageBar> inner)
    : m_autoHide(&globalParam.w2d_os_scroll_bar_show_state, 1), m_inner(std::move(inner))
{
    if (!m_inner)
        m_scrollBar = std::make_unique<ScrollBar>();
}

SceneScrollBar::~SceneScrollBar() = default;

int SceneScrollBar::createBar(int32_t id)
{
    if (!Window::create(nullptr, id, "", 0, 0x80, 0, 0, 0, 0))
        return 0;
    // An inner bar that was handed in needs no creation here, so it counts as made.
    const int inner = m_scrollBar ? m_scrollBar->createBar(this, kInnerBarId, 0, 0, 0, 0) : 1;
    setRange(20, 5);
    setPos(0);
    place();
    m_sizeGrip.create(this);
    m_sizeGrip.setTipText(uiText(4049).c_str());
    m_defaultSize.createBarButton(this, kDefaultSizeId);
    m_defaultSize.setTipText(uiText(4047).c_str());
    m_autoHide.createBarButton(this, kAutoHideId);
    m_autoHide.setTipText(uiText(4048).c_str());
    return inner;
}

Rect SceneScrollBar::placement(const Rect& client, int32_t rightEdge)
{
    // For a client 1200 wide and 800 high the bar is 21 + 25 = 46 wide and 400 high, from y = 200
    // to 600. Its x is 1154 at the right edge, or -3 at the left, where three pixels lie outside
    // the client.
    const double H = client.height();
    const double width = kScrollBarWidth + 25;
    const double height = std::trunc(H / 2);
    const double y = std::trunc(H / 2 - height / 2);
    const double x = rightEdge ? client.right - width : -3;
    return Rect { x, x + width, y, y + height };
}

void SceneScrollBar::place()
{
    Rect client;
    getAppClientRect(client);
    const Rect r = placement(client, globalParam.w2d_os_scroll_bar_pos);
    move(r.left, r.top, r.width(), r.height());
}

Rect SceneScrollBar::gripDrag(const Rect& start, double grabOffset, double cursorY, double clientHeight, double menuHeight)
{
    // The height is measured from the top at the start of the drag, and grabOffset keeps the
    // cursor's distance to the edge. With start.top 200, cursorY 650, grabOffset 5, a client
    // height of 800 and a menu height of 20, it is 455, within 150 to 740; centring then gives a
    // top of 172 and a bottom of 627.
    double height = cursorY + grabOffset - start.top;
    height = std::max(height, 150.0);
    height = std::min(height, clientHeight - 3 * menuHeight);
    const double top = std::trunc(clientHeight / 2 - height / 2);
    return Rect { start.left, start.right, top, top + height };
}

int SceneScrollBar::onLayout()
{
    Rect c;
    getClientRect(c);
    const double cw = c.width();
    const int s = kScrollBarWidth;
    // Rect takes left, right, top, bottom. For a client from (0, 0) to (46, 400) this gives x 12
    // to 33, as s / 2 is the integer 10, and y 26 to 356. That leaves room for the auto-hide
    // button above and for the default-size button, from y = 365, and the grip below.
    m_innerRect = Rect { c.left + cw / 2 - s / 2 - 1, c.left + cw / 2 - s / 2 - 1 + s, std::trunc(c.top) + 26,
                         std::trunc(c.top) + 26 + std::trunc(c.bottom) - 70 };
    if (m_scrollBar)
        m_scrollBar->move(m_innerRect.left, m_innerRect.top, m_innerRect.width(), m_innerRect.height());
    m_autoHide.move(c.left + 14, c.top + 9, 16, 16);
    m_defaultSize.move(c.left - 1, c.bottom - 35, cw, 16);
    m_gripRect = Rect { c.left - 1, c.left - 1 + cw, c.bottom - 18, c.bottom - 2 };
    m_sizeGrip.move(m_gripRect.left, m_gripRect.top, m_gripRect.width(), m_gripRect.height());
    if (Scene* scene = SceneManager::activeScene()) {
        Message m;
        m.setAll(msg::Notify, id(), 0, m_pendingCode == 105 ? 105 : 103, nullptr);
        scene->onEvent(m);
    }
    // Cleared whether or not a scene was there to hear it, so 105 goes out for one layout at most
    // and later ones report 103.
    m_pendingCode = 0;
    return 0;
}

int SceneScrollBar::onMessage(const Message& message)
{
    Scene* scene = SceneManager::activeScene();
    if (message.category == msg::Notify) {
        if (message.p1 == kInnerBarId && scene) {
            // The child's value and code pass through unchanged; only the sender's id is replaced
            // by the bar's.
            Message m;
            m.setAll(msg::Notify, id(), message.p2, message.p3, nullptr);
            scene->onEvent(m);
            return 1;
        }
        if (message.p1 == kDefaultSizeId) {
            // Set before place, so that a layout run by the move already finds the code.
            m_pendingCode = 105;
            place();
            return 1;
        }
        if (message.p1 == kAutoHideId && scene) {
            Message m;
            m.setAll(msg::Notify, id(), message.p2, 104, nullptr);
            scene->onEvent(m);
            return 1;
        }
    }
    // Whatever was not handled above ends here, including inner bar and auto-hide notices while no
    // scene is active. It goes out as a Notify whatever its category was, and p3 is not passed on.
    return postAppCommand(msg::Notify, id(), message.p1, message.p2);
}

void SceneScrollBar::drawBackground()
{
    // Window coordinates: the bar stands wherever its placement put it.
    Rect c;
    getClientRect(c);
    if (globalParam.w2d_os_scroll_bar_border) {
        const int32_t* b = globalParam.w2d_color_os_scrollbar_border;
        // A pack's alpha of -1 means opaque.
        frameRect(Rect { c.left - 2, c.right, c.top + 1, c.bottom }, b[0], b[1], b[2], b[3] < 0 ? -1 : std::min(b[3], 255));
    }
    const int32_t* bg = globalParam.w2d_color_background;
    // A negative alpha becomes 0 here, unlike the border's, where it is passed as -1.
    fillRect(Rect { c.left, c.right, c.top + 2, c.bottom }, bg[0], bg[1], bg[2],
             std::clamp(globalParam.w2d_os_scrollbar_alpha_back, 0, 255));
}

void SceneScrollBar::onParentResize(int, int)
{
    // The new size is read afresh from the main window, and the bar returns to half its height,
    // replacing a height set with the grip.
    place();
}

// Each forwarder goes to the bar handed in, else to the toolkit's scroll bar.
void SceneScrollBar::setRange(int32_t total, int32_t visible)
{
    if (m_inner)
        m_inner->setRange(total, visible);
    else if (m_scrollBar)
        m_scrollBar->setRange(total, visible);
}

// The scene writes the position when it jumps or ends a step: quietly, so it never returns to
// the scene as a line step to where the scene already is.
void SceneScrollBar::setPos(int32_t position)
{
    if (m_inner)
        m_inner->setPos(position);
    else if (m_scrollBar)
        m_scrollBar->setPosQuiet(position);
}

int32_t SceneScrollBar::pos() const
{
    if (m_inner)
        return m_inner->pos();
    return m_scrollBar ? m_scrollBar->pos() : 0;
}

void SceneScrollBar::activate()
{
    if (m_inner)
        m_inner->activate();
    else if (m_scrollBar)
        m_scrollBar->activate();
}

void SceneScrollBar::deactivate()
{
    if (m_inner)
        m_inner->deactivate();
    else if (m_scrollBar)
        m_scrollBar->deactivate();
}

void SceneScrollBar::reset()
{
    if (m_inner)
        m_inner->reset();
    else if (m_scrollBar)
        m_scrollBar->reset();
}

int SceneScrollBar::isDragging() const
{
    if (m_inner)
        return m_inner->isDragging();
    return m_scrollBar ? m_scrollBar->isDragging() : -1;
}

void SceneScrollBar::scrollUp()
{
    if (m_inner)
        m_inner->scrollUp();
    else if (m_scrollBar)
        m_scrollBar->lineUp();
}

void SceneScrollBar::scrollDown()
{
    if (m_inner)
        m_inner->scrollDown();
    else if (m_scrollBar)
        m_scrollBar->lineDown();
}

} // namespace kelvra
