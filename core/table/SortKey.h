#pragma once
// SortKey: one key of a sort of the record block or of a filter's result list, and the typed
// comparison routines shared by sorting, searching and money values. Every routine answers -1, 0
// or 1.

#include "core/Date.h"
#include "core/table/FieldDef.h"

#include <cstddef>
#include <cstdint>

namespace kelvra {

inline constexpr int kMaxSortKeys = 10;

using CompareRoutine = int (*)(const void* a, const void* b, int32_t n);

struct SortKey {
    char fieldName[kNameSize] {};
    int32_t direction { 0 }; // 0 ascending, anything else descending
    // Filled when a sort starts:
    CompareRoutine compare { nullptr };
    int32_t valueOffset { 0 };
    int32_t compareLength { 0 }; // data size of a Text field, 0 for the other types
    int32_t memoFlag { 0 }; // 1: the key is a Memo field, sorted by its file name
};

// Two texts over at most n bytes, stopping after the first NUL, "without case": A-Z fold to a-z,
// the Latin letters with diacritics to their base letters (LatinFold.h), and the folded bytes
// compare unsigned. Texts that differ only in case or diacritics are equal here (a search finds
// "Çelik" by "celik"); sorts then order them by compareTextBytesN.
int compareTextNoCaseN(const char* a, const char* b, size_t n);
// Two texts over at most n bytes by their bytes (unsigned), stopping after the first NUL: the
// tie-break that keeps the order of a sort strict.
int compareTextBytesN(const char* a, const char* b, size_t n);
// Doubles: -1 smaller, 1 greater, else 0 (also when either is not a number).
int compareNumber(double a, double b);
int compareInt64(int64_t a, int64_t b);
int compareDateValue(const Date& a, const Date& b);
int compareTimeValue(const Time& a, const Time& b);
int compareMoneyValue(const MoneyValue& a, const MoneyValue& b);

// The same routines over values in record bytes (unaligned), as a SortKey holds them.
namespace sortcompare {
int text(const void* a, const void* b, int32_t n);
int number(const void* a, const void* b, int32_t n);
int int64(const void* a, const void* b, int32_t n);
int date(const void* a, const void* b, int32_t n);
int time(const void* a, const void* b, int32_t n);
}

} // namespace kelvra
