#pragma once
// The scene chooser: the panel that opens above the spin bar's scene button and lists the
// installed scene packs, each row "<type> <name>" with the pack's icon, sorted as text so that
// the packs come grouped by type, a line between the groups and under the last row.
//
// Choosing a row (a click, or moving the selection with the keys) makes its pack the current
// scene pack at once (SceneList::select, which stores it as the default scene in the user
// settings) and posts {5000, chooser id, 200, 0} to the parent; the spin bar then closes the
// chooser and tells the application. Choosing the pack already current leaves the chooser open.
// Every opening rescans the packs and loads the icons again.
//
// An icon is a file of the pack's own folder: a name that is absolute or climbs out with ".."
// shows no icon. The rows and their icons have no fixed cap.
//
// Implemented: [x] rows, icons, group lines, choosing by click and keys
//              [x] the borderless variant with page-layout icons (scene/chooser/SceneLayoutChooser.h;
//                  nothing in Kelvra opens it)

#include "scene/chooser/ScenePackRows.h"
#include "widgets/controls/ListBox.h"

#include <string>
#include <vector>

namespace kelvra {

class SceneChooserList : public ListBox {
public:
    // Icons of the rows (full paths, "" for none), in row order.
    void setIcons(std::vector<std::string> icons);
    const std::vector<std::string>& icons() const { return m_icons; }
    void releaseIcons();
    void drawStringItem(int32_t index, const char* text, const Rect& r) override;

    // Where the last paint put a group line: the top edge of these rows (and the bottom of the
    // last row when bottomLine is set). For the tests.
    const std::vector<int32_t>& linesAbove() const { return m_linesAbove; }
    bool bottomLine() const { return m_bottomLine; }

private:
    std::vector<std::string> m_icons;
    std::vector<int32_t> m_linesAbove;
    bool m_bottomLine { false };
};

class SceneChooser : public Window {
public:
    static constexpr int32_t kListId = 200;
    static constexpr int32_t kChosen = 200;

    // Screen (main-window) coordinates of the panel's edges.
    SceneChooser(double left, double bottom, double right, double top);
    ~SceneChooser() override;

    // Creates the panel under the parent (border and shadow, no caption).
    int create(Window* parent, int32_t id);
    // The list (child 200), focused and filled.
    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // Rescans the packs and fills the list; the current pack's row is selected.
    void fill();
    SceneChooserList& list() { return m_list; }
    const std::vector<ScenePackEntry>& packs() const { return m_packs; }

private:
    void choose();

    double m_bottomY;
    double m_topY;
    double m_leftX;
    double m_rightX;
    std::vector<ScenePackEntry> m_packs;
    SceneChooserList m_list;
};

} // namespace kelvra
