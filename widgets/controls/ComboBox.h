#pragma once
// The drop-down chooser: a text part (a label, or an edit box for an editable combo), a drop
// button with a double arrow, and a drop-down ListBox that opens over every other window, below
// the combo or above it when there is no room, and closes again. Choosing an item puts its text
// into the text part and posts {5000, id, 1000} to the parent. A closed list is in no window
// table: it takes no input and is not drawn. Unless a drop width is set, the open list is as wide
// as the combo or as its longest item, whichever is wider.
//
// Implemented: [x] open and close by button, keys, clicks  [x] fitting to the main window
//              [x] editable and label text parts  [x] item operations forwarded to the list

#include "widgets/Window.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

#include <memory>

namespace kelvra {

namespace comboStyle {
constexpr uint32_t TableList = 0x2;
constexpr uint32_t OpenOnText = 0x20;
constexpr uint32_t Editable = 0x40;
} // namespace comboStyle

// The drop button: a square face with a double arrow.
class ComboButton : public Button {
public:
    void drawFace(const Rect& r, Rgba text, Rgba shadow, bool withCaption, bool pressed) override;
};

// The editable text part: the combo drives its focus and draws its frames.
class ComboEdit : public EditBox {
public:
    int onSetFocus(Window*) override { return 0; }
    int onKillFocus(Window*) override { return 0; }
    void drawFocusFrame() override { }
    void drawHoverFrame() override { }
};

// The label text part.
class ComboText : public WindowText {
public:
    void drawBackground() override;
    void drawLayer51() override;
    void fillBackground() override;
};

class ComboBox : public Window {
public:
    static constexpr int32_t TextId = 100;
    static constexpr int32_t ButtonId = 101;
    static constexpr int32_t ListId = 102;

    ComboBox();
    ~ComboBox() override;

    // Slots 57-59.
    virtual int createCombo(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t comboStyleBits, double x, double y, double w, double h);
    virtual void drawFocusFrame();
    virtual void drawMouseOnFrame();

    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override;
    int onSetCursor() override;
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override;
    int onChar(uint32_t character, int32_t flags) override;
    int onMessage(const Message& message) override;
    int onLayout() override;
    int onSetFocus(Window* previous) override;
    int onKillFocus(Window* next) override;
    void drawBackground() override;
    void drawLayer51() override;
    void fillBackground() override;
    void draw() override;
    int keyHook(int type, uint32_t key, int32_t flags) override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
    void show(int flag) override;
    void enable(int flag) override;
    void setTipText(const char* text) override;

    void setComboFont(int sizeClass, int weight);
    void setDropSize(int width, int height);
    void openList();
    void closeList();
    int isOpen() const { return m_isOpen; }
    int setCurSel(int32_t n);
    int32_t getCurSel() const { return m_list->getCurSel(); }
    int selectString(const char* text);
    int getEditText(char* buffer, int32_t length) const;
    std::string editText() const;
    void setEditText(const char* text);
    void resetContent();
    int addString(const char* text) { return m_list->addString(text); }
    int getText(int32_t n, char* buffer, int32_t length) { return m_list->getText(n, buffer, length); }
    int setItemText(int32_t n, const char* text) { return m_list->setItemText(n, text); }
    int swapStrings(int32_t a, int32_t b) { return m_list->swapStrings(a, b); }
    int deleteString(int32_t n) { return m_list->deleteString(n); }
    int setSortOrder(int32_t order) { return m_list->setSortOrder(order); }
    void setBatchMode(int flag) { m_list->setBatchMode(flag); }
    // The list's item size, slot reuse and auto-refresh, each followed by the list's layout.
    void setItemLength(int32_t n);
    void setReuseSlots(int flag);
    void setAutoRefresh(int flag);
    String* stringTable() const { return m_list->stringTable(); }
    int moveString(int32_t from, int32_t to) { return m_list->moveString(from, to); }
    int32_t getCount() { return m_list->getCount(); }
    int itemHeight() const { return m_itemHeight; }
    bool editable() const { return (kindStyle() & comboStyle::Editable) != 0; }

    ListBox& list() { return *m_list; }
    ComboButton& dropButton() { return *m_button; }
    // The text part: a ComboEdit when editable, else a ComboText.
    WindowText& textPart() { return *m_text; }

private:
    void setPartsRegistered(bool on);
    void setPartsShown(int flag);
    bool hasFocus() const;
    // The list width its longest item needs (frame, row margins, scroll bar).
    double widestItem();

    std::unique_ptr<ComboButton> m_button;
    std::unique_ptr<WindowText> m_text;
    std::unique_ptr<ListBox> m_list;
    uint32_t m_listWindowStyle { 0 };
    uint32_t m_listStyle { 0 };
    int m_itemHeight { 0 };
    int m_dropHeight { 0 };
    int m_dropWidth { 0 };
    int m_isOpen { 0 };
    int m_fontSize { 1 };
    int m_fontWeight { 400 };
};

} // namespace kelvra
