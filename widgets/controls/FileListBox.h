#pragma once
// The file dialog's list of entries: rows of one height, a selection, a first visible row, moved
// by the mouse, the wheel and the keys (Up, Down, Page Up, Page Down, Home, End). A row selected
// notifies the parent {5000, id, 1001}; a double click or Enter {5000, id, 1000}. The rows hold
// no text: the dialog draws each one from its listing through the row painter.
//
// A small list of the dialog's own until the toolkit's list box carries it.

#include "widgets/Window.h"

#include <functional>

namespace kelvra {

class FileListBox : public Window {
public:
    // (row, rectangle in window coordinates, selected)
    using RowPainter = std::function<void(int row, const Rect& r, bool selected)>;

    int createList(Window* parent, int32_t id);
    void setRowPainter(RowPainter painter) { m_paintRow = std::move(painter); }
    void setRowCount(int count);
    int rowCount() const { return m_count; }
    void setRowHeight(double height) { m_rowHeight = height; }
    double rowHeight() const { return m_rowHeight; }
    int curSel() const { return m_selected; }
    // Selects without notifying and scrolls the row into view; -1 clears.
    void setCurSel(int row);
    int firstVisible() const { return m_first; }
    int visibleRows();
    // The row at a point in window coordinates, -1 none.
    int rowAt(int x, int y);
    // The rectangle of a row in window coordinates (it may lie outside the visible part).
    Rect rowRect(int row);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override;
    int onKeyDown(int key, int32_t flags) override;
    void draw() override;

private:
    void selectAndNotify(int row);
    void notify(int code);
    void scrollTo(int first);

    RowPainter m_paintRow;
    int m_count { 0 };
    int m_selected { -1 };
    int m_first { 0 };
    double m_rowHeight { 18 };
};

} // namespace kelvra
