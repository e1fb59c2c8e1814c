#pragma once
// The record list of the list panel: one row per record, drawn by the application's row callback,
// marking the selected row, the rows of the scene's page and the row under the mouse. A click on a
// row selects that record and pages the scene to it. The list keeps the scene's page in view,
// scrolling as little as possible; the topmost row is one value shared by every list (only one
// exists at a time).
#include "scene/SidePanelCallbacks.h"
#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <cstdint>

namespace kelvra {

class RecordScene;
class ScenePageBar;

class RecordList : public Window {
public:
    RecordList(ListRowCallback listRow, intptr_t userData, int32_t selected, int32_t total, int32_t perPage,
        ScenePageBar* scrollBar, RecordScene* scene);

    // Also forgets the row under the mouse and the rows that fit.
    void setCounts(int32_t selected, int32_t total, int32_t perPage, int32_t pageFirst);
    void setPageStart(int32_t first) { m_pageFirst = first; }
    void setSelected(int32_t row) { m_selected = row; }
    // Rows that fit the client height (-1 while the height is 0 or less).
    int32_t visibleRows();
    // The first row shown, moved as little as keeps the page in view.
    int32_t topRow();
    // The topmost-row rule on its own: T the shared top, n the rows that fit (-1: unknown).
    static int32_t topRowFor(int32_t T, int32_t n, int32_t total, int32_t pageFirst, int32_t perPage);
    // The shared topmost row (tests start it at 0 again).
    static int32_t& sharedTop();
    double rowHeight();
    // The row under a point of the window, or -1.
    int32_t rowAt(int x, int y);
    // The row's rectangle in window coordinates; false when the row is not laid out.
    bool rowRect(int32_t row, Rect& out);

    int32_t selected() const { return m_selected; }
    int32_t total() const { return m_total; }
    int32_t pageFirst() const { return m_pageFirst; }
    int32_t perPage() const { return m_perPage; }
    int32_t hover() const { return m_hover; }

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    int onLayout() override;
    void onFrame() override;
    void draw() override;

private:
    // Calls f(row, rectangle) for each laid-out row, from the top row down, until f answers true.
    template <typename F>
    void forEachRow(F f);

    ListRowCallback m_listRow;
    intptr_t m_userData;
    int32_t m_total;
    int32_t m_selected;
    int32_t m_pageFirst { 0 };
    int32_t m_perPage;
    int32_t m_hover { -1 };
    ScenePageBar* m_scrollBar;
    RecordScene* m_scene;
    int32_t m_visibleRowsCache { -1 };
    FrameTimer m_hoverTimer { 100 };
};

} // namespace kelvra
