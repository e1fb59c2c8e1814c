#include "widgets/controls/FileListBox.h"

#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {
constexpr int KeyPageUp = 0x21;
constexpr int KeyPageDown = 0x22;
constexpr int KeyEnd = 0x23;
constexpr int KeyHome = 0x24;
constexpr int KeyUp = 0x26;
constexpr int KeyDown = 0x28;
} // namespace

int FileListBox::createList(Window* parent, int32_t id)
{
    return Window::create(parent, id, "", windowKind::ListBox, windowStyle::Focusable | windowStyle::Fill, 0, 0, 0, 0);
}

void FileListBox::setRowCount(int count)
{
    m_count = std::max(0, count);
    m_first = 0;
    m_selected = m_count > 0 ? 0 : -1;
}

int FileListBox::visibleRows()
{
    Rect c;
    getClientRect(c);
    return std::max(1, int(std::floor((c.height() - 4) / m_rowHeight)));
}

void FileListBox::scrollTo(int first) { m_first = std::clamp(first, 0, std::max(0, m_count - visibleRows())); }

void FileListBox::setCurSel(int row)
{
    if (row < -1 || row >= m_count)
        return;
    m_selected = row;
    if (row < 0)
        return;
    if (row < m_first)
        scrollTo(row);
    else if (row >= m_first + visibleRows())
        scrollTo(row - visibleRows() + 1);
}

Rect FileListBox::rowRect(int row)
{
    Rect c;
    getClientRect(c);
    const double top = c.top + 2 + (row - m_first) * m_rowHeight;
    return Rect { c.left + 2, c.right - 2, top, top + m_rowHeight };
}

int FileListBox::rowAt(int x, int y)
{
    for (int row = m_first; row < m_count && row < m_first + visibleRows(); ++row)
        if (rowRect(row).contains(x, y))
            return row;
    return -1;
}

void FileListBox::notify(int code) { sendTo(parent(), msg::Notify, id(), code); }

void FileListBox::selectAndNotify(int row)
{
    if (row < 0 || row >= m_count)
        return;
    setCurSel(row);
    notify(msg::Clicked);
}

int FileListBox::onLButtonDown(int32_t, int x, int y)
{
    setFocus();
    selectAndNotify(rowAt(x, y));
    return 1;
}

int FileListBox::onLButtonDblClk(int32_t, int x, int y)
{
    const int row = rowAt(x, y);
    if (row >= 0) {
        setCurSel(row);
        notify(msg::Changed);
    }
    return 1;
}

int FileListBox::onMouseWheel(int32_t, int delta, int, int)
{
    scrollTo(m_first - delta / 120 * 3);
    return 1;
}

int FileListBox::onKeyDown(int key, int32_t)
{
    const int page = visibleRows();
    int row = m_selected;
    switch (key) {
    case KeyUp: row = std::max(0, row - 1); break;
    case KeyDown: row = std::min(m_count - 1, row + 1); break;
    case KeyPageUp: row = std::max(0, row - page); break;
    case KeyPageDown: row = std::min(m_count - 1, row + page); break;
    case KeyHome: row = 0; break;
    case KeyEnd: row = m_count - 1; break;
    case vkey::Return:
        if (m_selected >= 0)
            notify(msg::Changed);
        return 1;
    default:
        return 0;
    }
    if (m_count > 0 && row != m_selected)
        selectAndNotify(row);
    toolkitPlatform().resetKeyQueue();
    return 1;
}

void FileListBox::draw()
{
    const ToolkitLook& look = toolkitLook();
    Rect c;
    getClientRect(c);
    const Rgba frame = WindowManager::focus() == this ? look.w2d_text_window_focus_frame : look.w2d_color_listbox_mouseon_frame;
    frameRect(c, frame.r, frame.g, frame.b, frame.a);
    if (!m_paintRow)
        return;
    for (int row = m_first; row < m_count && row < m_first + visibleRows(); ++row)
        m_paintRow(row, rowRect(row), row == m_selected);
}

} // namespace kelvra
