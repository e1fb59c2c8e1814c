/*
 * Checks, orders, prints and reads dates held as plain month, day and year numbers. Typed text
 * goes through parse or parseAnySeparator, which try one separator after another: extractDigits
 * filters the text, parseSeparated splits it and isValid decides. Names come from uiText, either
 * through the installed lookup or from the built-in table. The lookup and the remembered regional
 * order are process-wide state. Day counts and weekdays rest on the calendar functions, not on the
 * C library.
 */
#include "core/Date.h"

#include "core/Calendar.h"
#include "core/Memory.h"
#include "core/NumberText.h"
#include "core/TextCopy.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// Indexed by month; entry 0 is unused.
constexpr int32_t kDaysPerMonth[13] = { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// Tried in this order by Date::parse.
constexpr char kDateSeparators[17] = { '/', ',', '.', '-', ' ', '|', ':', '_', ';', '+', '*', '&', '^', '%', '"', '!', '~' };

int g_regionalOrder = 0; // 0 not read yet, 1 month first, 2 day first
Date::TextLookup g_textLookup = nullptr;

// English names until the UI text table is wired in: months (ids 0..11), then four sets of
// weekday names from Sunday (ids 12..18 full, 19..25 short, 26..32 two letters, 33..39 one).
constexpr const char* kBuiltInNames[40] = {
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
    "November", "December",
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "Su", "Mo", "Tu", "We", "Th", "Fr", "Sa",
    "S", "M", "T", "W", "T", "F", "S",
};

// An installed lookup replaces the built-in table entirely: an id it cannot answer gives empty
// text, not the English name.
std::string uiText(int id)
{
    if (g_textLookup) {
        const char* text = g_textLookup(id);
        return text ? std::string(text) : std::string();
    }
    if (id >= 0 && id < 40)
        return kBuiltInNames[id];
    return std::string();
}

// Buffers from extractDigits come from gmalloc, so they must go back through gfree rather than
// delete.
struct GfreeDeleter {
    void operator()(char* p) const { gfree(p); }
};
using GBuffer = std::unique_ptr<char, GfreeDeleter>;

// The dates the weekday lookup accepts: the years a file time can hold (1601..30827), wider
// than the range of a valid Date.
bool isCalendarDate(const Date& d)
{
    return d.year >= 1601 && d.year <= 30827 && Date::isValidMonth(d.month) && d.day >= 1
        && d.day <= Date::daysInMonth(d.year, d.month);
}

} // namespace

int Date::isCommonYear(int32_t year)
{
    if (year % 4 != 0)
        return 1;
    // 1900 is common, 2000 is not.
    return (year % 100 == 0 && year % 400 != 0) ? 1 : 0;
}

int Date::isValidMonth(int32_t month)
{
    return month >= 1 && month <= 12 ? 1 : 0;
}

int Date::daysInMonth(int32_t year, int32_t month)
{
    if (!isValidMonth(month))
        return -1;
    // The table holds 28 for February, so leap years are answered before it is consulted.
    if (month == 2 && !isCommonYear(year))
        return 29;
    return kDaysPerMonth[month];
}

int Date::isValid(const Date& date)
{
    if (date.year < 1700 || date.year > 4000 || !isValidMonth(date.month))
        return 0;
    return date.day >= 1 && date.day <= daysInMonth(date.year, date.month) ? 1 : 0;
}

int Date::compare(const Date& a, const Date& b)
{
    if (a.year != b.year)
        return a.year > b.year ? 1 : -1;
    if (a.month != b.month)
        return a.month > b.month ? 1 : -1;
    if (a.day != b.day)
        return a.day > b.day ? 1 : -1;
    return 0;
}

int Date::dayIndex(int32_t year, int32_t month, int32_t day)
{
    // The range check comes before the arithmetic, so the product below cannot overflow and -1
    // never collides with a real index.
    if (year < 1994 || year > 2035 || !isValidMonth(month) || day < 1 || day > daysInMonth(year, month))
        return -1;
    // 1994 * 366 is 729804, so 1 January 1994 gets 0. 31 December 1994 gets 364 and 1 January 1995
    // gets 366; the gap at 365 is the leap day that 1994 lacks.
    int index = year * 366 - 729804;
    for (int m = 1; m < month; ++m)
        index += daysInMonth(year, m);
    return index + day - 1;
}

int Date::dayIndexOf(const Date& date)
{
    return dayIndex(date.year, date.month, date.day);
}

int64_t Date::daysSinceEpoch(const Date& date)
{
    // The date is not checked: a day past the month's end runs on into the next, so 32 January
    // counts as 1 February.
    return calendar::daysFromCivil(date.year, date.month, date.day);
}

int Date::today(Date& out)
{
    std::tm t = platform::localTime();
    // std::tm counts months from 0 and years from 1900.
    out.month = t.tm_mon + 1;
    out.day = t.tm_mday;
    out.year = t.tm_year + 1900;
    return 1;
}

int Date::format(const Date& date, std::string& out, char separator, int order)
{
    // Any order other than 1 means day first. The numbers are neither checked nor padded, so 6
    // January 2009 prints as "1/6/2009".
    const int32_t first = order == 1 ? date.month : date.day;
    const int32_t second = order == 1 ? date.day : date.month;
    out = std::to_string(first);
    out.push_back(separator);
    out += std::to_string(second);
    out.push_back(separator);
    out += std::to_string(date.year);
    return 1;
}

int Date::format(const Date& date, char* out, size_t capacity, char separator, int order)
{
    std::string s;
    format(date, s, separator, order);
    copyTextToBuffer(out, capacity, s);
    return 1;
}

char* Date::extractDigits(const char* text, char separator, size_t length)
{
    if (!text)
        return nullptr;
    // The text may be a string_view without a terminator, so the length limit must hold here.
    const size_t n = boundedLength(text, length);
    char* kept = static_cast<char*>(gmalloc(n + 10));
    if (!kept)
        return nullptr;
    // The zero fill also terminates the kept characters, since at most n of the n + 10 bytes are
    // written.
    std::memset(kept, 0, n + 10);
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // Dropped characters leave no gap, so digits around them join: "1/6/2009 10" with '/'
        // becomes "1/6/200910", whose year isValid then refuses.
        if ((c >= '0' && c <= '9') || c == separator)
            kept[w++] = c;
    }
    if (w == 0) {
        gfree(kept);
        return nullptr;
    }
    return kept;
}

int Date::parseSeparated(std::string_view text, Date& out, char separator, int order)
{
    // strchr finds the terminator when asked for NUL, so a NUL separator would seem present in
    // every text.
    if (separator == '\0')
        return 0;
    GBuffer kept(extractDigits(text.data(), separator, text.size()));
    if (!kept)
        return 0;
    const char* p = kept.get();

    const char* sep = std::strchr(p, separator);
    if (!sep)
        return 0;
    // Zero counts as a failed read, which costs nothing because no valid month, day or year is 0.
    const int32_t first = Number::readInt(p);
    if (first == 0)
        return 0;
    (order == 1 ? out.month : out.day) = first;

    p = sep + 1;
    if (*p == '\0')
        return 0;
    sep = std::strchr(p, separator);
    if (!sep)
        return 0;
    const int32_t second = Number::readInt(p);
    if (second == 0)
        return 0;
    (order == 1 ? out.day : out.month) = second;

    p = sep + 1;
    if (*p == '\0')
        return 0;
    // The third number has no closing separator; it starts after the second one.
    out.year = Number::readInt(p);
    if (out.year == 0)
        return 0;
    return isValid(out);
}

int Date::parseAnySeparator(std::string_view text, Date& out)
{
    for (char separator : kDateSeparators) {
        // A fresh Date for each separator keeps fields left by a failed attempt out of the next
        // one and out of the result.
        Date date;
        if (parseSeparated(text, date, separator, 1) && isValid(date)) {
            out = date;
            return 1;
        }
    }
    return 0;
}

int Date::monthName(const Date& date, std::string& out)
{
    // Month and weekday names share one id range: unchecked, month 13 would ask for id 12, which
    // is Sunday.
    if (!isValidMonth(date.month))
        return 0;
    out = uiText(date.month - 1);
    return 1;
}

int Date::weekdayName(const Date& date, std::string& out, int style)
{
    if (!isCalendarDate(date))
        return 0;
    const int weekday = calendar::weekdayOfDays(calendar::daysFromCivil(date.year, date.month, date.day));
    // Each style has seven consecutive ids starting at Sunday. 1 January 1970 is weekday 4, so
    // style 1 asks for 12 + 4 = 16, "Thursday".
    const int base = style == 1 ? 12 : style == 2 ? 19 : style == 3 ? 26 : 33;
    out = uiText(base + weekday);
    return 1;
}

int Date::formatLong(const Date& date, std::string& out)
{
    std::string weekday;
    std::string month;
    // isValid narrows the wider range weekdayName accepts to 1700..4000. Building the parts in
    // locals leaves out untouched on failure.
    if (!isValid(date) || !weekdayName(date, weekday, 1) || !monthName(date, month))
        return 0;
    out = weekday + ", " + month + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
    return 1;
}

int Date::formatLongWithTime(const Date& date, const Time& time, std::string& out)
{
    std::string longDate;
    std::string clock;
    // Both parts must succeed before out is assigned, so a bad time does not leave a date on its
    // own.
    if (!formatLong(date, longDate) || !Time::format(time, clock, ':', 1))
        return 0;
    out = longDate + ", " + clock;
    return 1;
}

void Date::parse(std::string& text, Date* out, int weekdayStyle, const Date* fallback)
{
    // Month first is fixed here, whatever regionalOrder says: "31/12/2009" fails with every
    // separator and goes to the fallback.
    for (char separator : kDateSeparators) {
        Date date;
        if (!parseSeparated(text, date, separator, 1) || !isValid(date))
            continue;
        std::string formatted;
        format(date, formatted, '/', 1);
        if (weekdayStyle == 0) {
            text = formatted;
            if (out)
                *out = date;
            return;
        }
        std::string weekday;
        if (weekdayName(date, weekday, weekdayStyle)) {
            text = weekday + " " + formatted;
            if (out)
                *out = date;
            return;
        }
        text = formatted;
        break;
    }

    Date value;
    // With a fallback and no weekday style the typed text survives, although out receives the
    // fallback and not what was typed.
    if (fallback) {
        value = *fallback;
    } else {
        today(value);
        format(value, text, '/', 1);
    }
    if (out)
        *out = value;
    if (weekdayStyle != 0) {
        // A fallback the calendar rejects has no weekday: the text stays as it is rather than
        // showing a made-up date.
        std::string weekday;
        if (weekdayName(value, weekday, weekdayStyle)) {
            std::string formatted;
            format(value, formatted, '/', 1);
            text = weekday + " " + formatted;
        }
    }
}

void Date::parse(char* text, size_t capacity, Date* out, int weekdayStyle, const Date* fallback)
{
    // Without a usable buffer the text counts as empty, but out still receives the fallback or
    // today.
    if (!text || capacity == 0) {
        std::string empty;
        parse(empty, out, weekdayStyle, fallback);
        return;
    }
    std::string s(text, boundedLength(text, capacity));
    parse(s, out, weekdayStyle, fallback);
    copyTextToBuffer(text, capacity, s);
}

int Date::orderFromDateFormat(std::string_view format)
{
    // The first conversion that names a date field decides; others, such as a weekday name, are
    // passed over. "%a %b %d" gives 1 and "%d.%m.%Y" gives 2.
    for (char c : platform::strftimeConversions(format)) {
        switch (c) {
        // %D stands for %m/%d/%y, so it counts as month first.
        case 'm': case 'b': case 'B': case 'h': case 'D':
            return 1;
        // Year-first formats, including %F, also answer 2, as there is no third order.
        case 'd': case 'e': case 'j': case 'Y': case 'y': case 'C': case 'G': case 'g': case 'F':
            return 2;
        default:
            break;
        }
    }
    return 2;
}

int Date::regionalOrder()
{
    // 0 means not read yet, so the settings are consulted once, until setRegionalOrder(0) clears
    // the answer.
    if (g_regionalOrder == 0)
        g_regionalOrder = orderFromDateFormat(platform::regionalTimeFormats().dateFormat);
    return g_regionalOrder;
}

void Date::setRegionalOrder(int order)
{
    // Values outside 0..2 are ignored and the current order stays.
    if (order >= 0 && order <= 2)
        g_regionalOrder = order;
}

void Date::setTextLookup(TextLookup lookup)
{
    // Only the pointer is kept, so the function must stay callable while names are requested; null
    // brings back the built-in names.
    g_textLookup = lookup;
}

} // namespace kelvra
