/*
 * Hosts the record list and a width grip in a window that slides open beside the scroll bar.
 * create builds both children and lays them out; slideIn then sets a one-pixel start and the goal,
 * and onFrame moves the free edge until it gets there. The bar-side setting picks the moving edge
 * in both, so the edge at the bar stays put.
 */
#include "scene/RecordListPanel.h"

#include "core/GlobalParam.h"
#include "widgets/UiText.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

RecordListPanel::RecordListPanel(ListRowCallback listRow, intptr_t userData, int32_t selected, int32_t total,
    int32_t perPage, ScenePageBar* scrollBar, RecordScene* scene)
    : m_list(std::move(listRow), userData, selected, total, perPage, scrollBar, scene)
{
    m_grip.setLimits(std::trunc(kDefaultWidth / 1.2), 3 * kDefaultWidth, 10000, 10000);
}

RecordListPanel::~RecordListPanel() = default;

double& RecordListPanel::currentWidth()
{
    static double width = kDefaultWidth;
    return width;
}

// For width 200, a right-hand bar whose left is 1180 gives 980 to 1180; a left-hand bar whose
// right is 20 gives 20 to 220.
Rect RecordListPanel::besideBar(const Rect& bar, double width, bool barAtRight)
{
    if (barAtRight)
        return Rect { bar.left - width, bar.left, bar.top, bar.bottom };
    return Rect { bar.right, bar.right + width, bar.top, bar.bottom };
}

int RecordListPanel::createPanel()
{
    return create(nullptr, 0, "", 0, windowStyle::Shadow, 0, 0, 0, 0);
}

int RecordListPanel::create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h)
{
    if (!Window::create(parent, id, caption, kind, style, x, y, w, h))
        return 0;
    m_list.create(this, 0, "", 0, 0xA00, 0, 0, 0, 0);
    m_grip.create(this);
    m_grip.setTipText(uiText(4049).c_str());
    onLayout();
    return 1;
}

void RecordListPanel::slideIn(const Rect& target)
{
    m_sliding = 1;
    m_targetLeft = target.left;
    m_targetRight = target.right;
    Rect start = target;
    if (globalParam.w2d_os_scroll_bar_pos)
        start.left = start.right - 1;
    else
        start.right = start.left + 1;
    setRect(start);
}

void RecordListPanel::onFrame()
{
    if (!m_sliding)
        return;
    Rect r = rect();
    const double targetWidth = m_targetRight - m_targetLeft;
    // The floor of 2 keeps the slide from stalling near its end. From width 1 to 200 at factor 60
    // the first step is 199 / 60 * 5, about 16.6.
    const double a = std::max(targetWidth - r.width(), 2.0);
    const double step = a / GlobalParam::frameFactor() * 5;
    bool done;
    if (globalParam.w2d_os_scroll_bar_pos) {
        r.left -= step;
        done = r.left <= m_targetLeft;
    } else {
        r.right += step;
        done = r.right >= m_targetRight;
    }
    if (done) {
        r.left = m_targetLeft;
        r.right = m_targetRight;
        m_sliding = 0;
    }
    setRect(r);
}

int RecordListPanel::onLayout()
{
    // create makes the grip after the list, so a registered grip means the list's create has run
    // too.
    if (!m_grip.registered())
        return 0;
    Rect c;
    getClientRect(c);
    // At 20 pixels or less, as when the slide begins, the list keeps its last place. At client
    // width 200 it spans 12 to 180, leaving the grip 183 to 199.
    if (c.width() > 20)
        m_list.move(c.left + 12, c.top + 12, c.right - 12 - 20, c.bottom - 22);
    m_grip.move(c.right - 17, c.top + std::trunc(c.height() / 2 - 8), 16, 16);
    return 1;
}

void RecordListPanel::drawBackground()
{
    Rect c;
    getClientRect(c);
    if (globalParam.w2d_os_scroll_bar_border) {
        const int32_t* b = globalParam.w2d_color_os_scrollbar_border;
        frameRect(Rect { c.left, c.right + 1, c.top, c.bottom }, b[0], b[1], b[2], b[3]);
    }
    const int32_t* bg = globalParam.w2d_color_background;
    fillRect(Rect { c.left, c.right, c.top + 2, c.bottom }, bg[0], bg[1], bg[2], globalParam.w2d_os_scrollbar_alpha_back);
}

} // namespace kelvra
