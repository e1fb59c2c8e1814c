/*
 * Turns keys, mouse input and files into changes of a multi-line UTF-8 text, its caret and its
 * selection, and keeps a scroll bar in step. The caret is a byte index, and its line and position
 * are worked out from the laid-out lines when needed. Scrolling moves the top of the text
 * rectangle and lays the text out again, so line positions read before a scroll are out of date
 * after it. Key moves set m_caret and end in afterMove, which scrolls first and then adjusts the
 * selection. The frame handler updates the bar, blinks the caret and extends a mouse selection.
 */
#include "widgets/controls/MemoEditor.h"

#include "core/TextEncoding.h"
#include "core/Utf8.h"
#include "platform/gui/FrameDemand.h"
#include "platform/FileIo.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>

namespace kelvra {

namespace {

bool isSpaceAt(const std::string& t, int32_t i) { return i >= 0 && i < int32_t(t.size()) && t[size_t(i)] == ' '; }
// An index outside the text counts as no break, so loops that scan with this must test the ends
// themselves. Comparing single bytes is enough, because a space or line feed byte does not occur
// inside a longer UTF-8 character.
bool isBreakAt(const std::string& t, int32_t i) { return i >= 0 && i < int32_t(t.size()) && (t[size_t(i)] == ' ' || t[size_t(i)] == '\n'); }

} // namespace

MemoEditor::MemoEditor(int32_t undoDepth)
    : TextEditCore(undoDepth, MaxLength)
{
}

int MemoEditor::createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h)
{
    // Large is forced on and SingleLine off, whatever style the caller passes.
    return createText(parent, id, windowKind::Memo, style | windowStyle::Focusable, (textStyleBits | textStyle::Large) & ~textStyle::SingleLine, x, y, w, h);
}

int MemoEditor::acceptsChar(uint32_t character) { return utf8::isPrintable(character) ? 1 : 0; }

double MemoEditor::lineHeight() const
{
    toolkitFonts().select(textFontId(), textFontWeight());
    return toolkitFonts().charHeight();
}

// ---- Lines and the caret ----

int32_t MemoEditor::caretLine() const
{
    const auto& ls = lines();
    int32_t found = 0;
    for (int32_t i = 0; i < lineCount() && i < int32_t(ls.size()); ++i) {
        if (ls[size_t(i)].start <= m_caret)
            found = i;
        else
            break;
    }
    return found;
}

void MemoEditor::caretPoint(double& x, double& y) const
{
    const auto& ls = lines();
    const int32_t l = caretLine();
    if (ls.empty() || lineCount() == 0) {
        x = viewRect().left + 2;
        y = viewRect().top;
        return;
    }
    const TextLine& line = ls[size_t(l)];
    y = line.y;
    toolkitFonts().select(textFontId(), textFontWeight());
    const int32_t from = std::max(line.start, 0);
    const int32_t to = std::clamp(m_caret, from, int32_t(text().size()));
    // The 2 added here puts the caret slightly inside the next character. Three characters 8 wide
    // from line.x 10 give x = 36, and caretFromPoint then passes 10, 18 and 26 and stops before
    // the fourth if that is 8 wide too.
    x = line.x + kelvra::textWidth(std::string_view(text()).substr(size_t(from), size_t(to - from))) + 2;
}

int32_t MemoEditor::caretFromPoint(double x, double y) const
{
    const auto& ls = lines();
    const int32_t n = std::min<int32_t>(lineCount(), int32_t(ls.size()));
    if (n <= 0)
        return 0;
    // lineHeight also selects the text font, which the charWidth calls below rely on.
    const double h = lineHeight();
    int32_t l = n - 1;
    for (int32_t i = 0; i < n; ++i) {
        if (ls[size_t(i)].y + h >= y) {
            l = i;
            break;
        }
    }
    const TextLine& line = ls[size_t(l)];
    const std::string& t = text();
    // A line's end counts its line feed. Stepping back over it keeps a point right of the text on
    // this line; past the line feed the caret would be on the next one.
    int32_t end = std::min(line.end, int32_t(t.size()));
    if (end > line.start && t[size_t(end - 1)] == '\n')
        --end;
    double d = line.x;
    for (int32_t i = std::max(line.start, 0); i < end;) {
        size_t k = size_t(i);
        const double w = toolkitFonts().charWidth(utf8::decode(t, k));
        if (x - w < d)
            return i;
        d += w;
        i = int32_t(k);
    }
    return end;
}

int32_t MemoEditor::visibleLineCount() const
{
    const double h = lineHeight();
    // Counts whole lines: a view 95 high with lines of 20 gives 4.
    return h > 0 ? int32_t(viewRect().height() / h) : 0;
}

void MemoEditor::scrollToLine(int32_t line)
{
    if (!laidOut())
        return;
    line = std::clamp(line, 0, std::max(0, lineCount() - 1));
    mutableTextRect().top = viewRect().top - line * lineHeight();
    relayout();
}

void MemoEditor::scrollToCaret()
{
    if (!laidOut())
        return;
    const int32_t l = caretLine();
    const int32_t first = std::max(firstVisibleLine(), 0);
    // At least one row, so that in a view lower than a line the caret's line still goes to the
    // top.
    const int32_t rows = std::max(visibleLineCount(), 1);
    if (l < first)
        scrollToLine(l);
    else if (l >= first + rows)
        scrollToLine(l - rows + 1);
}

void MemoEditor::setCaretIndex(int32_t index) { m_caret = snapIndex(index); }

void MemoEditor::afterMove()
{
    // Phase 0 is a shown phase, so the caret is visible right after a move.
    m_blinkPhase = 0;
    scrollToCaret();
    trackShiftSelection();
}

void MemoEditor::trackShiftSelection()
{
    if (!keyHeld(vkey::Shift)) {
        clearSelection();
        return;
    }
    // An anchor below 0 means none is set: the caret as it stands becomes the anchor, and the
    // selection starts with a later call.
    if (m_anchor < 0) {
        m_anchor = m_caret;
        return;
    }
    setSelection(m_anchor, m_caret);
}

// ---- Editing ----

int MemoEditor::typeChar(uint32_t character)
{
    // Handled before acceptsChar: a typed tab turns into eight spaces or is refused, and no tab
    // character is inserted here.
    if (character == '\t') {
        if (kindStyle() & textStyle::TabAsSpaces)
            return insertText(std::string_view("        "), -1);
        return 0;
    }
    if (character == '\n' && !(kindStyle() & textStyle::AcceptsEnter))
        return 0;
    if (!acceptsChar(character))
        return 0;
    return insertText(std::string_view(utf8::encode(character)), -1);
}

int MemoEditor::deleteChars(int direction)
{
    const std::string& cur = text();
    int32_t s = 0;
    int32_t e = 0;
    int32_t from = 0;
    int32_t to = 0;
    // A selection is deleted whichever direction was asked for; the direction matters only without
    // one.
    if (getSelection(s, e) > 0) {
        from = s;
        to = e;
        clearSelection();
    } else {
        m_caret = snapIndex(m_caret);
        if (direction == -1) {
            if (m_caret <= 0)
                return 1;
            // Steps over a whole character: in "aé" with the caret at 3 this gives 1, and both
            // bytes of the "é" go.
            from = int32_t(utf8::prev(cur, size_t(m_caret)));
            to = m_caret;
        } else {
            if (m_caret >= int32_t(cur.size()))
                return 1;
            from = m_caret;
            to = int32_t(utf8::next(cur, size_t(m_caret)));
        }
    }
    // Must come before the text changes, because from and to index the old text.
    recordDelete(from, to);
    std::string t = cur;
    t.erase(size_t(from), size_t(to - from));
    // The text rectangle keeps its scroll position; the layout follows the new text.
    setTextLen(t.data(), int32_t(t.size()));
    m_caret = from;
    m_blinkPhase = 0;
    // When what is left fits in the view, it goes back to the top instead of staying scrolled out.
    if (visibleLineCount() >= lineCount())
        scrollToLine(0);
    scrollToCaret();
    notifyChange();
    return 1;
}

// ---- Files ----

int MemoEditor::loadFile(const std::string& path)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    if (!fd.valid())
        return 0;
    std::string raw(FileReadMax, '\0');
    const int64_t got = platform::readFully(fd.get(), raw.data(), raw.size());
    // An empty file counts as a failure too, and the present text stays as it is.
    if (got <= 0)
        return 0;
    raw.resize(size_t(got));
    std::string_view body(raw);
    body.remove_prefix(encoding::utf8BomLength(body));
    // A file longer than what is read may end in part of a character: that part is not text.
    if (size_t(got) == FileReadMax && encoding::isValidUtf8(body.substr(0, utf8::completeLength(body))))
        body = body.substr(0, utf8::completeLength(body));
    // Text that is not valid UTF-8 reaches this step with its last bytes still on, since the trim
    // above applies only when the rest is valid.
    const std::string decoded = encoding::legacyToUtf8(body);
    std::string out;
    out.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size();) {
        const size_t start = i;
        const char32_t cp = utf8::decode(decoded, i);
        std::string_view piece;
        std::string spaces;
        if (cp == '\t')
            piece = "        ";
        else if (acceptsChar(cp))
            piece = std::string_view(decoded).substr(start, i - start);
        else
            continue;
        // The limit counts bytes after tabs have been widened, and the first piece that does not
        // fit whole ends the loading. With a limit of 10 and 5 bytes taken, a tab would make 13,
        // so it and what follows are left out.
        if (out.size() + piece.size() > size_t(m_maxLength))
            break;
        out.append(piece);
    }
    setText(out.c_str());
    return 1;
}

int MemoEditor::saveFile(const std::string& path)
{
    std::string out;
    // Twice the length is the worst case, a text of nothing but line feeds.
    out.reserve(size_t(textLength()) * 2);
    for (char c : text()) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    platform::AtomicFile file(path);
    if (!file.open())
        return 0;
    // An empty text skips the write but still commits. A failed write returns without reaching the
    // commit.
    if (!out.empty() && !file.write(out))
        return 0;
    return file.commit() ? 1 : 0;
}

// ---- Input ----

void MemoEditor::pageBy(int direction)
{
    // One line less than the view holds, so a line of the old page stays in sight as context; at
    // least 1, so that a small view still moves.
    const int32_t page = std::max(visibleLineCount() - 1, 1);
    const int32_t l = caretLine();
    double x = 0;
    double y = 0;
    caretPoint(x, y);
    if (direction > 0) {
        if (l + page >= lineCount() - 1) {
            m_caret = textLength();
            afterMove();
            return;
        }
        // The scroll comes before the target line is read because it changes the lines' y. The x
        // taken earlier keeps the column.
        scrollToLine(std::max(firstVisibleLine(), 0) + page);
        const TextLine& target = lines()[size_t(l + page)];
        m_caret = caretFromPoint(x, target.y + 1);
    } else {
        if (l - page <= 0) {
            m_caret = 0;
            afterMove();
            return;
        }
        // This may be negative, such as 4 - 9 = -5; scrollToLine clamps it to 0.
        scrollToLine(std::max(firstVisibleLine(), 0) - page);
        const TextLine& target = lines()[size_t(l - page)];
        m_caret = caretFromPoint(x, target.y + 1);
    }
    afterMove();
}

int MemoEditor::onKeyDown(int key, int32_t flags)
{
    // The bar follows the text quietly while a key is down.
    if (m_bar)
        m_bar->track().setQuiet(1);
    return TextEditCore::onKeyDown(key, flags);
}

// Returns 1 for a key that belongs to the editor, even when pacing or a read-only text keeps it
// from having an effect, and 0 for the rest.
int MemoEditor::ownKey(int key, bool ctrl, int& result)
{
    const bool editable = !readOnly();
    const std::string& t = text();
    switch (key) {
    case vkey::Tab:
    case vkey::Return:
        m_keyHandled = 1;
        if (m_keyTimer.tick() && editable)
            typeChar(key == vkey::Tab ? '\t' : '\n');
        return 1;
    case vkey::Prior:
        if (paced(result))
            pageBy(-1);
        return 1;
    case vkey::Next:
        if (paced(result))
            pageBy(1);
        return 1;
    case vkey::End:
        if (paced(result)) {
            if (ctrl) {
                m_caret = textLength();
            } else {
                const auto& ls = lines();
                const TextLine& line = ls[size_t(caretLine())];
                int32_t end = std::min(line.end, textLength());
                if (end > line.start && t[size_t(end - 1)] == '\n')
                    --end;
                m_caret = std::max(end, line.start);
            }
            afterMove();
        }
        return 1;
    case vkey::Home:
        if (paced(result)) {
            m_caret = ctrl ? 0 : std::max(lines()[size_t(caretLine())].start, 0);
            afterMove();
        }
        return 1;
    case vkey::Left:
        if (paced(result)) {
            if (ctrl) {
                // Back over the breaks first, then over the word: in "one two" the caret goes from
                // 7 to 4, and from 4 to 0. Breaks are one byte long, so --p cannot land inside a
                // character.
                int32_t p = m_caret;
                while (p > 0 && isBreakAt(t, p - 1))
                    --p;
                while (p > 0 && !isBreakAt(t, p - 1))
                    p = int32_t(utf8::prev(t, size_t(p)));
                m_caret = p;
            } else {
                m_caret = int32_t(utf8::prev(t, size_t(m_caret)));
            }
            afterMove();
        }
        return 1;
    case vkey::Right:
        if (paced(result)) {
            if (ctrl) {
                // Goes past the rest of the word and the spaces after it, but halts before a line
                // feed. In "ab  cd" followed by a line feed, the caret goes from 0 to 4, then to
                // 6, and the next press crosses the line feed to 7.
                int32_t p = m_caret;
                const int32_t len = textLength();
                while (p < len && !isBreakAt(t, p))
                    p = int32_t(utf8::next(t, size_t(p)));
                while (p < len && isSpaceAt(t, p))
                    ++p;
                if (p < len && t[size_t(p)] == '\n' && p == m_caret)
                    ++p;
                m_caret = p;
            } else {
                m_caret = int32_t(utf8::next(t, size_t(m_caret)));
            }
            afterMove();
        }
        return 1;
    case vkey::Up:
    case vkey::Down:
        if (paced(result)) {
            double x = 0;
            double y = 0;
            // The column is taken from the present caret at each press and not remembered, so
            // after a short line the caret goes on from that line's end.
            caretPoint(x, y);
            const int32_t l = caretLine();
            if (key == vkey::Up && l > 0)
                m_caret = caretFromPoint(x, lines()[size_t(l - 1)].y + 1);
            else if (key == vkey::Down && l + 1 < lineCount())
                m_caret = caretFromPoint(x, lines()[size_t(l + 1)].y + 1);
            afterMove();
        }
        return 1;
    default:
        break;
    }
    if (ctrl && key >= '1' && key <= '8') {
        // Odd digits choose normal weight and even ones bold, two digits to a font: '4' gives n =
        // 3, font 1 at 700, and '5' gives n = 4, font 2 at 400.
        const int n = key - '1';
        if (paced(result))
            setTextFont(n / 2, n % 2 ? 700 : 400);
        if (key < '4')
            m_keyHandled = 0;
        return 1;
    }
    return 0;
}

int MemoEditor::onKeyUp(int, int32_t)
{
    if (m_bar)
        m_bar->track().setQuiet(0);
    return 0;
}

int MemoEditor::enterChar(uint32_t character) { return typeChar(character); }

int MemoEditor::onLButtonDown(int32_t, int x, int y)
{
    // The focus goes to the owner, not to the editor itself; stepBlink hides the caret when its
    // parent does not have the focus.
    if (owner())
        WindowManager::setFocus(owner());
    m_caret = caretFromPoint(x, y);
    m_blinkPhase = 0;
    clearSelection();
    captureMouse();
    m_mouseSelecting = 1;
    m_moved = 0;
    // The fixed end of the selection; dragSelect moves the other end.
    m_dragStart = m_caret;
    return 1;
}

int MemoEditor::onLButtonDblClk(int32_t, int, int)
{
    if (owner())
        WindowManager::setFocus(owner());
    // The point is not used: the word is taken at m_caret as it stands.
    selectWordAtCaret();
    return 1;
}

void MemoEditor::selectWordAtCaret()
{
    // The word runs between spaces and line breaks: back from the caret, then forward.
    const std::string& t = text();
    const int32_t len = int32_t(t.size());
    // A caret just behind a word still takes that word: in "one two", 3 selects 0 to 3. Between
    // two spaces the range is empty.
    int32_t start = snapIndex(std::clamp(m_caret, 0, len));
    while (start > 0) {
        const int32_t before = int32_t(utf8::prev(t, size_t(start)));
        if (isBreakAt(t, before))
            break;
        start = before;
    }
    int32_t end = start;
    while (end < len && !isBreakAt(t, end))
        end = int32_t(utf8::next(t, size_t(end)));
    setSelectionRange(start, end);
    m_caret = end;
    m_blinkPhase = 0;
    scrollToCaret();
}

int MemoEditor::onLButtonUp(int32_t, int, int)
{
    if (owner())
        WindowManager::setFocus(owner());
    // The release after a double click ends here, which leaves the selected word alone.
    if (!m_mouseSelecting)
        return 1;
    releaseMouse();
    m_mouseSelecting = 0;
    m_dragStart = -1;
    const auto& ls = lines();
    const int32_t n = std::min<int32_t>(lineCount(), int32_t(ls.size()));
    if (m_moved && n > 0) {
        const int32_t first = std::clamp(firstVisibleLine(), 0, n - 1);
        const int32_t last = std::clamp(first + std::max(visibleLineCount(), 1) - 1, first, n - 1);
        const int32_t l = caretLine();
        if (l > last) {
            const TextLine& line = ls[size_t(last)];
            int32_t end = std::min(line.end, textLength());
            if (end > line.start && text()[size_t(end - 1)] == '\n')
                --end;
            m_caret = std::max(end, line.start);
        } else if (l < first) {
            m_caret = std::max(ls[size_t(first)].start, 0);
        }
    }
    m_moved = 0;
    scrollToCaret();
    return 1;
}

int MemoEditor::onMouseMove(int32_t, int, int)
{
    if (m_mouseSelecting)
        m_moved = 1;
    return 1;
}

int MemoEditor::onRButtonDown(int32_t, int, int)
{
    m_blinkPhase = 0;
    return 1;
}

int MemoEditor::onMouseWheel(int32_t, int delta, int, int)
{
    if (!m_keyTimer.tick())
        return 1;
    if (m_bar)
        m_bar->track().setQuiet(1);
    const int32_t first = std::max(firstVisibleLine(), 0);
    if (delta >= 120)
        scrollToLine(std::max(first - 3, 0));
    else if (delta <= -120)
        scrollToLine(std::min(first + 3, std::max(0, lineCount() - visibleLineCount())));
    return 1;
}

int MemoEditor::gainFocus()
{
    m_blinkPhase = 0;
    m_caretShown = 1;
    return 1;
}

int MemoEditor::loseFocus()
{
    m_blinkPhase = 0;
    m_caretShown = 0;
    if (!m_menuOpen)
        clearSelection();
    return 0;
}

void MemoEditor::stepBlink(bool betweenFrames)
{
    if (!m_blinkTimer.tick())
        return;
    // The caret shows in phases 0 and 1 and hides in 2 and 3. Going from 1 to 2 or from 3 to 0
    // asks for a frame; 0 to 1 does not.
    const bool wasShown = m_caretShown && m_blinkPhase < 2;
    m_blinkPhase = (m_blinkPhase + 1) % 4;
    if (owner() && WindowManager::getFocus() != parent()) {
        m_blinkPhase = 0;
        m_caretShown = 0;
    }
    if (betweenFrames && wasShown != (m_caretShown && m_blinkPhase < 2))
        frameDemand::request();
}

int MemoEditor::onTimer()
{
    // The caret blinks on while no frames are drawn; a frame only when it shows or hides.
    stepBlink(true);
    return TextEditCore::onTimer();
}

void MemoEditor::onFrame()
{
    if (m_bar) {
        // The synced values stay old while a sync is skipped, so the difference is still there on
        // the next frame and the bar is set then.
        if ((firstVisibleLine() != m_syncedFirst || lineCount() != m_syncedCount) && !m_syncSkip) {
            m_bar->setRange(lineCount(), visibleLineCount());
            m_bar->setPosQuiet(std::max(firstVisibleLine(), 0));
            m_bar->onLayout();
            m_syncedFirst = firstVisibleLine();
            m_syncedCount = lineCount();
        }
        m_syncSkip = 0;
    }
    stepBlink(false);
    // Run from the frame and not from mouse moves, so the text goes on scrolling while the mouse
    // rests past an edge.
    if (m_dragTimer.tick() && m_mouseSelecting)
        dragSelect();
}

void MemoEditor::dragSelect()
{
    int cx = 0;
    int cy = 0;
    toolkitPlatform().cursorPos(cx, cy);
    double x = cx;
    double y = cy;
    screenToClient(x, y);
    Rect client;
    getClientRect(client);
    const auto& ls = lines();
    const int32_t n = std::min<int32_t>(lineCount(), int32_t(ls.size()));
    const int32_t first = std::max(firstVisibleLine(), 0);
    // Past an edge the text scrolls one line a tick, however far the mouse is, and the caret
    // stays on the edge line: the selection grows at a pace a person can follow.
    if (n > 0 && y < client.top) {
        if (first > 0)
            scrollToLine(first - 1);
        // Read after the scroll, from the line now at the edge; the 1 keeps caretFromPoint off the
        // line above.
        y = ls[size_t(std::clamp(firstVisibleLine(), 0, n - 1))].y + 1;
    } else if (n > 0 && y >= client.bottom) {
        if (first + visibleLineCount() < n)
            scrollToLine(first + 1);
        const int32_t last = std::clamp(std::max(firstVisibleLine(), 0) + std::max(visibleLineCount(), 1) - 1, 0, n - 1);
        y = ls[size_t(last)].y + 1;
    }
    m_caret = caretFromPoint(x, y);
    // The start may lie behind the caret when the drag goes backwards.
    setSelectionRange(m_dragStart, m_caret);
    scrollToCaret();
}

void MemoEditor::drawBackground()
{
    // A disabled editor leaves out its background layers, but draw still paints the text, without
    // a caret.
    if (isEnabled())
        TextEditCore::drawBackground();
}

void MemoEditor::drawLayer51()
{
    if (isEnabled())
        TextEditCore::drawLayer51();
}

void MemoEditor::fillBackground()
{
    if (isEnabled())
        TextEditCore::fillBackground();
}

void MemoEditor::draw()
{
    if (m_caretShown && m_blinkPhase < 2 && isEnabled() && laidOut()) {
        double x = 0;
        double y = 0;
        caretPoint(x, y);
        const double h = lineHeight();
        Rect client;
        getClientRect(client);
        // The caret is painted whole or not at all: with y = 100 and a line height of 20 it
        // reaches from 101 to 124, so a client bottom of 120 leaves it out.
        if (y + 1 >= client.top && y + 1.2 * h <= client.bottom) {
            const Rgba& c = toolkitLook().w2d_color_edit_cursor;
            fillRect(Rect { x - 1, x + 1, y + 1, y + 1.2 * h }, c.r, c.g, c.b, c.a);
        }
    }
    const Rgba& t = toolkitLook().w2d_color_edit_text;
    setColors(t.r, t.g, t.b, 255);
    WindowText::drawText();
}

} // namespace kelvra
