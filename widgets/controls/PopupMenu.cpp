/*
 * Runs one level of a popup menu: it measures and draws the rows of a MenuWindow and turns mouse,
 * timer and key input into a current row, an open submenu or a chosen command. In mouse mode
 * onFrame sets the current row from the cursor, and onTimer counts ticks on it to open or close
 * submenus; in keyboard mode both leave it to onKeyDown. openSubmenu runs a nested loop and
 * returns only when that ends, so m_openMenu and m_openIndex describe the child for exactly that
 * time. Closing works by setting loop-end flags, which the loops notice as they unwind.
 */
#include "widgets/controls/PopupMenu.h"

#include "core/GlobalParam.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MenuWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// Menu keys (Windows virtual-key numbers).
constexpr int KeyLeft = 0x25;
constexpr int KeyUp = 0x26;
constexpr int KeyRight = 0x27;
constexpr int KeyDown = 0x28;

// A missing item counts as a separator, so callers can pass the result of a lookup unchecked.
bool isSeparator(const MenuItem* item) { return !item || item->type == menuItemType::Separator; }
bool enabled(const MenuItem& item) { return item.state == menuItemState::Enabled; }

// A picture name without a folder lies in the shared interface-picture folder.
std::string picturePath(const std::string& name)
{
    std::string path = name;
    if (path.find('/') == std::string::npos)
        GlobalParam::uiSharePath(path);
    return path;
}

} // namespace

// The owner is kept by serial, not by pointer, so nothing here touches the window later. A null or
// unregistered owner becomes NoSerial.
PopupMenu::PopupMenu(MenuWindow* menu, Window* owner)
    : m_menu(menu)
    , m_ownerSerial(owner && owner->registered() ? owner->serial() : WindowManager::NoSerial)
{
}

PopupMenu::~PopupMenu() = default;

int PopupMenu::create(Window* parent, uint32_t style)
{
    return Window::create(parent, -1, "", windowKind::Popup, style, 0, 0, 0, 0);
}

void PopupMenu::selectFont(int sizeClass, int weight) { setFont(sizeClass, weight); }

// Row height comes from the bold menu font whatever the item's weight, so all rows are equally
// high. A character height of 15 with a menuSpace of 3 gives 15 + 5 = 20; a menuSpace of zero or
// less falls back to 3, which also avoids dividing by zero. The call leaves the bold font
// selected.
double PopupMenu::rowHeight()
{
    selectFont(toolkitLook().MN_FS, 700);
    const double h = toolkitFonts().charHeight();
    const double space = toolkitLook().menuSpace > 0 ? toolkitLook().menuSpace : 3.0;
    return h + h / space;
}

int PopupMenu::itemRect(int index, Rect& out)
{
    const MenuItem* item = m_menu ? m_menu->item(index) : nullptr;
    if (!item)
        return 0;
    Rect c;
    getClientRect(c);
    // Must run before selectFont below, because rowHeight changes the selected font and the text
    // would then be measured in the wrong weight.
    const double rh = rowHeight();
    const double top = c.top + 5 + index * rh;
    const ToolkitLook& look = toolkitLook();
    selectFont(look.MN_FS, item->textType == 2 ? 700 : look.MN_FW);
    const double width = textWidth(item->text) + 10;
    out = Rect { c.left, c.left + width, top, top + rh };
    return 1;
}

double PopupMenu::popupHeight()
{
    const double rh = rowHeight();
    Rect r;
    const double itemHeight = itemRect(0, r) ? r.height() : 0;
    // Five rows of 20 give 100 + 4 + 5 = 109. An empty menu keeps just the margins.
    return (m_menu ? m_menu->itemCount() : 0) * itemHeight + rh / 5 + 5;
}

double PopupMenu::popupWidth()
{
    double w = m_menu ? m_menu->minWidth() : 0;
    const double iconX = toolkitLook().MenuIconSizeX;
    for (int i = 0; m_menu && i < m_menu->itemCount(); ++i) {
        Rect r;
        if (!itemRect(i, r))
            continue;
        // A text 100 wide gives a rectangle of 110; with icons 16 wide the candidate is 110 + 32 +
        // 8 = 150.
        const double candidate = r.width() + 2 * iconX + 8;
        if (candidate > w) {
            w = candidate;
            // The allowance for a hint is added only when this row sets a new maximum. It is
            // measured in the font itemRect has just selected.
            if (m_menu->item(i)->text.find('*') != std::string::npos)
                w += 12 * toolkitFonts().charWidth('!');
        }
    }
    // A separate pass, because drawnWidth selects another font. It can only widen the result.
    for (int i = 0; m_menu && i < m_menu->itemCount(); ++i)
        w = std::max(w, drawnWidth(*m_menu->item(i)));
    return w;
}

double PopupMenu::drawnWidth(const MenuItem& item)
{
    if (item.type == menuItemType::Separator)
        return 0;
    const ToolkitLook& look = toolkitLook();
    selectFont(look.OSM_FS, look.OSM_FW);
    const std::string_view text(item.text);
    // Without a '*' the position is npos, and substr(0, npos) yields the whole text as the label.
    const size_t star = text.find('*');
    // The row's left margin (8) and icon column, the label, the right margin (10) and room for
    // the submenu marker.
    double w = 8 + look.MenuIconSizeX + textWidth(text.substr(0, star)) + 10 + 6;
    if (star != std::string_view::npos)
        w += 2 * toolkitFonts().charWidth('M') + textWidth(text.substr(star + 1)) + 8;
    // Rounded up so that a fraction of a pixel is not lost from the row. With icons 16 wide and a
    // label of 100 the width is 8 + 16 + 100 + 10 + 6 = 140.
    return std::ceil(w);
}

int PopupMenu::itemAt(int x, int y)
{
    if (!m_menu)
        return -1;
    Rect c;
    getClientRect(c);
    const int n = m_menu->itemCount();
    for (int i = 0; i < n; ++i) {
        Rect r;
        if (!itemRect(i, r))
            continue;
        // A row is hit across the full window width, not just over its text. The first row also
        // takes the margin above it and the last one the margin below, so the edges of the popup
        // still belong to an item. Separators and disabled items are hit too; callers must check
        // the type and state.
        r.left = c.left;
        r.right = c.right;
        if (i == 0)
            r.top = c.top - 1;
        if (i == n - 1)
            r.bottom = c.bottom;
        if (r.contains(x, y))
            return i;
    }
    return -1;
}

void PopupMenu::draw()
{
    const ToolkitLook& look = toolkitLook();
    Rect c;
    getClientRect(c);
    const Rgba outline = look.w2d_color_border_left_top;
    frameRect(c, outline.r, outline.g, outline.b, outline.a);
    if (!m_menu)
        return;
    const double rh = rowHeight();
    double top = c.top + 5;
    for (int i = 0; i < m_menu->itemCount(); ++i) {
        const MenuItem item = *m_menu->item(i);
        selectFont(look.MN_FS, look.MN_FW);
        drawItem(Rect { c.left, c.right, top, top + rh }, i == m_current, item);
        top += rh;
    }
}

void PopupMenu::drawItem(Rect r, bool highlighted, const MenuItem& item)
{
    const ToolkitLook& look = toolkitLook();
    // The full client width is needed besides r, whose sides are moved in for the text:
    // separators, the highlight bar and the submenu marker are placed from the window's edges.
    Rect c;
    getClientRect(c);
    const double m = (r.top + r.bottom) / 2;
    r.left += 8;
    r.right -= 10;
    selectFont(look.OSM_FS, look.OSM_FW);

    if (item.type == menuItemType::Separator) {
        if (look.menuSeparator) {
            const Rgba s = look.w2d_color_menu_separator_line;
            drawLine(c.left + 3, m, c.right - 2, m, s.r, s.g, s.b, s.a);
        }
        return;
    }

    Rgba colour;
    // A disabled row gets no bar even when it is current; it falls through to the disabled colour.
    if (highlighted && enabled(item)) {
        const Rgba back = look.w2d_color_hedline_text_back;
        fillRect(Rect { c.left + 3, c.right - 2, r.top - 1, r.bottom + 1 }, back.r, back.g, back.b, back.a);
        colour = look.w2d_color_hedline_text_font;
    } else if (!enabled(item)) {
        colour = look.w2d_color_disabled_text;
    } else {
        colour = look.w2d_color_os_menu_font;
    }
    colour.a = 255;

    if (item.type == menuItemType::Submenu) {
        const double x0 = c.right - 10;
        // Five horizontal lines form a small triangle: a point at the row's middle, growing to 8
        // wide four pixels higher.
        for (int k = 0; k < 5; ++k)
            drawLine(x0 - k, m - k, x0 + k, m - k, colour.r, colour.g, colour.b, colour.a);
    }

    Rect t = r;
    t.left += look.MenuIconSizeX;
    const size_t star = item.text.find('*');
    if (star != std::string::npos) {
        // The label ends at the '*', so the marker itself is never drawn. This call comes first
        // because it sets the text colours that the hint's drawText then uses.
        drawItemText(t, item.text.c_str(), int(star), item.speedPos, colour);
        Rect right = t;
        right.right -= 8;
        drawText(right, item.text.c_str() + star + 1, -1, textAlign::Right | textAlign::CenterY);
    } else {
        drawItemText(t, item.text.c_str(), int(item.text.size()), item.speedPos, colour);
    }

    const std::string check = item.check == 1 ? look.szBmp_menucheck_normal : std::string();
    if (highlighted) {
        if (!item.icon.empty())
            drawItemPicture(Rect { c.left, c.right, r.top, r.bottom }, item.icon.c_str());
        if (!check.empty())
            drawItemPicture(Rect { c.left, c.right, r.top, r.bottom }, check.c_str());
    } else if (!item.icon.empty()) {
        drawItemPicture(Rect { c.left, c.right, r.top, r.bottom }, item.icon.c_str());
    } else if (!check.empty()) {
        drawItemPicture(Rect { c.left, c.right, r.top, r.bottom }, check.c_str());
    }
}

void PopupMenu::drawItemText(const Rect& r, const char* text, int length, int speedPos, Rgba colour)
{
    setColors(colour.r, colour.g, colour.b, colour.a);
    drawText(r, text, length, textAlign::Left | textAlign::CenterY);
    // The underline appears only in keyboard mode, and only for a character inside the drawn
    // label; a position in the hint part is skipped.
    if (menuKeyboardMode() != 1 || speedPos < 0 || speedPos >= length)
        return;
    // Reads back where the text was placed, so it has to follow the drawText above. The underline
    // starts after the width of the characters before the speed character.
    Rect tr;
    getTextRect(tr);
    const std::string_view before(text, size_t(speedPos));
    const double x1 = tr.left + textWidth(before) + 1;
    const double w = toolkitFonts().charWidth(static_cast<unsigned char>(text[speedPos]));
    drawLine(x1, tr.bottom, x1 + w - 1, tr.bottom, colour.r, colour.g, colour.b, colour.a);
}

void PopupMenu::drawItemPicture(const Rect& row, const char* file)
{
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(picturePath(file));
    int w = 0;
    int h = 0;
    if (!p.pictureSize(handle, w, h))
        return;
    Rect c;
    getClientRect(c);
    const double m = (row.top + row.bottom) / 2;
    // Whole-pixel positions keep the picture from being drawn between pixels.
    const double x = std::trunc(c.left + 5);
    const double y = std::trunc(m - toolkitLook().MenuIconSizeY / 2);
    Rect r { x, x + w, y, y + h };
    clientToScreenRect(this, r);
    // Blended at full alpha: an icon's or the check mark's transparent pixels keep the row.
    p.picture(r, handle, 1, 1, 1, 255);
}

int PopupMenu::trackCursor()
{
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    double x = cx;
    double y = cy;
    screenToClient(this, x, y);
    return itemAt(int(x), int(y));
}

void PopupMenu::onFrame()
{
    // The shared hover state describes the topmost popup, whichever popup is running this frame.
    // It is cleared first so that no earlier item lingers when nothing is highlighted.
    menuState::setTopHover(0, 0);
    if (auto* top = dynamic_cast<PopupMenu*>(WindowManager::topPopup()); top && top->m_menu)
        if (const MenuItem* item = top->m_menu->item(top->m_current))
            menuState::setTopHover(item->type, item->state);
    if (menuKeyboardMode())
        return;
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    if (WindowManager::windowAt(cx, cy) == this)
        m_current = trackCursor();
    else
        m_current = m_openIndex;
}

int PopupMenu::onTimer()
{
    if (menuKeyboardMode() || !m_menu)
        return 0;
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    if (WindowManager::windowAt(cx, cy) != this)
        return 0;
    if (m_openMenu) {
        // Every fifth tick over this popup checks whether the cursor has left the row that owns
        // the open submenu, so a brief pass over other rows need not close it.
        if (++m_closeTicks > 4) {
            if (m_current != m_openIndex) {
                m_openIndex = -1;
                closePopupsAbove();
            }
            m_closeTicks = 0;
        }
    }
    // A change of row restarts the count and uses up this tick. The submenu then opens on the
    // third further tick on the same row.
    if (m_lastHovered != m_current) {
        m_lastHovered = m_current;
        m_hoverTicks = 0;
        return 0;
    }
    if (++m_hoverTicks > 2) {
        const MenuItem* item = m_menu->item(m_current);
        if (item && item->type == menuItemType::Submenu && !m_openMenu) {
            // Both counters are cleared before the call, since openSubmenu does not return until
            // the submenu's loop has ended.
            m_hoverTicks = 0;
            m_closeTicks = 0;
            openSubmenu(0);
            return 0;
        }
        m_hoverTicks = 0;
    }
    return 0;
}

int PopupMenu::mouseHook(int type, int32_t, int x, int y)
{
    // Any hooked mouse event, even a plain move, ends keyboard mode and gives the highlight back
    // to the cursor.
    setMenuKeyboardMode(0);
    switch (type) {
    case hookType::LButtonDown:
    case hookType::RButtonDown:
    case hookType::LButtonDblClk: {
        Window* w = WindowManager::windowAt(x, y);
        if (!w) {
            closeAllPopupMenus();
            return 0;
        }
        // A press on a window that is not a popup ends all menus. One on another popup closes
        // nothing here.
        if (w->kind() != windowKind::Popup)
            closeAllPopupMenus();
        if (w != this)
            return 0;
        if (type == hookType::RButtonDown)
            return 1;
        double lx = x;
        double ly = y;
        screenToClient(this, lx, ly);
        const MenuItem* item = m_menu ? m_menu->item(itemAt(int(lx), int(ly))) : nullptr;
        // A press on a separator, a submenu or a disabled item is answered with 1. An enabled
        // command, or a spot without an item, passes with 0.
        if (item && (item->type != menuItemType::Command || !enabled(*item)))
            return 1;
        return 0;
    }
    case hookType::MouseMove: {
        Window* w = WindowManager::windowAt(x, y);
        if (!w) {
            m_current = -1;
            return 1;
        }
        if (w->kind() != windowKind::Popup)
            return 0;
        return w != this ? 1 : 0;
    }
    case hookType::RButtonUp:
        return 1;
    default:
        return 0;
    }
}

int PopupMenu::onLButtonDown(int32_t, int, int) { return 1; }
int PopupMenu::onMouseMove(int32_t, int, int) { return 1; }

// The choice is made on release, not on press. Releasing over a submenu, separator or disabled
// item leaves the menu open.
int PopupMenu::onLButtonUp(int32_t, int x, int y)
{
    const MenuItem* item = m_menu ? m_menu->item(itemAt(x, y)) : nullptr;
    if (item && item->type == menuItemType::Command && enabled(*item))
        choose(*item);
    return 1;
}

// Records the command before ending the loops, because the record is what gets delivered after the
// outermost one has ended. Callers found the item through m_menu, so it is not null here.
void PopupMenu::choose(const MenuItem& item)
{
    menuState::choose(m_ownerSerial, item.id);
    m_menu->setLoopEnd(1);
    closeAllPopupMenus();
}

int PopupMenu::onKeyDown(int key, int32_t)
{
    // Keys that arrive faster than the timer allows are dropped, but the key queue below is reset
    // either way.
    if (m_menu && m_keyTimer.tick()) {
        const int n = m_menu->itemCount();
        switch (key) {
        case KeyUp:
            if (n > 0) {
                // Wraps from the top, or from no selection, to the last row. Separators are then
                // skipped upwards; if only separators remain above, the index ends at -1, and the
                // next press wraps to the bottom.
                if (--m_current < 0)
                    m_current = n - 1;
                while (m_current >= 0 && isSeparator(m_menu->item(m_current)))
                    --m_current;
            }
            setMenuKeyboardMode(1);
            break;
        case KeyDown:
            if (n > 0) {
                // From -1 the first press lands on row 0, and in a menu of five, row 4 wraps to
                // row 0. The skip stops at the last row, so the index stays valid.
                if (++m_current >= n)
                    m_current = 0;
                while (m_current < n - 1 && isSeparator(m_menu->item(m_current)))
                    ++m_current;
            }
            setMenuKeyboardMode(1);
            break;
        case KeyRight:
            if (const MenuItem* item = m_menu->item(m_current); item && item->type == menuItemType::Submenu) {
                setMenuKeyboardMode(1);
                openSubmenu(1);
            }
            break;
        case KeyLeft:
        case vkey::Escape:
            setMenuKeyboardMode(1);
            // Ends this level only; a parent popup keeps running.
            m_menu->setLoopEnd(1);
            break;
        case vkey::Menu:
            closeAllPopupMenus();
            break;
        case vkey::Return:
            if (const MenuItem* item = m_menu->item(m_current); item && enabled(*item)) {
                if (item->type == menuItemType::Submenu) {
                    setMenuKeyboardMode(1);
                    openSubmenu(1);
                } else if (item->type == menuItemType::Command) {
                    choose(*item);
                }
            }
            break;
        default:
            if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
                const int index = m_menu->findSpeedChar(char(key));
                const MenuItem* item = m_menu->item(index);
                if (item && enabled(*item)) {
                    if (item->type == menuItemType::Submenu) {
                        // openSubmenu works on the current row, so the row found by its character
                        // must become current first.
                        m_current = index;
                        openSubmenu(1);
                    } else {
                        choose(*item);
                    }
                }
            }
            break;
        }
    }
    toolkitPlatform().resetKeyQueue();
    return 1;
}

void PopupMenu::openSubmenu(int keyboardFlag)
{
    // One submenu at a time: m_openMenu stays set during the nested loop, so a further call from a
    // timer or key in that time does nothing.
    if (m_openMenu || !m_menu)
        return;
    const MenuItem* item = m_menu->item(m_current);
    if (!item || item->type != menuItemType::Submenu || !enabled(*item) || !item->submenu)
        return;
    MenuWindow* sub = item->submenu;
    Rect r;
    itemRect(m_current, r);
    Rect c;
    getClientRect(c);
    // The submenu starts at this popup's right edge, level with its row, and is moved 10 left so
    // the two overlap: a right edge at 300 puts it at 290.
    double x = c.right;
    double y = r.top;
    toScreen(x, y);
    m_openIndex = m_current;
    m_openMenu = sub;
    auto popup = std::make_unique<PopupMenu>(sub, nullptr);
    // The constructor got no owner, so the serial is handed down here; without it a command chosen
    // in the submenu would go to the application.
    popup->m_ownerSerial = m_ownerSerial;
    sub->trackSubPopup(nullptr, keyboardFlag, int(x) - 10, int(y), popup.get());
    sub->setLoopEnd(1);
    m_openMenu = nullptr;
    m_openIndex = -1;
}

void PopupMenu::closePopupsAbove()
{
    // Walks from the topmost popup down to this one, only setting flags. The loops end as they
    // unwind, and the openSubmenu call waiting on them then clears m_openMenu.
    for (Window* w = WindowManager::topPopup(); w && w != this; w = WindowManager::popupBelow())
        if (auto* popup = dynamic_cast<PopupMenu*>(w); popup && popup->m_menu)
            popup->m_menu->setLoopEnd(1);
}

} // namespace kelvra
