#pragma once
// FilterCondition: one test of a filter (TableFilter) on one field, and the FilterOperator codes.
// Conditions live only in memory; the saved filter definitions of a database are another record.

#include "core/Date.h"
#include "core/table/FieldDef.h"

#include <cstdint>

namespace kelvra {

// The operator codes; a test either holds or does not hold. 7, 8 and 11-14 apply to Text and Memo
// fields only.
namespace FilterOperator {
inline constexpr int32_t Equal = 1;
inline constexpr int32_t NotEqual = 2;
inline constexpr int32_t Less = 3; // earlier for Date and Time
inline constexpr int32_t Greater = 4; // later
inline constexpr int32_t LessOrEqual = 5; // not later
inline constexpr int32_t GreaterOrEqual = 6; // not earlier
inline constexpr int32_t Contains = 7;
inline constexpr int32_t NotContains = 8;
inline constexpr int32_t Empty = 9; // 0 for numbers; not a valid date or time
inline constexpr int32_t NotEmpty = 10;
inline constexpr int32_t BeginsWith = 11;
inline constexpr int32_t NotBeginsWith = 12;
inline constexpr int32_t EndsWith = 13;
inline constexpr int32_t NotEndsWith = 14;
}

// How a condition joins the others.
namespace Connective {
inline constexpr int32_t Sufficient = 0; // the record passes when this condition holds
inline constexpr int32_t Required = 1; // the record fails when this condition does not hold
}

inline constexpr int kConditionTextSize = 100; // 99 bytes and a terminator

struct FilterCondition {
    int32_t active { 0 };
    int32_t op { 0 };
    char fieldName[kNameSize] {};
    int32_t type { 0 }; // the field's type when the condition was added; it selects the test
    char text[kConditionTextSize] {};
    double number { 0.0 };
    Date date {};
    Time time {};
    int64_t int64Value { 0 };
    int32_t connective { 0 };
};

} // namespace kelvra
