/*
 * Joins a row window and a scroll bar into one focusable control that its parent deals with as a
 * single window. Item calls that change the content go to the core and then bring the bar back in
 * step, through syncScrollBar or onLayout. In the other direction onMessage takes what the
 * children send: row reports are posted on under this control's id, and scroll positions pass
 * between core and bar without echoing.
 */
#include "widgets/controls/ListBox.h"

#include "widgets/ToolkitLook.h"
#include "widgets/WindowManager.h"

namespace kelvra {

ListBox::ListBox()
    : m_core(std::make_unique<ListCore>())
    , m_bar(std::make_unique<ScrollBar>())
{
}

ListBox::~ListBox()
{
    m_bar.reset();
    m_core.reset();
}

int ListBox::createList(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t listStyleBits, double x, double y, double w, double h)
{
    Window::create(parent, id, "", windowKind::ListBox, windowStyleBits | windowStyle::Focusable, x, y, w, h);
    // The zero size is a placeholder; onLayout below gives core and bar their real places.
    m_core->createList(this, CoreId, 0x800, listStyleBits, 0, 0, 0, 0);
    m_core->setOwnerList(this);
    const int ok = m_bar->createBar(this, BarId, 0, 0, 0, 0);
    if (ok)
        m_bar->setPartsOwner(this);
    // The core's mouse handlers hand the focus to owner(), so a click on a row leaves this window
    // with the keys.
    m_core->setOwner(this);
    onLayout();
    return ok;
}

int ListBox::onLayout()
{
    if (!m_core || !m_bar)
        return 0;
    Rect c;
    getClientRect(c);
    const int s = toolkitLook().ScrollBarWidth;
    // With a 200 by 100 client area and a 16 wide bar the core gets x 4 to 184 and a height of 92.
    // It is moved before setRange because visibleRows comes from its client height.
    m_core->move(c.left + 4, c.top + 4, c.right - 4 - s, c.bottom - c.top - 8);
    m_bar->setRange(m_core->count(), m_core->visibleRows());
    m_bar->move(c.right - s - 1, c.top - 1, s, c.bottom);
    return 1;
}

int ListBox::move(double x, double y, double w, double h)
{
    const double rh = m_core ? m_core->rowHeight() : 0;
    // The 8 is the margin onLayout takes off the core's height. With rows of 16, a height of 100
    // becomes 5 * 16 + 8 = 88, so no row is cut.
    if (m_core && (m_core->listStyleBits() & listStyle::WholeRows) && rh > 0)
        h = rh * double(int((h - 8) / rh)) + 8;
    return Window::move(x, y, w, h);
}

void ListBox::syncScrollBar()
{
    m_bar->setPosQuiet(m_core->top());
    onLayout();
}

int ListBox::onKeyDown(int key, int32_t flags)
{
    if (!m_core)
        return 0;
    const int r = m_core->onKeyDown(key, flags);
    syncScrollBar();
    return r;
}

int ListBox::onMessage(const Message& message)
{
    if (message.category != msg::Notify || !m_core || !m_bar)
        return 0;
    if (message.p1 == CoreId) {
        if (message.p2 >= 1000 && message.p2 <= 1003) {
            Message m;
            // The sender becomes this control and p1 its id, so the report looks like the
            // control's own; p2 and p3 pass unchanged.
            m.setAll(msg::Notify, id(), message.p2, message.p3, this);
            Window::postRecordFullTo(parent(), m);
            return 1;
        }
        return 0;
    }
    if (message.p1 == 102) {
        // The core's new first row: the bar follows without reporting back.
        m_bar->setPosQuiet(int(message.p2));
        return 0;
    }
    if (message.p1 == BarId) {
        // Set before the new top, so the core's next onFrame does not send the position back to
        // the bar it came from.
        m_core->setQuietScroll(1);
        m_core->setTop(int32_t(message.p2));
    }
    return 0;
}

int ListBox::onKillFocus(Window* next)
{
    if (!m_core || !m_bar)
        return 0;
    // Focus moving to the core or a part of the bar stays inside the control and is no loss to the
    // parent.
    if (next == m_core.get() || next == &m_bar->track() || next == &m_bar->upButton() || next == &m_bar->downButton())
        return 0;
    Message m;
    m.set(msg::Notify, id(), 1003, next);
    Window::postRecordTo(parent(), m);
    return 0;
}

void ListBox::drawFocusFrame()
{
    Rect c;
    getClientRect(c);
    const Rgba& col = toolkitLook().w2d_color_listbox_focus_frame;
    frameRect(c, col.r, col.g, col.b, -1);
}

void ListBox::drawMouseOnFrame()
{
    Rect c;
    getClientRect(c);
    c.bottom += 1;
    const Rgba& col = toolkitLook().w2d_color_listbox_mouseon_frame;
    frameRect(c, col.r, col.g, col.b, -1);
}

void ListBox::drawBackground()
{
    if (isEnabled())
        Window::drawBackground();
}

void ListBox::drawLayer51()
{
    if (isEnabled())
        Window::drawLayer51();
}

void ListBox::fillBackground()
{
    if (isEnabled())
        Window::fillBackground();
}

void ListBox::draw() { drawFocusFrame(); }

void ListBox::show(int flag)
{
    if (!m_core || !m_bar) {
        Window::show(flag);
        return;
    }
    m_bar->track().show(flag);
    m_bar->upButton().show(flag);
    m_bar->downButton().show(flag);
    m_bar->show(flag);
    m_core->show(flag);
    Window::show(flag);
    if (flag)
        onLayout();
}

void ListBox::enable(int flag)
{
    if (m_core)
        m_core->enable(flag);
    Window::enable(flag);
}

void ListBox::resetContent()
{
    m_core->resetContent();
    syncScrollBar();
}

int ListBox::setCurSel(int32_t n)
{
    const int r = m_core->setCurSel(n);
    syncScrollBar();
    return r;
}

void ListBox::setRowHeight(double h)
{
    m_core->setRowHeight(h);
    syncScrollBar();
}

void ListBox::setBatchMode(int flag)
{
    m_core->setBatchMode(flag);
    onLayout();
}

int ListBox::addString(const char* text)
{
    const int r = m_core->addString(text);
    // Adding leaves the first row alone, so only the bar's range needs renewing.
    onLayout();
    return r;
}

int ListBox::swapStrings(int32_t a, int32_t b)
{
    const int r = m_core->swapStrings(a, b);
    syncScrollBar();
    return r;
}

int ListBox::moveString(int32_t from, int32_t to)
{
    const int r = m_core->moveString(from, to);
    syncScrollBar();
    return r;
}

void ListBox::setItemLength(int32_t n)
{
    m_core->setItemLength(n);
    syncScrollBar();
}

void ListBox::setAutoRefresh(int flag)
{
    m_core->setAutoRefresh(flag);
    onLayout();
}

int ListBox::setItemText(int32_t n, const char* text)
{
    const int r = m_core->setItemText(n, text);
    syncScrollBar();
    return r;
}

int ListBox::deleteString(int32_t n)
{
    const int r = m_core->deleteString(n);
    syncScrollBar();
    return r;
}

int ListBox::setSortOrder(int32_t order)
{
    const int r = m_core->setSortOrder(order);
    syncScrollBar();
    return r;
}

int ListBox::selectString(const char* text)
{
    const int r = m_core->selectString(text);
    syncScrollBar();
    return r;
}

int ListBox::bindTable(Table** table, const char* filterName)
{
    const int r = m_core->bindTable(table, filterName);
    syncScrollBar();
    return r;
}

void ListBox::refresh()
{
    // Clamping can set the first row back to 0; that is left to the core's onFrame to report.
    m_core->clampSelection();
    onLayout();
}

void ListBox::setListFont(int sizeClass, int weight)
{
    // This also resets the row height from the font, so a height of one's own has to be set
    // afterwards.
    m_core->setListFont(sizeClass, weight);
    syncScrollBar();
}

} // namespace kelvra
