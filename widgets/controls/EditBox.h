#pragma once
// The single-line text entry field: a WindowText with a caret, a selection, keyboard and mouse
// editing, the toolkit clipboard, an undo history, the edit context menu and a maximum length.
// Every change of the text reaches the parent as {5000, id, 1000}.
//
// Text is UTF-8. The caret and the selection ends are byte indices that always stand on a
// character boundary; every move, deletion and click steps whole characters. The maximum length
// is a byte limit: an insertion that would pass it is refused whole.
//
// Editing keys and typed characters are paced at 40 a second: one that comes too soon answers
// -101 and the frame's key queue hands it in again later.
//
// Implemented: [x] caret, selection, keys, mouse  [x] clipboard, undo  [x] context menu (through
//              the edit menu runner)  [x] drawing from the look

#include "widgets/FrameTimer.h"
#include "widgets/controls/UndoBuffer.h"
#include "widgets/controls/WindowText.h"

#include <memory>
#include <string_view>

namespace kelvra {

class EditBox : public WindowText {
public:
    static constexpr int32_t MaxLength = SingleLineMax;
    static constexpr int32_t DefaultUndoDepth = 500;

    explicit EditBox(int32_t undoDepth = DefaultUndoDepth);
    ~EditBox() override = default;

    // Slot 57: kind 6, focusable, single line; the id is given after registration.
    int createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h) override;
    // Slots 61-63.
    void drawFocusFrame() override;
    virtual void drawHoverFrame();
    // 1 when the character may be typed.
    virtual int acceptsChar(uint32_t character);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onRButtonDown(int32_t flags, int x, int y) override;
    int onRButtonUp(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    int onSetCursor() override;
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override;
    int onChar(uint32_t character, int32_t flags) override;
    int onMessage(const Message& message) override;
    int onSetFocus(Window* previous) override;
    int onKillFocus(Window* next) override;
    void onFrame() override;
    void drawBackground() override;
    void draw() override;
    void drawLayer51() override;
    void fillBackground() override;

    // Replaces the whole text, cut to the maximum length on a character boundary; the undo
    // history goes with the old text.
    void setText(const char* text);
    void setMaxLength(int32_t n);
    int32_t maxLength() const { return m_maxLength; }
    void setTextFont(int32_t id, int32_t weight);
    // Inserts `text` (null: the clipboard's) at the caret (position -1) or at `position`,
    // replacing a selection. 0 when there is nothing to insert or the result would pass the
    // maximum length (then nothing changes, the selection included).
    int insertText(const char* text, int32_t position = -1);
    int insertText(std::string_view text, int32_t position = -1);
    int insertChar(uint32_t character);
    // Deletes the selection, or the character before (-1) or after (any other) the caret.
    int deleteChars(int direction);
    int cut();
    int copy();
    // 0 for a box whose text must not reach the clipboard: cut and copy then do nothing, and the
    // context menu offers neither.
    virtual int allowsCopy() const { return 1; }
    int paste() { return insertText(nullptr, -1); }
    int undo();
    int canUndo() const { return m_undo->canUndo(); }
    int32_t selectAll();
    void setSelectionRange(int32_t a, int32_t b);
    void clearSelection();
    int hasSelection() const;
    // The ordered ends and the length; 0 without a selection.
    int32_t getSelection(int32_t& start, int32_t& end) const;
    int32_t caretIndex() const { return m_caret; }
    void setCaret(int32_t index);
    void showCaret() { m_caretShown = 1; }
    void hideCaret() { m_caretShown = 0; }
    int caretShown() const { return m_caretShown; }
    int blinkPhase() const { return m_blinkPhase; }
    void suspendUndo() { m_undoOff = 1; }
    void resumeUndo() { m_undoOff = 0; }
    void resetUndo();
    int gainFocus();
    int loseFocus();
    int menuOpen() const { return m_menuOpen; }
    int32_t lineLength(int32_t index) const;
    int32_t anchor() const { return m_anchor; }

    // The caret's point in window coordinates and the caret index under a point.
    void caretPoint(double& x, double& y);
    virtual int32_t caretFromPoint(int x, int y);
    void caretToEnd();

protected:
    void caretLeft();
    void caretRight();
    void caretToStart();
    void wordLeft();
    void wordRight();
    void trackShiftSelection();
    void scrollToCaret();
    void scrollAfterDelete(int32_t position);
    void selectWordAtCaret();
    void dragSelect();
    void showContextMenu();
    void notifyChange();
    void recordInsert(int32_t start, int32_t end);
    void recordDelete(int32_t start, int32_t end);
    bool readOnly() const;
    // The byte index clamped to the text and moved back to the start of its character.
    int32_t snapIndex(int32_t index) const;
    double widthOf(int32_t from, int32_t to) const;
    void afterMove();

private:
    int32_t m_caret { 0 };
    int m_caretShown { 0 };
    FrameTimer m_blinkTimer { 4 };
    FrameTimer m_keyTimer { 40 };
    FrameTimer m_dragTimer { 30 };
    int m_blinkPhase { 0 };
    int32_t m_anchor { -1 };
    int m_mouseSelecting { 0 };
    int32_t m_dragEnd { -1 };
    int32_t m_dragStart { -1 };
    std::unique_ptr<UndoBuffer> m_undo;
    int32_t m_undoDepth;
    int m_undoOff { 0 };
    int m_keyHandled { 0 };
    int m_menuOpen { 0 };
    int32_t m_maxLength { MaxLength };
};

} // namespace kelvra
