#pragma once
// The file dialog's location and type boxes: a box that shows one text and, when pressed (or on
// Alt+Down / F4), drops its entries as a popup menu; choosing one selects it and notifies the
// parent {5000, id, 1000}. Up and Down step through the entries. The shown text may differ
// from the selected entry's (the location box shows the folder's path).
//
// A small box of the dialog's own until the toolkit's combo box carries it.

#include "widgets/Window.h"

#include <string>
#include <vector>

namespace kelvra {

class ChoiceBox : public Window {
public:
    int createBox(Window* parent, int32_t id);
    void resetContent();
    void addString(const std::string& text);
    int getCount() const { return int(m_items.size()); }
    int getCurSel() const { return m_selected; }
    // Selects and shows the entry without notifying; -1 clears.
    void setCurSel(int index);
    // Replaces the text shown until the next selection.
    void setShownText(const std::string& text) { m_shown = text; }
    const std::string& shownText() const { return m_shown; }
    // Drops the entries as a popup menu under the box and runs it.
    void dropDown();

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onKeyDown(int key, int32_t flags) override;
    int onMessage(const Message& message) override;
    void draw() override;

private:
    void select(int index);

    std::vector<std::string> m_items;
    int m_selected { -1 };
    std::string m_shown;
};

} // namespace kelvra
