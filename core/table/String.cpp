// String: the one-field text list over a sorted view.
#include "core/table/String.h"

#include <algorithm>
#include <cstring>

namespace kelvra {

namespace {
constexpr const char* kField = "String";
}

// m_itemSize is declared before m_itemBuffer, so it is set when the buffer is sized from it;
// swapping the two members would break this. An item size of 0 or less becomes 1, with a 2-byte
// buffer.
String::String(int32_t itemSize)
    : m_itemSize(itemSize > 0 ? itemSize : 1)
    , m_itemBuffer(size_t(m_itemSize) + 1, '\0')
{
    FieldDef def {};
    defineField(&def, kField, FieldType::Text, FieldType::General, m_itemSize, nullptr, 0, nullptr, 0, 0, 0,
        nullptr);
    addFields(&def, 1);
    // The field must exist before the view is set up, and the generated name is the key by which
    // all later calls reach the view.
    newFilterName(m_viewName);
    setFilterAll(filter(m_viewName, 1));
    runFilter(m_viewName);
}

String::~String() = default;

void String::deletingDestructor(String* list, int flags)
{
    if (!list)
        return;
    // Bit 0 set frees the object too, which must then come from new; otherwise only the destructor
    // runs and the memory stays with the caller.
    if (flags & 1)
        delete list;
    else
        list->~String();
}

int32_t String::entryOf(int32_t n)
{
    return n >= 0 ? n : filterPosition(m_viewName);
}

int32_t String::count()
{
    return filterCount(m_viewName);
}

int32_t String::add(const char* text)
{
    uint8_t* buf = newRecBuffer();
    if (!buf)
        return 0;
    const char* t = text ? text : "";
    // The length counts the terminator ("abc" passes 4), and the scan for it stops at the item
    // size. A null text is stored as an empty one.
    setText(buf, kField, t, int32_t(strnlen(t, size_t(m_itemSize)) + 1));
    const int32_t r = addRecord(buf, 0, nullptr);
    freeRecBuffer(buf);
    refresh();
    return r;
}

String* String::append(const char* text)
{
    add(text);
    return this;
}

// The entry is marked before it is read, so the buffer written back still carries the mark and
// the unmark that follows releases it: the table is left with no mark that would refuse saves.
int32_t String::set(int32_t n, const char* text)
{
    // Resolved once, so that mark, read, write and unmark all name the same entry even when n was
    // negative.
    const int32_t e = entryOf(n);
    if (!filterMark(m_viewName, e))
        return 0;
    uint8_t* buf = newRecBuffer();
    int32_t r = 0;
    if (buf && filterReadAt(m_viewName, buf, e)) {
        const char* t = text ? text : "";
        setText(buf, kField, t, int32_t(strnlen(t, size_t(m_itemSize)) + 1));
        r = filterWriteAt(m_viewName, buf, e);
    }
    freeRecBuffer(buf);
    filterUnmark(m_viewName, e);
    refresh();
    return r;
}

int32_t String::remove(int32_t n)
{
    // The entry is resolved before anything moves. The answer is that of the deletion; pack and
    // refresh run whatever it was.
    const int32_t r = filterDeleteAt(m_viewName, entryOf(n), 0);
    pack();
    refresh();
    return r;
}

int32_t String::get(int32_t n, char* out)
{
    uint8_t* buf = newRecBuffer();
    if (!buf || !out)
        return 0;
    int32_t r = filterReadAt(m_viewName, buf, n) ? getField(buf, kField, out) : 0;
    freeRecBuffer(buf);
    return r;
}

const char* String::itemText(int32_t n)
{
    std::fill(m_itemBuffer.begin(), m_itemBuffer.end(), '\0');
    // With item size 10 the buffer has 11 bytes and the last stays NUL, ending a text that fills
    // the item. A failed read gives an empty text. The next call overwrites the result.
    if (!get(n, m_itemBuffer.data()))
        std::fill(m_itemBuffer.begin(), m_itemBuffer.end(), '\0');
    return m_itemBuffer.data();
}

int32_t String::sort(int32_t direction)
{
    // -1 leaves the current order and the remembered direction as they are.
    if (direction == -1)
        return 0;
    // Remembered for seek(), which picks its search by the order of the view.
    m_sortDirection = direction;
    SortKey key;
    setRecordSortKey(&key, kField, direction);
    sortFilter(m_viewName, &key, 1);
    return 0;
}

int32_t String::seek(const char* text)
{
    if (m_sortDirection == 0)
        return filterSeekAscending(m_viewName, text);
    if (m_sortDirection == 1)
        return filterSeekDescending(m_viewName, text);
    // Reached before any sort, when no key order can be relied on, and for directions other than 0
    // and 1.
    return filterLocate(m_viewName, kField, text);
}

int32_t String::refresh()
{
    return m_autoRefresh == 1 ? refreshFilter(m_viewName) : 0;
}

int32_t String::setAutoRefresh(int32_t flag)
{
    m_autoRefresh = flag;
    // Switching on catches up at once with changes made meanwhile and answers what the refresh
    // does; any other flag just answers 1.
    return flag == 1 ? refresh() : 1;
}

int32_t String::setReuseSlots(int32_t flag)
{
    setReuseFreeSlots(flag);
    return 1;
}

} // namespace kelvra
