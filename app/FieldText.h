#pragma once
// The texts the record scene shows for a record: a field's value as text, the fields that give a
// card its three lines (the sort keys 1, 2 and 3, each followed by its shown-with field), the
// record list's row text and the preview fields of the detail panel. Pure functions over a table
// and a record buffer; nothing here draws.
//
// Implemented: [x] every field type and numeric subtype  [x] sort-key lines with shown-with values
//              [x] preview fields in display order  [ ] pictures (the detail panel draws them)

#include "core/table/FieldDef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

class Table;

// The UI texts the glue shows.
namespace glueText {
inline constexpr int kEmptyValue = 116;
inline constexpr int kMissingPicture = 704;
} // namespace glueText

// A field's value as text: text fields as stored, numbers by subtype (integer, 2 decimals, percent,
// money), dates and times in the user's order. Nothing sensible to show (an empty text, a date that
// is not one, a memo) gives the empty-value text. std::nullopt when the field has no data size.
std::optional<std::string> formatFieldValue(const Table& table, const FieldDef& field, const uint8_t* record);

// The live field with sort key n (1..3), or null.
const FieldDef* sortKeyField(const Table& table, int n);

// One card line: the sort-key field's value and, when the field has a shown-with field, a blank
// and that field's value. Empty when the key has no field.
std::string sortKeyLine(const Table& table, const uint8_t* record, int n);

// The fields flagged for the preview, in display order (0..199; others are left out), at most
// `limit` of them.
std::vector<const FieldDef*> previewFields(const Table& table, int limit = 16);

} // namespace kelvra
