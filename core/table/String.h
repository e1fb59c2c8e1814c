#pragma once
// String: a one-field table of texts seen through a view (a filter over all records) that can be
// sorted and searched. List boxes, combo boxes and folder listings keep their items in one.
//
// The one field is the Text field "String" whose size is the item size (the longest text plus its
// terminator). Delete a String through a String pointer (or deletingDestructor), never through a
// Table pointer.

#include "core/table/Table.h"

#include <cstdint>
#include <vector>

namespace kelvra {

class String : public Table {
public:
    explicit String(int32_t itemSize);
    ~String();

    static void deletingDestructor(String* list, int flags);

    int32_t count();
    int32_t add(const char* text);
    String* append(const char* text);
    int32_t set(int32_t n, const char* text);
    int32_t remove(int32_t n);
    int32_t get(int32_t n, char* out); // item size bytes
    const char* itemText(int32_t n);
    int32_t sort(int32_t direction); // -1 none, 0 ascending, 1 descending
    int32_t seek(const char* text);
    int32_t refresh();
    int32_t setAutoRefresh(int32_t flag);
    int32_t setReuseSlots(int32_t flag);

    const char* viewName() const { return m_viewName; }
    int32_t itemSize() const { return m_itemSize; }
    int32_t sortDirection() const { return m_sortDirection; }

private:
    int32_t entryOf(int32_t n); // n, or the view's current position for n < 0

    int32_t m_sortDirection { -1 };
    int32_t m_itemSize { 0 };
    std::vector<char> m_itemBuffer; // item size + a terminator for a text that fills the item
    char m_viewName[kNameSize] {};
    int32_t m_autoRefresh { 1 };
};

} // namespace kelvra
