#pragma once
// Date, Time and MoneyValue: the small value types of Kelvra. Date and Time are also the
// stored form of Date and Time field values in records and table files (little-endian int32s,
// 12 and 8 bytes, no padding).

#include <cstdint>

struct Date {
    int32_t month { 0 }; // 1..12
    int32_t day { 0 };   // 1..31
    int32_t year { 0 };  // full year; valid dates lie in 1700..4000
};
static_assert(sizeof(Date) == 12, "Date is stored as three int32");

struct Time {
    int32_t hour { 0 };   // 0..23
    int32_t minute { 0 }; // 0..59
};
static_assert(sizeof(Time) == 8, "Time is stored as two int32");

struct MoneyValue {
    char currency[20] {}; // NUL-terminated currency text
    double amount { 0.0 };
};
