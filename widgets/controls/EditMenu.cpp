/*
 * Builds the rows of the edit context menu from the state of the text, shows them through a
 * replaceable runner and passes the choice on as a notification. runEditMenu ties the parts
 * together: the runner gets the rows, and its answer is checked against the same rows before the
 * owner hears of it. With no runner set it answers 0 before any rows are built.
 */
#include "widgets/controls/EditMenu.h"

#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/Window.h"
#include "widgets/controls/MenuWindow.h"

#include <utility>

namespace kelvra {

namespace {

EditMenuRunner& runnerSlot()
{
    static EditMenuRunner runner;
    return runner;
}

} // namespace

std::vector<EditMenuItem> editMenuItems(const EditMenuState& s)
{
    // In a read-only text with a selection only Copy and Select all stay enabled; with noCopy set
    // as well, only Select all.
    return {
        { editCommand::Undo, 4025, !s.canUndo || s.readOnly },
        { 0, 0, false },
        { editCommand::Cut, 4026, !s.hasSelection || s.readOnly || s.noCopy },
        { editCommand::Copy, 4027, !s.hasSelection || s.noCopy },
        { editCommand::Paste, 4028, s.clipboardEmpty || s.readOnly },
        { editCommand::Delete, 4029, !s.hasSelection || s.readOnly },
        { 0, 0, false },
        { editCommand::SelectAll, 4030, false },
    };
}

void setEditMenuRunner(EditMenuRunner runner) { runnerSlot() = std::move(runner); }

int32_t popupEditMenu(Window&, const std::vector<EditMenuItem>& items)
{
    MenuWindow menu;
    menu.setMinWidth(200);
    for (const EditMenuItem& item : items) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        menu.addItem(uiText(item.textId).c_str(), item.command, 2);
        if (item.disabled)
            menu.disableItem(item.command);
    }
    return menu.choosePopup(-1, -1);
}

int32_t runEditMenu(Window& owner, const EditMenuState& state)
{
    EditMenuRunner& runner = runnerSlot();
    if (!runner)
        return 0;
    const auto items = editMenuItems(state);
    const int32_t chosen = runner(owner, items);
    // The answer counts only when it names an enabled row: 0, an unknown number or a disabled
    // command sends nothing and gives 0.
    for (const auto& item : items) {
        if (item.command != 0 && item.command == chosen && !item.disabled) {
            Window::sendTo(&owner, msg::Notify, chosen, 0);
            return chosen;
        }
    }
    return 0;
}

} // namespace kelvra
