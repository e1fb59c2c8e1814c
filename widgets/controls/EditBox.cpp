#include "widgets/controls/EditBox.h"

#include "core/Utf8.h"
#include "widgets/TextClipboard.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/EditMenu.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kelvra {

namespace {

bool isSpaceAt(const std::string& t, int32_t i) { return i >= 0 && i < int32_t(t.size()) && t[size_t(i)] == ' '; }

int32_t nextOf(const std::string& t, int32_t i) { return int32_t(utf8::next(t, size_t(std::max(i, 0)))); }
int32_t prevOf(const std::string& t, int32_t i) { return i <= 0 ? 0 : int32_t(utf8::prev(t, size_t(i))); }

bool keyHeld(int vk) { return toolkitPlatform().keyDown(vk); }

} // namespace

EditBox::EditBox(int32_t undoDepth)
    : m_undoDepth(undoDepth)
{
    resetUndo();
}

int EditBox::createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h)
{
    return createText(parent, id, windowKind::Memo, style | windowStyle::Focusable, textStyleBits | textStyle::SingleLine, x, y, w, h);
}

bool EditBox::readOnly() const { return (kindStyle() & textStyle::ReadOnly) != 0; }

int32_t EditBox::snapIndex(int32_t index) const
{
    const std::string& t = text();
    index = std::clamp(index, 0, int32_t(t.size()));
    while (index > 0 && index < int32_t(t.size()) && (static_cast<unsigned char>(t[size_t(index)]) & 0xC0) == 0x80)
        --index;
    return index;
}

double EditBox::widthOf(int32_t from, int32_t to) const
{
    const std::string& t = text();
    from = std::clamp(from, 0, int32_t(t.size()));
    to = std::clamp(to, 0, int32_t(t.size()));
    if (to <= from)
        return 0;
    return kelvra::textWidth(std::string_view(t).substr(size_t(from), size_t(to - from)));
}

// ---- Drawing ----

void EditBox::drawFocusFrame()
{
    Rect client;
    getClientRect(client);
    const Rgba& c = toolkitLook().w2d_color_edit_focus_frame;
    frameRect(client, c.r, c.g, c.b, -1);
}

void EditBox::drawHoverFrame()
{
    Rect client;
    getClientRect(client);
    const Rgba& c = toolkitLook().w2d_color_edit_mouseon_frame;
    frameRect(client, c.r, c.g, c.b, -1);
}

void EditBox::drawBackground()
{
    if (isEnabled())
        WindowText::drawBackground();
}

void EditBox::drawLayer51()
{
    if (isEnabled())
        WindowText::drawLayer51();
}

void EditBox::fillBackground()
{
    if (readOnly()) {
        painter().fillRect(rect(), toolkitLook().w2d_color_edit_readonly_back);
        return;
    }
    if (isEnabled())
        WindowText::fillBackground();
}

void EditBox::draw()
{
    drawFocusFrame();
    if (WindowManager::getFocus() != this) {
        int cx = 0;
        int cy = 0;
        toolkitPlatform().cursorPos(cx, cy);
        if (rect().contains(cx, cy))
            drawHoverFrame();
    }
    if (m_caretShown && m_blinkPhase < 2 && laidOut()) {
        double x = 0;
        double y = 0;
        caretPoint(x, y);
        setFont(textFontId(), textFontWeight());
        const double h = toolkitFonts().charHeight();
        const Rgba& c = toolkitLook().w2d_color_edit_cursor;
        fillRect(Rect { x - 1, x + 1, y + 2, y + 1.2 * h }, c.r, c.g, c.b, c.a);
    }
    const Rgba& t = toolkitLook().w2d_color_edit_text;
    setColors(t.r, t.g, t.b, 255);
    WindowText::drawText();
}

// ---- Geometry ----

void EditBox::caretPoint(double& x, double& y)
{
    y = viewRect().top;
    x = viewRect().left + 2;
    if (lines().empty())
        return;
    setFont(textFontId(), textFontWeight());
    const TextLine& line = lines()[0];
    if (line.start >= 0)
        x += widthOf(line.start, std::min(m_caret, int32_t(text().size())));
}

int32_t EditBox::caretFromPoint(int x, int)
{
    setFont(textFontId(), textFontWeight());
    const std::string& t = text();
    double d = textRect().left;
    for (int32_t i = 0; i < int32_t(t.size());) {
        size_t k = size_t(i);
        const char32_t cp = utf8::decode(t, k);
        const double w = toolkitFonts().charWidth(cp);
        if (x - w < d)
            return i;
        d += w;
        i = int32_t(k);
    }
    return int32_t(t.size());
}

void EditBox::scrollToCaret()
{
    if (!laidOut() || lines().empty()) {
        relayout();
        return;
    }
    setFont(textFontId(), textFontWeight());
    const TextLine line = lines()[0];
    Rect& tr = mutableTextRect();
    if (m_caret > line.end)
        tr.left -= widthOf(line.end, m_caret);
    else if (m_caret < line.start && line.start > 0)
        tr.left += widthOf(m_caret, line.start);
    tr.left = std::min(tr.left, viewRect().left);
    relayout();
}

void EditBox::scrollAfterDelete(int32_t position)
{
    if (!laidOut() || lines().empty())
        return;
    setFont(textFontId(), textFontWeight());
    const std::string& t = text();
    const TextLine line = lines()[0];
    Rect& tr = mutableTextRect();
    if (position - 1 < line.start) {
        int32_t p = snapIndex(position);
        for (int n = 0; n < 10 && p > 0; ++n) {
            const int32_t q = prevOf(t, p);
            tr.left += widthOf(q, p);
            p = q;
        }
    } else if (position + 1 > line.end) {
        int32_t p = snapIndex(position);
        for (int n = 0; n < 10 && p < int32_t(t.size()); ++n) {
            const int32_t q = nextOf(t, p);
            tr.left -= widthOf(p, q);
            p = q;
        }
    }
    tr.left = std::min(tr.left, viewRect().left);
}

// ---- Caret and selection ----

void EditBox::afterMove()
{
    scrollToCaret();
    trackShiftSelection();
    m_blinkPhase = 0;
}

void EditBox::caretLeft()
{
    m_caret = prevOf(text(), m_caret);
    afterMove();
}

void EditBox::caretRight()
{
    m_caret = std::min(nextOf(text(), m_caret), int32_t(text().size()));
    afterMove();
}

void EditBox::caretToEnd()
{
    m_caret = int32_t(text().size());
    afterMove();
}

void EditBox::caretToStart()
{
    m_caret = 0;
    afterMove();
}

// The word moves leave the caret one character short of their target, so that the caretLeft or
// caretRight that follows them lands on it.
void EditBox::wordRight()
{
    const std::string& t = text();
    const int32_t len = int32_t(t.size());
    int32_t p = std::min(nextOf(t, m_caret), len);
    while (p < len && !isSpaceAt(t, p))
        p = nextOf(t, p);
    while (p < len && isSpaceAt(t, p))
        ++p;
    m_caret = prevOf(t, p);
    afterMove();
}

void EditBox::wordLeft()
{
    const std::string& t = text();
    int32_t p = m_caret > 0 ? prevOf(t, m_caret) : -1;
    while (p >= 0 && isSpaceAt(t, p))
        p = p > 0 ? prevOf(t, p) : -1;
    while (p >= 0 && !isSpaceAt(t, p))
        p = p > 0 ? prevOf(t, p) : -1;
    const int32_t target = p + 1;
    m_caret = std::min(nextOf(t, target), int32_t(t.size()));
    afterMove();
}

void EditBox::trackShiftSelection()
{
    if (!keyHeld(vkey::Shift)) {
        clearSelection();
        return;
    }
    if (m_anchor < 0) {
        m_anchor = m_caret;
        return;
    }
    const int32_t start = selectionStart() < 0 ? m_anchor : selectionStart();
    setSelection(start, m_caret);
}

int32_t EditBox::selectAll()
{
    const int32_t len = int32_t(text().size());
    m_anchor = 0;
    setSelection(0, len);
    return len;
}

void EditBox::setSelectionRange(int32_t a, int32_t b)
{
    a = snapIndex(a);
    b = snapIndex(b);
    m_anchor = std::min(a, b);
    setSelection(std::min(a, b), std::max(a, b));
}

void EditBox::clearSelection()
{
    if (m_anchor < 0)
        return;
    m_anchor = -1;
    WindowText::clearSelection();
}

int EditBox::hasSelection() const { return m_anchor >= 0 && selectionStart() != selectionEnd() && selectionStart() >= 0 && selectionEnd() >= 0 ? 1 : 0; }

int32_t EditBox::getSelection(int32_t& start, int32_t& end) const
{
    if (!hasSelection())
        return 0;
    start = std::min(selectionStart(), selectionEnd());
    end = std::max(selectionStart(), selectionEnd());
    return end - start;
}

void EditBox::setCaret(int32_t index) { m_caret = snapIndex(index); }

int32_t EditBox::lineLength(int32_t index) const
{
    if (index < 0 || index >= int32_t(lines().size()))
        return 0;
    return lines()[size_t(index)].end - lines()[size_t(index)].start;
}

// ---- Editing ----

void EditBox::notifyChange()
{
    Message m;
    m.set(msg::Notify, id(), msg::Changed, this);
    Window::postRecordFullTo(parent(), m);
}

void EditBox::resetUndo() { m_undo = std::make_unique<UndoBuffer>(m_undoDepth); }

void EditBox::recordInsert(int32_t start, int32_t end)
{
    if (m_undoOff || end <= start)
        return;
    m_undo->push(UndoStep { UndoStep::Insert, start, end, {} });
}

void EditBox::recordDelete(int32_t start, int32_t end)
{
    if (m_undoOff || end <= start)
        return;
    m_undo->push(UndoStep { UndoStep::Delete, start, end, text().substr(size_t(start), size_t(end - start)) });
}

void EditBox::setText(const char* newText)
{
    std::string_view src(newText ? newText : "");
    const size_t n = utf8::cutLength(src, size_t(m_maxLength));
    clearSelection();
    scrollToTop();
    scrollToLeft();
    m_caret = 0;
    setTextLen(src.data(), int32_t(n));
    relayout();
    // The history spoke of the old text: its positions mean nothing in the new one.
    resetUndo();
    notifyChange();
}

void EditBox::setMaxLength(int32_t n) { m_maxLength = (n >= 1 && n <= MaxLength) ? n : MaxLength; }

void EditBox::setTextFont(int32_t id, int32_t weight)
{
    WindowText::setTextFont(id, weight);
    scrollToLeft();
    relayout();
    m_caret = 0;
}

int EditBox::insertText(const char* newText, int32_t position)
{
    if (!newText) {
        const TextClipboard& clip = toolkitClipboard();
        if (clip.isEmpty() || clip.format() != TextClipboard::FormatText || clip.length() <= 0)
            return 0;
        // A single line takes no line breaks or other control characters.
        std::string pasted(clip.data(), size_t(clip.length()));
        pasted.resize(std::strlen(pasted.c_str()));
        for (char& c : pasted) {
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        }
        return insertText(std::string_view(pasted), position);
    }
    return insertText(std::string_view(newText), position);
}

int EditBox::insertText(std::string_view ins, int32_t position)
{
    if (ins.empty())
        return 0;
    // Only whole characters go in.
    ins = ins.substr(0, utf8::completeLength(ins));
    if (ins.empty())
        return 0;
    int32_t s = 0;
    int32_t e = 0;
    const int32_t selected = getSelection(s, e);
    // Checked before the selection goes, so a refused insertion loses nothing.
    if (int64_t(text().size()) - selected + int64_t(ins.size()) > m_maxLength)
        return 0;
    if (selected > 0)
        deleteChars(0);
    clearSelection();
    std::string t = text();
    const int32_t at = position == -1 ? snapIndex(m_caret) : snapIndex(position);
    t.insert(size_t(at), ins);
    setTextLen(t.data(), int32_t(t.size()));
    m_blinkPhase = 0;
    relayout();
    m_caret = at + int32_t(ins.size());
    scrollToCaret();
    if (position == -1)
        recordInsert(at, m_caret);
    notifyChange();
    return 1;
}

int EditBox::insertChar(uint32_t character)
{
    if (!acceptsChar(character))
        return 0;
    insertText(std::string_view(utf8::encode(character)), -1);
    return 1;
}

int EditBox::acceptsChar(uint32_t character) { return character != '\n' && utf8::isPrintable(character) ? 1 : 0; }

int EditBox::deleteChars(int direction)
{
    const std::string& cur = text();
    const int32_t len = int32_t(cur.size());
    int32_t s = 0;
    int32_t e = 0;
    if (getSelection(s, e) > 0) {
        recordDelete(s, e);
        std::string t = cur;
        t.erase(size_t(s), size_t(e - s));
        setTextLen(t.data(), int32_t(t.size()));
        m_blinkPhase = 0;
        clearSelection();
        scrollToLeft();
        relayout();
        scrollAfterDelete(s);
        m_caret = s;
        scrollToCaret();
        notifyChange();
        return 1;
    }
    m_caret = snapIndex(m_caret);
    if (direction == -1) {
        if (m_caret <= 0)
            return 1;
        const int32_t from = prevOf(cur, m_caret);
        recordDelete(from, m_caret);
        std::string t = cur;
        t.erase(size_t(from), size_t(m_caret - from));
        setTextLen(t.data(), int32_t(t.size()));
        scrollAfterDelete(from);
        relayout();
        m_caret = from;
        scrollToCaret();
        trackShiftSelection();
        m_blinkPhase = 0;
        notifyChange();
        return 1;
    }
    if (m_caret >= len)
        return 1;
    const int32_t to = nextOf(cur, m_caret);
    recordDelete(m_caret, to);
    std::string t = cur;
    t.erase(size_t(m_caret), size_t(to - m_caret));
    setTextLen(t.data(), int32_t(t.size()));
    m_blinkPhase = 0;
    scrollAfterDelete(m_caret);
    relayout();
    scrollToCaret();
    trackShiftSelection();
    notifyChange();
    return 1;
}

int EditBox::cut()
{
    if (!allowsCopy())
        return 1;
    int32_t s = 0;
    int32_t e = 0;
    if (getSelection(s, e) > 0) {
        toolkitClipboard().set(TextClipboard::FormatText, text().data() + s, e - s);
        deleteChars(0);
        clearSelection();
    }
    return 1;
}

int EditBox::copy()
{
    if (!allowsCopy())
        return 1;
    int32_t s = 0;
    int32_t e = 0;
    if (getSelection(s, e) > 0)
        toolkitClipboard().set(TextClipboard::FormatText, text().data() + s, e - s);
    return 1;
}

int EditBox::undo()
{
    auto step = m_undo->pop();
    if (!step)
        return 1;
    // A step is undone on its own: a selection of the moment must not go with it.
    clearSelection();
    const int32_t len = int32_t(text().size());
    m_undoOff = 1;
    if (step->kind == UndoStep::Insert) {
        const int32_t s = snapIndex(step->start);
        const int32_t e = snapIndex(std::min(step->end, len));
        if (e > s) {
            setSelectionRange(s, e);
            deleteChars(0);
        }
    } else if (step->kind == UndoStep::Delete && !step->text.empty()) {
        insertText(std::string_view(step->text), snapIndex(step->start));
    }
    m_undoOff = 0;
    return 1;
}

// ---- Input ----

int EditBox::onKeyDown(int key, int32_t)
{
    m_keyHandled = 0;
    if (toolkitPlatform().keyQueueReplaying())
        m_keyTimer.force();
    const bool ctrl = keyHeld(vkey::Control);
    const bool shift = keyHeld(vkey::Shift);
    const bool alt = keyHeld(vkey::Menu);
    const bool editable = !readOnly();
    int result = 1;
    auto paced = [&](auto&& action) {
        m_keyHandled = 1;
        if (m_keyTimer.tick())
            action();
        else
            result = -101;
    };
    const int letter = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    switch (key) {
    case vkey::Back:
        if (alt)
            paced([&] { if (editable) undo(); });
        else
            paced([&] { if (editable) deleteChars(-1); });
        break;
    case vkey::Tab:
    case vkey::Return:
    case vkey::Escape:
        m_keyHandled = 1;
        m_keyTimer.tick();
        break;
    case vkey::Shift:
        if (m_anchor < 0)
            m_anchor = m_caret;
        break;
    case vkey::End:
        paced([&] { caretToEnd(); });
        break;
    case vkey::Home:
        paced([&] { caretToStart(); });
        break;
    case vkey::Left:
        paced([&] {
            if (ctrl)
                wordLeft();
            caretLeft();
        });
        break;
    case vkey::Right:
        paced([&] {
            if (ctrl)
                wordRight();
            caretRight();
        });
        break;
    case vkey::Insert:
        if (shift)
            paced([&] { if (editable) paste(); });
        else if (ctrl)
            paced([&] { copy(); });
        else
            m_keyHandled = 1;
        break;
    case vkey::Delete:
        paced([&] { if (editable) deleteChars(1); });
        break;
    default:
        if (ctrl && letter == 'A')
            paced([&] { selectAll(); });
        else if (ctrl && letter == 'C')
            paced([&] { copy(); });
        else if (ctrl && letter == 'X')
            paced([&] { if (editable) cut(); });
        else if (ctrl && letter == 'V')
            paced([&] { if (editable) paste(); });
        else if (ctrl && letter == 'Z')
            paced([&] { if (editable) undo(); });
        break;
    }
    m_keyTimer.unforce();
    return result;
}

int EditBox::onKeyUp(int, int32_t) { return 1; }

int EditBox::onChar(uint32_t character, int32_t)
{
    if (readOnly())
        return 1;
    if (m_keyHandled) {
        m_keyHandled = 0;
        return 1;
    }
    if (toolkitPlatform().keyQueueReplaying())
        m_keyTimer.force();
    if (m_keyTimer.tick()) {
        insertChar(character);
        m_keyTimer.unforce();
        return 1;
    }
    m_keyTimer.unforce();
    return -101;
}

int EditBox::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 1;
    switch (message.p1) {
    case editCommand::Undo:
        undo();
        break;
    case editCommand::Cut:
        cut();
        break;
    case editCommand::Copy:
        copy();
        break;
    case editCommand::Paste:
        paste();
        break;
    case editCommand::Delete:
        deleteChars(1);
        break;
    case editCommand::SelectAll:
        selectAll();
        break;
    default:
        break;
    }
    return 1;
}

void EditBox::selectWordAtCaret()
{
    const std::string& t = text();
    const int32_t len = int32_t(t.size());
    int32_t p = snapIndex(m_caret);
    if (p >= len) {
        m_caret = len;
        setSelectionRange(len, len);
        scrollToCaret();
        return;
    }
    while (p >= 0 && p < len && !isSpaceAt(t, p))
        p = p > 0 ? prevOf(t, p) : -1;
    const int32_t start = std::min(p < 0 ? 0 : nextOf(t, p), len);
    int32_t end = start;
    while (end < len && !isSpaceAt(t, end))
        end = nextOf(t, end);
    setSelectionRange(start, end);
    m_caret = end;
    scrollToCaret();
}

int EditBox::onLButtonDown(int32_t, int x, int y)
{
    if (owner())
        WindowManager::setFocus(owner());
    m_caret = caretFromPoint(x, y);
    m_blinkPhase = 0;
    clearSelection();
    captureMouse();
    m_mouseSelecting = 1;
    m_dragStart = m_caret;
    m_dragEnd = m_caret;
    return 1;
}

int EditBox::onLButtonDblClk(int32_t, int, int)
{
    if (owner())
        WindowManager::setFocus(owner());
    if (!text().empty())
        selectWordAtCaret();
    return 1;
}

int EditBox::onLButtonUp(int32_t, int, int)
{
    WindowManager::setFocus(owner() ? owner() : this);
    releaseMouse();
    m_dragStart = -1;
    m_dragEnd = -1;
    m_mouseSelecting = 0;
    scrollToCaret();
    return 1;
}

int EditBox::onRButtonDown(int32_t, int, int)
{
    WindowManager::setFocus(owner() ? owner() : this);
    return 1;
}

int EditBox::onRButtonUp(int32_t, int, int)
{
    m_menuOpen = 1;
    showContextMenu();
    m_menuOpen = 0;
    WindowManager::setFocus(owner() ? owner() : this);
    return 1;
}

void EditBox::showContextMenu()
{
    EditMenuState state;
    state.canUndo = m_undo->canUndo();
    state.hasSelection = hasSelection();
    state.clipboardEmpty = toolkitClipboard().isEmpty();
    state.readOnly = readOnly();
    state.noCopy = !allowsCopy();
    runEditMenu(*this, state);
}

int EditBox::onMouseMove(int32_t, int, int) { return 1; }

int EditBox::onSetCursor()
{
    if (isEnabled())
        toolkitPlatform().setCursor(cursorId::Text);
    return 1;
}

int EditBox::onSetFocus(Window*)
{
    if (!owner()) {
        m_blinkPhase = 0;
        m_caretShown = 1;
        if (!m_menuOpen)
            selectAll();
        return 1;
    }
    if (!m_menuOpen)
        selectAll();
    return 0;
}

int EditBox::onKillFocus(Window*)
{
    if (!owner()) {
        m_blinkPhase = 0;
        m_caretShown = 0;
        if (!m_menuOpen)
            clearSelection();
        return 1;
    }
    return 0;
}

int EditBox::gainFocus()
{
    if (!owner())
        selectAll();
    m_blinkPhase = 0;
    m_caretShown = 1;
    return 1;
}

int EditBox::loseFocus()
{
    m_blinkPhase = 0;
    m_caretShown = 0;
    if (!m_menuOpen)
        clearSelection();
    return 1;
}

void EditBox::dragSelect()
{
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    double x = cx;
    double y = cy;
    screenToClient(x, y);
    m_caret = caretFromPoint(int(x), int(y));
    m_dragEnd = m_caret;
    setSelectionRange(m_dragStart, m_dragEnd);
    scrollToCaret();
}

void EditBox::onFrame()
{
    if (m_blinkTimer.tick())
        m_blinkPhase = (m_blinkPhase + 1) % 4;
    if (m_dragTimer.tick() && m_mouseSelecting)
        dragSelect();
}

} // namespace kelvra
