#pragma once
// Proleptic Gregorian day arithmetic shared by the date and time operations: plain integer
// arithmetic, so results never depend on the time zone or the C library's date range.

#include <cstdint>

namespace kelvra {

namespace calendar {

// Days from 1970-01-01 to the given date (negative before it). Month 1..12.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);

// The date of a day count from 1970-01-01.
void civilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day);

// 0 Sunday .. 6 Saturday.
int weekdayOfDays(int64_t days);

} // namespace calendar

} // namespace kelvra
