#pragma once
// The one-line menu bar along the top (or bottom) edge of the main window, drawn over the scene.
// Each item is a caption with an optional speed character and the drop-down MenuWindow that opens
// under it. The bar lays its items out left to right, follows the item under the mouse, opens
// drop-downs by a click or by Alt and a speed character, moves between drop-downs with the mouse
// or the Left and Right keys, and posts every chosen command on to the application as
// {5000, bar id, command, 0}.
//
// There is one menu bar at a time: constructing one registers it (instance()), its destructor
// clears the registration. The tool bar asks it whether a drop-down is open.
//
// A drop-down that closes by itself (Esc or Left taken by the popup, a click elsewhere) leaves the
// bar closed: only a move to another item, by the mouse or by Left and Right, opens the next one.
//
// The items are kept in a typed list (caption, speed character, id and the drop-down, not owned):
// the caller keeps the menus alive while the bar can show them. Speed characters come from the
// letter and digit keys only (A-Z, 0-9), as in the popup menus: the numpad and F-key codes never
// open a menu.
//
// Implemented: [x] items, layout, top and bottom placement  [x] drawing with the hot item and
//              the keyboard-mode underline  [x] mouse tracking and switching between open
//              drop-downs  [x] Alt, speed characters, Esc, Left and Right

#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

class MenuWindow;

struct MenuBarItem {
    int32_t state { 1 };
    int32_t id { 0 };
    // The caption without its '&' marks.
    std::string text;
    // Upper-cased; 0 when the caption has no mark.
    char speedChar { 0 };
    // Byte position of the speed character in text, -1 when none.
    int32_t speedPos { -1 };
    MenuWindow* menu { nullptr };
    // Horizontal extent in client coordinates.
    double left { 0 };
    double right { 0 };
};

namespace menuBarPosition {
constexpr int None = -1;
constexpr int Top = 1;
constexpr int Bottom = 2;
} // namespace menuBarPosition

class MenuBar : public Window {
public:
    // One entry short of the extents' room for 100.
    static constexpr int MaxItems = 99;

    MenuBar();
    ~MenuBar() override;

    // The registered menu bar, null when there is none.
    static MenuBar* instance();

    using Window::create;
    // Window::create with no parent, that id, an empty caption, the menu-bar kind, the shadow
    // style and an empty rectangle; then setPosition.
    virtual int create(int32_t id, int position);
    // Top or bottom edge of the main window's client area; 0 when unchanged or not a position.
    int setPosition(int position);
    int position() const { return m_position; }
    // The larger of the configured bar height and the menu font's height of 'a' + 3.
    double barHeight();

    // Refused (0) once MaxItems items exist.
    int addItem(MenuWindow* menu, int32_t id, const char* caption);
    int removeItem(int32_t id);
    int setItem(int32_t id, const char* caption, MenuWindow* menu);
    MenuWindow* findMenu(int32_t id) const;
    // The item's rectangle in client coordinates; 0 when there is no such item.
    int itemRectById(int32_t id, Rect& out);
    int itemRect(int index, Rect& out);
    // The first item whose rectangle holds the point (client coordinates), -1 none.
    int itemAt(int x, int y);
    int count() const { return int(m_items.size()); }
    const MenuBarItem* item(int index) const;

    int hotItem() const { return m_hotItem; }
    // 1 while the drop-down of the hot item is open or about to open.
    int dropDownOpen() const { return m_dropDownOpen; }

    // ---- Toolkit slots ----
    void drawBackground() override;
    void draw() override;
    void onFrame() override;
    int onMessage(const Message& message) override;
    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    int keyHook(int type, uint32_t key, int32_t flags) override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
    void onParentResize(int width, int height) override;

    // Draws one item; hot: under the mouse or chosen by keyboard.
    virtual void drawItem(const Rect& r, bool hot, int index, int32_t state, int32_t id, const std::string& text, int speedPos);

private:
    void computeExtents();
    void openDropDown(int index);
    void closeDropDown();
    void stepHotItem(int delta);

    FrameTimer m_keyTimer { 30 };
    std::vector<MenuBarItem> m_items;
    int m_position { menuBarPosition::None };
    int m_hotItem { -1 };
    int m_dropDownOpen { 0 };
    // Set when the bar closed the popups to move to another item: the end of their loop opens
    // the hot item's drop-down. A popup that closes by itself never opens one again.
    bool m_switchPending { false };
};

} // namespace kelvra
