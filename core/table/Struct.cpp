// Struct: the one-field table of fixed-size blocks.
#include "core/table/Struct.h"

#include <cstring>

namespace kelvra {

namespace {
constexpr const char* kField = "Struct";
}

Struct::Struct(int32_t itemSize)
    : m_itemSize(itemSize > 0 ? itemSize : 1)
{
    FieldDef def {};
    defineField(&def, kField, FieldType::Text, FieldType::General, m_itemSize, nullptr, 0, nullptr, 0, 0, 0,
        nullptr);
    addFields(&def, 1);
}

int32_t Struct::add(const void* item)
{
    if (!item)
        return 0;
    uint8_t* buf = newRecBuffer();
    if (!buf)
        return 0;
    // Copies the full item size whatever the bytes hold, so item must point to at least that many.
    setBytes(buf, kField, item, m_itemSize);
    const int32_t r = addRecord(buf, 0, nullptr);
    freeRecBuffer(buf);
    return r;
}

int32_t Struct::remove(int32_t slot)
{
    // No pack() follows, unlike in String::remove: it could move records and so change the slot
    // indexes callers hold.
    return deleteRecord(slot, 0);
}

int32_t Struct::get(int32_t slot, void* out)
{
    // Refuses -1 as well, which elsewhere in Table can stand for the current record. out must have
    // room for a whole item.
    if (!out || slot < 0 || slot >= slotCount())
        return 0;
    uint8_t* buf = newRecBuffer();
    if (!buf)
        return 0;
    const int32_t r = readRecord(buf, slot) ? getField(buf, kField, out) : 0;
    freeRecBuffer(buf);
    return r;
}

} // namespace kelvra
