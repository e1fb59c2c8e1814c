/*
 * Edits, scrolls and draws one line of UTF-8 text on top of the shared editing core. Keys arrive
 * through ownKey and move m_caret, after which afterMove scrolls it into view, updates the Shift
 * selection and restarts the blink. Scrolling shifts the left edge of the text rectangle and lays
 * the line out again, so the first TextLine tells which bytes are in view. A mouse press only
 * marks the start of a selection; the frame pass extends it until the release. When the field has
 * an owner, the owner holds the focus and the caret is switched through gainFocus and loseFocus.
 */
#include "widgets/controls/EditBox.h"

#include "core/Utf8.h"
#include "platform/gui/FrameDemand.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <string>

namespace kelvra {

namespace {

bool isSpaceAt(const std::string& t, int32_t i) { return i >= 0 && i < int32_t(t.size()) && t[size_t(i)] == ' '; }

int32_t nextOf(const std::string& t, int32_t i) { return int32_t(utf8::next(t, size_t(std::max(i, 0)))); }
int32_t prevOf(const std::string& t, int32_t i) { return i <= 0 ? 0 : int32_t(utf8::prev(t, size_t(i))); }

} // namespace

EditBox::EditBox(int32_t undoDepth)
    : TextEditCore(undoDepth, MaxLength)
{
}

int EditBox::createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h)
{
    return createText(parent, id, windowKind::Memo, style | windowStyle::Focusable, textStyleBits | textStyle::SingleLine, x, y, w, h);
}

// Measures bytes from up to to in the font currently set, so callers select the text font first.
// Ends outside the text are clamped, and an empty or reversed range is 0 wide.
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
    // Tested before the enabled state, so a read-only field gets its own background even while
    // disabled.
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
    // The caret is visible in blink phases 0 and 1 of four. It is 2 wide; with y 20 and a
    // character height of 10 it runs from 22 to 32. The text is drawn afterwards, over it.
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
        // True once x lies left of this character's right edge, so a click anywhere on a character
        // puts the caret before it. With text starting at 0 and characters 8 wide, x 10 gives the
        // second character. Past the last one the result is the text's end.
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
    // Shifts the text by just the part that is out of view: with the line ending at byte 20, the
    // caret at 23 and characters 8 wide, the text moves 24 to the left.
    if (m_caret > line.end)
        tr.left -= widthOf(line.end, m_caret);
    else if (m_caret < line.start && line.start > 0)
        tr.left += widthOf(m_caret, line.start);
    // The text may start left of the view but not right of it, otherwise a gap would open before
    // the first character.
    tr.left = std::min(tr.left, viewRect().left);
    relayout();
}

// After a deletion at either end of the visible part, brings up to ten neighbouring characters
// into view, so the user sees what surrounds the caret. It only moves the text rectangle; the
// callers lay the line out again.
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
    // In "ab cd" from 0, p passes the word to 2 and the space to 3; the caret is left at 2 and the
    // following caretRight brings it to 3.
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
    // Here -1 means before the first character. In "ab cd" from 5, p stops on the space at 2, so
    // the target is 3; the caret goes to 4 and the following caretLeft brings it to 3. At -1 the
    // target becomes 0.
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
    // An existing selection keeps its start as the fixed end while the caret moves the other;
    // without one the anchor takes that role.
    const int32_t start = selectionStart() < 0 ? m_anchor : selectionStart();
    setSelection(start, m_caret);
}

void EditBox::setCaret(int32_t index) { m_caret = snapIndex(index); }

int32_t EditBox::lineLength(int32_t index) const
{
    if (index < 0 || index >= int32_t(lines().size()))
        return 0;
    return lines()[size_t(index)].end - lines()[size_t(index)].start;
}

// ---- Editing ----

void EditBox::scrollHome() { scrollToLeft(); }

void EditBox::fitPasted(std::string& pasted) const
{
    for (char& c : pasted) {
        // The cast matters: where char is signed, the bytes of multi-byte characters are negative
        // and would be blanked too. The length stays the same, so a CR LF pair becomes two spaces.
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
}

int EditBox::insertChar(uint32_t character)
{
    if (!acceptsChar(character))
        return 0;
    insertText(std::string_view(utf8::encode(character)), -1);
    return 1;
}

int EditBox::acceptsChar(uint32_t character) { return character != '\n' && utf8::isPrintable(character) ? 1 : 0; }

// Deletes the selection if there is one, whatever the direction; otherwise -1 deletes the
// character before the caret and other values the one after it. Each path records the deletion
// before the text changes, because the undo positions refer to the old text. With nothing to
// delete it still answers 1, but the parent is not notified.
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
        // Goes back to the left end and lays out the shortened text first, so that
        // scrollAfterDelete compares s with current line bounds.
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
        // Steps a whole character: in "aé", 3 bytes long, with the caret at 3, from is 1 and both
        // bytes of the é go.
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

// ---- Input ----

int EditBox::ownKey(int key, bool ctrl, int& result)
{
    // Returning 1 claims the key even when paced() turns it away; the answer for the key is then
    // in result. Keys not listed return 0.
    switch (key) {
    case vkey::Tab:
    case vkey::Return:
        // Not typed: the dialog moves the focus or closes.
        m_keyHandled = 1;
        m_keyTimer.tick();
        return 1;
    case vkey::End:
        if (paced(result))
            caretToEnd();
        return 1;
    case vkey::Home:
        if (paced(result))
            caretToStart();
        return 1;
    case vkey::Left:
        if (paced(result)) {
            if (ctrl)
                wordLeft();
            caretLeft();
        }
        return 1;
    case vkey::Right:
        if (paced(result)) {
            if (ctrl)
                wordRight();
            caretRight();
        }
        return 1;
    default:
        return 0;
    }
}

int EditBox::onKeyUp(int, int32_t) { return 1; }

int EditBox::enterChar(uint32_t character) { return insertChar(character); }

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
    // Walks back to the space before the word, or to -1 at the start of the text. In "ab cd" with
    // the caret at 4, p stops at 2 and bytes 3 to 5 are selected. A caret on the space itself
    // selects the word after it.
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
    // Both ends start at the pressed position, so dragSelect has a fixed start to select from.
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

int EditBox::onMouseMove(int32_t, int, int) { return 1; }

// Without an owner the field shows its own caret; with one it leaves that to gainFocus. While the
// edit menu is open the selection is kept, since selecting everything would replace the range the
// menu is to act on.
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

// Polls the cursor, as onMouseMove does nothing. Because it runs on a timer, a pointer held still
// beyond the visible text keeps finding further characters and the line goes on scrolling.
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

void EditBox::stepBlink(bool betweenFrames)
{
    if (!m_blinkTimer.tick())
        return;
    const bool wasShown = m_blinkPhase < 2;
    // Phases 0 and 1 show the caret, 2 and 3 hide it, so only the steps 1 to 2 and 3 to 0 change
    // the picture. During a frame pass no further frame is requested.
    m_blinkPhase = (m_blinkPhase + 1) % 4;
    if (betweenFrames && m_caretShown && wasShown != (m_blinkPhase < 2))
        frameDemand::request();
}

int EditBox::onTimer()
{
    // The caret blinks on while no frames are drawn; a frame only when it shows or hides.
    stepBlink(true);
    return TextEditCore::onTimer();
}

void EditBox::onFrame()
{
    stepBlink(false);
    if (m_dragTimer.tick() && m_mouseSelecting)
        dragSelect();
}

} // namespace kelvra
