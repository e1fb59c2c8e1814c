#pragma once
// The rows of a list box: the items (a String table of its own, or the records of a named filter
// of a caller's table), the selection, the first visible row, mouse, wheel and key handling.
// Rows are drawn through the item operations of the owning ListBox, so a subclass of the list
// box draws rows its own way.
//
// Reports reach the list box as {5000, 100, p2, p3}: p2 1001 a row was selected (p3 1001 by
// mouse, 1000 by key), 1000 a double click on a row, 1002 a right release on a row. A new first
// row is sent at once as {5000, 102, top}.
//
// Implemented: [x] string and table types  [x] selection, paging, scrolling  [x] mouse, wheel,
//              keys, hover  [x] drawing through the owner

#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <memory>
#include <string>

namespace kelvra {

class ListBox;
class String;
class Table;

namespace listStyle {
constexpr uint32_t StringType = 0x1;
constexpr uint32_t TableType = 0x2;
constexpr uint32_t WholeRows = 0x8;
} // namespace listStyle

class ListCore : public Window {
public:
    static constexpr int32_t DefaultItemLength = 1024;

    ListCore();
    ~ListCore() override;

    // Slots 57-65.
    virtual int createList(Window* parent, int32_t id, uint32_t windowStyleBits, uint32_t listStyleBits, double x, double y, double w, double h);
    virtual void drawTableRow(int32_t index, const Rect& r);
    virtual void drawTableRowNormal(int32_t, const Rect&) { }
    virtual void drawTableHover(const Rect& r);
    virtual void drawTableRowSelected(int32_t, const Rect&) { }
    virtual void drawStringItem(int32_t index, const char* text, const Rect& r);
    virtual void drawItemText(const char* text, const Rect& r);
    virtual void drawStringHover(const Rect& r);
    virtual void drawSelectedItem(const char* text, const Rect& r);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onRButtonDown(int32_t flags, int x, int y) override;
    int onRButtonUp(int32_t flags, int x, int y) override;
    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override;
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override;
    int onLayout() override { return 0; }
    void onFrame() override;
    void drawBackground() override;
    void drawLayer51() override;
    void fillBackground() override;
    void draw() override;

    void setItemLength(int32_t n);
    int32_t itemLength() const { return m_itemLength; }
    // The items of the string type (null for the table type).
    String* stringTable() const { return stringType() ? m_items.get() : nullptr; }
    void resetContent();
    int setCurSel(int32_t n);
    int setCurSelQuiet(int32_t n);
    void clampSelection();
    int addString(const char* text);
    int setItemText(int32_t n, const char* text);
    int deleteString(int32_t n);
    // Copies item n into buffer (at most length - 1 bytes, cut on a character boundary, always
    // terminated).
    int getText(int32_t n, char* buffer, int32_t length);
    std::string itemText(int32_t n);
    int setSortOrder(int32_t order);
    int32_t sortOrder() const { return m_sortOrder; }
    int selectString(const char* text);
    int swapStrings(int32_t a, int32_t b);
    // Moves item `from` to index `to`, the items between shifting by one, and selects it there.
    // Refused (0) while a sort order is set or with an index out of range.
    int moveString(int32_t from, int32_t to);
    int hasString(const char* text);
    int bindTable(Table** table, const char* filterName);
    Table* boundTable() const { return m_bound && m_tableRef ? *m_tableRef : nullptr; }
    void setBatchMode(int flag);
    void setReuseSlots(int flag);
    void setAutoRefresh(int flag);
    void setListFont(int sizeClass, int weight);
    void setTextFlags(uint32_t flags) { m_textFlags = flags; }
    int32_t count();
    int32_t visibleRows() const;
    // Rows a page moves: the visible rows, one less with whole rows, never below one.
    int32_t pageRows() const;
    int32_t itemAt(int x, int y);
    int itemRect(int32_t index, Rect& out);
    void scrollUp(int32_t n);
    void scrollDown(int32_t n);
    int32_t top() const { return m_top; }
    void setTop(int32_t top) { m_top = top; }
    int32_t end() const { return m_end; }
    int32_t selection() const { return m_selection; }
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h) { m_rowHeight = h > 0 ? h : m_rowHeight; }
    int getHoverRect(Rect& out) const;
    // While a row is being drawn: its rectangle, and 1; else 0.
    int getItemDrawRect(Rect& out) const;
    int hasHover() const { return m_hoverIndex >= 0 ? 1 : 0; }
    int32_t hoverIndex() const { return m_hoverIndex; }
    void setQuietScroll(int flag) { m_quietScroll = flag; }
    uint32_t listStyleBits() const { return m_listStyle; }
    void setOwnerList(ListBox* list) { m_list = list; }

private:
    bool stringType() const { return (m_listStyle & listStyle::StringType) != 0; }
    void postToOwner(int32_t code, int32_t how);
    void trackHover();
    Rect clientNow() const;
    void growTopForSelection();

    FrameTimer m_hoverTimer { 40 };
    FrameTimer m_inputTimer { 40 };
    int m_bound { 0 };
    std::string m_filterName;
    int32_t m_lastTop { 0 };
    int32_t m_top { 0 };
    int32_t m_end { 0 };
    int32_t m_selection { -1 };
    int32_t m_itemLength { DefaultItemLength };
    uint32_t m_textFlags { 8 };
    int m_fontSize { 1 };
    int m_fontWeight { 400 };
    int32_t m_sortOrder { -1 };
    int32_t m_hoverIndex { -1 };
    Rect m_hoverRect;
    Rect m_drawRect;
    bool m_drawing { false };
    Table** m_tableRef { nullptr };
    std::unique_ptr<String> m_items;
    int m_mouseDown { 0 };
    int m_keyMoved { 0 };
    double m_rowHeight { 16 };
    int m_quietScroll { 0 };
    uint32_t m_listStyle { listStyle::StringType };
    ListBox* m_list { nullptr };
};

} // namespace kelvra
