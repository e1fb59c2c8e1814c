/*
 * Converts clock times between 24-hour values, 12-hour values and text, and turns file times into
 * date and time text. Typed text is reduced to its digits and an optional half-day letter,
 * converted to a 24-hour value, checked, and then written back in 12-hour form. The am and pm
 * texts, the two preset times and the cached clock kind are variables shared by the whole process,
 * so a change to the am or pm text shows in each later 12-hour result. The buffer versions go
 * through the string versions, which keeps the rules in one place.
 */
#include "core/Calendar.h"
#include "core/Date.h"
#include "core/Memory.h"
#include "core/TextCopy.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// The leading space belongs to the text: format adds no space of its own between the minutes and
// this.
char g_amText[256] = " am";
char g_pmText[256] = " pm";
Time g_presetTime1 { 8, 0 };
Time g_presetTime2 { 17, 0 };
int g_regionalClock = 0; // 0 not read yet, 1 twelve-hour, 2 twenty-four-hour

// The digit buffer comes from gmalloc, so it has to go back through gfree, not delete.
struct GfreeDeleter {
    void operator()(char* p) const { gfree(p); }
};
using GBuffer = std::unique_ptr<char, GfreeDeleter>;

// Pads 0 to 9 only; a negative or longer number keeps its plain decimal form.
std::string twoDigits(int32_t value)
{
    std::string s = std::to_string(value);
    if (value >= 0 && value <= 9)
        s.insert(s.begin(), '0');
    return s;
}

} // namespace

int Time::isValidHM(int32_t hour, int32_t minute)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 ? 1 : 0;
}

int Time::isValid(const Time& time)
{
    return isValidHM(time.hour, time.minute);
}

// Half 1 is before noon and 2 from noon on. 0:30 becomes 12:30 half 1, 12:30 stays 12:30 half 2,
// and 17:05 becomes 5:05 half 2. An invalid time leaves out untouched.
int Time::to12Hour(int32_t hour, int32_t minute, Time12& out)
{
    if (!isValidHM(hour, minute))
        return 0;
    out.minute = minute;
    if (hour == 0) {
        out.hour = 12;
        out.half = 1;
    } else if (hour < 12) {
        out.hour = hour;
        out.half = 1;
    } else if (hour == 12) {
        out.hour = 12;
        out.half = 2;
    } else {
        out.hour = hour - 12;
        out.half = 2;
    }
    return 1;
}

int Time::from12Hour(int32_t hour, int32_t minute, int32_t half, Time& out)
{
    // 64 bits so that an absurd hour cannot overflow on its way to being refused.
    int64_t h = hour;
    if (half == 2) {
        // 5 becomes 17. 12 becomes 24, which is past 23 and so falls back to 12, noon.
        h += 12;
        if (h > 23)
            h = 12;
    } else if (h == 12) {
        // 12 in the first half of the day is midnight, hour 0.
        h = 0;
    }
    out.hour = static_cast<int32_t>(h < INT32_MIN ? INT32_MIN : h > INT32_MAX ? INT32_MAX : h);
    out.minute = minute;
    // out has already been written when the check refuses it, so a caller must look at the result
    // before using out.
    return isValid(out);
}

int Time::compare(const Time& a, const Time& b)
{
    if (a.hour != b.hour)
        return a.hour > b.hour ? 1 : -1;
    if (a.minute != b.minute)
        return a.minute > b.minute ? 1 : -1;
    return 0;
}

int Time::now(Time& out)
{
    std::tm t = platform::localTime();
    out.hour = t.tm_hour;
    out.minute = t.tm_min;
    return 1;
}

// An invalid time is refused and the earlier preset stays.
int Time::setPresetTime1(const Time& time)
{
    if (!isValid(time))
        return 0;
    g_presetTime1 = time;
    return 1;
}

int Time::setPresetTime2(const Time& time)
{
    if (!isValid(time))
        return 0;
    g_presetTime2 = time;
    return 1;
}

Time Time::presetTime1()
{
    return g_presetTime1;
}

Time Time::presetTime2()
{
    return g_presetTime2;
}

// A null argument leaves that text as it is, so either one can be changed alone.
void Time::setAmPmTexts(const char* am, const char* pm)
{
    if (am)
        copyTextToBuffer(g_amText, sizeof g_amText, am);
    if (pm)
        copyTextToBuffer(g_pmText, sizeof g_pmText, pm);
}

const char* Time::amText()
{
    return g_amText;
}

const char* Time::pmText()
{
    return g_pmText;
}

// Mode 1 writes the 12-hour form with an unpadded hour, any other mode the 24-hour form with both
// parts padded: 17:05 with ':' gives "5:05 pm" under the initial texts, or "17:05". For an invalid
// time the answer is 0 and out keeps its content.
int Time::format(const Time& time, std::string& out, char separator, int mode)
{
    if (mode == 1) {
        Time12 t;
        if (!to12Hour(time.hour, time.minute, t))
            return 0;
        out = std::to_string(t.hour);
        out.push_back(separator);
        out += twoDigits(t.minute);
        out += t.half == 1 ? g_amText : g_pmText;
        return 1;
    }
    if (!isValid(time))
        return 0;
    out = twoDigits(time.hour);
    out.push_back(separator);
    out += twoDigits(time.minute);
    return 1;
}

int Time::format(const Time& time, char* out, size_t capacity, char separator, int mode)
{
    // Formatting goes to a local string first, so an invalid time returns before the caller's
    // buffer is touched.
    std::string s;
    if (!format(time, s, separator, mode))
        return 0;
    copyTextToBuffer(out, capacity, s);
    return 1;
}

// Answers a new zero-terminated buffer of the digits alone, which the caller must release with
// gfree, or null when there are none. The first a or p in either case sets half to 1 or 2 wherever
// it stands, and without one half is -1: "5:30 pm" gives "530" and 2. Since half is set before the
// digits are counted, it can hold 1 or 2 even when the answer is null.
char* Time::extractDigits(const char* text, int* half, size_t length)
{
    if (half)
        *half = -1;
    if (!text)
        return nullptr;
    const size_t n = boundedLength(text, length);
    bool halfSeen = false;
    size_t digits = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (!halfSeen && (c == 'a' || c == 'A' || c == 'p' || c == 'P')) {
            halfSeen = true;
            if (half)
                *half = (c == 'a' || c == 'A') ? 1 : 2;
        }
    }
    if (digits == 0)
        return nullptr;
    char* kept = static_cast<char*>(gmalloc(n + 10));
    if (!kept)
        return nullptr;
    // At most n digits are copied in, so the zeros behind them end the string that parseDigits
    // measures with strlen.
    std::memset(kept, 0, n + 10);
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            kept[w++] = text[i];
    }
    return kept;
}

// The number of digits decides the split: "7" is 7:00, "17" is 17:00, "530" is 5:30 and "1730" is
// 17:30. Digits after the fourth are ignored.
int Time::parseDigits(std::string_view text, Time& out)
{
    int half = -1;
    GBuffer kept(extractDigits(text.data(), &half, text.size()));
    if (!kept)
        return 0;
    const char* d = kept.get();
    const size_t n = std::strlen(d);
    int32_t hour = 0;
    int32_t minute = 0;
    if (n <= 2) {
        hour = n == 1 ? d[0] - '0' : (d[0] - '0') * 10 + (d[1] - '0');
    } else if (n == 3) {
        hour = d[0] - '0';
        minute = (d[1] - '0') * 10 + (d[2] - '0');
    } else {
        hour = (d[0] - '0') * 10 + (d[1] - '0');
        minute = (d[2] - '0') * 10 + (d[3] - '0');
    }
    // An hour above 12 is already a 24-hour value, so its letter is dropped: "17:30 pm" stays
    // 17:30, where adding 12 would give 29 and end as 12.
    if (half == -1 || hour > 12)
        half = 1;
    return from12Hour(hour, minute, half, out);
}

// Replaces the typed text with its 12-hour form: "530" becomes "5:30 am" and out receives 5:30.
// Text that gives no valid time takes the fallback, or the current time when fallback is null. out
// receives the fallback even when it is invalid.
void Time::parse(std::string& text, Time* out, const Time* fallback)
{
    Time value;
    std::string formatted;
    if (parseDigits(text, value) && format(value, formatted, ':', 1)) {
        text = formatted;
        if (out)
            *out = value;
        return;
    }
    if (fallback)
        value = *fallback;
    else
        now(value);
    // An invalid fallback cannot be shown: the text then stays as typed.
    if (format(value, formatted, ':', 1))
        text = formatted;
    if (out)
        *out = value;
}

void Time::parse(char* text, size_t capacity, Time* out, const Time* fallback)
{
    // Without a usable buffer out must still be filled; an empty text has no digits, so this leads
    // to the fallback or the current time.
    if (!text || capacity == 0) {
        std::string empty;
        parse(empty, out, fallback);
        return;
    }
    std::string s(text, boundedLength(text, capacity));
    parse(s, out, fallback);
    copyTextToBuffer(text, capacity, s);
}

void Time::parseOrNow(std::string& text, Time* out)
{
    parse(text, out, nullptr);
}

void Time::parseOrNow(char* text, size_t capacity, Time* out)
{
    parse(text, capacity, out, nullptr);
}

// In strftime formats I, l and r stand for 12-hour output, so one of them is enough: "%I:%M"
// answers 1 and "%H:%M" answers 2. A format with none of them counts as twenty-four-hour.
int Time::clockFromTimeFormat(std::string_view format)
{
    for (char c : platform::strftimeConversions(format)) {
        if (c == 'I' || c == 'l' || c == 'r')
            return 1;
    }
    return 2;
}

// The platform is asked on the first call only; later calls use the stored answer until
// setRegionalClock changes it.
int Time::regionalClock()
{
    if (g_regionalClock == 0)
        g_regionalClock = clockFromTimeFormat(platform::regionalTimeFormats().timeFormat);
    return g_regionalClock;
}

// Passing 0 drops the stored answer, so the next regionalClock call reads the platform again.
// Values outside 0..2 are ignored.
void Time::setRegionalClock(int clock)
{
    if (clock >= 0 && clock <= 2)
        g_regionalClock = clock;
}

// Answers the length of the text in bytes, or 0 for a value above the signed range. No time zone
// shift is applied.
int formatFileTime(uint64_t fileTime, std::string& out)
{
    // Windows file times are signed 64-bit counts of 100 ns from 1601-01-01.
    if (fileTime > static_cast<uint64_t>(INT64_MAX))
        return 0;
    const uint64_t seconds = fileTime / 10000000u;
    // Whole days since 1601 are moved onto the day count civilFromDays expects by adding that
    // count's value for 1601-01-01.
    const int64_t days = static_cast<int64_t>(seconds / 86400u) + calendar::daysFromCivil(1601, 1, 1);
    const uint64_t secondOfDay = seconds % 86400u;
    Date date;
    calendar::civilFromDays(days, date.year, date.month, date.day);
    // Second 47100 of the day is hour 13 with 300 seconds left, so 13:05.
    Time time { static_cast<int32_t>(secondOfDay / 3600u), static_cast<int32_t>(secondOfDay % 3600u / 60u) };
    std::string datePart;
    std::string timePart;
    Date::format(date, datePart, '/', 1);
    Time::format(time, timePart, ':', 1);
    out = datePart + " " + timePart;
    return static_cast<int>(out.size());
}

int formatFileTime(uint64_t fileTime, char* out, size_t capacity)
{
    std::string s;
    if (!formatFileTime(fileTime, s))
        return 0;
    return static_cast<int>(copyTextToBuffer(out, capacity, s));
}

} // namespace kelvra
