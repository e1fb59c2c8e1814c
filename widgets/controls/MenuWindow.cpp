/*
 * Holds a menu's items and shows them as a popup in a nested message loop that returns once the
 * popup has closed. The track methods and choosePopup all go through show, which places the popup,
 * runs the loop and gives the focus back. A choice is only recorded by menuState::choose; when the
 * outermost loop ends, it is posted to the owner or kept for choosePopup. Popup depth, keyboard
 * mode, hover and the pending choice are shared by all menus.
 */
#include "widgets/controls/MenuWindow.h"

#include "core/Utf8.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/PopupMenu.h"

#include <memory>

namespace kelvra {

namespace {

struct SharedMenuState {
    int keyboardMode { 0 };
    int popupDepth { 0 };
    int commandChosen { 0 };
    int32_t topHoverType { 0 };
    int32_t topHoverState { 0 };
    // The chosen command, posted when the outermost loop ends. The owner is held by serial: it
    // may go while the loops unwind.
    bool pending { false };
    int64_t ownerSerial { WindowManager::NoSerial };
    int32_t commandId { 0 };
    // Set while choosePopup runs: the choice is kept for it, not posted.
    bool keepChoice { false };
    int32_t keptCommand { 0 };
};

SharedMenuState& shared()
{
    static SharedMenuState s;
    return s;
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through as they
// are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string bounded(const char* text)
{
    // The cut comes before the marks are removed, so each '&' counts towards TextMax. A null text
    // becomes an empty caption.
    return utf8::cut(text ? std::string_view(text) : std::string_view(), MenuWindow::TextMax);
}

void fillText(MenuItem& item, const char* text, int32_t textType)
{
    item.textType = textType;
    item.speedPos = MenuWindow::parseSpeedChar(bounded(text), item.text, item.speedChar);
}

} // namespace

MenuWindow::MenuWindow()
    : m_minWidth(toolkitLook().MinimuMenuWidth)
{
}

MenuWindow::~MenuWindow() = default;

// Drops every '&' and lets only the first one mark a character. "E&xit" gives "Exit", 'X' and 1;
// "Save&" gives "Save", 0 and -1. The two strings must be different objects, since out is cleared
// before in is read.
int MenuWindow::parseSpeedChar(const std::string& in, std::string& out, char& speedChar)
{
    out.clear();
    speedChar = 0;
    int position = -1;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '&') {
            out.push_back(in[i]);
            continue;
        }
        if (position < 0) {
            position = int(out.size());
            // A marker at the very end marks nothing.
            if (i + 1 < in.size())
                speedChar = upper(in[i + 1]);
            else
                position = -1;
        }
    }
    return position;
}

int MenuWindow::addItem(const char* text, int32_t id, int32_t textType)
{
    MenuItem item;
    item.type = menuItemType::Command;
    item.id = id;
    fillText(item, text, textType);
    m_items.push_back(std::move(item));
    return 1;
}

int MenuWindow::addSubmenu(MenuWindow* submenu, int32_t id, const char* text, int32_t textType)
{
    MenuItem item;
    item.type = menuItemType::Submenu;
    item.id = id;
    item.submenu = submenu;
    fillText(item, text, textType);
    m_items.push_back(std::move(item));
    return 1;
}

int MenuWindow::addSeparator()
{
    MenuItem item;
    item.type = menuItemType::Separator;
    item.textType = 0;
    m_items.push_back(std::move(item));
    return 1;
}

// With duplicate ids only the earliest item is reached. The pointer holds until the list grows or
// shrinks.
MenuItem* MenuWindow::byId(int32_t id)
{
    for (MenuItem& item : m_items)
        if (item.id == id)
            return &item;
    return nullptr;
}

int MenuWindow::setItemIcon(int32_t id, const char* pictureFile)
{
    MenuItem* item = byId(id);
    if (!item)
        return 0;
    item->icon = pictureFile ? pictureFile : "";
    return 1;
}

int MenuWindow::setItemText(const char* text, int32_t id, int32_t textType)
{
    MenuItem* item = byId(id);
    if (!item)
        return 0;
    fillText(*item, text, textType);
    return 1;
}

int MenuWindow::setSubmenuItem(MenuWindow* submenu, const char* text, int32_t id, int32_t textType)
{
    MenuItem* item = byId(id);
    if (!item)
        return 0;
    fillText(*item, text, textType);
    item->submenu = submenu;
    return 1;
}

int MenuWindow::removeItem(int32_t id)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->id == id) {
            m_items.erase(it);
            return 1;
        }
    return 0;
}

int MenuWindow::disableItem(int32_t id)
{
    MenuItem* item = byId(id);
    if (!item)
        return 0;
    item->state = menuItemState::Disabled;
    return 1;
}

int MenuWindow::enableItem(int32_t id)
{
    MenuItem* item = byId(id);
    if (!item)
        return 0;
    item->state = menuItemState::Enabled;
    return 1;
}

int MenuWindow::setItemCheck(int32_t id, int flag)
{
    MenuItem* item = byId(id);
    if (!item)
        return 0;
    item->check = flag == 1 ? 1 : 0;
    return 1;
}

const MenuItem* MenuWindow::item(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return &m_items[size_t(index)];
}

int MenuWindow::isItemChecked(int index) const
{
    const MenuItem* i = item(index);
    return i && i->check == 1 ? 1 : 0;
}

int MenuWindow::isItemEnabled(int index) const
{
    const MenuItem* i = item(index);
    return i && i->state == menuItemState::Enabled ? 1 : 0;
}

int MenuWindow::findSpeedChar(char c) const
{
    const char wanted = upper(c);
    // Items without a mark store 0, so a search for 0 would match the first of them.
    if (wanted == 0)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (upper(m_items[i].speedChar) == wanted)
            return int(i);
    return -1;
}

int MenuWindow::getItem(int index, MenuItem& out) const
{
    const MenuItem* i = item(index);
    if (!i)
        return 0;
    out = *i;
    return 1;
}

// Submenus are not cloned: the copied items lead to the same submenu objects.
void MenuWindow::copyItemsFrom(const MenuWindow& other)
{
    if (&other != this)
        m_items = other.m_items;
}

int MenuWindow::trackPopup(Window* owner, int x, int y, PopupMenu* popup)
{
    return show(owner, 0, false, x, y, popup);
}

int MenuWindow::trackSubPopup(Window* owner, int keyboardFlag, int x, int y, PopupMenu* popup)
{
    return show(owner, keyboardFlag, true, x, y, popup);
}

int32_t MenuWindow::choosePopup(int x, int y)
{
    SharedMenuState& s = shared();
    // The result 0 stands both for a menu closed without a choice and for a call made while
    // another popup is open.
    if (s.popupDepth != 0)
        return 0;
    // Has to span the blocking show call so that runPopupLoop stores the choice. Left set, it
    // would swallow the commands of later menus.
    s.keepChoice = true;
    s.keptCommand = 0;
    show(nullptr, 0, false, x, y, nullptr);
    s.keepChoice = false;
    const int32_t chosen = s.keptCommand;
    s.keptCommand = 0;
    return chosen;
}

int MenuWindow::show(Window* owner, int keyboardFlag, bool sub, int x, int y, PopupMenu* popup)
{
    shared().keyboardMode = keyboardFlag;
    // Read before the popup is created, since the popup can take the focus. The serial is kept
    // instead of the pointer because the window may be gone when the loop ends.
    Window* focused = WindowManager::focus();
    const int64_t focusSerial = focused ? focused->serial() : WindowManager::NoSerial;

    std::unique_ptr<PopupMenu> made;
    // A popup made here lives for this call only. One passed in has its window destroyed at the
    // end, but the object stays with the caller.
    if (!popup) {
        made = std::make_unique<PopupMenu>(this, owner);
        popup = made.get();
    }
    popup->create(nullptr, windowStyle::Focusable | windowStyle::Shadow);

    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    // A coordinate of -1 means the cursor's.
    double px = x == -1 ? cx : x;
    double py = y == -1 ? (sub ? cy : cy + 1) : y;
    const double h = popup->popupHeight();
    const double w = popup->popupWidth();
    Rect client;
    getAppClientRect(client);
    // With a right edge of 800, a menu 120 wide asked for at 790 moves to 680. The left and top
    // tests come last, so a menu larger than the client area keeps its top left corner in view.
    if (px + w > client.right)
        px = client.right - w;
    if (py + h > client.bottom)
        py = client.bottom - h;
    if (px < client.left)
        px = client.left;
    if (py < client.top)
        py = client.top;
    popup->move(px, py, w, h);

    runPopupLoop();

    if (made)
        made.reset();
    else
        popup->destroy(popup->serial());
    if (Window* back = WindowManager::findBySerial(focusSerial))
        WindowManager::setFocus(back);
    return 1;
}

void MenuWindow::runPopupLoop()
{
    SharedMenuState& s = shared();
    // A request left from an earlier showing would end the new loop at once.
    m_loopEnd = 0;
    ++s.popupDepth;
    // Once a command is chosen, the loops that unwind send no broadcasts, so no listener takes the
    // closing for a cue to open another menu.
    if (!s.commandChosen) {
        Message m;
        m.set(msg::Broadcast, 1, 0, nullptr);
        WindowManager::broadcast(m);
    }
    while (!m_loopEnd)
        if (!pumpMessages())
            break;
    // Lowered before the broadcast because a listener such as the menu bar tests for depth 0 and
    // may open the next menu from inside it.
    --s.popupDepth;
    if (!s.commandChosen) {
        Message m;
        m.set(msg::Broadcast, 2, 0, nullptr);
        WindowManager::broadcast(m);
    }
    // Inner loops leave the choice for the outermost. A menu opened during the broadcast above has
    // already delivered its own choice by now; pending is cleared before delivery, so nothing is
    // posted twice.
    if (s.popupDepth == 0) {
        if (s.pending && s.keepChoice) {
            s.pending = false;
            s.keptCommand = s.commandId;
        } else if (s.pending) {
            s.pending = false;
            const bool toApp = s.ownerSerial == WindowManager::NoSerial;
            Window* owner = toApp ? nullptr : WindowManager::findBySerial(s.ownerSerial);
            // An owner that went while the menus closed gets nothing, and nothing goes astray
            // to the application in its place.
            if (toApp || owner)
                Window::postTo(owner, msg::Notify, s.commandId, 0);
        }
        s.commandChosen = 0;
    }
}

int popupMenuDepth() { return shared().popupDepth; }
int popupAtFirstLevel() { return shared().popupDepth == 1 ? 1 : 0; }
int popupHoverNotSubmenu()
{
    const SharedMenuState& s = shared();
    // A disabled submenu item cannot open, so it counts as an ordinary item and Right may move the
    // menu bar on.
    return (s.topHoverState == menuItemState::Disabled || s.topHoverType != menuItemType::Submenu) ? 1 : 0;
}
void setMenuKeyboardMode(int flag) { shared().keyboardMode = flag; }
int menuKeyboardMode() { return shared().keyboardMode; }

void closeAllPopupMenus()
{
    // Only asks the loops to end: each one finishes when control returns to it, innermost first,
    // so popups are still counted in the depth right after this call.
    for (Window* w = WindowManager::bottomPopup(); w; w = WindowManager::popupAbove())
        if (auto* popup = dynamic_cast<PopupMenu*>(w))
            if (MenuWindow* menu = popup->menu())
                menu->setLoopEnd(1);
    shared().keyboardMode = 0;
}

namespace menuState {

void setTopHover(int32_t type, int32_t state)
{
    shared().topHoverType = type;
    shared().topHoverState = state;
}

// Records the choice without closing or posting anything. The owner's serial may be NoSerial,
// which sends the command to the application; a second choice before the loops end replaces the
// first.
void choose(int64_t ownerSerial, int32_t id)
{
    SharedMenuState& s = shared();
    s.commandChosen = 1;
    s.pending = true;
    s.ownerSerial = ownerSerial;
    s.commandId = id;
}

int commandChosen() { return shared().commandChosen; }

} // namespace menuState

} // namespace kelvra
