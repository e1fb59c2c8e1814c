/*
 * Runs the search box that moves the scene as the user types. The box's hooks shift the focus
 * between box and scene before the base class sees the key or click. Each text change reaches
 * onMessage, which restarts the tick count, and onTimer sends the search command when the count is
 * full and the text differs from m_lastSent. Menu choices also come back through onMessage and are
 * posted as application commands. createPanel has to run first, since it creates the child
 * controls.
 */
#include "app/quicksearch/QuickSearchPanel.h"

#include "core/GlobalParam.h"
#include "widgets/Message.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MenuWindow.h"

namespace kelvra {

namespace {

constexpr int kVkPageUp = 33;
constexpr int kVkPageDown = 34;
constexpr int kVkEnd = 35;
constexpr int kVkHome = 36;
constexpr int kVkUp = 38;
constexpr int kVkDown = 40;
constexpr int kVkControl = 17;
constexpr int kVkAlt = 18;
constexpr int32_t kCommands = 100;
constexpr double kMenuWidth = 200;

// The menu's items and the commands they post.
struct MenuRow {
    int32_t item;
    int text;
    int32_t command;
};
constexpr MenuRow kMenu[] {
    { 102, quickSearchText::Find, 1015 },
    { 103, quickSearchText::Sort, 1020 },
    { 104, quickSearchText::Filter, 1017 },
};

bool dialogOpen()
{
    return WindowManager::topForm() != nullptr;
}

} // namespace

// ---- The box ----

int QuickSearchEdit::keyHook(int type, uint32_t key, int32_t flags)
{
    // While a popup such as the panel's own menu is open, the key skips both the focus changes and
    // the base hook.
    if (WindowManager::topPopup())
        return 0;
    if (type == hookType::KeyDown && !dialogOpen()) {
        const bool ctrl = toolkitPlatform().keyDown(kVkControl);
        const bool paging = key == kVkPageUp || key == kVkPageDown;
        // Home and End move the caret in a typed text, else they go to the first or last page.
        const bool ends = (key == kVkHome || key == kVkEnd) && text().empty();
        // Tested before the focus, so these keys leave the box even in the middle of typing. With
        // text in the box, Home and End fall through to the tests below.
        if (key == kVkUp || key == kVkDown || paging || ends) {
            // The scene steps and pages through the records with these keys.
            WindowManager::setFocus(nullptr);
        } else if (WindowManager::focus() == this) {
            // Ctrl shortcuts reach the application.
            if (ctrl)
                WindowManager::setFocus(nullptr);
        } else if (key != kVkAlt && !ctrl) {
            // The focus moves before the base hook runs, so the key that wakes the box is handled
            // with the box already focused.
            setFocus();
        }
    }
    return EditBox::keyHook(type, key, flags);
}

int QuickSearchEdit::mouseHook(int type, int32_t flags, int x, int y)
{
    const bool press = type == hookType::LButtonDown || type == hookType::RButtonDown || type == hookType::Wheel;
    // The wheel counts as a press, so scrolling over the scene also releases the focus. Presses on
    // the box itself or on the panel around it keep it.
    if (press && !dialogOpen() && !WindowManager::topPopup()) {
        Window* under = WindowManager::windowAt(x, y);
        if (under != this && under != parent() && WindowManager::focus() == this)
            WindowManager::setFocus(nullptr);
    }
    return EditBox::mouseHook(type, flags, x, y);
}

// ---- The list icon ----

ListIconButton::ListIconButton()
    : m_picture("qx_list.png")
{
    GlobalParam::uiSharePath(m_picture);
}

void ListIconButton::drawPicture()
{
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(m_picture);
    int w = 0, h = 0;
    // If the picture can't be loaded, the plain button face drawn by the caller remains.
    if (!handle || !p.pictureSize(handle, w, h))
        return;
    Rect c;
    getClientRect(c);
    const double x = c.left + (c.width() - w) / 2;
    const double y = c.top + (c.height() - h) / 2;
    Rect r { x, x + w, y, y + h };
    clientToScreenRect(this, r);
    // The theme stores colour parts as 0 to 255 while the painter gets fractions, so 255 becomes
    // 1.0.
    const int32_t* tint = globalParam.w2d_color_button_text_normal;
    p.picture(r, handle, tint[0] / 255.0, tint[1] / 255.0, tint[2] / 255.0, 255);
}

void ListIconButton::drawNormal()
{
    Button::drawNormal();
    drawPicture();
}

void ListIconButton::drawHover()
{
    Button::drawHover();
    drawPicture();
}

void ListIconButton::drawPressed()
{
    Button::drawPressed();
    drawPicture();
}

// ---- The panel ----

QuickSearchPanel::QuickSearchPanel()
    : FloatingPanel(Look { 1.78, false, 0, -1 })
{
}

QuickSearchPanel::~QuickSearchPanel() = default;

int QuickSearchPanel::createPanel()
{
    // Created with no size; place() below gives the panel its real rectangle.
    if (!create(nullptr, -1, "", 0, windowStyle::Shadow, 0, 0, 0, 0))
        return 0;
    setLabel(uiText(quickSearchText::Label).c_str());
    place();
    return 1;
}

Rect QuickSearchPanel::placement(const Rect& client, double menuHeight)
{
    // With a client area whose right edge is 1000 and top 0, and a menu 20 high, the panel spans
    // 780 to 980 across and 60 to 114 down, leaving 20 free at the right.
    const double x = client.right - 220;
    const double y = client.top + menuHeight + 40;
    return Rect { x, x + 200, y, y + 54 };
}

void QuickSearchPanel::place()
{
    setRect(placement(toolkitPlatform().clientRect(), globalParam.os_menu_height));
}

int QuickSearchPanel::create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h)
{
    if (!Window::create(parent, id, caption, kind, style, x, y, w, h))
        return 0;
    m_listIcon.createButton(this, kListIconId, "", buttonStyle::Push, 0, 0, 0, 0);
    m_listIcon.setStyle(windowStyle::NoBackground);
    m_edit.createControl(this, kEditId, windowStyle::Fill | windowStyle::Layer51, 0, 0, 0, 0, 0);
    m_edit.setTextFont(0, 400);
    m_edit.setMaxLength(kMaxText);
    m_label.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
    m_label.setTextFont(0, 700);
    applyLabelColours();
    onLayout();
    return 1;
}

void QuickSearchPanel::applyLabelColours()
{
    const int32_t* c = globalParam.panel_text_color;
    m_label.setColors(c[0], c[1], c[2], 255);
}

void QuickSearchPanel::setLabel(const char* text)
{
    m_label.setText(text);
}

void QuickSearchPanel::clear()
{
    // Text and m_lastSent are emptied together, so the next check finds them equal and sends no
    // search.
    m_ticks = 0;
    m_lastSent.clear();
    m_edit.setText("");
}

int QuickSearchPanel::onLayout()
{
    // create() makes the label last, so a registered label means the icon and the box exist too.
    // Earlier layout calls do nothing.
    if (!m_label.registered())
        return 0;
    Rect c;
    getClientRect(c);
    m_label.move(c.left + 13, c.top + 2, c.right - 30, 15);
    // In a panel 200 wide the box runs from 18 to 170 and the icon from 173 to 193.
    m_edit.move(c.left + 18, c.top + 23, c.right - 48, 21);
    m_listIcon.move(c.right - 27, c.top + 22, 20, 22);
    return 1;
}

void QuickSearchPanel::handlePicturePoint(const Rect& client, double& x, double& y) const
{
    x = client.left;
    // For a height of 54 this gives 27 - 16 + 2 = 13 below the top.
    y = client.top + client.height() / 2 - 16 + 2;
}

int QuickSearchPanel::onTimer()
{
    // Four ticks only count; the fifth goes on to compare the text.
    if (++m_ticks < kTicksPerCheck)
        return 0;
    m_ticks = 0;
    if (!m_edit.registered())
        return 0;
    const std::string& typed = m_edit.text();
    if (typed != m_lastSent) {
        // Stored before sending, so if the command leads to clear(), the emptied m_lastSent is not
        // overwritten afterwards.
        m_lastSent = typed;
        // At once: the scene moves while the user looks at the box.
        sendAppCommand(msg::Notify, kCommands, kSearchCommand, 0);
    }
    return 0;
}

int QuickSearchPanel::onMessage(const Message& message)
{
    if (message.category == msg::Broadcast && message.p1 == 3) {
        // The settings were read again: the theme's text colour may have changed.
        applyLabelColours();
        return 1;
    }
    if (message.category != msg::Notify)
        return 1;
    if (message.p1 == kEditId && message.p2 == msg::Changed) {
        // The next check comes five ticks after the last change.
        m_ticks = 0;
        // Emptying the box sends no search, because both strings are then empty. It also lets the
        // same word be searched again when it is retyped.
        if (m_edit.text().empty())
            m_lastSent.clear();
        return 1;
    }
    if (message.p1 == kListIconId) {
        showMenu();
        return 1;
    }
    // Menu choices arrive under their item ids and are translated by the table: item 103 posts
    // command 1020. Ids not in the table are ignored.
    for (const MenuRow& row : kMenu)
        if (message.p1 == row.item)
            postAppCommand(msg::Notify, kCommands, row.command, 0);
    return 1;
}

void QuickSearchPanel::showMenu()
{
    MenuWindow menu;
    for (size_t i = 0; i < std::size(kMenu); ++i) {
        if (i > 0)
            menu.addSeparator();
        menu.addItem(uiText(kMenu[i].text).c_str(), kMenu[i].item, 2);
    }
    menu.setMinWidth(kMenuWidth);
    const Rect b = m_listIcon.rect();
    // The menu's right edge lines up with the button's.
    menu.trackPopup(this, int(b.left - (kMenuWidth - b.width())), int(b.bottom));
}

} // namespace kelvra
