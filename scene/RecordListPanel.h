#pragma once
// The panel that slides out beside the scene scroll bar and holds the record list, with a grip at
// its right edge for its width (166 to 600 pixels). It opens with an ease-out from the bar's side
// at five times the remaining width per second. Its current width outlives it until the program
// ends (not stored).
#include "scene/RecordList.h"
#include "scene/ResizeGrip.h"
#include "widgets/Window.h"

namespace kelvra {

class RecordListPanel : public Window {
public:
    static constexpr double kDefaultWidth = 200;

    RecordListPanel(ListRowCallback listRow, intptr_t userData, int32_t selected, int32_t total, int32_t perPage,
        ScenePageBar* scrollBar, RecordScene* scene);
    ~RecordListPanel() override;

    // Creates the panel (no parent, id 0, style 0x80) with the list and the grip.
    int createPanel();
    // The panel's width as it stays between openings (starts at the default width).
    static double& currentWidth();
    // The rectangle beside a bar: to its left when the bar is at the right edge, else to its right.
    static Rect besideBar(const Rect& bar, double width, bool barAtRight);

    void setCounts(int32_t selected, int32_t total, int32_t perPage, int32_t pageFirst) { m_list.setCounts(selected, total, perPage, pageFirst); }
    void setPageStart(int32_t first) { m_list.setPageStart(first); }
    // Opens towards the rectangle from one pixel at the bar's side.
    void slideIn(const Rect& target);

    int create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h) override;
    int onLayout() override;
    void onFrame() override;
    void drawBackground() override;

    RecordList& list() { return m_list; }
    ResizeGrip& grip() { return m_grip; }
    int sliding() const { return m_sliding; }

private:
    int32_t m_sliding { 0 };
    double m_targetLeft { 0 };
    double m_targetRight { 0 };
    RecordList m_list;
    ResizeGrip m_grip;
};

} // namespace kelvra
