#pragma once
// What the single-line edit box and the memo editor share: the editing state (caret, selection
// anchor, undo history, maximum length, the timers that pace keys, blink the caret and drive a
// mouse drag) and the editing steps that read the same in both: setting the text and the font,
// inserting (from the toolkit clipboard too), cut, copy, undo, the selection, the edit context
// menu and its commands, the editing keys and the pacing of keys and typed characters. The two
// differ in how they scroll, how the caret moves and what a line break is: that they say through
// the hooks below.
//
// Text is UTF-8; the caret and selection ends are byte indices on character boundaries, and the
// maximum length is a byte limit. Every change of the text reaches the parent as {5000, id, 1000}.
//
// Editing keys and typed characters are paced at 40 a second: one that comes too soon answers
// -101 and the frame's key queue hands it in again later.

#include "widgets/FrameTimer.h"
#include "widgets/controls/UndoBuffer.h"
#include "widgets/controls/WindowText.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvra {

class TextEditCore : public WindowText {
public:
    ~TextEditCore() override = default;

    // Replaces the whole text, cut to the maximum length on a character boundary; the caret goes
    // to the start and the undo history goes with the old text.
    void setText(const char* text);
    // From 1 to the class's limit; anything else sets the limit.
    void setMaxLength(int32_t n);
    void setTextFont(int32_t id, int32_t weight);
    // Inserts `text` (null: the clipboard's) at the caret (position -1) or at `position`,
    // replacing a selection. 0 when there is nothing to insert or the result would pass the
    // maximum length (then nothing changes, the selection included). Only an insertion at the
    // caret is an undo step.
    int insertText(const char* text, int32_t position = -1);
    int insertText(std::string_view text, int32_t position = -1);
    // Deletes the selection, or the character before (-1) or after (any other) the caret.
    virtual int deleteChars(int direction) = 0;
    int cut();
    int copy();
    // 0 for a box whose text must not reach the clipboard: cut and copy then do nothing, and the
    // context menu offers neither.
    virtual int allowsCopy() const { return 1; }
    int undo();
    int canUndo() const { return m_undo->canUndo(); }
    void resetUndo();
    int32_t selectAll();
    void setSelectionRange(int32_t a, int32_t b);
    void clearSelection();
    int hasSelection() const;
    // The ordered ends and the length; 0 without a selection.
    int32_t getSelection(int32_t& start, int32_t& end) const;
    int32_t caretIndex() const { return m_caret; }
    int caretShown() const { return m_caretShown; }

    // Backspace (Alt: undo), Escape, Shift, Insert (Shift: paste, Ctrl: copy), Delete and
    // Ctrl+A, C, X, V and Z, after the class's own keys (ownKey).
    int onKeyDown(int key, int32_t flags) override;
    // A typed character, unless the key before it was an editing key.
    int onChar(uint32_t character, int32_t flags) override;
    // The edit menu's commands, as the menu sends them.
    int onMessage(const Message& message) override;
    int onRButtonUp(int32_t flags, int x, int y) override;
    int onSetCursor() override;

protected:
    // `limit` is the largest maximum length the class allows, and the one it starts with.
    TextEditCore(int32_t undoDepth, int32_t limit);

    // Back to the start of the text after a new text or font (the single line scrolls left, the
    // memo up).
    virtual void scrollHome() = 0;
    // Scrolls the caret into view.
    virtual void scrollToCaret() = 0;
    // Fits a clipboard text for pasting (the single line takes no line breaks).
    virtual void fitPasted(std::string& text) const;
    // The class's own keys (caret moves, Tab and Return...): 1 when `key` is one of them, with
    // `result` as onKeyDown answers it.
    virtual int ownKey(int key, bool ctrl, int& result) = 0;
    // Types a character that got past the pacing.
    virtual int enterChar(uint32_t character) = 0;

    // Marks the key an editing key (its character is not typed) and answers whether the pacing
    // lets it act now; otherwise `result` becomes -101.
    bool paced(int& result);
    static bool keyHeld(int vk);

    bool readOnly() const { return (kindStyle() & textStyle::ReadOnly) != 0; }
    // The byte index clamped to the text and moved back to the start of its character.
    int32_t snapIndex(int32_t index) const;
    void notifyChange();
    void recordInsert(int32_t start, int32_t end);
    void recordDelete(int32_t start, int32_t end);
    void showContextMenu();

    int32_t m_caret { 0 };
    int m_caretShown { 0 };
    FrameTimer m_blinkTimer { 4 };
    FrameTimer m_keyTimer { 40 };
    FrameTimer m_dragTimer { 30 };
    int m_blinkPhase { 0 };
    int32_t m_anchor { -1 };
    int m_mouseSelecting { 0 };
    int32_t m_dragStart { -1 };
    std::unique_ptr<UndoBuffer> m_undo;
    int32_t m_undoDepth;
    int m_undoOff { 0 };
    int m_keyHandled { 0 };
    int m_menuOpen { 0 };
    int32_t m_limit;
    int32_t m_maxLength;
};

} // namespace kelvra
