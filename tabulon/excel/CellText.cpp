/*
 * Turns cell values into text of one fixed form. The number kind picks the conversion, and serials
 * or durations out of range fall back to plain number text. ISO texts are parsed into the same
 * date and time parts that serials are split into, and both end in dateTimeText, so a date reads
 * alike whichever way the workbook stored it.
 */
#include "tabulon/excel/CellText.h"

#include "core/Calendar.h"

#include <charconv>
#include <cmath>

namespace kelvra {

namespace {

std::string dateText(int32_t year, int32_t month, int32_t day)
{
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

std::string timeText(int32_t hour, int32_t minute, int32_t second)
{
    auto two = [](int32_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    // Hours 0 and 12 both show as 12, so 0 gives "12:00:00 AM" and 13 gives "1:00:00 PM".
    int32_t h12 = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(h12) + ":" + two(minute) + ":" + two(second) + (hour < 12 ? " AM" : " PM");
}

std::string dateTimeText(bool hasDate, int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s)
{
    bool hasTime = h != 0 || mi != 0 || s != 0;
    if (!hasDate)
        return timeText(h, mi, s);
    return hasTime ? dateText(y, mo, d) + " " + timeText(h, mi, s) : dateText(y, mo, d);
}

bool digits(std::string_view s, size_t pos, size_t count, int32_t& out)
{
    if (pos + count > s.size())
        return false;
    auto r = std::from_chars(s.data() + pos, s.data() + pos + count, out);
    // The number must fill all count characters; "1:" is refused although it starts with a digit.
    return r.ec == std::errc() && r.ptr == s.data() + pos + count;
}

} // namespace

std::string excelNumberText(double value)
{
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0)
        return "0";
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as "0.3".
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, r.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::string excelBoolText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

std::string excelDateText(double serial, bool date1904)
{
    // 1900-01-00 (1904-01-01) .. 9999-12-31
    double days1900 = date1904 ? serial + 1462 : serial;
    // 2958466 is the day after 9999-12-31. The fallback writes the serial as stored, without the
    // 1904 shift.
    if (!std::isfinite(serial) || serial < 0 || days1900 >= 2958466)
        return excelNumberText(serial);
    serial = days1900;
    // Rounding before the split lets a time just short of midnight carry into the date: 1.999999
    // becomes 172800 seconds, which is day 2 at 0:00:00.
    int64_t seconds = std::llround(serial * 86400.0);
    int64_t days = seconds / 86400;
    int32_t secondOfDay = int32_t(seconds % 86400);
    int32_t y = 0, mo = 0, d = 0;
    // Serial 59 is 1900-02-28, and both 60 and 61 give 1900-03-01, since 1900-02-29 does not
    // exist.
    int64_t base = calendar::daysFromCivil(1899, 12, days < 61 ? 31 : 30);
    calendar::civilFromDays(base + days, y, mo, d);
    return dateTimeText(days != 0, y, mo, d, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

std::string excelDurationText(double days)
{
    // The limit also keeps the count of seconds well inside the range of llround.
    if (!std::isfinite(days) || std::fabs(days) > 1e9)
        return excelNumberText(days);
    int64_t seconds = std::llround(days * 86400.0);
    // The sign is taken after rounding, so a tiny negative duration gives "0:00:00" without a '-'.
    std::string sign = seconds < 0 ? "-" : "";
    seconds = seconds < 0 ? -seconds : seconds;
    auto two = [](int64_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return sign + std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string excelFormattedText(double value, NumberKind kind, bool date1904)
{
    switch (kind) {
    case NumberKind::Date: return excelDateText(value, date1904);
    case NumberKind::Duration: return excelDurationText(value);
    case NumberKind::Boolean: return excelBoolText(value != 0);
    case NumberKind::Number: break;
    }
    return excelNumberText(value);
}

std::string excelIsoDateText(std::string_view original)
{
    int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::string_view iso = original;
    // A zone at the end: the time stays as written.
    if (!iso.empty() && (iso.back() == 'Z' || iso.back() == 'z'))
        iso.remove_suffix(1);
    else if (iso.size() > 16 && (iso[iso.size() - 6] == '+' || iso[iso.size() - 6] == '-') && iso[iso.size() - 3] == ':')
        iso.remove_suffix(6);
    bool roundUp = false;
    auto timeAt = [&](size_t pos) {
        std::string_view t = iso.substr(std::min(pos, iso.size()));
        if (t.size() > 8 && t[8] == '.') {
            size_t n = 9;
            while (n < t.size() && t[n] >= '0' && t[n] <= '9')
                ++n;
            if (n == 9 || n != t.size())
                return false;
            // The first digit of the fraction decides alone: .49 rounds down, .5 rounds up.
            roundUp = t[9] >= '5';
            t = t.substr(0, 8);
        }
        return t.size() == 8 && t[2] == ':' && t[5] == ':' && digits(t, 0, 2, h) && digits(t, 3, 2, mi)
            && digits(t, 6, 2, s);
    };
    auto withRounding = [&](bool hasDate) {
        // The carry can run through to the date: "2003-12-31T23:59:59.7" becomes "1/1/2004". A
        // time alone wraps to "12:00:00 AM" instead.
        if (roundUp && ++s == 60) {
            s = 0;
            if (++mi == 60) {
                mi = 0;
                ++h;
            }
        }
        if (h >= 24 && hasDate) {
            // Rounded into the next day.
            h -= 24;
            int64_t days = calendar::daysFromCivil(y, mo, d) + 1;
            calendar::civilFromDays(days, y, mo, d);
        }
        return dateTimeText(hasDate, y, mo, d, h % 24, mi, s);
    };
    // The length is tested first because the indexing after it is unchecked.
    bool date = iso.size() >= 10 && iso[4] == '-' && iso[7] == '-' && digits(iso, 0, 4, y) && digits(iso, 5, 2, mo)
        && digits(iso, 8, 2, d);
    if (date && iso.size() == 10)
        return dateTimeText(true, y, mo, d, 0, 0, 0);
    if (date && (iso[10] == ' ' || iso[10] == 'T') && timeAt(11))
        return withRounding(true);
    if (timeAt(0))
        return withRounding(false);
    // The original, not iso, so that a text which merely ends in 'Z' keeps that letter.
    return std::string(original);
}

} // namespace kelvra
