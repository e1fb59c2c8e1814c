/*
 * Lays out, draws and hit-tests a scrolling list of records. Drawing and mouse lookup both walk
 * the rows through forEachRow, so a click meets the same rectangles that were painted. Each walk
 * first asks topRow, which corrects the shared top row from the page position and stores it back;
 * scrolling therefore happens as a side effect of drawing or pointing.
 */
#include "scene/RecordList.h"

#include "scene/RecordScene.h"
#include "scene/ScenePageBar.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <algorithm>

namespace kelvra {

namespace {
constexpr double kRowInset = 5;
} // namespace

RecordList::RecordList(ListRowCallback listRow, intptr_t userData, int32_t selected, int32_t total, int32_t perPage,
    ScenePageBar* scrollBar, RecordScene* scene)
    : m_listRow(std::move(listRow)), m_userData(userData), m_total(total), m_selected(selected), m_perPage(perPage),
      m_scrollBar(scrollBar), m_scene(scene)
{
}

int32_t& RecordList::sharedTop()
{
    static int32_t top = 0;
    return top;
}

void RecordList::setCounts(int32_t selected, int32_t total, int32_t perPage, int32_t pageFirst)
{
    m_selected = selected;
    m_total = total;
    m_perPage = perPage;
    m_pageFirst = pageFirst;
    m_hover = -1;
    m_visibleRowsCache = -1;
}

// Integer arithmetic: a character height of 16 gives 16 + 4 + 3 = 23.
double RecordList::rowHeight()
{
    ToolkitFonts& fonts = toolkitFonts();
    fonts.select(0, 700);
    const int h = int(fonts.charHeight());
    return h + h / 4 + 3;
}

// The count is cached until setCounts or onLayout drops it; without a positive height it stays -1
// and is tried again on the next call.
int32_t RecordList::visibleRows()
{
    if (m_visibleRowsCache == -1) {
        Rect c;
        getClientRect(c);
        const int height = int(c.height());
        if (height > 0)
            m_visibleRowsCache = int32_t(height / int(rowHeight()));
    }
    return m_visibleRowsCache;
}

// With n 10 and total 100, a top of 95 drops to 90 so that no blank rows follow the end. That
// branch ignores the page: if f is 20, only the next call moves the top to 20.
int32_t RecordList::topRowFor(int32_t T, int32_t n, int32_t total, int32_t f, int32_t p)
{
    if (n != -1) {
        if (total < n + T) {
            T = std::max(total - n, 0);
        } else if (f >= T && f + p - 1 < n + T) {
            // The page is in view.
        } else if (f >= T) {
            // The page runs past the bottom, so its last row becomes the last shown: T 0, n 10, f
            // 8, p 5 gives 3, showing rows 3 to 12.
            T = f + p < total + 1 ? f - n + p : total - n;
        } else {
            T = f;
        }
    }
    return std::clamp(T, 0, std::max(total, 0));
}

int32_t RecordList::topRow()
{
    int32_t& T = sharedTop();
    T = topRowFor(T, visibleRows(), m_total, m_pageFirst, m_perPage);
    return T;
}

template <typename F>
void RecordList::forEachRow(F f)
{
    // Rows stand from 5 pixels below the client top while half a row still fits.
    Rect c;
    getClientRect(c);
    const double h = rowHeight();
    double top = c.top + kRowInset;
    // This can lay out one row more than visibleRows counts: at height 250 and row height 23 that
    // says 10, yet an eleventh row at 235 still starts above 238.5.
    for (int32_t i = topRow(); i < m_total && c.bottom - h / 2 > top; ++i, top += h)
        if (f(i, Rect { c.left + kRowInset, c.right, top, top + h }))
            return;
}

bool RecordList::rowRect(int32_t row, Rect& out)
{
    bool found = false;
    forEachRow([&](int32_t i, const Rect& r) {
        if (i != row)
            return false;
        out = r;
        return found = true;
    });
    return found;
}

int32_t RecordList::rowAt(int x, int y)
{
    int32_t found = -1;
    forEachRow([&](int32_t i, const Rect& r) {
        // The bottom edge is excluded so that neighbouring rows never share a point; the inset
        // strip on the left still counts as the row.
        if (y < r.top || y >= r.bottom || x < r.left - kRowInset || x > r.right)
            return false;
        found = i;
        return true;
    });
    return found;
}

int RecordList::onLButtonDown(int32_t, int x, int y)
{
    if (WindowManager::topForm())
        return 1;
    const int32_t row = rowAt(x, y);
    if (row < 0)
        return 1;
    m_selected = row;
    if (!m_scene)
        return 1;
    if (row < m_pageFirst || row >= m_pageFirst + m_perPage) {
        // The clicked row becomes the last of its page: row 25 with 10 per page starts at 16, and
        // row 3 starts at 0.
        const int32_t start = std::max(row - m_perPage + 1, 0);
        if (m_scrollBar)
            m_scrollBar->setPos(start);
        m_pageFirst = start;
        m_scene->pageTo(start, row);
    } else {
        // A start of -1 makes pageTo change the selection only.
        m_scene->pageTo(-1, row);
    }
    return 1;
}

int RecordList::onMouseMove(int32_t, int x, int y)
{
    m_hover = rowAt(x, y);
    return 1;
}

int RecordList::onLayout()
{
    m_visibleRowsCache = -1;
    m_hover = -1;
    return 0;
}

void RecordList::onFrame()
{
    if (!m_hoverTimer.tick())
        return;
    int x = 0, y = 0;
    // Polls the cursor, so the highlight also clears when the mouse has left without another move
    // event here.
    toolkitPlatform().cursorPos(x, y);
    if (!rect().contains(x, y))
        m_hover = -1;
}

void RecordList::draw()
{
    if (!m_listRow)
        return;
    forEachRow([this](int32_t i, const Rect& row) {
        if (row.width() > 10) {
            const int inPage = i >= m_pageFirst && i < m_pageFirst + m_perPage ? 1 : 0;
            m_listRow(*this, m_userData, i, i == m_selected ? 1 : 0, inPage, i == m_hover ? 1 : 0, row);
        }
        return false;
    });
}

} // namespace kelvra
