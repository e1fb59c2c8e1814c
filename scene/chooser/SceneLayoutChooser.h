#pragma once
// The scene chooser's borderless variant: a panel without a border listing the record scene's
// page layouts, each row with the picture of its arrangement at its left edge and its text 22
// pixels in. The row of the current layout type (1-4) is selected when it opens; choosing a row
// (a click, or moving the selection with the keys) tells the parent {5000, its id, 200, row + 1}.
// The list shows no scroll bar, and its rows are at least 19 pixels high.
//
// Rows carry icons up to the tenth; a row after it shows its text alone. Nothing in Kelvra opens
// the panel yet: it is the piece a layout choice would use.
//
// Implemented: [x] the panel, rows with icons, the current type selected, the choice message
//              [ ] an opener (no command, menu entry or start-up step creates it)
#include "widgets/controls/ListBox.h"

#include <string>
#include <vector>

namespace kelvra {

class SceneLayoutChooserList : public ListBox {
public:
    static constexpr size_t kMaxIcons = 10;

    // Icons of the rows (full paths, "" for none); those after the tenth are not kept.
    void setIcons(std::vector<std::string> icons);
    const std::vector<std::string>& icons() const { return m_icons; }
    void releaseIcons();
    void drawStringItem(int32_t index, const char* text, const Rect& r) override;
    // Shown or hidden with its rows; its scroll bar stays hidden.
    void show(int flag) override;

private:
    std::vector<std::string> m_icons;
};

class SceneLayoutChooser : public Window {
public:
    static constexpr int32_t kListId = 200;
    static constexpr int32_t kChosen = 200;
    static constexpr int kLayoutTypes = 4;

    struct Row {
        std::string text;
        std::string icon;   // full path, "" for none
    };

    // Screen (main-window) coordinates of the panel's edges; the rows it lists.
    SceneLayoutChooser(double left, double bottom, double right, double top, std::vector<Row> rows);
    ~SceneLayoutChooser() override;

    // The page layouts' rows: "1" to "4", each with its arrangement's picture from the shared
    // pictures (layout_1.png ...).
    static std::vector<Row> pageLayoutRows();

    // Creates the panel under the parent, without a border.
    int create(Window* parent, int32_t id);
    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    SceneLayoutChooserList& list() { return m_list; }

private:
    double m_bottomY;
    double m_topY;
    double m_leftX;
    double m_rightX;
    std::vector<Row> m_rows;
    SceneLayoutChooserList m_list;
};

} // namespace kelvra
