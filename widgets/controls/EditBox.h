#pragma once
// The single-line text entry field: a WindowText with a caret, a selection, keyboard and mouse
// editing, the toolkit clipboard, an undo history, the edit context menu and a maximum length.
// Every change of the text reaches the parent as {5000, id, 1000}. The editing it shares with
// the memo editor (text, font, maximum length, insertion and paste, cut, copy, undo, the
// selection, the edit menu, the editing keys and their pacing) lives in TextEditCore; this class
// adds the single line's scrolling, caret moves and mouse.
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

#include "widgets/controls/TextEditCore.h"

#include <string>

namespace kelvra {

class EditBox : public TextEditCore {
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
    int onMouseMove(int32_t flags, int x, int y) override;
    int onKeyUp(int key, int32_t flags) override;
    int onSetFocus(Window* previous) override;
    int onKillFocus(Window* next) override;
    void onFrame() override;
    int onTimer() override;
    void drawBackground() override;
    void draw() override;
    void drawLayer51() override;
    void fillBackground() override;

    // setText, setMaxLength, setTextFont, insertText, cut, copy, undo, canUndo, resetUndo, the
    // selection and the editing keys (onKeyDown, onChar) come from TextEditCore.
    int32_t maxLength() const { return m_maxLength; }
    int insertChar(uint32_t character);
    int deleteChars(int direction) override;
    int paste() { return insertText(nullptr, -1); }
    void setCaret(int32_t index);
    void showCaret() { m_caretShown = 1; }
    void hideCaret() { m_caretShown = 0; }
    int blinkPhase() const { return m_blinkPhase; }
    void suspendUndo() { m_undoOff = 1; }
    void resumeUndo() { m_undoOff = 0; }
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
    // Tab and Return (not typed), End, Home, Left and Right (Ctrl: by words).
    int ownKey(int key, bool ctrl, int& result) override;
    int enterChar(uint32_t character) override;
    void scrollHome() override;
    void scrollToCaret() override;
    void scrollAfterDelete(int32_t position);
    // A single line takes no line breaks or other control characters: they paste as spaces.
    void fitPasted(std::string& text) const override;
    void selectWordAtCaret();
    void dragSelect();
    double widthOf(int32_t from, int32_t to) const;
    void afterMove();

private:
    // One step of the caret's blink when its timer is due (from the frame pass or, between
    // frames, from the window timer).
    void stepBlink(bool betweenFrames);
    int32_t m_dragEnd { -1 };
};

} // namespace kelvra
