#pragma once
// The two fields every database of this system has, always the last two of the fields list:
// "Notes" (Memo, multi-line text) and "Image" (Memo, embedded image), 293 bytes each.

#include <cstdint>

namespace kelvra {

struct FieldDef;
class Table;

inline constexpr const char* kNotesField = "Notes";
inline constexpr const char* kImageField = "Image";

// Adds "Notes" and "Image" at display positions n and n + 1, n the field count before the call.
// 1 when both were added.
int32_t addDefaultDataFields(Table* table);
// 1 when the descriptor is "Notes" or "Image" (exact, case-sensitive).
int32_t isFixedField(const FieldDef& def);

} // namespace kelvra
