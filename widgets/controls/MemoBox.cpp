/*
 * Joins a text editor and a scroll bar in one framed window that speaks to the parent for both.
 * createMemo registers the box, the editor and then the bar, and the layout comes last because it
 * needs a registered editor. An editor change comes in through onMessage and goes on under the
 * box's id, while a bar message turns into a line for the editor to scroll to.
 */
#include "widgets/controls/MemoBox.h"

#include "core/Utf8.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <cstring>

namespace kelvra {

MemoBox::MemoBox()
    : m_editor(std::make_unique<MemoEditor>(500))
    , m_bar(std::make_unique<ScrollBar>())
{
}

MemoBox::~MemoBox()
{
    // The editor uses this pointer in its key, wheel and frame handlers, so it must let go of the
    // bar before the bar is destroyed.
    m_editor->setScrollBar(nullptr);
    m_bar.reset();
    m_editor.reset();
}

int MemoBox::createMemo(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t textStyleBits, double x, double y, double w, double h)
{
    if (!Window::create(parent, id, "", windowKind::Plain, windowStyleBits | windowStyle::Focusable, x, y, w, h))
        return 0;
    m_editor->setOwner(this);
    if (!m_editor->createControl(this, EditorId, windowStyle::NoBackground, textStyleBits, 0, 0, 0, 0))
        return 0;
    m_editor->setScrollBar(m_bar.get());
    if (!m_bar->createBar(this, BarId, 0, 0, 0, 0))
        return 0;
    m_bar->setPartsOwner(this);
    onLayout();
    return 1;
}

int MemoBox::onLayout()
{
    if (!m_editor || !m_editor->registered())
        return 0;
    Rect c;
    getClientRect(c);
    const int w = toolkitLook().ScrollBarWidth;
    // A client area from 0,0 to 200,100 and a bar 16 wide give the editor x 1, width 183 and
    // height 98, and the bar x 183.
    m_editor->move(c.left + 1, c.top + 1, c.right - w - 1, c.bottom - c.top - 2);
    m_bar->move(c.right - w - 1, c.top - 1, w, c.bottom);
    // The editor lays its lines out in its new size at once and keeps the caret in view.
    m_editor->onLayout();
    m_editor->scrollToCaret();
    return 1;
}

int MemoBox::onMessage(const Message& message)
{
    if (message.category != msg::Notify || !m_editor)
        return 0;
    if (message.p1 == EditorId && message.p2 == msg::Changed) {
        Message m;
        m.set(msg::Notify, id(), msg::Changed, this);
        Window::postRecordFullTo(parent(), m);
        return 1;
    }
    if (message.p1 == BarId) {
        // Keeps the editor's next onFrame from moving the bar that has just asked for this scroll;
        // the frame after that catches up.
        m_editor->setSyncSkip(1);
        m_editor->scrollToLine(int32_t(message.p2));
        return 1;
    }
    return 0;
}

int MemoBox::onSetFocus(Window*) { return m_editor ? m_editor->gainFocus() : 0; }

int MemoBox::onKillFocus(Window* next)
{
    // Focus passing to the box's own editor is no loss: loseFocus would hide the caret and can
    // clear the selection.
    if (m_editor && next != m_editor.get())
        m_editor->loseFocus();
    return 0;
}

int MemoBox::copyText(char* buffer, int32_t n) const
{
    if (!buffer || n <= 0)
        return 0;
    const std::string& t = m_editor->text();
    // One byte is kept for the terminator: with n = 4 and the text "abé", 4 bytes long, the cut
    // falls at 2 and the buffer gets "ab".
    const size_t cut = utf8::cutLength(t, size_t(n - 1));
    std::memcpy(buffer, t.data(), cut);
    buffer[cut] = '\0';
    return 1;
}

void MemoBox::show(int flag)
{
    if (!m_editor || !m_bar) {
        Window::show(flag);
        return;
    }
    m_editor->show(flag);
    m_bar->track().show(flag);
    m_bar->upButton().show(flag);
    m_bar->downButton().show(flag);
    m_bar->show(flag);
    Window::show(flag);
    if (flag)
        m_bar->onLayout();
}

void MemoBox::enable(int flag)
{
    if (m_editor)
        m_editor->enable(flag);
    // Window::enable reaches the direct children, the scroll bar among them: it gets its own
    // state back, so a disabled memo can still be read through.
    const int barEnabled = m_bar && m_bar->registered() ? m_bar->isEnabled() : -1;
    Window::enable(flag);
    if (barEnabled >= 0 && m_bar->isEnabled() != barEnabled)
        m_bar->enable(barEnabled);
}

void MemoBox::setTipText(const char* text)
{
    if (m_editor)
        m_editor->setTipText(text);
}

void MemoBox::drawBackground()
{
    if (isEnabled())
        Window::drawBackground();
}

void MemoBox::drawLayer51()
{
    if (isEnabled())
        Window::drawLayer51();
}

void MemoBox::fillBackground()
{
    // Tested before the enabled state, so a read-only memo gets its fill even while disabled.
    if (m_editor && (m_editor->kindStyle() & textStyle::ReadOnly)) {
        painter().fillRect(rect(), toolkitLook().w2d_color_edit_readonly_back);
        return;
    }
    if (isEnabled())
        Window::fillBackground();
}

void MemoBox::drawFocusFrame()
{
    Rect c;
    getClientRect(c);
    const Rgba& f = toolkitLook().w2d_color_edit_focus_frame;
    frameRect(c, f.r, f.g, f.b, -1);
}

void MemoBox::drawHoverFrame()
{
    Rect c;
    getClientRect(c);
    const Rgba& h = toolkitLook().w2d_color_edit_mouseon_frame;
    frameRect(c, h.r, h.g, h.b, -1);
}

void MemoBox::draw()
{
    drawFocusFrame();
    // With the focus on the box, the focus frame stands alone and the cursor is not looked up.
    if (WindowManager::getFocus() != this) {
        int cx = 0;
        int cy = 0;
        toolkitPlatform().cursorPos(cx, cy);
        if (rect().contains(cx, cy))
            drawHoverFrame();
    }
}

} // namespace kelvra
