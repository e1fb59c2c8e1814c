#pragma once
// The context menu of the edit box and the memo editor: Undo, Cut, Copy, Paste, Delete and
// Select all (commands 200-205, UI texts 4025-4030), each disabled by the state of the text.
// The menu itself is shown by the installed runner: the toolkit's services install the popup
// menu (installToolkitServices); without a runner no menu opens.

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvra {

class Window;

namespace editCommand {
constexpr int32_t Undo = 200;
constexpr int32_t Cut = 201;
constexpr int32_t Copy = 202;
constexpr int32_t Paste = 203;
constexpr int32_t Delete = 204;
constexpr int32_t SelectAll = 205;
} // namespace editCommand

struct EditMenuItem {
    // 0 for a separator.
    int32_t command { 0 };
    int32_t textId { 0 };
    bool disabled { false };
};

struct EditMenuState {
    bool canUndo { false };
    bool hasSelection { false };
    bool clipboardEmpty { true };
    bool readOnly { false };
    // The text must not reach the clipboard (a password): Cut and Copy stay disabled.
    bool noCopy { false };
};

// The seven rows of the menu, separators included, with their disabled marks.
std::vector<EditMenuItem> editMenuItems(const EditMenuState& state);

// Shows the menu at the mouse cursor for `owner` and answers the chosen command, 0 for none.
using EditMenuRunner = std::function<int32_t(Window& owner, const std::vector<EditMenuItem>& items)>;
void setEditMenuRunner(EditMenuRunner runner);
// The toolkit's runner: the items as a popup menu at the mouse cursor (their UI texts, measured
// bold, at least 200 pixels wide, disabled rows greyed), the chosen command handed back.
int32_t popupEditMenu(Window& owner, const std::vector<EditMenuItem>& items);
// Runs the menu and hands a chosen command to the owner as {5000, command}; answers it.
int32_t runEditMenu(Window& owner, const EditMenuState& state);

} // namespace kelvra
