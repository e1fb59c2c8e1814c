// Text tests of filter conditions.
#include "core/table/TextMatch.h"

#include "core/table/FilterCondition.h"
#include "core/table/SortKey.h"

#include <cstring>

namespace textmatch {

void Needle::set(const char* text, size_t max)
{
    length = text ? strnlen(text, max < sizeof folded ? max : sizeof folded - 1) : 0;
    for (size_t i = 0; i < length; ++i)
        folded[i] = fold(static_cast<unsigned char>(text[i]));
    folded[length] = 0;
}

// A plain substring search that backs up after a partial match, so "aab" holds "ab".
bool contains(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    if (len == 0)
        return false;
    const size_t m = strnlen(value, n);
    if (len > m)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    const unsigned char first = needle.folded[0];
    const size_t last = m - len;
    for (size_t i = 0; i <= last; ++i) {
        if (fold(v[i]) != first)
            continue;
        size_t k = 1;
        while (k < len && fold(v[i + k]) == needle.folded[k])
            ++k;
        if (k == len)
            return true;
    }
    return false;
}

bool beginsWith(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    if (len == 0 || len > n)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    for (size_t i = 0; i < len; ++i) {
        if (fold(v[i]) != needle.folded[i])
            return false; // a NUL in the value ends it too: the needle holds none
    }
    return true;
}

bool endsWith(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    const size_t m = strnlen(value, n);
    if (len == 0 || m == 0 || len > m)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value) + (m - len);
    for (size_t i = 0; i < len; ++i) {
        if (fold(v[i]) != needle.folded[i])
            return false;
    }
    return true;
}

bool matchText(const char* value, const char* text, const Needle& needle, size_t n, int32_t op)
{
    (void)text;
    const char* folded = reinterpret_cast<const char*>(needle.folded);
    switch (op) {
    case FilterOperator::Equal:
        return compareTextNoCaseN(value, folded, n) == 0;
    case FilterOperator::NotEqual:
        return compareTextNoCaseN(value, folded, n) != 0;
    case FilterOperator::Less:
        return compareTextNoCaseN(value, folded, n) < 0;
    case FilterOperator::Greater:
        return compareTextNoCaseN(value, folded, n) > 0;
    case FilterOperator::LessOrEqual:
        return compareTextNoCaseN(value, folded, n) <= 0;
    case FilterOperator::GreaterOrEqual:
        return compareTextNoCaseN(value, folded, n) >= 0;
    case FilterOperator::Contains:
        return contains(value, n, needle);
    case FilterOperator::NotContains:
        return !contains(value, n, needle);
    case FilterOperator::Empty:
        return n == 0 || value[0] == 0;
    case FilterOperator::NotEmpty:
        return n > 0 && value[0] != 0;
    case FilterOperator::BeginsWith:
        return beginsWith(value, n, needle);
    case FilterOperator::NotBeginsWith:
        return !beginsWith(value, n, needle);
    case FilterOperator::EndsWith:
        return endsWith(value, n, needle);
    case FilterOperator::NotEndsWith:
        return !endsWith(value, n, needle);
    default:
        return false;
    }
}

} // namespace textmatch
