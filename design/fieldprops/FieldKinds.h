#pragma once
// The kinds of field the field properties dialog offers, in the order its kind combo lists them,
// each with what choosing it does to the dialog: the length it proposes, which controls it
// enables and which of the controls sharing the default row it shows. One row per kind.
//
// A stored field of a kind not offered here (Summary, Large integer, the memo kinds from a
// template) keeps its kind: the dialog shows it as one more entry and leaves its type, length
// and values alone.

#include <cstdint>
#include <span>

namespace kelvra {

// What the row under the kind shows.
enum class DefaultRow {
    Edit,         // the default-value edit box
    CheckBox,     // the check box's default: yes or no
    Date,         // today or nothing
    Time,         // now or nothing
    Formula,      // the formula edit and its field-pick button
    AutoNumber,   // start, step and operator
};

struct FieldKind {
    int32_t type;
    int32_t subtype;
    int32_t defaultLength;
    bool mustHave;    // the must-have-data box is usable
    bool length;      // the length edit is usable
    bool list;        // the value list and its buttons are usable
    bool defaultEdit; // the default-value edit is usable
    bool flyText;     // the help-text edit is usable
    DefaultRow row;
};

// The offered kinds, in combo order.
std::span<const FieldKind> offeredFieldKinds();
// The offered kind with that type and subtype, or null.
const FieldKind* findFieldKind(int32_t type, int32_t subtype);
// The kind a field not offered keeps: nothing of it can be changed but its name, help text and
// must-have flag.
FieldKind keptFieldKind(int32_t type, int32_t subtype);

// Memo fields (the documents) always take 293 bytes: their value is a reference to data kept
// elsewhere.
inline constexpr int32_t kMemoFieldLength = 293;
inline constexpr int32_t kFieldLengthMin = 3;
inline constexpr int32_t kFieldLengthMax = 254;

} // namespace kelvra
