/*
 * Edits one line of UTF-8 text at its end only: typed characters are appended and Backspace takes
 * the last one away. Accepted changes are reported to the parent as Changed, while Enter sends it
 * IdOk. draw works out afresh which tail of the text fits and puts the caret after it, so neither
 * a caret position nor a scroll offset is stored.
 */
#include "widgets/controls/FileNameField.h"

#include "core/Utf8.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

namespace kelvra {

int FileNameField::createField(Window* parent, int32_t id)
{
    return Window::create(parent, id, "", windowKind::Text, windowStyle::Focusable | windowStyle::Fill, 0, 0, 0, 0);
}

void FileNameField::setText(const std::string& text)
{
    // A text that is too long leaves the old one in place without a notification; an accepted one
    // notifies even when it equals the old.
    if (text.size() > MaxBytes)
        return;
    m_text = text;
    sendTo(parent(), msg::Notify, id(), msg::Changed);
}

int FileNameField::onChar(uint32_t character, int32_t)
{
    if (!isEnabled())
        return 1;
    if (character == vkey::Back) {
        if (!m_text.empty()) {
            m_text.erase(utf8::prev(m_text, m_text.size()));
            sendTo(parent(), msg::Notify, id(), msg::Changed);
        }
        return 1;
    }
    if (character < 0x20 || character == 0x7f)
        return 1;
    const std::string piece = utf8::encode(char32_t(character));
    // The limit counts bytes, not characters: at 4094 bytes a one-byte letter still fits, a
    // two-byte one is dropped.
    if (m_text.size() + piece.size() > MaxBytes)
        return 1;
    m_text += piece;
    sendTo(parent(), msg::Notify, id(), msg::Changed);
    return 1;
}

int FileNameField::onKeyDown(int key, int32_t)
{
    if (key == vkey::Return) {
        sendTo(parent(), msg::Notify, msg::IdOk, 0);
        return 1;
    }
    return 0;
}

int FileNameField::onLButtonDown(int32_t, int, int)
{
    setFocus();
    return 1;
}

int FileNameField::onSetCursor()
{
    toolkitPlatform().setCursor(cursorId::Text);
    return 1;
}

void FileNameField::draw()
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
    // The end of a long text stays in view: the caret is there.
    const double room = c.width() - 8;
    size_t start = 0;
    // Steps over whole characters, so the drawn part never begins inside a UTF-8 sequence. If not
    // even the last character fits, start reaches the end and no text is drawn.
    while (start < m_text.size() && textWidth(std::string_view(m_text).substr(start)) > room)
        start = utf8::next(m_text, start);
    Rect t { c.left + 4, c.right - 4, c.top, c.bottom };
    drawText(t, m_text.c_str() + start, int(m_text.size() - start), textAlign::Left | textAlign::CenterY);
    if (focused && isEnabled()) {
        const double x = c.left + 5 + textWidth(std::string_view(m_text).substr(start));
        drawLine(x, c.top + 4, x, c.bottom - 4, ink.r, ink.g, ink.b, 255);
    }
}

} // namespace kelvra
