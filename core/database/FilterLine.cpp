/*
 * Converts filter conditions between StoredCondition objects and fixed-size records inside a
 * FilterLine byte array. The four factories start from a shared base and fill the value bytes
 * according to the field type. Writing and reading then copy those bytes unchanged, so only
 * text(), date() and time() interpret them. None of these three checks fieldType, so the caller
 * must pick the one that matches.
 */
#include "core/database/FilterLine.h"

#include "core/TextCopy.h"
#include "core/table/FieldDef.h"
#include "core/table/FieldType.h"

#include <charconv>
#include <cstring>

namespace kelvra {

namespace {
constexpr size_t kTypeAt = 0;
constexpr size_t kNameAt = 4;
// Not a multiple of four, so integers in a record can be unaligned; they go through the byte
// helpers below instead of a cast pointer.
constexpr size_t kOpAt = 54;
constexpr size_t kValueAt = 58;
static_assert(kValueAt + kFilterValueSize == kFilterConditionSize);

void putInt32(uint8_t* to, int32_t value)
{
    // Lowest byte first on any host: 22 becomes 22, 0, 0, 0. The unsigned shift also keeps
    // negative values well defined.
    for (int i = 0; i < 4; ++i)
        to[i] = uint8_t(uint32_t(value) >> (8 * i));
}

int32_t getInt32(const uint8_t* from)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(from[i]) << (8 * i);
    return int32_t(v);
}

StoredCondition base(const std::string& field, int32_t type, int32_t op)
{
    StoredCondition c;
    c.fieldType = type;
    // Passing the name through a buffer of the stored size keeps the in-memory name within what a
    // record can hold.
    char name[kNameSize] {};
    copyTextToBuffer(name, sizeof name, field);
    c.fieldName = name;
    c.op = op;
    return c;
}
} // namespace

std::string StoredCondition::text() const
{
    const char* p = reinterpret_cast<const char*>(value.data());
    // The bound matters when all 100 bytes are used and no zero follows.
    return std::string(p, strnlen(p, value.size()));
}

Date StoredCondition::date() const
{
    return Date { getInt32(&value[0]), getInt32(&value[4]), getInt32(&value[8]) };
}

Time StoredCondition::time() const
{
    return Time { getInt32(&value[0]), getInt32(&value[4]) };
}

StoredCondition StoredCondition::textCondition(const std::string& field, int32_t op, const std::string& text)
{
    StoredCondition c = base(field, FieldType::Text, op);
    copyTextToBuffer(reinterpret_cast<char*>(c.value.data()), c.value.size(), text);
    return c;
}

StoredCondition StoredCondition::numberCondition(const std::string& field, int32_t op, double number)
{
    StoredCondition c = base(field, FieldType::Numeric, op);
    char text[kFilterValueSize] {};
    // to_chars ignores the locale and writes no terminator, so the last byte is held back to stay
    // zero. 12.34 gives "12.3"; a number too long for 99 characters leaves the value all zero,
    // which text() returns as empty.
    auto r = std::to_chars(text, text + sizeof text - 1, number, std::chars_format::fixed, 1);
    if (r.ec == std::errc())
        std::memcpy(c.value.data(), text, size_t(r.ptr - text));
    return c;
}

StoredCondition StoredCondition::dateCondition(const std::string& field, int32_t op, const Date& date)
{
    StoredCondition c = base(field, FieldType::Date, op);
    putInt32(&c.value[0], date.month);
    putInt32(&c.value[4], date.day);
    putInt32(&c.value[8], date.year);
    return c;
}

StoredCondition StoredCondition::timeCondition(const std::string& field, int32_t op, const Time& time)
{
    StoredCondition c = base(field, FieldType::Time, op);
    putInt32(&c.value[0], time.hour);
    putInt32(&c.value[4], time.minute);
    return c;
}

StoredCondition readStoredCondition(const FilterLine& line, int index)
{
    StoredCondition c;
    if (index < 0 || index >= kFilterConditionCount)
        return c;
    const uint8_t* p = line.data() + size_t(index) * kFilterConditionSize;
    c.fieldType = getInt32(p + kTypeAt);
    const char* name = reinterpret_cast<const char*>(p + kNameAt);
    c.fieldName.assign(name, strnlen(name, kNameSize - 1)); // at most 49 bytes
    c.op = getInt32(p + kOpAt);
    std::memcpy(c.value.data(), p + kValueAt, kFilterValueSize);
    return c;
}

void writeStoredCondition(FilterLine& line, int index, const StoredCondition& c)
{
    if (index < 0 || index >= kFilterConditionCount)
        return;
    uint8_t* p = line.data() + size_t(index) * kFilterConditionSize;
    // Clears what an earlier, longer name left behind in this record.
    std::memset(p, 0, kFilterConditionSize);
    putInt32(p + kTypeAt, c.fieldType);
    copyTextToBuffer(reinterpret_cast<char*>(p + kNameAt), kNameSize, c.fieldName);
    putInt32(p + kOpAt, c.op);
    std::memcpy(p + kValueAt, c.value.data(), kFilterValueSize);
}

int storedConditionCount(const FilterLine& line)
{
    // The first empty name ends the list: with records 0, 1 and 3 named, the count is 2 and record
    // 3 is ignored.
    for (int k = 0; k < kFilterConditionCount; ++k) {
        if (line[size_t(k) * kFilterConditionSize + kNameAt] == 0)
            return k;
    }
    return kFilterConditionCount;
}

} // namespace kelvra
