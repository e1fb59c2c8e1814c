#pragma once
// The multi-line text editor of the memo box: a large WindowText whose text is word-wrapped into
// lines, with a caret, a selection, the edit box's editing keys plus line and page keys, mouse
// selection, the toolkit clipboard, an undo history, the edit context menu, a font chosen with
// Ctrl+1..8, and loading and saving of plain text files. Every change reaches the parent as
// {5000, id, 1000}. The editing it shares with the edit box (text, font, maximum length,
// insertion and paste, cut, copy, undo, the selection, the edit menu, the editing keys and their
// pacing) lives in TextEditCore.
//
// Text is UTF-8 and the caret is a byte index on a character boundary (its line and column are
// found from the layout). The maximum length (31990 by default) is a byte limit. Files load as
// UTF-8 (or Windows-1252 when they are not valid UTF-8), read at most 32000 bytes, and save with
// CRLF line breaks through a crash-safe replace: the old file stays whole until the new one is.
//
// Implemented: [x] editing, caret moves, paging, undo, clipboard, context menu  [x] files
//              [x] scroll bar kept in step  [x] drag auto-scroll past the edges, one line a tick

#include "widgets/controls/TextEditCore.h"

#include <string>

namespace kelvra {

class ScrollBar;

class MemoEditor : public TextEditCore {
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
    // Ends a drag; after a drag that moved, a caret left outside the view comes back to its edge
    // (the end of the last visible line, or the start of the first).
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onRButtonDown(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override;
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override;
    void onFrame() override;
    int onTimer() override;
    void draw() override;
    // The background layers show only while the editor is enabled.
    void drawBackground() override;
    void drawLayer51() override;
    void fillBackground() override;

    // setText, setMaxLength, setTextFont, insertText, cut, copy, undo, canUndo, resetUndo, the
    // selection and the editing keys come from TextEditCore.

    // Removes a selection first; refused whole (0) when the text would pass the maximum length.
    int paste(const char* text, int32_t position) { return insertText(text, position); }
    int typeChar(uint32_t character);
    int deleteChars(int direction) override;
    void selectWordAtCaret();
    void setCaretIndex(int32_t index);
    int32_t caretLine() const;
    void caretPoint(double& x, double& y) const;
    int32_t caretFromPoint(double x, double y) const;
    int32_t visibleLineCount() const;
    // Scrolls so that the line is the first visible one, kept inside the text.
    void scrollToLine(int32_t line);
    void scrollToCaret() override;
    int gainFocus();
    int loseFocus();
    void setScrollBar(ScrollBar* bar) { m_bar = bar; }
    void setSyncSkip(int flag) { m_syncSkip = flag; }

protected:
    void scrollHome() override { scrollToTop(); }
    // Tab and Return (typed when the style takes them), Page Up and Down, End, Home, Left and
    // Right (Ctrl: the text's ends, by words), Up and Down, and Ctrl+1..8 for the font.
    int ownKey(int key, bool ctrl, int& result) override;
    int enterChar(uint32_t character) override;

private:
    // One step of the caret's blink when its timer is due (from the frame pass or, between
    // frames, from the window timer).
    void stepBlink(bool betweenFrames);
    double lineHeight() const;
    void afterMove();
    void trackShiftSelection();
    void pageBy(int direction);
    // One step of a drag selection: the caret follows the mouse; a mouse above or below the
    // editor scrolls one line and the caret follows on the edge line.
    void dragSelect();

    ScrollBar* m_bar { nullptr };
    int m_syncSkip { 0 };
    int32_t m_syncedFirst { -1 };
    int32_t m_syncedCount { -1 };
    // The mouse moved during the current drag.
    int m_moved { 0 };
};

} // namespace kelvra
