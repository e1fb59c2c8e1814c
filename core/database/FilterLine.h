#pragma once
// The stored form of a saved filter: the "FilterLine" value of a FILTER row, ten condition
// records of 158 bytes (1580 bytes), little-endian, read and written field by field.
//
//   offset  size  field
//   0       4     int32 field type of the DATA field (1 Text, 8 Numeric, 22 Date, 23 Time)
//   4       50    field name, zero-terminated (empty: this and the later records are unused)
//   54      4     int32 operator code 1..14 (FilterOperator)
//   58      100   value: Text the text; Numeric the number as text ("%.1f"); Date three int32
//                 month, day, year; Time two int32 hour, minute; operators 9 and 10 nothing
//
// Bytes a writer does not fill are zero.

#include "core/Date.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvra {

inline constexpr size_t kFilterConditionSize = 158;
inline constexpr int kFilterConditionCount = 10;
inline constexpr size_t kFilterLineSize = kFilterConditionSize * kFilterConditionCount;
inline constexpr size_t kFilterValueSize = 100;

using FilterLine = std::array<uint8_t, kFilterLineSize>;

// One condition of a FilterLine, decoded.
struct StoredCondition {
    int32_t fieldType { 0 };
    std::string fieldName;
    int32_t op { 0 };
    std::array<uint8_t, kFilterValueSize> value {};

    std::string text() const; // the value as a zero-terminated text, bounded by its field
    Date date() const;        // the first 12 value bytes
    Time time() const;        // the first 8 value bytes

    static StoredCondition textCondition(const std::string& field, int32_t op, const std::string& text);
    static StoredCondition numberCondition(const std::string& field, int32_t op, double value);
    static StoredCondition dateCondition(const std::string& field, int32_t op, const Date& date);
    static StoredCondition timeCondition(const std::string& field, int32_t op, const Time& time);
};

StoredCondition readStoredCondition(const FilterLine& line, int index);
void writeStoredCondition(FilterLine& line, int index, const StoredCondition& condition);
// The conditions in use: those before the first one with an empty field name (10 when none is).
int storedConditionCount(const FilterLine& line);

} // namespace kelvra
