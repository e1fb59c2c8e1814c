#pragma once
// The operators a filter row offers, by the type of its field: every operator for text fields
// (UI texts 900..913, text 899 + code), the comparisons and the empty tests for numbers, dates
// and times (UI texts 950..957). A row's operator code comes from the position of the chosen
// text in its list, never from the text itself, so two operators worded alike stay apart.

#include <cstdint>
#include <span>

namespace kelvra {

enum class OperatorList { None, Text, Value };

// Text fields: Text; Numeric, Date and Time fields: Value; anything else: None.
OperatorList operatorListFor(int32_t fieldType);
// The codes in the order of the list's texts.
std::span<const int32_t> operatorCodes(OperatorList list);
// The UI text of the list's entry at `index`.
int operatorTextId(OperatorList list, size_t index);
// The entry of the code in the list, -1 when the list does not offer it.
int operatorIndex(OperatorList list, int32_t code);
// 9 and 10 test for a value and need none.
bool operatorTakesValue(int32_t code);

} // namespace kelvra
