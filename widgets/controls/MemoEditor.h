#pragma once
// The multi-line text editor of the memo box: a large WindowText whose text is word-wrapped into
// lines, with a caret, a selection, the edit box's editing keys plus line and page keys, mouse
// selection, the toolkit clipboard, an undo history, the edit context menu, a font chosen with
// Ctrl+1..8, and loading and saving of plain text files. Every change reaches the parent as
// {5000, id, 1000}.
//
// Text is UTF-8 and the caret is a byte index on a character boundary (its line and column are
// found from the layout). The maximum length (31990 by default) is a byte limit. Files load as
// UTF-8 (or Windows-1252 when they are not valid UTF-8), read at most 32000 bytes, and save with
// CRLF line breaks through a crash-safe replace: the old file stays whole until the new one is.
//
// Implemented: [x] editing, caret moves, paging, undo, clipboard, context menu  [x] files
//              [x] scroll bar kept in step  [ ] drag auto-scroll past the edges

#include "widgets/FrameTimer.h"
#include "widgets/controls/UndoBuffer.h"
#include "widgets/controls/WindowText.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvra {

class ScrollBar;

class MemoEditor : public WindowText {
public:
    static constexpr int32_t MaxLength = MultiLineMax;
    // Bytes a file may hold: more are not read.
    static constexpr size_t FileReadMax = 32000;

    explicit MemoEditor(int32_t undoDepth = 500);
    ~MemoEditor() override = default;

    int createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h) override;
    virtual int acceptsChar(uint32_t character);
    // 1 loaded; 0 for a missing, empty or unreadable file (the text stays).
    virtual int loadFile(const std::string& path);
    // 1 when the whole text was saved; 0 otherwise, the old file then untouched.
    virtual int saveFile(const std::string& path);

    int onLButtonDown(int32_t flags, int x, int y) override;
    // Selects the word at the caret (bounded by spaces and line breaks), the caret at its end.
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onRButtonDown(int32_t flags, int x, int y) override;
    int onRButtonUp(int32_t flags, int x, int y) override;
    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override;
    int onSetCursor() override;
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override;
    int onChar(uint32_t character, int32_t flags) override;
    int onMessage(const Message& message) override;
    void onFrame() override;
    void draw() override;

    void setText(const char* text);
    void setMaxLength(int32_t n);
    void setTextFont(int32_t id, int32_t weight);
    int insertText(const char* text, int32_t position = -1);
    int insertText(std::string_view text, int32_t position = -1);
    // Removes a selection first; refused whole (0) when the text would pass the maximum length.
    int paste(const char* text, int32_t position) { return insertText(text, position); }
    int typeChar(uint32_t character);
    int deleteChars(int direction);
    int cut();
    int copy();
    int undo();
    int canUndo() const { return m_undo->canUndo(); }
    void resetUndo();
    int32_t selectAll();
    void selectWordAtCaret();
    void setSelectionRange(int32_t a, int32_t b);
    void clearSelection();
    int hasSelection() const;
    int32_t getSelection(int32_t& start, int32_t& end) const;
    int32_t caretIndex() const { return m_caret; }
    void setCaretIndex(int32_t index);
    int32_t caretLine() const;
    void caretPoint(double& x, double& y) const;
    int32_t caretFromPoint(double x, double y) const;
    int32_t visibleLineCount() const;
    // Scrolls so that the line is the first visible one, kept inside the text.
    void scrollToLine(int32_t line);
    void scrollToCaret();
    int gainFocus();
    int loseFocus();
    int caretShown() const { return m_caretShown; }
    void setScrollBar(ScrollBar* bar) { m_bar = bar; }
    void setSyncSkip(int flag) { m_syncSkip = flag; }

private:
    bool readOnly() const { return (kindStyle() & textStyle::ReadOnly) != 0; }
    int32_t snapIndex(int32_t index) const;
    double lineHeight() const;
    void replaceText(std::string t);
    void afterMove();
    void trackShiftSelection();
    void notifyChange();
    void recordDelete(int32_t start, int32_t end);
    void pageBy(int direction);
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
    int32_t m_maxLength { MaxLength };
    int m_menuOpen { 0 };
    ScrollBar* m_bar { nullptr };
    int m_syncSkip { 0 };
    int32_t m_syncedFirst { -1 };
    int32_t m_syncedCount { -1 };
};

} // namespace kelvra
