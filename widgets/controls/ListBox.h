#pragma once
// The toolkit's list control: a framed, focusable window holding a ListCore (id 100) and a
// vertical ScrollBar (id 101) at its right edge. It reports to its parent, posted, as
// {5000, id, p2, p3}: 1001 a row selected (p3 1001 mouse, 1000 key), 1000 a double click, 1002 a
// right release on a row, 1003 the focus left for another window (the sender).
//
// The item operations (drawTableRow .. drawSelectedItem) forward to the core's own; a subclass
// overrides the ones it draws differently.
//
// Implemented: [x] string and table lists  [x] scroll bar kept in step  [x] focus report

#include "widgets/Window.h"
#include "widgets/controls/ListCore.h"
#include "widgets/controls/ScrollBar.h"

#include <memory>

namespace kelvra {

class ListBox : public Window {
public:
    static constexpr int32_t CoreId = 100;
    static constexpr int32_t BarId = 101;

    ListBox();
    ~ListBox() override;

    // Slot 57.
    virtual int createList(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t listStyleBits, double x, double y, double w, double h);
    // Slots 58-67.
    virtual void drawTableRow(int32_t index, const Rect& r) { m_core->ListCore::drawTableRow(index, r); }
    virtual void drawTableRowNormal(int32_t index, const Rect& r) { m_core->ListCore::drawTableRowNormal(index, r); }
    virtual void drawTableHover(const Rect& r) { m_core->ListCore::drawTableHover(r); }
    virtual void drawTableRowSelected(int32_t index, const Rect& r) { m_core->ListCore::drawTableRowSelected(index, r); }
    virtual void drawStringItem(int32_t index, const char* text, const Rect& r) { m_core->ListCore::drawStringItem(index, text, r); }
    virtual void drawItemText(const char* text, const Rect& r) { m_core->ListCore::drawItemText(text, r); }
    virtual void drawStringHover(const Rect& r) { m_core->ListCore::drawStringHover(r); }
    virtual void drawSelectedItem(const char* text, const Rect& r) { m_core->ListCore::drawSelectedItem(text, r); }
    virtual void drawFocusFrame();
    virtual void drawMouseOnFrame();

    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override { return m_core ? m_core->onMouseWheel(keyFlags, delta, x, y) : 0; }
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override { return m_core ? m_core->onKeyUp(key, flags) : 0; }
    void setTipText(const char* text) override { if (m_core) m_core->setTipText(text); }
    int onMessage(const Message& message) override;
    int onLayout() override;
    int onKillFocus(Window* next) override;
    void drawBackground() override;
    void drawLayer51() override;
    void fillBackground() override;
    void draw() override;
    void show(int flag) override;
    void enable(int flag) override;
    int move(double x, double y, double w, double h) override;

    void resetContent();
    int32_t getCurSel() const { return m_core->selection(); }
    int setCurSel(int32_t n);
    // Selects without scrolling and without a report.
    int setCurSelQuiet(int32_t n) { return m_core->setCurSelQuiet(n); }
    void setRowHeight(double h);
    double itemHeight() const { return m_core->rowHeight(); }
    void setBatchMode(int flag);
    int addString(const char* text);
    int swapStrings(int32_t a, int32_t b);
    int getText(int32_t n, char* buffer, int32_t length) { return m_core->getText(n, buffer, length); }
    std::string itemText(int32_t n) { return m_core->itemText(n); }
    int setItemText(int32_t n, const char* text);
    int deleteString(int32_t n);
    int setSortOrder(int32_t order);
    int selectString(const char* text);
    int hasString(const char* text) { return m_core->hasString(text); }
    // 1 when an item equals the text, ignoring case (hasString).
    int findString(const char* text) { return m_core->hasString(text); }
    int moveString(int32_t from, int32_t to);
    void setItemLength(int32_t n);
    int32_t itemLength() const { return m_core->itemLength(); }
    void setReuseSlots(int flag) { m_core->setReuseSlots(flag); }
    void setAutoRefresh(int flag);
    String* stringTable() const { return m_core->stringTable(); }
    int32_t getCount() { return m_core->count(); }
    int bindTable(Table** table, const char* filterName);
    void refresh();
    Table* boundTable() const { return m_core->boundTable(); }
    void setListFont(int sizeClass, int weight);
    int32_t visibleRows() const { return m_core->visibleRows(); }
    ListCore& core() { return *m_core; }
    ScrollBar& scrollBar() { return *m_bar; }
    void syncScrollBar();

private:
    std::unique_ptr<ListCore> m_core;
    std::unique_ptr<ScrollBar> m_bar;
};

} // namespace kelvra
