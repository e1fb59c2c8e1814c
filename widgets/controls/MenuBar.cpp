/*
 * Keeps a row of captions and runs their drop-downs through MenuWindow's blocking popup loop. A
 * click or a speed key sets the hot item and the open flag, then calls openDropDown, which returns
 * only after the menu has closed. To switch items, the bar stores the new hot item, sets
 * m_switchPending and asks the popups to end; their closing broadcast reaches onMessage, which
 * opens the next menu while the earlier openDropDown is still on the stack. A chosen command comes
 * back as a Notify message and goes on to the application.
 */
#include "widgets/controls/MenuBar.h"

#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PictureButton.h"

#include <algorithm>
#include <string_view>

namespace kelvra {

namespace {

MenuBar* g_instance = nullptr;

constexpr int KeyF1 = 112;
constexpr int KeyF24 = 135;

// Key codes of letters equal their upper-case ASCII values, so a key can be compared directly with
// speedChar. Lower-case ASCII must stay out: 'p' is 112, the code of F1.
bool isSpeedKey(uint32_t key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

} // namespace

MenuBar::MenuBar() { g_instance = this; }

MenuBar::~MenuBar()
{
    // A bar constructed later has taken over the registration, and the older one must not clear
    // it.
    if (g_instance == this)
        g_instance = nullptr;
}

MenuBar* MenuBar::instance() { return g_instance; }

int MenuBar::create(int32_t id, int position)
{
    if (!Window::create(nullptr, id, "", windowKind::MenuBar, windowStyle::Shadow, 0, 0, 0, 0))
        return 0;
    setPosition(position);
    return 1;
}

double MenuBar::barHeight()
{
    const ToolkitLook& look = toolkitLook();
    // The menu font is selected before charHeight measures it.
    setFont(look.OSM_FS, look.OSM_FW);
    return std::max(look.os_menu_height, toolkitFonts().charHeight() + 3);
}

// Rect takes left, right, top, bottom. The bar overlaps the client edges: with a client area from
// 0 to 800 and a bar 20 high, Top gives x from -1 to 801 and y from -2 to 18.
int MenuBar::setPosition(int position)
{
    if (position == m_position || (position != menuBarPosition::Top && position != menuBarPosition::Bottom))
        return 0;
    m_position = position;
    Rect client;
    getAppClientRect(client);
    const double h = barHeight();
    const double w = client.right + 2;
    if (position == menuBarPosition::Top)
        setRect(Rect { client.left - 1, client.left - 1 + w, client.top - 2, client.top - 2 + h });
    else
        setRect(Rect { client.left - 2, client.left - 2 + w, client.bottom - h, client.bottom });
    return 1;
}

void MenuBar::onParentResize(int, int)
{
    const int position = m_position;
    // Gets past setPosition's test for an unchanged position, so the rectangle is computed anew. A
    // bar that was never placed stays so, since None then equals m_position.
    m_position = menuBarPosition::None;
    setPosition(position);
}

// ---- Items ---------------------------------------------------------------------------------------

int MenuBar::addItem(MenuWindow* menu, int32_t id, const char* caption)
{
    if (count() >= MaxItems)
        return 0;
    MenuBarItem item;
    item.state = 1;
    item.id = id;
    item.menu = menu;
    item.speedPos = MenuWindow::parseSpeedChar(caption ? caption : "", item.text, item.speedChar);
    m_items.push_back(std::move(item));
    computeExtents();
    return 1;
}

int MenuBar::removeItem(int32_t id)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [id](const MenuBarItem& i) { return i.id == id; });
    if (it == m_items.end())
        return 0;
    m_items.erase(it);
    // With three items and the last one hot, removing an item leaves index 2 equal to the count,
    // so no item stays hot.
    if (m_hotItem >= count())
        m_hotItem = -1;
    computeExtents();
    return 1;
}

int MenuBar::setItem(int32_t id, const char* caption, MenuWindow* menu)
{
    for (MenuBarItem& item : m_items)
        if (item.id == id) {
            item.speedPos = MenuWindow::parseSpeedChar(caption ? caption : "", item.text, item.speedChar);
            item.menu = menu;
            computeExtents();
            return 1;
        }
    return 0;
}

MenuWindow* MenuBar::findMenu(int32_t id) const
{
    for (const MenuBarItem& item : m_items)
        if (item.id == id)
            return item.menu;
    return nullptr;
}

// The pointer leads into m_items and holds only until an item is added or removed.
const MenuBarItem* MenuBar::item(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return &m_items[size_t(index)];
}

// Extents are stored, not measured while drawing, so a change of captions or of the list has to
// end with this call. Items touch: with a start of 10, a text of 40 and a gap of 16, the first
// spans 10 to 66 and the second starts at 66.
void MenuBar::computeExtents()
{
    const ToolkitLook& look = toolkitLook();
    setFont(look.OSM_FS, look.OSM_FW);
    const double gap = toolkitFonts().charWidth('W') * look.os_menu_item_spece;
    Rect c;
    getClientRect(c);
    double x = c.left + look.os_menu_start_spece;
    for (MenuBarItem& item : m_items) {
        item.left = x;
        item.right = x + textWidth(item.text) + gap;
        x = item.right;
    }
}

int MenuBar::itemRect(int index, Rect& out)
{
    const MenuBarItem* i = item(index);
    if (!i)
        return 0;
    Rect c;
    getClientRect(c);
    out = Rect { i->left, i->right, c.top + 2, c.bottom };
    return 1;
}

int MenuBar::itemRectById(int32_t id, Rect& out)
{
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].id == id)
            return itemRect(i, out);
    return 0;
}

int MenuBar::itemAt(int x, int y)
{
    // Neighbours share an edge; a point that both rectangles hold goes to the left one.
    for (int i = 0; i < count(); ++i) {
        Rect r;
        if (itemRect(i, r) && r.contains(x, y))
            return i;
    }
    return -1;
}

// ---- Drawing -------------------------------------------------------------------------------------

void MenuBar::drawBackground()
{
    Rect c;
    getClientRect(c);
    const Rgba colour = toolkitLook().w2d_color_os_menu_background;
    // A channel below 20 would turn negative in the subtraction; 200 becomes 180. The darker half
    // is drawn first, so the alpha of the full-height fill decides how much of it shows.
    if (colour.r >= 20 && colour.g >= 20 && colour.b >= 20) {
        const Rect lower { c.left, c.right, c.top + c.height() / 2, c.bottom };
        fillRect(lower, colour.r - 20, colour.g - 20, colour.b - 20, colour.a);
    }
    fillRect(Rect { c.left, c.right, c.top, c.bottom + 1 }, colour.r, colour.g, colour.b, colour.a);
}

void MenuBar::draw()
{
    for (int i = 0; i < count(); ++i) {
        Rect r;
        itemRect(i, r);
        const MenuBarItem& it = m_items[size_t(i)];
        drawItem(r, i == m_hotItem, i, it.state, it.id, it.text, it.speedPos);
    }
}

void MenuBar::drawItem(const Rect& r, bool hot, int, int32_t, int32_t, const std::string& text, int speedPos)
{
    const ToolkitLook& look = toolkitLook();
    setFont(look.OSM_FS, look.OSM_FW);
    Rect t = r;
    t.top += 1;
    t.bottom += 1;
    Rgba colour = look.w2d_color_os_menu_font;
    if (hot && !PictureButton::mouseLookHeld()) {
        const Rgba back = look.w2d_color_hedline_text_back;
        fillRect(r, back.r, back.g, back.b, -1);
        colour = look.w2d_color_hedline_text_font;
    }
    setColors(colour.r, colour.g, colour.b, colour.a);
    drawText(t, text.c_str(), -1, textAlign::CenterX | textAlign::CenterY);
    // The range test also guards the text[speedPos] read below.
    if (menuKeyboardMode() != 1 || speedPos < 0 || speedPos >= int(text.size()))
        return;
    Rect box;
    getTextRect(box);
    // For "E&xit" the text is "Exit" and speedPos is 1, so the line starts after the width of "E"
    // and runs under the "x". The unsigned cast keeps bytes from 128 up from turning negative.
    const double x = box.left + 1 + textWidth(std::string_view(text).substr(0, size_t(speedPos)));
    const double w = toolkitFonts().charWidth(static_cast<unsigned char>(text[size_t(speedPos)]));
    drawLine(x, box.bottom, x + w - 1, box.bottom, colour.r, colour.g, colour.b, 255);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void MenuBar::onFrame()
{
    // A resting mouse must not take the hot item from the keyboard; mouseHook ends the mode at the
    // next mouse move.
    if (menuKeyboardMode())
        return;
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    double x = cx;
    double y = cy;
    screenToClient(this, x, y);
    const bool overBar = WindowManager::windowAt(cx, cy) == this;
    if (!m_dropDownOpen) {
        m_hotItem = overBar && !WindowManager::modalFormAbove(this) ? itemAt(int(x), int(y)) : -1;
        return;
    }
    if (!overBar)
        return;
    const int under = itemAt(int(x), int(y));
    if (under >= 0 && under != m_hotItem) {
        // The open drop-down closes; its loop's end opens the new one (onMessage).
        m_hotItem = under;
        m_switchPending = true;
        closeAllPopupMenus();
    }
}

int MenuBar::onLButtonDown(int32_t, int x, int y)
{
    const int under = itemAt(x, y);
    if (under < 0) {
        m_dropDownOpen = 0;
        return 1;
    }
    if (m_dropDownOpen) {
        closeDropDown();
        return 1;
    }
    // A popup opened from elsewhere blocks the bar. Keyboard mode is cleared before openDropDown
    // because that call hands the mode to the menu.
    if (popupMenuDepth() == 0) {
        m_hotItem = under;
        m_dropDownOpen = 1;
        setMenuKeyboardMode(0);
        openDropDown(under);
    }
    return 1;
}

int MenuBar::onLButtonUp(int32_t, int, int) { return 1; }
int MenuBar::onMouseMove(int32_t, int, int) { return 1; }

int MenuBar::mouseHook(int type, int32_t, int x, int y)
{
    if (type == hookType::MouseMove) {
        setMenuKeyboardMode(0);
        return 0;
    }
    const bool press = type == hookType::LButtonDown || type == hookType::RButtonDown || type == hookType::LButtonDblClk;
    // Presses on the bar are left to onLButtonDown and presses on a popup to the popup. A point
    // over no window counts as outside.
    if (press && m_dropDownOpen) {
        Window* w = WindowManager::windowAt(x, y);
        if (w != this && !(w && w->kind() == windowKind::Popup)) {
            m_dropDownOpen = 0;
            closeAllPopupMenus();
        }
    }
    return 0;
}

// ---- Drop-downs ----------------------------------------------------------------------------------

void MenuBar::openDropDown(int index)
{
    const MenuBarItem* it = item(index);
    if (!it || !it->menu)
        return;
    MenuWindow* menu = it->menu;
    Rect r;
    itemRect(index, r);
    clientToScreenRect(this, r);
    // Blocks until the menu has closed, including any later drop-downs that onMessage opened
    // during the closing broadcast.
    menu->trackSubPopup(this, menuKeyboardMode(), int(r.left), int(r.bottom));
    // A switch still waiting for its broadcast keeps the flag, which onMessage needs at 1 to open
    // the next menu.
    if (!m_switchPending)
        m_dropDownOpen = 0;
}

void MenuBar::closeDropDown()
{
    m_dropDownOpen = 0;
    closeAllPopupMenus();
}

void MenuBar::stepHotItem(int delta)
{
    const int n = count();
    if (n == 0)
        return;
    // Adding n keeps the remainder from going negative: with 4 items, Left from 0 gives (0 - 1 +
    // 4) % 4 = 3. With no hot item, Right starts at the first and Left at the last.
    m_hotItem = m_hotItem < 0 ? (delta > 0 ? 0 : n - 1) : (m_hotItem + delta + n) % n;
    m_switchPending = true;
    closeAllPopupMenus();
    // Has to follow closeAllPopupMenus, which clears the mode; the next drop-down then opens in
    // keyboard mode.
    setMenuKeyboardMode(1);
}

int MenuBar::onMessage(const Message& message)
{
    if (message.category == msg::Broadcast && message.p1 == 2) {
        // Submenu loops broadcast their end too, so the bar waits for depth 0. The flag is cleared
        // before opening because openDropDown blocks, and a switch made inside it must be able to
        // set the flag again.
        if (m_switchPending && popupMenuDepth() == 0) {
            m_switchPending = false;
            if (m_hotItem >= 0 && m_dropDownOpen == 1)
                openDropDown(m_hotItem);
        }
        return 0;
    }
    if (message.category == msg::Notify) {
        // The bar is the owner given to trackSubPopup, so the choice arrives here and is forwarded
        // under the bar's own id.
        m_dropDownOpen = 0;
        m_hotItem = -1;
        closeAllPopupMenus();
        postAppCommand(msg::Notify, id(), message.p1, message.p2);
        return 1;
    }
    return 0;
}

// ---- Keys ----------------------------------------------------------------------------------------

int MenuBar::keyHook(int type, uint32_t key, int32_t)
{
    // Releasing Alt with no drop-down open removes the underlines again.
    if (type == hookType::KeyUp && key == uint32_t(vkey::Menu) && !m_dropDownOpen)
        setMenuKeyboardMode(0);
    if (type != hookType::KeyDown)
        return 0;

    if (m_dropDownOpen) {
        // Paces held keys: until the timer is due, a key is passed on untouched.
        if (!m_keyTimer.tick())
            return 0;
        const int depth = popupMenuDepth();
        // Escape is taken only at the first level and is otherwise left to the open submenu, while
        // Alt closes the whole chain.
        if ((key == uint32_t(vkey::Escape) && depth == 1) || (key == uint32_t(vkey::Menu) && depth > 0)) {
            m_dropDownOpen = 0;
            m_hotItem = -1;
            closeAllPopupMenus();
            return 1;
        }
        // On an enabled submenu item Right is left to the popup. Left is likewise taken only at
        // the first level.
        if (key == uint32_t(vkey::Right) && popupHoverNotSubmenu()) {
            stepHotItem(1);
            return 1;
        }
        if (key == uint32_t(vkey::Left) && popupAtFirstLevel()) {
            stepHotItem(-1);
            return 1;
        }
        return 0;
    }

    if (popupMenuDepth() != 0 || (key >= uint32_t(KeyF1) && key <= uint32_t(KeyF24)) || WindowManager::modalFormAbove(this))
        return 0;
    if (menuKeyboardMode()) {
        if (!isSpeedKey(key))
            return 0;
        for (int i = 0; i < count(); ++i)
            if (m_items[size_t(i)].speedChar == char(key)) {
                m_hotItem = i;
                m_dropDownOpen = 1;
                openDropDown(i);
                return 1;
            }
        return 0;
    }
    // Returns 0 all the same, so Alt itself is not consumed; the speed character follows as a
    // separate key press.
    if (key == uint32_t(vkey::Menu)) {
        m_hotItem = -1;
        m_dropDownOpen = 0;
        setMenuKeyboardMode(1);
    }
    return 0;
}

} // namespace kelvra
