#pragma once
// Date, Time and MoneyValue: the small value types of Kelvra. Date and Time are also the
// stored form of Date and Time field values in records and table files (little-endian int32s,
// 12 and 8 bytes, no padding).
//
// The operations check, compare, format and parse them. Unless said otherwise they answer 1
// for success and 0 for failure. Every text they write goes either into a std::string or into
// a caller's buffer with its capacity in bytes (cut at a UTF-8 character boundary). Numbers are
// printed and read in the C locale whatever the user's settings are.
//
// Display: dates month first with "/", times in the twelve-hour form with " am" / " pm".
// regionalOrder() and regionalClock() tell callers that follow the user's LC_TIME settings which
// order and clock the user prefers.
//
// Money and number texts: core/Money.h and core/NumberText.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

struct Time;

struct Date {
    int32_t month { 0 }; // 1..12
    int32_t day { 0 };   // 1..31
    int32_t year { 0 };  // full year; valid dates lie in 1700..4000

    // 1 when the year has 365 days (not divisible by 4, or by 100 and not by 400).
    static int isCommonYear(int32_t year);
    static int isValidMonth(int32_t month);
    // 29 for February of a leap year, -1 for a month outside 1..12, else the month's length.
    static int daysInMonth(int32_t year, int32_t month);
    // 1 for a calendar date with 1700 <= year <= 4000.
    static int isValid(const Date& date);
    // 1, -1 or 0 ordering by year, then month, then day.
    static int compare(const Date& a, const Date& b);

    // An ordering number for 1994..2035: every year counts 366 numbers, so it orders dates but
    // does not count days. -1 outside that range or for an impossible day. Stored values depend
    // on it; for a real number of days use daysSinceEpoch().
    static int dayIndex(int32_t year, int32_t month, int32_t day);
    static int dayIndexOf(const Date& date);
    // The exact number of days from 1970-01-01 (negative before it), for any month 1..12.
    static int64_t daysSinceEpoch(const Date& date);

    // Today's local date (platform clock).
    static int today(Date& out);

    // "%d%c%d%c%d": month, day, year when order is 1, else day, month, year. Answers 1.
    static int format(const Date& date, std::string& out, char separator, int order);
    static int format(const Date& date, char* out, size_t capacity, char separator, int order);

    // A new zero-filled buffer from gmalloc (the text's length + 10 bytes) with the characters of
    // the text that are digits or the separator, in order; null when there is none (or when the
    // buffer cannot be had). Reads at most `length` bytes and stops at a NUL. Free with gfree.
    static char* extractDigits(const char* text, char separator, size_t length);

    // Reads "m<sep>d<sep>y" (order 1) or "d<sep>m<sep>y" from the digits and separators of the
    // text. May leave `out` partly written on failure.
    static int parseSeparated(std::string_view text, Date& out, char separator, int order);
    // Month first with the first of the 17 date separators ('/' ',' '.' '-' ' ' '|' ':' '_' ';'
    // '+' '*' '&' '^' '%' '"' '!' '~') that gives a valid date. `out` changes only on success.
    static int parseAnySeparator(std::string_view text, Date& out);

    // Month name: UI text id month - 1. Weekday name: UI text 12, 19, 26 (styles 1, 2, 3) or 33
    // (any other style) + weekday (0 Sunday). Fail for an invalid month / a date the calendar
    // rejects.
    static int monthName(const Date& date, std::string& out);
    static int weekdayName(const Date& date, std::string& out, int style);
    // "Tuesday, January 6, 2009"; 0 for an invalid date.
    static int formatLong(const Date& date, std::string& out);
    // "<long date>, <twelve-hour time>"; 0 for an invalid date or time (nothing written).
    static int formatLongWithTime(const Date& date, const Time& time, std::string& out);

    // Reads a typed date and rewrites the text. Never fails: tries the 17 separators month first;
    // otherwise falls back to `fallback` (text left as typed) or to today (text rewritten). With a
    // weekday style (non-zero) the text becomes "<weekday> <m/d/y>".
    static void parse(std::string& text, Date* out, int weekdayStyle, const Date* fallback);
    static void parse(char* text, size_t capacity, Date* out, int weekdayStyle, const Date* fallback);

    // 1 when the user's date format puts the month first, else 2; read once and kept.
    static int regionalOrder();
    // Test seam and override: 1 or 2 pins the order, 0 reads the user's settings again.
    static void setRegionalOrder(int order);
    // The order a strftime date format stands for: 1 when its first date field is a month.
    static int orderFromDateFormat(std::string_view format);

    // Where month and weekday names come from: the UI text table once it is loaded. A lookup that
    // answers null counts as an empty text. Without one, built-in English names are used.
    using TextLookup = const char* (*)(int id);
    static void setTextLookup(TextLookup lookup);
};
static_assert(sizeof(Date) == 12, "Date is stored as three int32");

// A time in the twelve-hour form; half 1 = am, 2 = pm.
struct Time12 {
    int32_t hour { 0 };
    int32_t minute { 0 };
    int32_t half { 0 };
};

struct Time {
    int32_t hour { 0 };   // 0..23
    int32_t minute { 0 }; // 0..59

    static int isValidHM(int32_t hour, int32_t minute);
    static int isValid(const Time& time);
    // Hour 0 gives 12 am, 12 gives 12 pm, 13..23 give 1..11 pm. 0 for an invalid time.
    static int to12Hour(int32_t hour, int32_t minute, Time12& out);
    // Half 2 adds 12 (24 becomes 12); any other half turns 12 into 0. Answers isValid of the result.
    static int from12Hour(int32_t hour, int32_t minute, int32_t half, Time& out);
    static int compare(const Time& a, const Time& b);
    // The local time of the platform clock.
    static int now(Time& out);

    // The two preset times (8:00 and 17:00 until replaced); a setter refuses an invalid time.
    static int setPresetTime1(const Time& time);
    static int setPresetTime2(const Time& time);
    static Time presetTime1();
    static Time presetTime2();

    // Replaces the am / pm suffixes (" am", " pm"; at most 255 bytes each), each only when given.
    static void setAmPmTexts(const char* am, const char* pm);
    static const char* amText();
    static const char* pmText();

    // Mode 1: twelve-hour "8:05 am"; any other mode: twenty-four-hour "08:05". 0 and nothing
    // written for an invalid time.
    static int format(const Time& time, std::string& out, char separator, int mode);
    static int format(const Time& time, char* out, size_t capacity, char separator, int mode);

    // A new zero-filled gmalloc buffer (length + 10 bytes) with the digits of the text, null when
    // there are none. `half` (when given) is 1 when the first of a, A, p, P is a or A, 2 for p or
    // P, -1 when none occurs. Reads at most `length` bytes and stops at a NUL. Free with gfree.
    static char* extractDigits(const char* text, int* half, size_t length);
    // "930" is 9:30, "1745" 17:45, "7p" 19:00; answers the validity of the result.
    static int parseDigits(std::string_view text, Time& out);

    // Reads a typed time and rewrites the text in the twelve-hour form. Never fails: falls back
    // to `fallback`, else to the current time.
    static void parse(std::string& text, Time* out, const Time* fallback);
    static void parse(char* text, size_t capacity, Time* out, const Time* fallback);
    static void parseOrNow(std::string& text, Time* out);
    static void parseOrNow(char* text, size_t capacity, Time* out);

    // 1 when the user's time format uses a twelve-hour clock, else 2; read once and kept.
    static int regionalClock();
    // Test seam and override: 1 or 2 pins the clock, 0 reads the user's settings again.
    static void setRegionalClock(int clock);
    // The clock a strftime time format stands for: 1 for %I, %l or %r.
    static int clockFromTimeFormat(std::string_view format);
};
static_assert(sizeof(Time) == 8, "Time is stored as two int32");

// "m/d/yyyy h:mm am" of a Windows file time (100 ns steps since 1601-01-01), without any
// time-zone adjustment. Answers the length written (0 for a time outside the calendar).
int formatFileTime(uint64_t fileTime, std::string& out);
int formatFileTime(uint64_t fileTime, char* out, size_t capacity);

struct MoneyValue {
    char currency[20] {}; // NUL-terminated currency text
    double amount { 0.0 };
};

} // namespace kelvra
