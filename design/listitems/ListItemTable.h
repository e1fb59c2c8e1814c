#pragma once
// The value lists of LISTITEM: one row per allowed text of a field, {"FieldName" text of 50,
// "ListItem" text of 100}. A field's list is its live rows in table order; names and texts are
// compared exactly. Every change is made on the table at once.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

class Table;

// The longest item text and field name in bytes: the "ListItem" and "FieldName" fields hold
// them and their terminators.
inline constexpr size_t kListItemMax = 99;
inline constexpr size_t kFieldNameMax = 49;

// The live slots whose FieldName is `field`, in table order.
std::vector<int32_t> listItemSlots(const Table& listItems, const std::string& field);
// The texts of those rows, in the same order.
std::vector<std::string> readListItems(const Table& listItems, const std::string& field);
// The first live row of `field` whose text is `text`, or -1.
int32_t findListItem(const Table& listItems, const std::string& field, const std::string& text);
// Appends one row (the text cut to kListItemMax bytes on a character boundary). False when the
// table refused it.
bool addListItem(Table& listItems, const std::string& field, const std::string& text);
// Gives the row at `slot` a new text. False when there is no such row.
bool setListItemText(Table& listItems, int32_t slot, const std::string& text);
// Deletes every row of `field`; answers how many went.
int deleteListItems(Table& listItems, const std::string& field);

} // namespace kelvra
