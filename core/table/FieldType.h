#pragma once
// The (type, subtype) codes of table fields. Type 22 (Date) and subtype 22 (External image)
// share a number, so the two kinds of code are kept as separate constant sets.

#include <cstdint>

namespace kelvra {

namespace FieldType {

// Types
inline constexpr int32_t Text = 1;
inline constexpr int32_t Numeric = 8;
inline constexpr int32_t Memo = 16;
inline constexpr int32_t Date = 22;
inline constexpr int32_t Time = 23;
inline constexpr int32_t Int64 = 24;

// Subtypes of Text
inline constexpr int32_t General = 2;
inline constexpr int32_t Email = 3;
inline constexpr int32_t Web = 4;
inline constexpr int32_t Phone = 5;
inline constexpr int32_t CheckBox = 6;
inline constexpr int32_t Separator = 7;
// Subtypes of Numeric
inline constexpr int32_t Integer = 9;
inline constexpr int32_t Decimal = 10;
inline constexpr int32_t Percent = 11;
inline constexpr int32_t Calculated = 12;
inline constexpr int32_t Summary = 13;
inline constexpr int32_t AutoIncrementing = 14;
inline constexpr int32_t Currency = 15;
// Subtypes of Memo
inline constexpr int32_t MultiLineText = 17;
inline constexpr int32_t TableMemo = 18;
inline constexpr int32_t EmbeddedDocument = 19;
inline constexpr int32_t ExternalDocument = 20;
inline constexpr int32_t EmbeddedImage = 21;
inline constexpr int32_t ExternalImage = 22;

// The smallest data size that holds a value of the type; a descriptor asking for less would let
// the typed setters write past the field. Text takes any size of at least one byte.
int32_t minimumDataSize(int32_t type);

} // namespace FieldType

} // namespace kelvra
