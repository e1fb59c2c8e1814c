/*
 * Reads and changes the rows that make up a field's value list, addressing them by slot number.
 * listItemSlots does the one scan over the table, and reading, finding and deleting go through it,
 * so they agree on which rows belong to a field and in what order. Adding and changing fill a
 * whole record in a RecordBuffer and hand it to the table, which may refuse it.
 */
#include "design/listitems/ListItemTable.h"

#include "core/Utf8.h"
#include "core/table/RecordHeader.h"
#include "core/table/Table.h"

namespace kelvra {

namespace {

constexpr const char* kFieldName = "FieldName";
constexpr const char* kListItem = "ListItem";

std::string textOf(const Table& table, const uint8_t* record, const char* field)
{
    const int32_t width = table.fieldSize(field);
    if (width <= 0)
        return {};
    // One zeroed byte more than the field, so the text ends even when the stored field is full to
    // its last byte.
    std::vector<char> text(size_t(width) + 1, 0);
    if (!table.getTextField(record, field, text.data()))
        return {};
    return text.data();
}

const uint8_t* slotRecord(const Table& table, int32_t slot)
{
    return table.blockData() + size_t(slot) * size_t(table.recordSize());
}

// Writes a text field whole or cut on a character boundary to what it holds.
void setTextField(const Table& table, uint8_t* record, const char* field, const std::string& text)
{
    const int32_t width = table.fieldSize(field);
    if (width <= 0)
        return;
    // One byte of the width is kept for the terminator: a field of 50 takes at most 49 bytes of
    // text, and the size passed on is then at most 50.
    const std::string fitted = utf8::cut(text, size_t(width) - 1);
    table.setText(record, field, fitted.c_str(), int32_t(fitted.size() + 1));
}

// A record buffer of the table, freed with it.
class RecordBuffer {
public:
    explicit RecordBuffer(const Table& table) : m_table(table), m_buffer(table.newRecBuffer()) { }
    ~RecordBuffer()
    {
        if (m_buffer)
            m_table.freeRecBuffer(m_buffer);
    }
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;
    uint8_t* get() const { return m_buffer; }

private:
    const Table& m_table;
    uint8_t* m_buffer;
};

} // namespace

std::vector<int32_t> listItemSlots(const Table& listItems, const std::string& field)
{
    std::vector<int32_t> slots;
    if (field.empty() || !listItems.hasField(kFieldName) || !listItems.hasField(kListItem))
        return slots;
    for (int32_t slot = 0; slot < listItems.slotCount(); ++slot) {
        const uint8_t* record = slotRecord(listItems, slot);
        // Slots that are not live are passed over, so the slot numbers in the result can have
        // gaps.
        if (record[0] == RecordStatus::Live && textOf(listItems, record, kFieldName) == field)
            slots.push_back(slot);
    }
    return slots;
}

std::vector<std::string> readListItems(const Table& listItems, const std::string& field)
{
    std::vector<std::string> texts;
    for (int32_t slot : listItemSlots(listItems, field))
        texts.push_back(textOf(listItems, slotRecord(listItems, slot), kListItem));
    return texts;
}

int32_t findListItem(const Table& listItems, const std::string& field, const std::string& text)
{
    for (int32_t slot : listItemSlots(listItems, field)) {
        if (textOf(listItems, slotRecord(listItems, slot), kListItem) == text)
            return slot;
    }
    return -1;
}

bool addListItem(Table& listItems, const std::string& field, const std::string& text)
{
    if (!listItems.hasField(kFieldName) || !listItems.hasField(kListItem))
        return false;
    RecordBuffer record(listItems);
    if (!record.get())
        return false;
    setTextField(listItems, record.get(), kFieldName, field);
    setTextField(listItems, record.get(), kListItem, utf8::cut(text, kListItemMax));
    return listItems.addRecord(record.get(), 0, nullptr) > 0;
}

bool setListItemText(Table& listItems, int32_t slot, const std::string& text)
{
    RecordBuffer record(listItems);
    // The old row is read first so that its FieldName goes back unchanged together with the new
    // text.
    if (!record.get() || slot < 0 || slot >= listItems.slotCount() || !listItems.readRecord(record.get(), slot))
        return false;
    setTextField(listItems, record.get(), kListItem, utf8::cut(text, kListItemMax));
    return listItems.updateRecord(record.get(), slot) > 0;
}

int deleteListItems(Table& listItems, const std::string& field)
{
    int deleted = 0;
    // The slots are gathered before the first delete, so deleting does not disturb the scan. A row
    // the table does not delete is not counted.
    for (int32_t slot : listItemSlots(listItems, field))
        deleted += listItems.deleteRecord(slot, 0) > 0 ? 1 : 0;
    return deleted;
}

} // namespace kelvra
