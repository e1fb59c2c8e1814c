#pragma once
// The window that shows one MenuWindow while its popup loop runs: it measures and draws the
// items, follows the mouse, opens a submenu after a short hover (its own nested loop, its popup
// stacked above this one), handles the menu keys and passes the chosen command on. Created with
// the popup kind, focusable and with a drop shadow, no parent and no id, for one showing.
//
// Speed characters come from the letter and digit keys only (A-Z, 0-9): the numpad and F-key
// codes never pick an item. Enter on a separator does nothing.
//
// Implemented: [x] geometry and hit test  [x] drawing (bar, hints, submenu marker, underline,
//              icons and check picture)  [x] hover-opened submenus  [x] keys at 40 per second
//              [x] the mouse hook that closes the menus on a press elsewhere

#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <cstdint>

namespace kelvra {

class MenuWindow;
struct MenuItem;

class PopupMenu : public Window {
public:
    PopupMenu(MenuWindow* menu, Window* owner);
    ~PopupMenu() override;

    // Window::create with no id, an empty caption, the popup kind, that style and a zero rect.
    virtual int create(Window* parent, uint32_t style);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    int onKeyDown(int key, int32_t flags) override;
    int onTimer() override;
    void onFrame() override;
    void draw() override;
    int mouseHook(int type, int32_t flags, int x, int y) override;

    // Geometry, in window coordinates.
    double rowHeight();
    // 0 and no rectangle for a position that is not an item.
    int itemRect(int index, Rect& out);
    double popupHeight();
    // As wide as the measured rows ask, and never narrower than a row's drawing needs: rows are
    // drawn in the caption font, which may be bolder than the one they are measured in, and a
    // hint after '*' ("Ctrl+F") stands right-aligned with a gap before it.
    double popupWidth();
    // The width one row's drawing takes, its margins and icon column included.
    double drawnWidth(const MenuItem& item);
    int itemAt(int x, int y);

    MenuWindow* menu() const { return m_menu; }
    int current() const { return m_current; }
    void setCurrent(int index) { m_current = index; }
    int openIndex() const { return m_openIndex; }
    MenuWindow* openMenu() const { return m_openMenu; }

    // Opens the current item's submenu (when it is an enabled submenu and none is open) and runs
    // it; returns when its loop has ended.
    void openSubmenu(int keyboardFlag);
    // Ends the loops of every popup above this one.
    void closePopupsAbove();

private:
    void drawItem(Rect r, bool highlighted, const MenuItem& item);
    void drawItemText(const Rect& r, const char* text, int length, int speedPos, Rgba colour);
    void drawItemPicture(const Rect& r, const char* file);
    int trackCursor();
    void choose(const MenuItem& item);
    void selectFont(int sizeClass, int weight);

    FrameTimer m_keyTimer { 40 };
    MenuWindow* m_menu;
    // The window that receives the chosen command; NoSerial: the application.
    int64_t m_ownerSerial;
    int m_lastHovered { -1 };
    int m_hoverTicks { 0 };
    int m_closeTicks { 0 };
    MenuWindow* m_openMenu { nullptr };
    int m_current { -1 };
    int m_openIndex { -1 };
};

} // namespace kelvra
