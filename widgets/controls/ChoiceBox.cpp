/*
 * Keeps a list of texts with one selected and reports the user's choice to the parent, using a
 * temporary popup menu as its drop-down list. Mouse and keys lead to dropDown or straight to
 * select, and the menu's answer comes back through onMessage and ends in select too. setCurSel
 * changes the box quietly; select adds the notice.
 */
#include "widgets/controls/ChoiceBox.h"

#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MenuWindow.h"

namespace kelvra {

namespace {
constexpr int KeyUp = 0x26;
constexpr int KeyDown = 0x28;
constexpr int KeyF4 = 0x73;
// Menu command ids are the entry's index plus this.
constexpr int32_t FirstCommand = 1;

// '&' marks speed characters in menu texts: keep the text as it stands by marking none.
std::string menuText(const std::string& text)
{
    // The character is dropped, not doubled: "A&B" is listed as "AB" in the menu, while m_items
    // and the box keep "A&B".
    std::string out;
    for (char c : text)
        if (c != '&')
            out.push_back(c);
    return out;
}
} // namespace

int ChoiceBox::createBox(Window* parent, int32_t id)
{
    // Created with no size; the caller has to move it into place.
    return Window::create(parent, id, "", windowKind::ComboBox, windowStyle::Focusable | windowStyle::Fill, 0, 0, 0, 0);
}

void ChoiceBox::resetContent()
{
    m_items.clear();
    m_selected = -1;
    m_shown.clear();
}

void ChoiceBox::addString(const std::string& text) { m_items.push_back(text); }

// Accepts -1 to count - 1 and ignores other values. A valid index also replaces a text set by
// setShownText.
void ChoiceBox::setCurSel(int index)
{
    if (index < -1 || index >= int(m_items.size()))
        return;
    m_selected = index;
    m_shown = index >= 0 ? m_items[size_t(index)] : std::string();
}

// Unlike setCurSel it refuses -1, which also stops menu commands outside the list. Choosing the
// current entry again still notifies.
void ChoiceBox::select(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return;
    setCurSel(index);
    sendTo(parent(), msg::Notify, id(), msg::Changed);
}

void ChoiceBox::dropDown()
{
    if (!isEnabled() || m_items.empty())
        return;
    // The menu lives only for this call. The choice is not read here: entry 0 carries command 1,
    // and onMessage subtracts FirstCommand again.
    MenuWindow menu;
    menu.setMinWidth(rect().width());
    for (size_t i = 0; i < m_items.size(); ++i)
        menu.addItem(menuText(m_items[i]).c_str(), int32_t(i) + FirstCommand, 1);
    menu.trackPopup(this, int(rect().left), int(rect().bottom));
}

int ChoiceBox::onLButtonDown(int32_t, int, int)
{
    setFocus();
    dropDown();
    return 1;
}

int ChoiceBox::onKeyDown(int key, int32_t)
{
    if (!isEnabled())
        return 0;
    // Tested before the plain Down key, which would otherwise step the selection.
    if (key == KeyF4 || (key == KeyDown && toolkitPlatform().keyDown(vkey::Menu))) {
        dropDown();
        return 1;
    }
    // Stepping stops at both ends. With nothing selected (-1), Up does nothing and Down picks
    // entry 0.
    if (key == KeyUp && m_selected > 0) {
        select(m_selected - 1);
        return 1;
    }
    if (key == KeyDown && m_selected + 1 < int(m_items.size())) {
        select(m_selected + 1);
        return 1;
    }
    return 0;
}

int ChoiceBox::onMessage(const Message& message)
{
    // The command of the dropped menu, posted once the menu has closed.
    if (message.category == msg::Notify && message.sender == nullptr && message.p2 == 0) {
        select(int(message.p1) - FirstCommand);
        return 1;
    }
    return 0;
}

void ChoiceBox::draw()
{
    const ToolkitLook& look = toolkitLook();
    Rect c;
    getClientRect(c);
    const bool focused = WindowManager::focus() == this;
    const Rgba frame = focused ? look.w2d_text_window_focus_frame : look.w2d_color_listbox_mouseon_frame;
    frameRect(c, frame.r, frame.g, frame.b, frame.a);
    setFont(1, 400);
    const Rgba ink = isEnabled() ? look.w2d_color_edit_text : look.w2d_color_disabled_text;
    setColors(ink.r, ink.g, ink.b, 255);
    // The 20 units kept free on the right hold the mark, which spans c.right - 13 to c.right - 7.
    Rect t { c.left + 4, c.right - 20, c.top, c.bottom };
    drawText(t, m_shown.c_str(), -1, textAlign::Left | textAlign::CenterY);
    // The drop-down mark: a small triangle pointing down.
    const double x0 = c.right - 10;
    const double m = (c.top + c.bottom) / 2 + 2;
    for (int k = 0; k < 4; ++k)
        drawLine(x0 - k, m - k, x0 + k, m - k, ink.r, ink.g, ink.b, 255);
}

} // namespace kelvra
