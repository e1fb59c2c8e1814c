/*
 * Carries out the editing steps of a text box on top of WindowText's text and selection. Keys,
 * typed characters and menu commands end in the same few routines: insertText, the class's
 * deleteChars, cut, copy and undo. insertText builds the new string, lays it out, moves the caret,
 * records the undo step and tells the parent. m_anchor marks whether a selection may exist,
 * m_undoOff keeps undo from recording itself, and m_keyHandled links onKeyDown to the onChar that
 * follows it.
 */
#include "widgets/controls/TextEditCore.h"

#include "core/Utf8.h"
#include "widgets/TextClipboard.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/EditMenu.h"

#include <algorithm>
#include <cstring>

namespace kelvra {

TextEditCore::TextEditCore(int32_t undoDepth, int32_t limit)
    : m_undoDepth(undoDepth)
    , m_limit(limit)
    , m_maxLength(limit)
{
    // The undo buffer must exist from the start, since undo and recordInsert use m_undo without a
    // null check.
    resetUndo();
}

int32_t TextEditCore::snapIndex(int32_t index) const
{
    const std::string& t = text();
    index = std::clamp(index, 0, int32_t(t.size()));
    // Bytes of the form 10xxxxxx continue a UTF-8 character. In a text of just the two-byte é,
    // index 1 moves back to 0, while index 2, the end of the text, stays.
    while (index > 0 && index < int32_t(t.size()) && (static_cast<unsigned char>(t[size_t(index)]) & 0xC0) == 0x80)
        --index;
    return index;
}

void TextEditCore::fitPasted(std::string&) const { }

// ---- Selection ----

int32_t TextEditCore::selectAll()
{
    const int32_t len = textLength();
    // The anchor has to be set along with the ends, or hasSelection would answer 0. The caret
    // stays where it is.
    m_anchor = 0;
    setSelection(0, len);
    return len;
}

// The ends may come in either order; both are snapped first, so a selection cannot split a
// character.
void TextEditCore::setSelectionRange(int32_t a, int32_t b)
{
    a = snapIndex(a);
    b = snapIndex(b);
    m_anchor = std::min(a, b);
    setSelection(std::min(a, b), std::max(a, b));
}

void TextEditCore::clearSelection()
{
    // Without an anchor the base class is not asked to clear, so code that sets a selection must
    // set m_anchor too.
    if (m_anchor < 0)
        return;
    m_anchor = -1;
    WindowText::clearSelection();
}

// An anchor alone is no selection: pressing Shift sets one before anything is selected, and equal
// ends count as none.
int TextEditCore::hasSelection() const { return m_anchor >= 0 && selectionStart() >= 0 && selectionEnd() >= 0 && selectionStart() != selectionEnd() ? 1 : 0; }

int32_t TextEditCore::getSelection(int32_t& start, int32_t& end) const
{
    if (!hasSelection())
        return 0;
    start = std::min(selectionStart(), selectionEnd());
    end = std::max(selectionStart(), selectionEnd());
    return end - start;
}

// ---- Editing ----

void TextEditCore::notifyChange()
{
    Message m;
    m.set(msg::Notify, id(), msg::Changed, this);
    Window::postRecordFullTo(parent(), m);
}

void TextEditCore::resetUndo() { m_undo = std::make_unique<UndoBuffer>(m_undoDepth); }

// Positions are enough here, because undoing an insertion just deletes that range.
void TextEditCore::recordInsert(int32_t start, int32_t end)
{
    if (m_undoOff || end <= start)
        return;
    m_undo->push(UndoStep { UndoStep::Insert, start, end, {} });
}

// Must be called before the text is removed, as it copies the doomed bytes out of text().
void TextEditCore::recordDelete(int32_t start, int32_t end)
{
    if (m_undoOff || end <= start)
        return;
    m_undo->push(UndoStep { UndoStep::Delete, start, end, text().substr(size_t(start), size_t(end - start)) });
}

void TextEditCore::setText(const char* newText)
{
    std::string_view src(newText ? newText : "");
    // The limit is in bytes: with a maximum of 4, "abcé" takes 5 and is cut to "abc".
    const size_t n = utf8::cutLength(src, size_t(m_maxLength));
    // The selection and caret are reset before the text changes, so neither points past the end of
    // a shorter one.
    clearSelection();
    scrollToTop();
    scrollHome();
    m_caret = 0;
    setTextLen(src.data(), int32_t(n));
    relayout();
    // The history spoke of the old text: its positions mean nothing in the new one.
    resetUndo();
    notifyChange();
}

// Text already longer is not cut; insertText refuses additions until the result fits.
void TextEditCore::setMaxLength(int32_t n) { m_maxLength = (n >= 1 && n <= m_limit) ? n : m_limit; }

void TextEditCore::setTextFont(int32_t id, int32_t weight)
{
    WindowText::setTextFont(id, weight);
    scrollHome();
    relayout();
    m_caret = 0;
}

int TextEditCore::insertText(const char* newText, int32_t position)
{
    if (newText)
        return insertText(std::string_view(newText), position);
    const TextClipboard& clip = toolkitClipboard();
    if (clip.isEmpty() || clip.format() != TextClipboard::FormatText || clip.length() <= 0)
        return 0;
    // The clipboard's text ends at its first NUL.
    std::string pasted(clip.data(), size_t(clip.length()));
    pasted.resize(std::strlen(pasted.c_str()));
    // Runs before the length check, so the limit applies to the text as it will go in.
    fitPasted(pasted);
    return insertText(std::string_view(pasted), position);
}

int TextEditCore::insertText(std::string_view ins, int32_t position)
{
    // Only whole characters go in.
    ins = ins.substr(0, utf8::completeLength(ins));
    if (ins.empty())
        return 0;
    int32_t s = 0;
    int32_t e = 0;
    // The selection's bytes count as freed: a text of 10 with 4 selected takes 5 more under a
    // maximum of 11. The sum is 64-bit so it cannot overflow.
    const int32_t selected = getSelection(s, e);
    // Checked before the selection goes, so a refused insertion loses nothing.
    if (int64_t(textLength()) - selected + int64_t(ins.size()) > m_maxLength)
        return 0;
    if (selected > 0)
        deleteChars(0);
    clearSelection();
    std::string t = text();
    // Read after the selection is deleted, so a given position counts in the shortened text.
    const int32_t at = position == -1 ? snapIndex(m_caret) : snapIndex(position);
    t.insert(size_t(at), ins);
    // Lays the new text out (the scroll position stays).
    setTextLen(t.data(), int32_t(t.size()));
    m_blinkPhase = 0;
    m_caret = at + int32_t(ins.size());
    scrollToCaret();
    // The caret already stands behind the new text, which makes it the end of the step: two bytes
    // typed at 3 are recorded as 3 to 5.
    if (position == -1)
        recordInsert(at, m_caret);
    notifyChange();
    return 1;
}

int TextEditCore::cut()
{
    if (!allowsCopy())
        return 1;
    int32_t s = 0;
    int32_t e = 0;
    if (getSelection(s, e) > 0) {
        // The copy has to come first, since deleteChars removes the bytes it reads.
        toolkitClipboard().set(TextClipboard::FormatText, text().data() + s, e - s);
        deleteChars(0);
    }
    return 1;
}

int TextEditCore::copy()
{
    if (!allowsCopy())
        return 1;
    int32_t s = 0;
    int32_t e = 0;
    if (getSelection(s, e) > 0)
        toolkitClipboard().set(TextClipboard::FormatText, text().data() + s, e - s);
    return 1;
}

int TextEditCore::undo()
{
    auto step = m_undo->pop();
    if (!step)
        return 1;
    // A step is undone on its own: a selection of the moment must not go with it.
    clearSelection();
    const int32_t len = textLength();
    // While this is set recordInsert and recordDelete do nothing, so taking a step back does not
    // become a new step.
    m_undoOff = 1;
    if (step->kind == UndoStep::Insert) {
        const int32_t s = snapIndex(step->start);
        const int32_t e = snapIndex(std::min(step->end, len));
        if (e > s) {
            // Selecting the inserted range lets deleteChars remove it in one go; a step from 3 to
            // 5 selects bytes 3 and 4.
            setSelectionRange(s, e);
            deleteChars(0);
        }
    } else if (step->kind == UndoStep::Delete && !step->text.empty()) {
        // Passing a position, not -1, puts the text back where it was deleted, wherever the caret
        // is now.
        insertText(std::string_view(step->text), snapIndex(step->start));
    }
    m_undoOff = 0;
    return 1;
}

// ---- Keys ----

bool TextEditCore::keyHeld(int vk) { return toolkitPlatform().keyDown(vk); }

bool TextEditCore::paced(int& result)
{
    // Set even when the key is refused, so its character is not typed in the meantime.
    m_keyHandled = 1;
    if (m_keyTimer.tick())
        return true;
    result = -101;
    return false;
}

int TextEditCore::onKeyDown(int key, int32_t)
{
    m_keyHandled = 0;
    // A key handed in again from the queue must not be refused a second time, so the timer is
    // forced to tick until unforce below.
    if (toolkitPlatform().keyQueueReplaying())
        m_keyTimer.force();
    const bool ctrl = keyHeld(vkey::Control);
    const bool shift = keyHeld(vkey::Shift);
    const bool alt = keyHeld(vkey::Menu);
    const bool editable = !readOnly();
    int result = 1;
    const int letter = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    // Asked first, so the class can take over any key handled below.
    if (ownKey(key, ctrl, result)) {
        // The class's own.
    } else if (key == vkey::Back) {
        // The pacing is asked before the read-only check, so in a read-only box the key still
        // counts as handled.
        if (paced(result) && editable)
            alt ? undo() : deleteChars(-1);
    } else if (key == vkey::Escape) {
        // Does nothing but use up a tick and keep the Escape character from being typed.
        m_keyHandled = 1;
        m_keyTimer.tick();
    } else if (key == vkey::Shift) {
        // Remembers where a selection made with Shift begins; an anchor already set is kept.
        if (m_anchor < 0)
            m_anchor = m_caret;
    } else if (key == vkey::Insert) {
        if (shift) {
            if (paced(result) && editable)
                insertText(nullptr, -1);
        } else if (ctrl) {
            if (paced(result))
                copy();
        } else {
            m_keyHandled = 1;
        }
    } else if (key == vkey::Delete) {
        if (paced(result) && editable)
            deleteChars(1);
    } else if (ctrl && letter == 'A') {
        if (paced(result))
            selectAll();
    } else if (ctrl && letter == 'C') {
        if (paced(result))
            copy();
    } else if (ctrl && letter == 'X') {
        if (paced(result) && editable)
            cut();
    } else if (ctrl && letter == 'V') {
        if (paced(result) && editable)
            insertText(nullptr, -1);
    } else if (ctrl && letter == 'Z') {
        if (paced(result) && editable)
            undo();
    }
    m_keyTimer.unforce();
    return result;
}

int TextEditCore::onChar(uint32_t character, int32_t)
{
    if (readOnly())
        return 1;
    // Drops the character belonging to an editing key, such as the one Ctrl+V produces, and clears
    // the mark so the next one is typed.
    if (m_keyHandled) {
        m_keyHandled = 0;
        return 1;
    }
    if (toolkitPlatform().keyQueueReplaying())
        m_keyTimer.force();
    const bool ticked = m_keyTimer.tick();
    // Comes before the early return, so the forcing does not leak into the next key.
    m_keyTimer.unforce();
    if (!ticked)
        return -101;
    enterChar(character);
    return 1;
}

// ---- The edit menu ----

void TextEditCore::showContextMenu()
{
    EditMenuState state;
    state.canUndo = m_undo->canUndo();
    state.hasSelection = hasSelection();
    state.clipboardEmpty = toolkitClipboard().isEmpty();
    state.readOnly = readOnly();
    state.noCopy = !allowsCopy();
    runEditMenu(*this, state);
}

int TextEditCore::onRButtonUp(int32_t, int, int)
{
    m_menuOpen = 1;
    showContextMenu();
    m_menuOpen = 0;
    // Focus goes back to the owner if there is one, so typing can go on after the menu.
    WindowManager::setFocus(owner() ? owner() : this);
    return 1;
}

// Menu commands call the editing steps directly, without the pacing keys go through. Other
// messages are answered with 1 and ignored.
int TextEditCore::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 1;
    switch (message.p1) {
    case editCommand::Undo: undo(); break;
    case editCommand::Cut: cut(); break;
    case editCommand::Copy: copy(); break;
    case editCommand::Paste: insertText(nullptr, -1); break;
    case editCommand::Delete: deleteChars(1); break;
    case editCommand::SelectAll: selectAll(); break;
    default: break;
    }
    return 1;
}

int TextEditCore::onSetCursor()
{
    if (isEnabled())
        toolkitPlatform().setCursor(cursorId::Text);
    return 1;
}

} // namespace kelvra
