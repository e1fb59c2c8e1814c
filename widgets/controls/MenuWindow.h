#pragma once
// A menu of the toolkit: a list of items (commands, submenus, separators) with their states,
// check marks, icons and speed characters, shown as a PopupMenu window in a nested modal loop.
// MenuWindow is only the item container; it is never registered or drawn as a window.
//
// Items are kept in a typed list: the icon is a picture file name (drawn through the painter)
// and the submenu a plain reference, not owned; the caller keeps submenus alive while the menu
// can be shown. Command ids are expected to be unique within one menu; lookups by id take the
// first item that has it.
//
// A chosen command reaches the owner as the posted notification {5000, id} once the outermost
// popup loop has ended (to the application when there is no owner). The end of the application
// ends every popup loop, however deep.
//
// Implemented: [x] items by id and by position  [x] speed characters  [x] nested popup loops
//              [x] shared keyboard mode, depth and hover state  [x] closing every popup
//              [x] a popup whose choice comes back to its caller

#include "widgets/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

class PopupMenu;

namespace menuItemType {
constexpr int32_t Command = 1;
constexpr int32_t Submenu = 2;
constexpr int32_t Separator = 3;
} // namespace menuItemType

namespace menuItemState {
constexpr int32_t Enabled = 1;
constexpr int32_t Disabled = 2;
} // namespace menuItemState

class MenuWindow;

struct MenuItem {
    int32_t type { menuItemType::Command };
    int32_t state { menuItemState::Enabled };
    int32_t check { 0 };
    int32_t id { 0 };
    // 2: measured in the bold variant of the menu font; any other value: in the menu weight.
    int32_t textType { 0 };
    // The shown text, markers removed; a '*' splits it into a label and a right-aligned hint.
    std::string text;
    // Upper-cased; 0 when the item has none.
    char speedChar { 0 };
    // Byte position of the speed character in text, -1 when none.
    int32_t speedPos { -1 };
    // A picture file name for the painter; empty when none.
    std::string icon;
    MenuWindow* submenu { nullptr };
};

class MenuWindow : public Window {
public:
    // Texts longer than this (markers included) are cut at a character boundary.
    static constexpr size_t TextMax = 255;

    MenuWindow();
    ~MenuWindow() override;

    int addItem(const char* text, int32_t id, int32_t textType);
    int addSubmenu(MenuWindow* submenu, int32_t id, const char* text, int32_t textType);
    int addSeparator();
    int setItemIcon(int32_t id, const char* pictureFile);
    int setItemText(const char* text, int32_t id, int32_t textType);
    int setSubmenuItem(MenuWindow* submenu, const char* text, int32_t id, int32_t textType);
    int removeItem(int32_t id);
    int disableItem(int32_t id);
    int enableItem(int32_t id);
    int setItemCheck(int32_t id, int flag);
    int uncheckItem(int32_t id) { return setItemCheck(id, 0); }
    int isItemChecked(int index) const;
    int isItemEnabled(int index) const;
    // Position of the first item with that speed character (ASCII case folded), -1 when none.
    int findSpeedChar(char c) const;
    // The item at a position, null when there is none.
    const MenuItem* item(int index) const;
    int getItem(int index, MenuItem& out) const;
    int itemCount() const { return int(m_items.size()); }
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width) { m_minWidth = width; }
    void copyItemsFrom(const MenuWindow& other);

    // Removes the '&' markers: the first one marks the next character as the speed character
    // (upper-cased), later ones are dropped. Answers the marker's position in the output text,
    // -1 when there is none.
    static int parseSpeedChar(const std::string& in, std::string& out, char& speedChar);

    // Shows the menu at (x, y) in main-window coordinates (-1: at the cursor, y one pixel below
    // it) and runs it until it closes; answers 1. A popup passed in is used (and destroyed) in
    // place of a new one.
    int trackPopup(Window* owner, int x, int y, PopupMenu* popup = nullptr);
    // The same for submenus and the menu bar: keyboard mode from the flag, y = -1 at the cursor.
    int trackSubPopup(Window* owner, int keyboardFlag, int x, int y, PopupMenu* popup = nullptr);
    // Shows the menu as trackPopup does, but hands the chosen command back (0 when none was
    // chosen) instead of posting it: for a caller that acts on the choice itself. Answers 0 at
    // once while another menu runs.
    int32_t choosePopup(int x, int y);
    // The nested loop; ends when loopEnd is set or the application ends.
    void runPopupLoop();

    void setLoopEnd(int flag) { m_loopEnd = flag; }
    int loopEnd() const { return m_loopEnd; }

private:
    MenuItem* byId(int32_t id);
    int show(Window* owner, int keyboardFlag, bool sub, int x, int y, PopupMenu* popup);

    std::vector<MenuItem> m_items;
    double m_minWidth;
    int m_loopEnd { 0 };
};

// The state all menus share.
int popupMenuDepth();
int popupAtFirstLevel();
// 1 when the highlighted item of the topmost popup is not an enabled submenu.
int popupHoverNotSubmenu();
void setMenuKeyboardMode(int flag);
int menuKeyboardMode();
// Ends every popup loop (the innermost first, as they unwind) and clears keyboard mode.
void closeAllPopupMenus();

// Used by PopupMenu.
namespace menuState {
// Sets the hover state of the topmost popup's highlighted item (0, 0 when none).
void setTopHover(int32_t type, int32_t state);
// Records the chosen command; it is posted to the owner (by serial; NoSerial: the application)
// once the outermost loop has ended.
void choose(int64_t ownerSerial, int32_t id);
int commandChosen();
} // namespace menuState

} // namespace kelvra
