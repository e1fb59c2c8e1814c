/*
 * Keeps the rows, the selection and the first visible row of a list, and turns mouse, wheel and
 * key input into changes of them. Rows come from the string table in m_items or, through a filter,
 * from a table the caller binds; string-only calls return without effect on a table list. Input
 * handlers change m_selection and m_top and post reports to the parent, while onFrame watches
 * m_top and sends on a new value. draw walks down from m_top and leaves m_end one past the last
 * row it drew, so key and scroll code that reads m_end works from the latest drawing.
 */
#include "widgets/controls/ListCore.h"

#include "core/Utf8.h"
#include "core/table/String.h"
#include "core/table/Table.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/ListBox.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstring>

namespace kelvra {

namespace {

// Only the letters a to z are folded; other bytes, those of multi-byte characters among them, have
// to match exactly.
bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

ListCore::ListCore()
    : m_items(std::make_unique<String>(DefaultItemLength))
{
    const ToolkitLook& look = toolkitLook();
    m_fontSize = look.LB_FS;
    m_fontWeight = look.LB_FW;
    setKindStyle(listStyle::StringType);
}

ListCore::~ListCore() = default;

int ListCore::createList(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t listStyleBits, double x, double y, double w, double h)
{
    // From here on the style decides where rows come from. With both type bits set the string
    // table wins, since count and draw test it first.
    m_listStyle = listStyleBits;
    setKindStyle(listStyleBits);
    setListFont(m_fontSize, m_fontWeight);
    return Window::create(parent, id, "", windowKind::ListBody, windowStyleBits, x, y, w, h);
}

Rect ListCore::clientNow() const
{
    Rect c;
    getClientRect(c);
    return c;
}

void ListCore::setListFont(int sizeClass, int weight)
{
    m_fontSize = sizeClass;
    m_fontWeight = weight;
    setFont(sizeClass, weight);
    // charHeight takes no font, so the font is set first. This replaces any height given by
    // setRowHeight.
    m_rowHeight = toolkitFonts().charHeight() + 2;
}

// ---- Items ----

void ListCore::setItemLength(int32_t n)
{
    if (!stringType() || n <= 0)
        return;
    m_itemLength = n;
    m_items = std::make_unique<String>(n);
}

void ListCore::resetContent()
{
    if (stringType())
        m_items = std::make_unique<String>(m_itemLength);
    setCurSel(-1);
}

int32_t ListCore::count()
{
    if (stringType())
        return m_items ? m_items->count() : 0;
    // The caller's pointer is followed on each call, so a replaced table is picked up without a
    // new bindTable and a null one counts as no rows.
    if ((m_listStyle & listStyle::TableType) && m_bound && m_tableRef && *m_tableRef)
        return (*m_tableRef)->filterCount(m_filterName.c_str());
    return 0;
}

int ListCore::addString(const char* text)
{
    if (!stringType() || !m_items)
        return 0;
    // One byte of the item length is kept for the terminator: a length of 4 stores at most 3
    // bytes.
    const std::string t = utf8::cut(text ? text : "", size_t(m_itemLength - 1));
    return m_items->add(t.c_str()) >= 0 ? 1 : 0;
}

int ListCore::setItemText(int32_t n, const char* text)
{
    if (!stringType() || n < 0 || n >= count())
        return 0;
    const std::string t = utf8::cut(text ? text : "", size_t(m_itemLength - 1));
    return m_items->set(n, t.c_str()) ? 1 : 0;
}

int ListCore::deleteString(int32_t n)
{
    if (!stringType() || n < 0 || n >= count())
        return 0;
    const int32_t r = m_items->remove(n);
    // Deleting the last of five rows while it is selected gives min(4, 3) = 3; deleting the only
    // row gives -1, which setCurSel takes as no selection.
    m_selection = std::min(m_selection, count() - 1);
    setCurSel(m_selection);
    return r ? 1 : 0;
}

std::string ListCore::itemText(int32_t n)
{
    if (!stringType() || n < 0 || n >= count())
        return {};
    const char* t = m_items->itemText(n);
    return t ? std::string(t) : std::string();
}

int ListCore::getText(int32_t n, char* buffer, int32_t length)
{
    if (!buffer || length <= 0 || !stringType() || n < 0 || n >= count())
        return 0;
    const std::string t = itemText(n);
    const size_t cut = utf8::cutLength(t, size_t(length - 1));
    std::memcpy(buffer, t.data(), cut);
    buffer[cut] = '\0';
    return 1;
}

int ListCore::setSortOrder(int32_t order)
{
    if (!stringType())
        return 0;
    m_sortOrder = order;
    // -1 leaves the items in their present order and is the only order in which swapStrings and
    // moveString work.
    if (order != -1)
        m_items->sort(order);
    return 1;
}

int ListCore::selectString(const char* text)
{
    if (!stringType())
        return 0;
    const std::string want = text ? text : "";
    const int32_t n = count();
    int32_t found = 0;
    if (m_sortOrder == -1) {
        for (int32_t i = 0; i < n; ++i) {
            if (itemText(i) == want) {
                found = i;
                break;
            }
        }
    } else if (m_sortOrder == 0) {
        for (int32_t i = 0; i < n; ++i) {
            if (itemText(i) >= want) {
                found = i;
                break;
            }
        }
    } else {
        for (int32_t i = n - 1; i >= 0; --i) {
            if (itemText(i) <= want) {
                found = i;
                break;
            }
        }
    }
    return setCurSel(found);
}

int ListCore::swapStrings(int32_t a, int32_t b)
{
    if (!stringType() || m_sortOrder != -1)
        return 0;
    const int32_t n = count();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return 0;
    // Both texts are copied before the first set overwrites one of them.
    const std::string ta = itemText(a);
    const std::string tb = itemText(b);
    const int ok = m_items->set(a, tb.c_str()) && m_items->set(b, ta.c_str());
    setCurSel(b);
    return ok ? 1 : 0;
}

int ListCore::moveString(int32_t from, int32_t to)
{
    if (!stringType() || m_sortOrder != -1)
        return 0;
    const int32_t n = count();
    if (from < 0 || to < 0 || from >= n || to >= n)
        return 0;
    if (from != to) {
        const int32_t lo = std::min(from, to);
        const int32_t hi = std::max(from, to);
        std::vector<std::string> texts;
        texts.reserve(size_t(hi - lo + 1));
        for (int32_t i = lo; i <= hi; ++i)
            texts.push_back(itemText(i));
        // Moving 1 to 3 in A B C D rotates B C D left to C D B, giving A C D B; moving 3 to 1
        // rotates right to D B C, giving A D B C. Rows outside lo to hi are not written.
        if (from < to)
            std::rotate(texts.begin(), texts.begin() + 1, texts.end());
        else
            std::rotate(texts.rbegin(), texts.rbegin() + 1, texts.rend());
        for (int32_t i = lo; i <= hi; ++i)
            if (!m_items->set(i, texts[size_t(i - lo)].c_str()))
                return 0;
    }
    setCurSel(to);
    return 1;
}

int ListCore::hasString(const char* text)
{
    if (!stringType() || !text)
        return 0;
    // Cut as addString cuts, so a text too long for an item still matches the shortened item
    // stored for it.
    const std::string_view want = std::string_view(text).substr(0, utf8::cutLength(text, size_t(m_itemLength - 1)));
    for (int32_t i = 0, n = count(); i < n; ++i) {
        if (equalNoCase(itemText(i), want))
            return 1;
    }
    return 0;
}

int ListCore::bindTable(Table** table, const char* filterName)
{
    if (!(m_listStyle & listStyle::TableType))
        return 0;
    m_bound = 1;
    // The address of the caller's pointer is kept, not the table, so that pointer has to outlive
    // the binding.
    m_tableRef = table;
    m_filterName = filterName ? std::string(filterName).substr(0, 49) : std::string();
    return 1;
}

void ListCore::setBatchMode(int flag)
{
    if (!stringType())
        return;
    setAutoRefresh(flag == 1 ? 0 : 1);
    setReuseSlots(flag == 1 ? 0 : 1);
}

void ListCore::setReuseSlots(int flag)
{
    if (stringType())
        m_items->setReuseSlots(flag);
}

void ListCore::setAutoRefresh(int flag)
{
    if (stringType())
        m_items->setAutoRefresh(flag);
}

// ---- Selection and scrolling ----

int32_t ListCore::visibleRows() const
{
    if (m_rowHeight <= 0)
        return 0;
    // Counts full rows: a height of 92 with rows of 16 gives 5, though draw also paints the cut
    // sixth.
    return int32_t(clientNow().height() / m_rowHeight);
}

int32_t ListCore::pageRows() const
{
    const int32_t page = visibleRows() - ((m_listStyle & listStyle::WholeRows) ? 1 : 0);
    // A page of no rows would never move: page by single rows then.
    return std::max(page, 1);
}

void ListCore::growTopForSelection()
{
    Rect r;
    // itemRect reaches two rows past the bottom, so a row cut by the edge is still found. In a
    // height of 92 with rows of 16 and the top at 0, row 5 ends at 96 and the top moves down one
    // row.
    if (m_selection >= 0 && itemRect(m_selection, r) && r.bottom > clientNow().bottom)
        ++m_top;
}

int ListCore::setCurSel(int32_t n)
{
    if (n == -1) {
        m_selection = -1;
        return 1;
    }
    const int32_t total = count();
    if (n < 0 || n >= total)
        return 0;
    // A view lower than one row, as before the first layout, has no page to scroll by; only the
    // selection is stored.
    if (clientNow().height() < m_rowHeight) {
        m_selection = n;
        return 1;
    }
    const int32_t page = pageRows();
    // A far row jumps to the start of its page: with pages of 5, row 12 gives 10. If there are
    // only 13 rows, the end correction below then pulls the top back to 8 so the page stays
    // filled.
    if (n < m_top || n > m_top + page)
        m_top = (n / page) * page;
    m_selection = n;
    if (total < m_top + page)
        m_top = total - page;
    m_top = std::max(m_top, 0);
    growTopForSelection();
    if (visibleRows() >= total)
        m_top = 0;
    return 1;
}

int ListCore::setCurSelQuiet(int32_t n)
{
    if (n < 0 || n >= count())
        return 0;
    m_selection = n;
    return 1;
}

void ListCore::clampSelection()
{
    const int32_t total = count();
    if (total == 0 || m_selection < 0)
        m_selection = -1;
    else if (m_selection >= total)
        m_selection = total - 1;
    if (visibleRows() >= total)
        m_top = 0;
}

void ListCore::scrollUp(int32_t n) { m_top = std::max(m_top - n, 0); }

void ListCore::scrollDown(int32_t n)
{
    const int32_t total = count();
    for (int32_t i = 0; i < n; ++i) {
        // m_end stays as the last draw left it, so i + m_end is the end after i steps. With 20
        // rows and m_end 18, scrolling by 3 stops after 2.
        if (i + m_end >= total)
            break;
        ++m_top;
    }
    m_top = std::max(std::min(m_top, total - 1), 0);
}

int32_t ListCore::itemAt(int x, int y)
{
    const Rect c = clientNow();
    const int32_t total = count();
    if (!stringType() && !m_bound)
        return -1;
    double rowTop = c.top;
    for (int32_t i = m_top; rowTop < c.bottom && i < total; ++i, rowTop += m_rowHeight) {
        const Rect r { c.left, c.right, rowTop, rowTop + m_rowHeight };
        // Edges count as inside on both sides, so a point on the line between two rows goes to the
        // upper one.
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

int ListCore::itemRect(int32_t index, Rect& out)
{
    const Rect c = clientNow();
    double rowTop = c.top;
    for (int32_t i = m_top; rowTop < c.bottom + 2 * m_rowHeight; ++i, rowTop += m_rowHeight) {
        if (i == index) {
            out = Rect { c.left, c.right, rowTop, rowTop + m_rowHeight };
            return 1;
        }
    }
    return 0;
}

int ListCore::getHoverRect(Rect& out) const
{
    if (m_hoverIndex < 0)
        return 0;
    out = m_hoverRect;
    return 1;
}

// ---- Input ----

void ListCore::postToOwner(int32_t code, int32_t how)
{
    Message m;
    // Goes to parent(), the list box, which posts it on under its own id; owner() is used here
    // only for the focus.
    m.setAll(msg::Notify, id(), code, how, this);
    Window::postRecordFullTo(parent(), m);
}

int ListCore::onLButtonDown(int32_t, int x, int y)
{
    if (owner())
        WindowManager::setFocus(owner());
    if (m_mouseDown)
        return 1;
    const int32_t row = itemAt(x, y);
    // Set directly rather than by setCurSel, so the rows do not shift under the pressed mouse;
    // onLButtonUp does the scrolling and the report.
    if (row >= 0)
        m_selection = row;
    m_mouseDown = 1;
    // Capture brings the release here even when it happens outside the window, so m_mouseDown gets
    // cleared.
    captureMouse();
    return 1;
}

int ListCore::onLButtonUp(int32_t, int, int)
{
    if (owner())
        WindowManager::setFocus(owner());
    if (m_mouseDown) {
        releaseMouse();
        m_mouseDown = 0;
        growTopForSelection();
        if (m_selection != -1)
            postToOwner(1001, 1001);
    }
    return 1;
}

int ListCore::onLButtonDblClk(int32_t, int x, int y)
{
    if (owner())
        WindowManager::setFocus(owner());
    if (itemAt(x, y) >= 0)
        postToOwner(1000, 1001);
    return 1;
}

int ListCore::onRButtonDown(int32_t, int, int)
{
    if (owner())
        WindowManager::setFocus(owner());
    return 1;
}

int ListCore::onRButtonUp(int32_t, int x, int y)
{
    if (m_mouseDown)
        return 1;
    const int32_t row = itemAt(x, y);
    if (row >= 0) {
        m_selection = row;
        postToOwner(1001, 1001);
        postToOwner(1002, 1001);
        setCurSel(row);
    }
    return 1;
}

int ListCore::onMouseWheel(int32_t, int delta, int, int)
{
    // Wheel and keys share this timer; input arriving between ticks is dropped, not queued.
    if (m_inputTimer.tick()) {
        if (delta >= 120)
            scrollUp(3);
        else if (delta <= -120)
            scrollDown(3);
    }
    if (owner())
        WindowManager::setFocus(owner());
    return 1;
}

int ListCore::onKeyDown(int key, int32_t)
{
    const int32_t total = count();
    if (total == 0)
        return 0;
    if (!m_inputTimer.tick())
        return 1;
    const int32_t rows = visibleRows();
    int32_t sel = m_selection;
    switch (key) {
    case vkey::Up:
        sel = std::max(sel - 1, 0);
        if (sel < m_top)
            scrollUp(1);
        break;
    case vkey::Down:
        sel = std::min(sel + 1, total - 1);
        if (sel >= m_end)
            scrollDown(1);
        break;
    case vkey::Prior:
        // A page moves one row less than is visible, so a row of the old page stays in view: with
        // 5 rows, 12 goes to 8.
        sel = std::max(sel - (rows - 1), 0);
        if (sel < m_top)
            scrollUp(m_top - sel);
        break;
    case vkey::Next:
        sel = std::min(sel + std::max(rows - 1, 1), total - 1);
        // m_end - 1 is the last row drawn. With m_end 6 and a target of 8 the view scrolls 3 rows,
        // making 8 the last.
        if (sel >= m_end)
            scrollDown(sel - (m_end - 1));
        break;
    case vkey::Home:
        sel = 0;
        if (sel < m_top)
            scrollUp(m_top - sel);
        break;
    case vkey::End:
        sel = total - 1;
        if (sel >= m_end)
            scrollDown(sel - (m_end - 1));
        break;
    default:
        return 1;
    }
    setCurSel(sel);
    postToOwner(1001, 1000);
    m_keyMoved = 1;
    return 1;
}

int ListCore::onKeyUp(int, int32_t)
{
    if (m_keyMoved) {
        m_keyMoved = 0;
        growTopForSelection();
    }
    return 0;
}

void ListCore::trackHover()
{
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    double x = cx;
    double y = cy;
    screenToClient(x, y);
    const Rect c = clientNow();
    // Runs from the timer, not from mouse messages, so the list keeps scrolling one row per tick
    // while the held mouse rests above or below it.
    if (m_mouseDown) {
        const int32_t row = itemAt(int(x), int(y));
        if (row >= 0)
            m_selection = row;
        if (y < c.top) {
            scrollUp(1);
            setCurSelQuiet(m_top);
        } else if (y > c.bottom) {
            scrollDown(1);
            // m_end is the first row not yet drawn, the one that the scroll just brought in; at
            // the end of the list the last row is taken. The quiet form leaves the report to the
            // release.
            setCurSelQuiet(std::min(m_end, count() - 1));
        }
        return;
    }
    const int32_t row = itemAt(int(x), int(y));
    Window* hit = nullptr;
    // The hit test takes the unconverted cursor position and rules out a hover while another
    // window covers the row.
    const bool onTop = WindowManager::hitTest(cx, cy, &hit) != WindowManager::HitNothing && hit == this;
    Rect r;
    if (row >= 0 && onTop && itemRect(row, r)) {
        if (row != m_hoverIndex) {
            m_hoverIndex = row;
            m_hoverRect = r;
            m_hoverRect.top -= 1;
        }
    } else {
        m_hoverIndex = -1;
    }
}

void ListCore::onFrame()
{
    if (m_hoverTimer.tick())
        trackHover();
    // Checking here catches a change made by any method and reports it once per frame at most.
    if (m_top != m_lastTop) {
        if (!m_quietScroll)
            Window::sendTo(parent(), msg::Notify, 102, m_top);
        m_quietScroll = 0;
        m_lastTop = m_top;
    }
}

// ---- Drawing ----

void ListCore::drawBackground()
{
    if (isEnabled())
        Window::drawBackground();
}

void ListCore::drawLayer51()
{
    if (isEnabled())
        Window::drawLayer51();
}

void ListCore::fillBackground()
{
    if (isEnabled())
        Window::fillBackground();
}

void ListCore::draw()
{
    const Rect c = clientNow();
    const int32_t total = count();
    m_end = m_top;
    if (!stringType() && !m_bound)
        return;
    for (double rowTop = c.top; rowTop < c.bottom && m_end < total; rowTop += m_rowHeight, ++m_end) {
        const Rect r { c.left, c.right, rowTop, rowTop + m_rowHeight };
        m_drawRect = r;
        m_drawing = true;
        if (stringType()) {
            const std::string t = itemText(m_end);
            // The list box's own versions call back with ListCore:: named outright, which reaches
            // the code below without looping through a virtual call.
            if (m_list)
                m_list->drawStringItem(m_end, t.c_str(), r);
            else
                drawStringItem(m_end, t.c_str(), r);
        } else if (m_list) {
            m_list->drawTableRow(m_end, r);
        } else {
            drawTableRow(m_end, r);
        }
    }
    m_drawing = false;
}

int ListCore::getItemDrawRect(Rect& out) const
{
    if (!m_drawing)
        return 0;
    out = m_drawRect;
    return 1;
}

void ListCore::drawTableRow(int32_t index, const Rect& r)
{
    if (m_hoverIndex >= 0) {
        if (m_list)
            m_list->drawTableHover(m_hoverRect);
        else
            drawTableHover(m_hoverRect);
    }
    // Both row operations are empty in ListCore, so a table list shows its row contents only
    // through overrides.
    if (index == m_selection) {
        if (m_list)
            m_list->drawTableRowSelected(index, r);
        else
            drawTableRowSelected(index, r);
    } else if (m_list) {
        m_list->drawTableRowNormal(index, r);
    } else {
        drawTableRowNormal(index, r);
    }
}

void ListCore::drawTableHover(const Rect& r)
{
    const Rgba& c = toolkitLook().w2d_color_listbox_mouseon_frame;
    frameRect(r, c.r, c.g, c.b, -1);
}

void ListCore::drawStringItem(int32_t index, const char* text, const Rect& r)
{
    if (m_hoverIndex >= 0) {
        if (m_list)
            m_list->drawStringHover(m_hoverRect);
        else
            drawStringHover(m_hoverRect);
    }
    if (index == m_selection) {
        if (m_list)
            m_list->drawSelectedItem(text, r);
        else
            drawSelectedItem(text, r);
    } else if (m_list) {
        m_list->drawItemText(text, r);
    } else {
        drawItemText(text, r);
    }
}

void ListCore::drawItemText(const char* text, const Rect& r)
{
    // Set per row, as an overridden item operation may have left another font.
    setFont(m_fontSize, m_fontWeight);
    const ToolkitLook& look = toolkitLook();
    const Rgba& c = isEnabled() ? look.w2d_color_edit_text : look.w2d_color_disabled_text;
    setColors(c.r, c.g, c.b, 255);
    Rect t = r;
    t.left += 2;
    t.right -= 3;
    drawText(t, text, -1, m_textFlags);
}

void ListCore::drawStringHover(const Rect& r)
{
    if (!isEnabled())
        return;
    const Rgba& c = toolkitLook().w2d_color_listbox_focus_frame;
    frameRect(r, c.r, c.g, c.b, -1);
}

void ListCore::drawSelectedItem(const char* text, const Rect& r)
{
    setFont(m_fontSize, m_fontWeight);
    const ToolkitLook& look = toolkitLook();
    const Rgba& back = isEnabled() ? look.w2d_color_hedline_text_back : look.w2d_color_hedline_text_back_disable;
    const Rgba& fore = isEnabled() ? look.w2d_color_hedline_text_font : look.w2d_color_disabled_text;
    fillRect(r, back.r, back.g, back.b, -1);
    setColors(fore.r, fore.g, fore.b, 255);
    // Same insets as drawItemText, so the text does not shift when its row gets selected.
    Rect t = r;
    t.left += 2;
    t.right -= 3;
    drawText(t, text, -1, m_textFlags);
}

} // namespace kelvra
