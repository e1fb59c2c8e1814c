#pragma once
// The memo field: a framed window holding a MemoEditor (id 100) and a vertical ScrollBar
// (id 101) kept in step with it. Typing, keys and the wheel go to the editor; the editor's
// changes reach the parent as {5000, box id, 1000}.
//
// A disabled box is disabled with its editor: it takes neither the focus nor typing and Tab passes
// it by, while its scroll bar stays usable so the text can still be read through.
//
// Implemented: [x] layout, forwarding, scroll bar in step  [x] focus, frames  [x] files
//              [x] enabling, the tip over the text, creation failures

#include "widgets/Window.h"
#include "widgets/controls/MemoEditor.h"
#include "widgets/controls/ScrollBar.h"

#include <memory>
#include <string>

namespace kelvra {

class MemoBox : public Window {
public:
    static constexpr int32_t EditorId = 100;
    static constexpr int32_t BarId = 101;

    MemoBox();
    ~MemoBox() override;

    // The box, then its editor (the text style goes to the editor only), then its scroll bar; 0
    // as soon as one of them cannot be registered (the parts made so far stay).
    virtual int createMemo(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t textStyleBits, double x, double y, double w, double h);
    // Slots 58 and 59: the frame while focused (and always under the hover frame), and the frame
    // while the mouse is over the box.
    virtual void drawFocusFrame();
    virtual void drawHoverFrame();

    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override { return m_editor ? m_editor->onMouseWheel(keyFlags, delta, x, y) : 0; }
    int onSetCursor() override { return m_editor ? m_editor->onSetCursor() : 0; }
    int onKeyDown(int key, int32_t flags) override { return m_editor ? m_editor->onKeyDown(key, flags) : 0; }
    int onKeyUp(int key, int32_t flags) override { return m_editor ? m_editor->onKeyUp(key, flags) : 0; }
    int onChar(uint32_t character, int32_t flags) override { return m_editor ? m_editor->onChar(character, flags) : 0; }
    int onMessage(const Message& message) override;
    int onLayout() override;
    int onSetFocus(Window* previous) override;
    int onKillFocus(Window* next) override;
    void show(int flag) override;
    // The editor and the box itself; the scroll bar keeps its state.
    void enable(int flag) override;
    // The tip belongs to the editor, which covers the box: the box itself is never under the
    // cursor long enough to show one.
    void setTipText(const char* text) override;
    void draw() override;
    // The background layers show only while the box is enabled.
    void drawBackground() override;
    void drawLayer51() override;
    void fillBackground() override;

    void setText(const char* text) { m_editor->setText(text); }
    void setTextFont(int32_t id, int32_t weight) { m_editor->setTextFont(id, weight); }
    // 1 to 31990 bytes; anything else is 31990.
    void setMaxLength(int32_t n) { m_editor->setMaxLength(n); }
    int32_t textLength() const { return m_editor->textLength(); }
    int insertText(const char* text, int32_t position = -1) { return m_editor->insertText(text, position); }
    void resetUndo() { m_editor->resetUndo(); }
    // The caret to the start of the text.
    void textHome() { m_editor->setCaretIndex(0); }
    const std::string& text() const { return m_editor->text(); }
    // At most n - 1 bytes (never half a character), always terminated.
    int copyText(char* buffer, int32_t n) const;
    void getText(char* buffer, int32_t n) const { copyText(buffer, n); }
    int loadFile(const std::string& path) { return m_editor->loadFile(path); }
    int saveFile(const std::string& path) { return m_editor->saveFile(path); }
    MemoEditor& editor() { return *m_editor; }
    ScrollBar& scrollBar() { return *m_bar; }

private:
    std::unique_ptr<MemoEditor> m_editor;
    std::unique_ptr<ScrollBar> m_bar;
};

} // namespace kelvra
