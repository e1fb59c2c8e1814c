/*
 * Maps a field type to a list of operators, and converts between a position in that list, the
 * operator's code and its UI text. The code tables fix the order, and a text id is the list's base
 * number plus the position.
 */
#include "app/dialogs/filter/FilterOperators.h"

#include "core/table/FieldType.h"
#include "core/table/FilterCondition.h"

namespace kelvra {

namespace {
using namespace FilterOperator;
// The order must match the UI texts: Contains is at index 6, so its text is 906.
constexpr int32_t kTextCodes[] = { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Contains, NotContains,
    Empty, NotEmpty, BeginsWith, NotBeginsWith, EndsWith, NotEndsWith };
constexpr int32_t kValueCodes[] = { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Empty, NotEmpty };
constexpr int kTextTexts = 900;
constexpr int kValueTexts = 950;
} // namespace

OperatorList operatorListFor(int32_t fieldType)
{
    switch (fieldType) {
    case FieldType::Text:
        return OperatorList::Text;
    case FieldType::Numeric:
    case FieldType::Date:
    case FieldType::Time:
        return OperatorList::Value;
    default:
        return OperatorList::None;
    }
}

std::span<const int32_t> operatorCodes(OperatorList list)
{
    switch (list) {
    case OperatorList::Text:
        return kTextCodes;
    case OperatorList::Value:
        return kValueCodes;
    default:
        return {};
    }
}

int operatorTextId(OperatorList list, size_t index)
{
    return (list == OperatorList::Text ? kTextTexts : kValueTexts) + int(index);
}

// One code can have different positions: Empty is entry 8 of the text list but entry 6 of the
// value list.
int operatorIndex(OperatorList list, int32_t code)
{
    const std::span<const int32_t> codes = operatorCodes(list);
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code)
            return int(i);
    }
    return -1;
}

bool operatorTakesValue(int32_t code) { return code != FilterOperator::Empty && code != FilterOperator::NotEmpty; }

} // namespace kelvra
