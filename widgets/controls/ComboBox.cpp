/*
 * Joins a text part, a push button and a drop-down list into one control that stands for them
 * towards its own parent. Notices from the parts arrive in onMessage, which opens or closes the
 * list, copies the selection into the text and posts the change onward. While closed, the list and
 * its scroll bar are hidden and out of the window table; openList and closeList do both steps and
 * keep m_isOpen in line. The two hooks catch keys and mouse presses that open the list or dismiss
 * it. createCombo has to come before calls that use the text, because m_text is null until then.
 */
#include "widgets/controls/ComboBox.h"

#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvra {

// ---- Parts ----

void ComboButton::drawFace(const Rect& r, Rgba text, Rgba shadow, bool, bool pressed)
{
    // Draws two arrows, one below and one above the middle. The lower narrows from 8 wide at cy +
    // 1 to a point at cy + 5; the upper widens from 2 at cy - 5 to 8 at cy - 2. floor keeps the
    // centre on whole coordinates: for x 0 to 17 it is 9.
    const double cx = std::floor((r.left + r.right) / 2) + 1;
    const double cy = std::floor((r.top + r.bottom) / 2) + 1;
    for (int i = 0; i <= 4; ++i)
        drawLine(cx - i, cy + 5 - i, cx + i, cy + 5 - i, text.r, text.g, text.b, -1);
    for (int i = 4; i >= 1; --i)
        drawLine(cx - i, cy - 6 + i, cx + i, cy - 6 + i, text.r, text.g, text.b, -1);
    Button::drawFace(r, text, shadow, false, pressed);
}

// A disabled text part skips its three background layers, just as the combo itself does below.
void ComboText::drawBackground()
{
    if (isEnabled())
        WindowText::drawBackground();
}

void ComboText::drawLayer51()
{
    if (isEnabled())
        WindowText::drawLayer51();
}

void ComboText::fillBackground()
{
    if (isEnabled())
        WindowText::fillBackground();
}

// ---- The combo ----

ComboBox::ComboBox()
    : m_button(std::make_unique<ComboButton>())
    , m_list(std::make_unique<ListBox>())
{
    // The list already exists here, as setComboFont needs it to pass the font on.
    const ToolkitLook& look = toolkitLook();
    setComboFont(look.CB_FS, look.CB_FW);
}

ComboBox::~ComboBox()
{
    // A closed list is out of the table; the parts leave it (if in it) through their own
    // destructors, the list's before the combo's.
    m_list.reset();
    m_text.reset();
    m_button.reset();
}

// Also resets the drop size, so setDropSize has to come after it. With a character height of 14 a
// row is 23 high and the list up to 184, eight rows.
void ComboBox::setComboFont(int sizeClass, int weight)
{
    m_fontSize = sizeClass;
    m_fontWeight = weight;
    setFont(sizeClass, weight);
    m_itemHeight = int(toolkitFonts().charHeight()) + 9;
    m_dropHeight = 8 * m_itemHeight;
    m_dropWidth = 0;
    m_list->setListFont(sizeClass, weight);
}

// Zero or a negative value leaves that dimension unchanged. While m_dropWidth is 0, openList works
// out the width itself.
void ComboBox::setDropSize(int width, int height)
{
    if (width > 0)
        m_dropWidth = width;
    if (height > 0)
        m_dropHeight = height;
}

int ComboBox::createCombo(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t comboStyleBits, double x, double y, double w, double h)
{
    comboStyleBits |= 0x1;
    // Set on both sides of Window::create, so the style holds during the call and after it.
    setKindStyle(comboStyleBits);
    Window::create(parent, id, "", windowKind::ComboBox, windowStyleBits | windowStyle::Focusable, x, y, w, h);
    setKindStyle(comboStyleBits);
    m_button->createButton(this, ButtonId, "", buttonStyle::Push, 0, 0, 0, 0);
    const Rgba& t = toolkitLook().w2d_color_edit_text;
    // The type of m_text follows this bit. setEditText and the focus handlers cast to EditBox when
    // editable() says so, so the two have to agree.
    if (comboStyleBits & comboStyle::Editable) {
        auto edit = std::make_unique<ComboEdit>();
        edit->setOwner(this);
        edit->createControl(this, TextId, windowStyleBits, 0, 0, 0, 0, 0);
        m_text = std::move(edit);
    } else {
        auto label = std::make_unique<ComboText>();
        label->setOwner(this);
        label->createControl(this, TextId, windowStyleBits, textStyle::SingleLine, 0, 0, 0, 0);
        label->setColors(t.r, t.g, t.b, 255);
        m_text = std::move(label);
    }
    m_listWindowStyle = windowStyleBits | windowStyle::Shadow;
    m_listStyle = comboStyleBits | listStyle::WholeRows;
    m_list->createList(this, ListId, m_listWindowStyle, m_listStyle, -1, -1, -1, -1);
    m_list->setListFont(m_fontSize, m_fontWeight);
    // Places the text and the button, and through closeList takes the new list out of the window
    // table until it is opened.
    onLayout();
    return 1;
}

bool ComboBox::hasFocus() const { return WindowManager::getFocus() == this; }

// The list's core, its scroll bar and the bar's three parts are windows of their own, so the six
// have to enter and leave the table together. registerOnce makes a repeated opening harmless.
void ComboBox::setPartsRegistered(bool on)
{
    ScrollBar& bar = m_list->scrollBar();
    Window* parts[] = { m_list.get(), &m_list->core(), &bar, &bar.track(), &bar.upButton(), &bar.downButton() };
    for (Window* w : parts) {
        if (on)
            WindowManager::registerOnce(w);
        else
            WindowManager::removeWindow(w);
    }
}

void ComboBox::setPartsShown(int flag)
{
    ScrollBar& bar = m_list->scrollBar();
    m_list->core().show(flag);
    bar.show(flag);
    bar.track().show(flag);
    bar.upButton().show(flag);
    bar.downButton().show(flag);
    // The qualified call changes the list window alone and bypasses any show of the list's own;
    // its parts were handled above.
    m_list->Window::show(flag);
}

int ComboBox::onLayout()
{
    // The parts do not exist before createCombo, so a layout during Window::create ends here.
    if (!m_text)
        return 0;
    Rect c;
    getClientRect(c);
    const int s = toolkitLook().ScrollBarWidth;
    // For a client area of 200 by 24 and a scroll bar width of 16, the text is 183 wide and 23
    // high at (1, 1), the button 16 wide and 22 high at (183, 1).
    m_text->move(c.left + 1, c.top + 1, c.right - c.left - s - 1, c.bottom - c.top - 1);
    m_button->move(c.right - c.left - s - 1, c.top + 1, s, c.bottom - c.top - 2);
    // An open list would keep its old place and width, so a new layout closes it.
    closeList();
    return 1;
}

void ComboBox::openList()
{
    if (!registered())
        return;
    // A closed list is out of the table, so its windows go back in before they are placed and
    // given the focus.
    setPartsRegistered(true);
    Rect c;
    getClientRect(c);
    const double width = m_dropWidth > 0 ? m_dropWidth : std::max(c.right - c.left + 1, widestItem());
    m_list->move(c.left, c.top + m_itemHeight, width, m_dropHeight);
    Rect r = m_list->rect();
    // A short list shrinks to its rows: three rows of 23 need 79 instead of 184. An empty list is
    // 10 high.
    const double content = m_list->getCount() * m_list->itemHeight() + 10;
    if (r.height() > content)
        r.bottom = r.top + content;
    Rect client;
    getAppClientRect(client);
    if (r.bottom > client.bottom) {
        // Moves the list above the combo by its own height plus the row height it was offset by:
        // 500 to 579 with rows of 23 becomes 398 to 477, ending where the combo starts.
        const double shift = r.height() + m_itemHeight;
        r.top -= shift;
        r.bottom -= shift;
    }
    // A list widened past the right edge moves left to stay inside.
    if (r.right > client.right) {
        // The shift is limited by the room on the left, so the list does not cross the left edge.
        const double shift = std::min(r.right - client.right, r.left - client.left);
        r.left -= shift;
        r.right -= shift;
    }
    // Taller than the whole client area: the list fills it with a margin of 10 above and below.
    if (r.height() > client.height()) {
        r.top = client.top + 10;
        r.bottom = client.bottom - 10;
    } else if (r.top < client.top) {
        // Neither below nor above: keep it inside the client area.
        r.bottom += client.top - r.top;
        r.top = client.top;
    }
    // The rectangle is set directly, so the list's inside still has to be laid out for it by
    // onLayout.
    m_list->setRect(r);
    setPartsShown(1);
    m_list->onLayout();
    WindowManager::setFocus(m_list.get());
    m_isOpen = 1;
    m_list->setCurSel(m_list->getCurSel());
}

double ComboBox::widestItem()
{
    // The list's rows: its frame and the row's own margins (4 + 2 before the text, 3 after) and
    // the scroll bar beside them.
    setFont(m_fontSize, m_fontWeight);
    double widest = 0;
    for (int32_t i = 0; i < m_list->getCount(); ++i)
        widest = std::max(widest, textWidth(m_list->itemText(i)));
    // A widest text of 80.3 with a scroll bar width of 16 gives 81 + 13 + 16 = 110.
    return std::ceil(widest) + 4 + 2 + 3 + 4 + toolkitLook().ScrollBarWidth;
}

// May be called on a closed list, as onLayout and show do. The focus is not moved here; callers
// that dismiss the list give it back to the combo themselves.
void ComboBox::closeList()
{
    m_list->Window::move(-1, -1, -1, -1);
    setPartsShown(0);
    m_isOpen = 0;
    setPartsRegistered(false);
}

// The list has to accept the index first; if it refuses, the text stays as it was. -1 empties the
// text.
int ComboBox::setCurSel(int32_t n)
{
    if (!m_list->setCurSel(n))
        return 0;
    if (n == -1) {
        setEditText("");
        return 1;
    }
    const std::string t = m_list->itemText(n);
    if (n >= m_list->getCount())
        return 0;
    setEditText(t.c_str());
    return 1;
}

void ComboBox::setItemLength(int32_t n)
{
    m_list->setItemLength(n);
    m_list->onLayout();
}

void ComboBox::setReuseSlots(int flag)
{
    m_list->setReuseSlots(flag);
    m_list->onLayout();
}

void ComboBox::setAutoRefresh(int flag)
{
    m_list->setAutoRefresh(flag);
    m_list->onLayout();
}

int ComboBox::selectString(const char* text)
{
    if (!m_list->selectString(text))
        return 0;
    // Goes through setCurSel so that the text follows the entry found.
    return setCurSel(m_list->getCurSel());
}

int ComboBox::getEditText(char* buffer, int32_t length) const
{
    m_text->getText(buffer, length);
    return 1;
}

std::string ComboBox::editText() const { return m_text->text(); }

void ComboBox::setEditText(const char* text)
{
    // The cast makes the call go to EditBox's own setText.
    if (editable())
        static_cast<EditBox&>(*m_text).setText(text);
    else
        m_text->setText(text);
}

void ComboBox::resetContent()
{
    setEditText("");
    m_list->resetContent();
}

int ComboBox::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    if (message.p1 == ButtonId) {
        // The button toggles the list, and closing returns the focus that openList gave to the
        // list.
        if (m_isOpen) {
            closeList();
            WindowManager::setFocus(this);
        } else {
            openList();
        }
        return 1;
    }
    if (message.p1 == ListId && message.p2 == 1001) {
        // A notice whose p3 is also 1001 closes the list. Others leave it open, yet the selection
        // is taken over and posted to the parent all the same.
        if (message.p3 == 1001) {
            closeList();
            WindowManager::setFocus(this);
        }
        setCurSel(m_list->getCurSel());
        Message m;
        m.set(msg::Notify, id(), msg::Changed, this);
        Window::postRecordTo(parent(), m);
        return 1;
    }
    return 0;
}

int ComboBox::keyHook(int type, uint32_t key, int32_t)
{
    // Tab, Enter and Escape close the list. None of them restores an earlier selection, since
    // onMessage has already taken over each change.
    if (type == hookType::Char && m_isOpen && (key == 9 || key == 13 || key == 27)) {
        closeList();
        WindowManager::setFocus(this);
        return 1;
    }
    if (type == hookType::KeyDown) {
        if (key == vkey::Menu && m_isOpen) {
            closeList();
            WindowManager::setFocus(this);
            return 1;
        }
        // Opens the list only while the combo itself has the focus; with the list open the focus
        // is there, and the arrow keys pass.
        if ((key == vkey::Up || key == vkey::Down) && !m_isOpen && hasFocus()) {
            openList();
            return 1;
        }
    }
    return 0;
}

int ComboBox::mouseHook(int type, int32_t, int x, int y)
{
    if ((type == hookType::LButtonDown || type == hookType::RButtonDown) && m_isOpen && !WindowManager::mouseCapture()) {
        const int s = toolkitLook().ScrollBarWidth;
        const Rect& me = rect();
        const bool inList = m_list->rect().contains(x, y);
        // A press on the button is let through although the list is open: closing here would make
        // the button's click find a closed list and open it again. With a right edge at 300 and a
        // scroll bar width of 16, the button counts from 283 to 300.
        const bool onButton = x >= me.right - s - 1 && x <= me.right && y >= me.top && y <= me.bottom;
        if (!inList && !onButton) {
            closeList();
            WindowManager::setFocus(this);
            return 1;
        }
        return 0;
    }
    // The hook is not tied to one window, so the release has to be matched to this combo's text
    // part.
    if (type == hookType::LButtonUp && !m_isOpen && hasFocus() && (kindStyle() & comboStyle::OpenOnText) && isVisible() && isEnabled()
        && WindowManager::windowAt(x, y) == m_text.get()) {
        openList();
        return 1;
    }
    return 0;
}

int ComboBox::onMouseWheel(int32_t keyFlags, int delta, int x, int y)
{
    if (editable() && m_text)
        m_text->onMouseWheel(keyFlags, delta, x, y);
    return 1;
}

// The focus stays with the combo, so cursor, key and character input is handed on to the edit
// part; a label combo returns 0.
int ComboBox::onSetCursor() { return editable() && m_text ? m_text->onSetCursor() : 0; }
int ComboBox::onKeyDown(int key, int32_t flags) { return editable() && m_text ? m_text->onKeyDown(key, flags) : 0; }
int ComboBox::onKeyUp(int key, int32_t flags) { return editable() && m_text ? m_text->onKeyUp(key, flags) : 0; }
int ComboBox::onChar(uint32_t character, int32_t flags) { return editable() && m_text ? m_text->onChar(character, flags) : 0; }

int ComboBox::onSetFocus(Window*)
{
    // The edit part does not get the focus itself, so it is told here to behave as if it had.
    if (editable() && m_text && m_text->registered())
        static_cast<EditBox&>(*m_text).gainFocus();
    return 0;
}

int ComboBox::onKillFocus(Window* next)
{
    // No loss is reported when the focus goes to the edit part itself.
    if (editable() && m_text && next != m_text.get())
        static_cast<EditBox&>(*m_text).loseFocus();
    return 0;
}

void ComboBox::drawBackground()
{
    if (isEnabled())
        Window::drawBackground();
}

void ComboBox::drawLayer51()
{
    if (isEnabled())
        Window::drawLayer51();
}

void ComboBox::fillBackground()
{
    if (isEnabled())
        Window::fillBackground();
}

void ComboBox::drawFocusFrame()
{
    Rect c;
    getClientRect(c);
    const Rgba& col = toolkitLook().w2d_color_listbox_focus_frame;
    frameRect(c, col.r, col.g, col.b, -1);
}

void ComboBox::drawMouseOnFrame()
{
    Rect c;
    getClientRect(c);
    const Rgba& col = toolkitLook().w2d_color_listbox_mouseon_frame;
    frameRect(c, col.r, col.g, col.b, -1);
}

void ComboBox::draw()
{
    const Rgba& t = toolkitLook().w2d_color_edit_text;
    setColors(t.r, t.g, t.b, 255);
    // The frame in the focus colour is drawn in both cases; without the focus, a cursor over the
    // combo adds a second frame on the same rectangle.
    drawFocusFrame();
    if (!hasFocus()) {
        int cx = 0;
        int cy = 0;
        toolkitPlatform().cursorPos(cx, cy);
        if (rect().contains(cx, cy))
            drawMouseOnFrame();
    }
}

void ComboBox::show(int flag)
{
    if (!m_text) {
        Window::show(flag);
        return;
    }
    // The list is not covered by hiding the combo and would stay on screen, so it is closed first.
    if (!flag)
        closeList();
    m_text->show(flag);
    m_button->show(flag);
    Window::show(flag);
    // Keeps the parts of a closed list hidden when the combo is shown.
    if (!m_isOpen)
        setPartsShown(0);
}

void ComboBox::enable(int flag)
{
    m_list->enable(flag);
    if (m_text)
        m_text->enable(flag);
    m_button->enable(flag);
    Window::enable(flag);
}

void ComboBox::setTipText(const char* text)
{
    // A label combo shows its tip on its text part too: the part covers most of it.
    if (m_text)
        m_text->setTipText(text);
    Window::setTipText(text);
}

} // namespace kelvra
