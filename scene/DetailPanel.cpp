/*
 * Opens a preview window whose inner area is drawn by an application callback. The constructor
 * fixes the final rectangle once and starts from an empty one at its centre; create then adds the
 * callback widget as a child, and onFrame enlarges the rectangle until it meets the target. The
 * widget is a member, so the callback's build and free phases run with the panel's own
 * construction and destruction.
 */
#include "scene/DetailPanel.h"

#include "core/GlobalParam.h"
#include "scene/SpinBar.h"
#include "widgets/WindowManager.h"

#include <algorithm>

namespace kelvra {

namespace {

// The panel's text stays readable over a light or a dark, moving background.
constexpr int kReadableAlpha = 215;
constexpr double kClearance = 10;

// The camera panel's rectangle while it shows (main-window coordinates).
bool spinBarRect(Rect& out)
{
    // The first visible match without a parent wins; out stays untouched when there is none, so
    // test the result first.
    for (int64_t i = 0; i < WindowManager::count(); ++i) {
        const Window* w = WindowManager::windowAtIndex(i);
        if (w && !w->parent() && w->isVisible() && dynamic_cast<const SpinBar*>(w)) {
            out = w->rect();
            return true;
        }
    }
    return false;
}

} // namespace

// The fields are set before the body runs, so record() already answers in phase 1, though the
// widget is not yet created as a window. An empty callback turns all three phases off.
CallbackWidget::CallbackWidget(DetailCallback callback, intptr_t userData, Window* window, int32_t record)
    : m_callback(std::move(callback)), m_userData(userData), m_window(window), m_record(record)
{
    if (m_callback)
        m_callback(*this, m_userData, m_record, m_window, 1);
}

CallbackWidget::~CallbackWidget()
{
    if (m_callback)
        m_callback(*this, m_userData, m_record, m_window, 2);
}

void CallbackWidget::draw()
{
    if (m_callback)
        m_callback(*this, m_userData, m_record, m_window, 3);
}

DetailPanel::DetailPanel(DetailCallback callback, intptr_t userData, Window* window, int32_t record)
    : m_content(std::move(callback), userData, window, record)
{
    Rect client;
    getAppClientRect(client);
    Rect spinBar;
    m_target = spinBarRect(spinBar) ? targetRect(client, globalParam.w2d_os_scroll_bar_pos != 0, spinBar)
                                    : targetRect(client, globalParam.w2d_os_scroll_bar_pos != 0);
    const double cx = (m_target.left + m_target.right) / 2;
    const double cy = (m_target.top + m_target.bottom) / 2;
    m_current = Rect { cx, cx, cy, cy };
}

DetailPanel::~DetailPanel() = default;

// With the bar on the left and a 1200 by 800 client, the panel spans x 720 to 1170 and y 525 to
// 770.
Rect DetailPanel::targetRect(const Rect& client, bool barAtRight)
{
    const double x = barAtRight ? 30 : client.right - kWidth - 30;
    return Rect { x, x + kWidth, client.bottom - kHeight - 30, client.bottom - 30 };
}

Rect DetailPanel::targetRect(const Rect& client, bool barAtRight, const Rect& keepClear)
{
    Rect r = targetRect(client, barAtRight);
    const bool overlaps = r.left < keepClear.right && keepClear.left < r.right && r.top < keepClear.bottom
                          && keepClear.top < r.bottom;
    if (!overlaps)
        return r;
    // A bar top at 700 gives bottom 690 and top 445. In a client too short for that the client's
    // top wins, and the two may still overlap.
    const double bottom = std::max(keepClear.top - kClearance, client.top + kHeight);
    r.top = bottom - kHeight;
    r.bottom = bottom;
    return r;
}

int DetailPanel::fillAlpha()
{
    return std::max(int(globalParam.w2d_os_scrollbar_alpha_back), kReadableAlpha);
}

int DetailPanel::createPanel(int32_t id)
{
    if (!create(nullptr, id, "", 0, windowStyle::Shadow, 0, 0, 0, 0))
        return 0;
    setRect(m_current);
    return 1;
}

int DetailPanel::create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h)
{
    if (!Window::create(parent, id, caption, kind, style, x, y, w, h))
        return 0;
    m_content.create(this, -1, "", 0, windowStyle::NoBackground, 0, 0, 0, 0);
    onLayout();
    return 1;
}

int DetailPanel::onLayout()
{
    // create calls this again once the content exists, so an earlier call places nothing.
    if (!m_content.registered())
        return 0;
    Rect c;
    getClientRect(c);
    m_content.move(c.left + 10, c.top + 10, c.right - 20, c.bottom - 20);
    return 1;
}

void DetailPanel::onFrame()
{
    if (!m_growing)
        return;
    const double factor = GlobalParam::frameFactor();
    const double tw = m_target.width();
    const double th = m_target.height();
    bool done;
    if (tw > th) {
        // The floor of 2 keeps the step from fading out just short of the target. Both sides move
        // by step: from width 0 at factor 60 it is 450 / 60 * 2.5 = 18.75, so the width becomes
        // 37.5 and the height about 20.4.
        const double a = std::max(tw - m_current.width(), 2.0);
        const double step = a / factor * 2.5;
        m_current.left -= step;
        m_current.right += step;
        const double h = m_current.width() * th / tw;
        const double cy = (m_target.top + m_target.bottom) / 2;
        m_current.top = cy - h / 2;
        m_current.bottom = cy + h / 2;
        done = m_current.right >= m_target.right;
    } else {
        const double a = std::max(th - m_current.height(), 2.0);
        const double step = a / factor * 2.5;
        m_current.top -= step;
        m_current.bottom += step;
        const double w = m_current.height() * tw / th;
        const double cx = (m_target.left + m_target.right) / 2;
        m_current.left = cx - w / 2;
        m_current.right = cx + w / 2;
        done = m_current.bottom >= m_target.bottom;
    }
    // The last step can overshoot, so the exact target replaces it.
    if (done) {
        m_current = m_target;
        m_growing = 0;
    }
    setRect(m_current);
}

void DetailPanel::drawBackground()
{
    Rect c;
    getClientRect(c);
    if (globalParam.w2d_os_scroll_bar_border) {
        const int32_t* b = globalParam.w2d_color_os_scrollbar_border;
        frameRect(Rect { c.left + 1, c.right, c.top + 1, c.bottom }, b[0], b[1], b[2], b[3]);
    }
    const int32_t* bg = globalParam.w2d_color_background;
    // Starting one pixel further in than the frame keeps its left and top lines visible. fillAlpha
    // stands in for the colour's own fourth value.
    fillRect(Rect { c.left + 2, c.right, c.top + 2, c.bottom }, bg[0], bg[1], bg[2], fillAlpha());
}

} // namespace kelvra
