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
    return r.ec == std::errc() && r.ptr == s.data() + pos + count;
}

} // namespace

std::string excelNumberText(double value)
{
    if (value == 0)
        return "0";
    char buffer[64];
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
    if (!std::isfinite(serial) || serial < 0 || days1900 >= 2958466)
        return excelNumberText(serial);
    serial = days1900;
    int64_t seconds = std::llround(serial * 86400.0);
    int64_t days = seconds / 86400;
    int32_t secondOfDay = int32_t(seconds % 86400);
    int32_t y = 0, mo = 0, d = 0;
    int64_t base = calendar::daysFromCivil(1899, 12, days < 61 ? 31 : 30);
    calendar::civilFromDays(base + days, y, mo, d);
    return dateTimeText(days != 0, y, mo, d, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

std::string excelIsoDateText(std::string_view iso)
{
    int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    auto timeAt = [&](size_t pos) {
        return iso.size() == pos + 8 && iso[pos + 2] == ':' && iso[pos + 5] == ':' && digits(iso, pos, 2, h)
            && digits(iso, pos + 3, 2, mi) && digits(iso, pos + 6, 2, s);
    };
    bool date = iso.size() >= 10 && iso[4] == '-' && iso[7] == '-' && digits(iso, 0, 4, y) && digits(iso, 5, 2, mo)
        && digits(iso, 8, 2, d);
    if (date && iso.size() == 10)
        return dateTimeText(true, y, mo, d, 0, 0, 0);
    if (date && (iso[10] == ' ' || iso[10] == 'T') && timeAt(11))
        return dateTimeText(true, y, mo, d, h, mi, s);
    if (timeAt(0))
        return dateTimeText(false, 0, 0, 0, h, mi, s);
    return std::string(iso);
}

} // namespace kelvra
