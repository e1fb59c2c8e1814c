/*
 * Joins a track and two arrow buttons into one scroll bar. An arrow press reaches onMessage, which
 * moves the track by a line at once or queues the step; runQueuedStep later takes queued steps one
 * per call while the bar is active. The track's notices go on to the bar's parent. The track holds
 * range and position, and the layout depends on that range.
 */
#include "widgets/controls/ScrollBar.h"

#include "widgets/ToolkitLook.h"

namespace kelvra {

ScrollBar::ScrollBar()
    : m_track(std::make_unique<ScrollTrack>())
    , m_up(std::make_unique<Button>())
    , m_down(std::make_unique<Button>())
{
}

// The parts leave the table before the bar does.
ScrollBar::~ScrollBar()
{
    m_down.reset();
    m_up.reset();
    m_track.reset();
}

int ScrollBar::createBar(Window* parent, int32_t id, double x, double y, double w, double h)
{
    const int ok = Window::create(parent, id, "", windowKind::ScrollBar, 0x800, x, y, w, h);
    m_track->createTrack(this, TrackId, 0, 0, 0, 0);
    m_up->create(this, UpId, "", 0x880, buttonStyle::Arrow, 0, 0, 0, 0);
    m_down->create(this, DownId, "", 0x880, buttonStyle::Arrow, 0, 0, 0, 0);
    m_up->setStyle(0x880);
    m_down->setStyle(0x880);
    m_up->setArrow(1);
    m_down->setArrow(0);
    return ok;
}

void ScrollBar::setPartsOwner(Window* owner)
{
    m_track->setOwner(owner);
    m_up->setOwner(owner);
    m_down->setOwner(owner);
}

int ScrollBar::onLayout()
{
    // The destructor takes the parts down one by one; a layout in that time has nothing to
    // arrange.
    if (!m_track || !m_up || !m_down)
        return 0;
    Rect c;
    getClientRect(c);
    const int s = toolkitLook().ScrollBarSpinButtonHeight;
    m_up->move(c.left - 1, c.top + 2, c.right + 1, s - 1);
    m_down->move(c.left - 1, c.bottom - s + 1, c.right + 1, s - 1);
    // The arrows are needed only when not everything fits. With s = 16 and a bar 200 high, the
    // track then spans 17 to 186; otherwise the arrows are hidden and it spans 3 to 200.
    if (m_track->total() > m_track->visible()) {
        // Keeps the layout of a hidden bar from showing its arrows.
        if (isVisible()) {
            m_up->show(1);
            m_down->show(1);
        }
        m_track->move(c.left, c.top + s + 1, c.right, c.bottom - 2 * s + 1);
    } else {
        m_up->show(0);
        m_down->show(0);
        m_track->move(c.left, c.top + 3, c.right, c.bottom - 3);
    }
    return 1;
}

void ScrollBar::setRange(int total, int visible)
{
    m_track->setRange(total, visible);
    // The new range may call for arrows or make them needless, so the parts are arranged again.
    onLayout();
}

void ScrollBar::setPos(int n)
{
    // During a drag the user sets the position; one from outside is dropped.
    if (!m_track->isDragging())
        m_track->setPos(n);
}

void ScrollBar::setPosQuiet(int n)
{
    if (m_track->isDragging())
        return;
    // Marked quiet only if the position differs, so a call that changes nothing sets no mark.
    if (n != m_track->position())
        m_track->setQuiet(1);
    m_track->setPos(n);
}

void ScrollBar::activate()
{
    m_active = 1;
    m_track->setActive(1);
}

void ScrollBar::deactivate()
{
    m_active = 0;
    m_track->setActive(0);
}

void ScrollBar::reset()
{
    m_queue.clear();
    m_track->clearPageQueue();
}

void ScrollBar::runQueuedStep()
{
    if (!m_track)
        return;
    if (m_queue.count() == 0) {
        m_queue.clear();
        return;
    }
    // While the bar is inactive the steps stay queued.
    if (!m_active)
        return;
    const int code = m_queue.next();
    if (code == UpId)
        m_track->lineUp();
    else if (code == DownId)
        m_track->lineDown();
}

int ScrollBar::onMessage(const Message& message)
{
    if (message.category != msg::Notify || !m_track)
        return 1;
    if (message.p1 == UpId || message.p1 == DownId) {
        Button& button = message.p1 == UpId ? *m_up : *m_down;
        m_track->clearPageQueue();
        // With nothing queued, an active bar steps at once, and an inactive one queues the step
        // only if the button can repeat. If steps are already waiting, the press joins them.
        if (m_queue.count() == 0) {
            if (m_active) {
                m_queue.clear();
                if (message.p1 == UpId)
                    m_track->lineUp();
                else
                    m_track->lineDown();
                return 1;
            }
            if (!button.canRepeat()) {
                m_queue.clear();
                return 1;
            }
        }
        queueStep(int(message.p1));
        return 1;
    }
    if (message.p1 == TrackId) {
        if (message.p3 == 102) {
            m_queue.clear();
            m_track->clearPageQueue();
        } else {
            // The parent gets the bar's id in place of TrackId, with p2 and p3 unchanged.
            Window::sendMessage(parent(), msg::Notify, id(), message.p2, message.p3);
        }
    }
    return 1;
}

} // namespace kelvra
