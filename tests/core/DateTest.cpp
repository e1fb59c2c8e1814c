/*
 * Pins down the calendar arithmetic, formatting, parsing and regional defaults of Date, and the
 * clock style of Time. Most tests are tables of inputs with expected results, run in one loop that
 * names the failing row. The wall clock, text lookup, regional order, regional clock and
 * allocation failure counter are settings shared by the whole process, so tests set what they
 * depend on. Those that change the last four run in DateFixture, which puts them back.
 */
#include "core/Date.h"
#include "core/Memory.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using namespace kelvra;

namespace {

// The date of the fake wall clock as the local clock sees it.
Date localDateOf(int64_t seconds)
{
    // Uses the local zone, as the expectations must follow whatever zone the test machine is set
    // to.
    time_t t = static_cast<time_t>(seconds);
    std::tm tm {};
    localtime_r(&t, &tm);
    // struct tm counts months from 0 and years from 1900, while Date holds both as written.
    return Date { tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900 };
}

// Month first with slashes. It accepts invalid dates too, which lets the tables print their bad
// rows in failure messages.
std::string formatted(const Date& d)
{
    std::string s;
    Date::format(d, s, '/', 1);
    return s;
}

// For tests that change process-wide settings. TearDown also runs after a failed assertion, so a
// broken test cannot pass its lookup, pinned order or failing allocator on to the next one.
class DateFixture : public testing::Test {
protected:
    void TearDown() override
    {
        Date::setTextLookup(nullptr);
        Date::setRegionalOrder(0);
        Time::setRegionalClock(0);
        setGmallocFailAfter(-1);
    }
};

// Stands in for the UI texts by returning the id itself, which lets a test see exactly which id
// was asked for. The static string keeps the returned pointer valid after the call, but only until
// the next call rewrites it.
const char* numberedText(int id)
{
    static std::string text;
    text = "T" + std::to_string(id);
    return text.c_str();
}

} // namespace

// The answer is inverted against the test's name: 1 means a common year and 0 a leap year. 1900
// divides by 100 but not by 400 and is common; 2000 divides by 400 and is leap. Zero and negative
// years follow the same rule: INT_MIN divides by 4 but not by 100, so it is leap.
TEST(DateCalendar, LeapYearsFollowTheGregorianRule)
{
    struct Case {
        int year;
        int common;
    } cases[] = { { 1900, 1 }, { 2000, 0 }, { 2008, 0 }, { 2009, 1 }, { 2100, 1 }, { 2400, 0 }, { 1700, 1 }, { 4000, 0 },
                  { 0, 0 }, { -4, 0 }, { INT_MIN, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(Date::isCommonYear(c.year), c.common) << c.year;
}

// A month outside 1 to 12 gives -1 rather than a day count, so callers have to check before using
// the result in arithmetic.
TEST(DateCalendar, DaysInMonthCountsTheLeapDayAndRefusesBadMonths)
{
    struct Case {
        int year, month, days;
    } cases[] = { { 2008, 2, 29 }, { 2009, 2, 28 }, { 1900, 2, 28 }, { 2000, 2, 29 }, { 2009, 1, 31 }, { 2009, 4, 30 },
                  { 2009, 12, 31 }, { 2009, 0, -1 }, { 2009, 13, -1 }, { 2009, INT_MIN, -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(Date::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(Date::isValidMonth(1), 1);
    EXPECT_EQ(Date::isValidMonth(12), 1);
    EXPECT_EQ(Date::isValidMonth(0), 0);
    EXPECT_EQ(Date::isValidMonth(13), 0);
}

// Both ends of the range are included: 1/1/1700 and 12/31/4000 pass, while the day before and the
// day after fail. The INT_MIN and INT_MAX rows make sure wild fields are rejected before they can
// be used as an index or in a sum.
TEST(DateCalendar, IsValidAcceptsCalendarDatesFrom1700To4000)
{
    struct Case {
        Date date;
        int valid;
    } cases[] = {
        { { 2, 29, 2008 }, 1 }, { { 2, 29, 2009 }, 0 }, { { 2, 30, 2009 }, 0 }, { { 2, 29, 1900 }, 0 },
        { { 2, 29, 2000 }, 1 }, { { 12, 31, 1699 }, 0 }, { { 1, 1, 1700 }, 1 }, { { 12, 31, 4000 }, 1 },
        { { 1, 1, 4001 }, 0 }, { { 0, 1, 2009 }, 0 }, { { 13, 1, 2009 }, 0 }, { { 4, 31, 2009 }, 0 },
        { { 4, 30, 2009 }, 1 }, { { 1, 0, 2009 }, 0 }, { { 1, 32, 2009 }, 0 }, { { 0, 0, 0 }, 0 },
        { { INT_MIN, INT_MIN, INT_MIN }, 0 }, { { INT_MAX, INT_MAX, INT_MAX }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date::isValid(c.date), c.valid) << formatted(c.date);
}

// The result is exactly -1, 0 or 1. The last row compares INT_MIN with INT_MAX, where ordering by
// subtracting the years would overflow and could give the wrong sign.
TEST(DateCalendar, CompareOrdersByYearThenMonthThenDay)
{
    struct Case {
        Date a, b;
        int result;
    } cases[] = {
        { { 1, 6, 2009 }, { 1, 6, 2009 }, 0 },  { { 12, 31, 2008 }, { 1, 1, 2009 }, -1 },
        { { 1, 1, 2009 }, { 12, 31, 2008 }, 1 }, { { 2, 1, 2009 }, { 1, 31, 2009 }, 1 },
        { { 1, 5, 2009 }, { 1, 6, 2009 }, -1 },  { { INT_MIN, 0, INT_MIN }, { INT_MAX, 0, INT_MAX }, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date::compare(c.a, c.b), c.result) << formatted(c.a) << " vs " << formatted(c.b);
}

// Each year takes 366 slots whether it is leap or not, so the index is (year - 1994) * 366 plus
// the days before the date in its own year. March 1, 1996 gives 2 * 366 + 31 + 29 = 792. In a
// common year the last slot stays empty, so differences between indexes are not day counts across
// years. Dates that do not exist or lie outside 1994 to 2035 give -1.
TEST(DateCalendar, DayIndexCounts366PerYearFrom1994To2035)
{
    struct Case {
        int year, month, day, index;
    } cases[] = {
        { 1994, 1, 1, 0 },       { 1995, 1, 1, 366 },      { 1993, 12, 31, -1 }, { 2036, 1, 1, -1 },
        { 2009, 4, 31, -1 },     { 1996, 3, 1, 2 * 366 + 31 + 29 }, { 1995, 3, 1, 366 + 31 + 28 },
        { 2035, 12, 31, 41 * 366 + 364 }, { 2009, 0, 1, -1 }, { 2009, 13, 1, -1 }, { 2009, 1, 0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date::dayIndex(c.year, c.month, c.day), c.index) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(Date::dayIndexOf(Date { 1, 1, 1995 }), 366);
}

// Unlike dayIndex this has no gaps and no end at 2035, so subtracting two results gives the true
// number of days between them.
TEST(DateCalendar, DaysSinceEpochIsAnExactDayCountPast2035)
{
    EXPECT_EQ(Date::daysSinceEpoch(Date { 1, 1, 1970 }), 0);
    // The fake clock value used below, 1234567890 seconds, divided by 86400 gives the same 14288
    // whole days.
    EXPECT_EQ(Date::daysSinceEpoch(Date { 2, 13, 2009 }), 14288);
    // Days before 1970 count downwards, so -1 is an ordinary result here and not an error mark as
    // it is for dayIndex.
    EXPECT_EQ(Date::daysSinceEpoch(Date { 12, 31, 1969 }), -1);
    EXPECT_EQ(Date::daysSinceEpoch(Date { 1, 1, 2036 }) - Date::daysSinceEpoch(Date { 12, 31, 2035 }), 1);
    EXPECT_EQ(Date::daysSinceEpoch(Date { 1, 1, 2010 }) - Date::daysSinceEpoch(Date { 1, 1, 2009 }), 365);
}

TEST(DateClock, TodayComesFromThePlatformClock)
{
    const int64_t seconds = 1234567890; // 2009-02-13 23:31:30 UTC
    platform::setFakeWallClockSeconds(seconds);
    Date d;
    EXPECT_EQ(Date::today(d), 1);
    // 23:31 UTC is already February 14 in zones east of Greenwich, so the expected day is computed
    // and not written out.
    const Date expected = localDateOf(seconds);
    EXPECT_EQ(Date::compare(d, expected), 0) << formatted(d);
}

TEST(DateFormat, WritesMonthFirstOrDayFirstWithoutLeadingZeros)
{
    std::string s;
    EXPECT_EQ(Date::format(Date { 1, 6, 2009 }, s, '/', 1), 1);
    EXPECT_EQ(s, "1/6/2009");
    Date::format(Date { 1, 6, 2009 }, s, '.', 2);
    EXPECT_EQ(s, "6.1.2009");
    Date::format(Date { 12, 31, 1999 }, s, '-', 1);
    EXPECT_EQ(s, "12-31-1999");
    // Formatting does not validate: out-of-range fields are printed as they are and the call still
    // answers 1.
    Date::format(Date { -1, -1, -1 }, s, '/', 1);
    EXPECT_EQ(s, "-1/-1/-1");
}

TEST(DateFormat, BufferFormCutsToItsCapacity)
{
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    // The capacity includes the terminating NUL, so 6 leaves room for the five characters of
    // "12/31".
    EXPECT_EQ(Date::format(Date { 12, 31, 1999 }, buf, 6, '/', 1), 1);
    EXPECT_STREQ(buf, "12/31");
    // The first byte past the stated capacity must still hold its fill value.
    EXPECT_EQ(buf[6], 'x');
    // INT_MIN takes 11 characters, so the full text would be 3 * 11 + 2 = 35 long; 15 characters
    // and the NUL remain.
    Date::format(Date { INT_MIN, INT_MIN, INT_MIN }, buf, sizeof buf, '/', 1);
    EXPECT_EQ(std::strlen(buf), 15u);
    // With no buffer at all there is nowhere to write even a NUL, and the call must still succeed.
    EXPECT_EQ(Date::format(Date { 1, 6, 2009 }, nullptr, 0, '/', 1), 1);
}

TEST(DateParse, ExtractDigitsKeepsDigitsAndTheSeparator)
{
    const char* text = "Tuesday 1/6/2009";
    // The weekday and the blank are dropped, since neither is a digit or the chosen separator. The
    // result is a new buffer that the caller releases with gfree.
    char* kept = Date::extractDigits(text, '/', std::strlen(text));
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept, "1/6/2009");
    gfree(kept);

    // Nothing worth keeping gives null and not an empty string, so there is nothing to free.
    EXPECT_EQ(Date::extractDigits("abc", '/', 3), nullptr);
    EXPECT_EQ(Date::extractDigits(nullptr, '/', 3), nullptr);

    // The length bounds the read: a caller's count past the text's end stops at its NUL.
    kept = Date::extractDigits("12/34", '/', 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept, "12");
    gfree(kept);
    kept = Date::extractDigits("1/2", '/', 1000);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept, "1/2");
    gfree(kept);
}

TEST_F(DateFixture, ParseSeparatedFailsWhenTheBufferCannotBeHad)
{
    // Makes the very next gmalloc fail. The same text parses once the counter is back at -1, which
    // shows that only the missing buffer caused the failure.
    setGmallocFailAfter(0);
    Date d;
    EXPECT_EQ(Date::parseSeparated("1/6/2009", d, '/', 1), 0);
    setGmallocFailAfter(-1);
    EXPECT_EQ(Date::parseSeparated("1/6/2009", d, '/', 1), 1);
}

// Order 1 reads month first and order 2 day first, so "1/6/2009" is January 6 or June 1. Numbers
// after the third are ignored. A missing or zero number fails, and so does a set of numbers that
// is no valid date: "1/6/09" means the year 9, which is before 1700. The twenty-digit rows check
// each position for overflow.
TEST(DateParse, ParseSeparatedReadsThreeNonZeroNumbers)
{
    struct Case {
        const char* text;
        char sep;
        int order;
        int ok;
        Date expected;
    } cases[] = {
        { "1/6/2009", '/', 1, 1, { 1, 6, 2009 } },
        { "1/6/2009", '/', 2, 1, { 6, 1, 2009 } },
        { "Tuesday 1/6/2009", '/', 1, 1, { 1, 6, 2009 } },
        { "1/6/2009/7", '/', 1, 1, { 1, 6, 2009 } },
        { "1/6/09", '/', 1, 0, {} },
        { "/6/2009", '/', 1, 0, {} },
        { "1//2009", '/', 1, 0, {} },
        { "1/6/", '/', 1, 0, {} },
        { "1/6", '/', 1, 0, {} },
        { "0/6/2009", '/', 1, 0, {} },
        { "2/30/2009", '/', 1, 0, {} },
        { "1.6.2009", '/', 1, 0, {} },
        { "99999999999999999999/1/2009", '/', 1, 0, {} },
        { "1/99999999999999999999/2009", '/', 1, 0, {} },
        { "1/1/99999999999999999999", '/', 1, 0, {} },
        { "1/6/2009", '\0', 1, 0, {} },
    };
    for (const Case& c : cases) {
        Date d;
        EXPECT_EQ(Date::parseSeparated(c.text, d, c.sep, c.order), c.ok) << c.text;
        // The output is compared only after success; these rows promise nothing about d when
        // parsing fails.
        if (c.ok) {
            EXPECT_EQ(Date::compare(d, c.expected), 0) << c.text << " gave " << formatted(d);
        }
    }
}

TEST(DateParse, EachOfTheSeventeenSeparatorsIsRewrittenWithSlashes)
{
    const char separators[] = { '/', ',', '.', '-', ' ', '|', ':', '_', ';', '+', '*', '&', '^', '%', '"', '!', '~' };
    for (char sep : separators) {
        // The text is passed by reference and rewritten by the parse, so each separator needs a
        // fresh string.
        std::string text = std::string("1") + sep + "6" + sep + "2009";
        Date d;
        Date::parse(text, &d, 0, nullptr);
        EXPECT_EQ(text, "1/6/2009") << "separator " << sep;
        EXPECT_EQ(Date::compare(d, Date { 1, 6, 2009 }), 0) << "separator " << sep;
    }
}

// "09" is not expanded to 2009; the entry counts as unreadable. Without a fallback the date
// becomes today and the text is rewritten to match, while a given fallback replaces only the date.
TEST(DateParse, TwoDigitYearFallsBackToTodayOrToTheGivenDate)
{
    const int64_t seconds = 1234567890;
    platform::setFakeWallClockSeconds(seconds);
    const Date today = localDateOf(seconds);

    std::string text = "1/6/09";
    Date d;
    Date::parse(text, &d, 0, nullptr);
    EXPECT_EQ(Date::compare(d, today), 0);
    EXPECT_EQ(text, formatted(today));

    // With a fallback and no weekday, the text stays as typed.
    text = "1/6/09";
    const Date fallback { 3, 4, 2010 };
    Date::parse(text, &d, 0, &fallback);
    EXPECT_EQ(Date::compare(d, fallback), 0);
    EXPECT_EQ(text, "1/6/09");

    // Without an output the text is still rewritten.
    text = "garbage";
    Date::parse(text, nullptr, 0, nullptr);
    EXPECT_EQ(text, formatted(today));
}

// The third argument selects the weekday: 0 writes none, 1 the full name and 2 the short one. With
// no lookup installed the built-in English names are used.
TEST_F(DateFixture, WeekdayStyleWritesTheWeekdayInFront)
{
    std::string text = "1/6/2009";
    Date d;
    Date::parse(text, &d, 2, nullptr);
    EXPECT_EQ(text, "Tue 1/6/2009");

    // The name is UI text 19 + 2 (Tuesday) for style 2.
    Date::setTextLookup(numberedText);
    text = "1/6/2009";
    Date::parse(text, &d, 2, nullptr);
    EXPECT_EQ(text, "T21 1/6/2009");

    // A text that begins with a weekday name parses again.
    Date::setTextLookup(nullptr);
    // The old weekday must not be doubled: it is dropped when the numbers are read and written
    // again from the parsed date.
    text = "Tuesday 1/6/2009";
    Date::parse(text, &d, 1, nullptr);
    EXPECT_EQ(text, "Tuesday 1/6/2009");
    EXPECT_EQ(Date::compare(d, Date { 1, 6, 2009 }), 0);

    // A fallback gets its weekday too.
    const Date fallback { 2, 29, 2000 };
    text = "nothing";
    Date::parse(text, &d, 1, &fallback);
    EXPECT_EQ(text, "Tuesday 2/29/2000");
}

TEST(DateParse, InvalidFallbackWithWeekdayKeepsTheTypedText)
{
    const Date fallback { 0, 0, 0 };
    std::string text = "1/6/09";
    // Starts as a valid date different from the fallback, so the last check proves that the
    // invalid fallback was stored.
    Date d { 5, 5, 2005 };
    // 0/0/0 falls on no weekday, so there is nothing to put in front and the text stays as typed.
    Date::parse(text, &d, 2, &fallback);
    EXPECT_EQ(text, "1/6/09");
    EXPECT_EQ(Date::compare(d, fallback), 0);
}

TEST(DateParse, BufferFormRewritesInPlaceWithinItsCapacity)
{
    char buf[32] = "1.6.2009";
    Date d;
    Date::parse(buf, sizeof buf, &d, 0, nullptr);
    EXPECT_STREQ(buf, "1/6/2009");

    // No NUL inside the capacity: only the capacity is read, and the rewrite is cut to fit.
    platform::setFakeWallClockSeconds(1234567890);
    char small[8];
    // Fills all eight bytes and leaves no room for a NUL.
    std::memcpy(small, "1-6-2009", 8);
    // With capacity 6 only "1-6-20" is read. The year 20 is before 1700, so the date falls back to
    // today, and the rewritten text keeps five characters plus its NUL.
    Date::parse(small, 6, &d, 0, nullptr);
    EXPECT_EQ(Date::compare(d, localDateOf(1234567890)), 0);
    EXPECT_EQ(std::strlen(small), 5u);
}

// Month ids run from 0, so December asks for 11. Weekday ids are a base for the style plus the day
// counted from Sunday = 0: 12 for style 1, 19 for style 2, 26 for style 3 and 33 for any other.
// Thursday in style 1 is 12 + 4 = 16, and Saturday in style 9 is 33 + 6 = 39.
TEST_F(DateFixture, MonthAndWeekdayNamesComeFromTheTextIds)
{
    std::string s;
    EXPECT_EQ(Date::monthName(Date { 1, 6, 2009 }, s), 1);
    EXPECT_EQ(s, "January");
    EXPECT_EQ(Date::monthName(Date { 13, 6, 2009 }, s), 0);
    EXPECT_EQ(Date::monthName(Date { 0, 6, 2009 }, s), 0);

    Date::setTextLookup(numberedText);
    Date::monthName(Date { 12, 1, 2009 }, s);
    EXPECT_EQ(s, "T11");
    struct Case {
        Date date;
        int style;
        const char* name;
    } cases[] = {
        { { 1, 1, 1970 }, 1, "T16" },  // Thursday
        { { 2, 29, 2000 }, 2, "T21" }, // Tuesday
        { { 1, 6, 2009 }, 3, "T28" },  // Tuesday
        { { 1, 4, 2009 }, 0, "T33" },  // Sunday, any other style
        { { 1, 10, 2009 }, 9, "T39" }, // Saturday
        { { 1, 1, 1601 }, 1, "T13" },  // Monday
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Date::weekdayName(c.date, s, c.style), 1) << formatted(c.date);
        EXPECT_EQ(s, c.name) << formatted(c.date);
    }
    // An impossible date has no weekday, nor has a day before 1601. That limit is earlier than the
    // 1700 of isValid, so a weekday can exist for a date that isValid refuses.
    EXPECT_EQ(Date::weekdayName(Date { 2, 30, 2009 }, s, 1), 0);
    EXPECT_EQ(Date::weekdayName(Date { 12, 31, 1600 }, s, 1), 0);

    // A lookup without a text gives an empty name, not a crash.
    Date::setTextLookup([](int) -> const char* { return nullptr; });
    EXPECT_EQ(Date::monthName(Date { 1, 1, 2009 }, s), 1);
    EXPECT_EQ(s, "");
}

TEST(DateFormat, LongFormsNameTheWeekdayAndMonth)
{
    std::string s;
    EXPECT_EQ(Date::formatLong(Date { 1, 6, 2009 }, s), 1);
    EXPECT_EQ(s, "Tuesday, January 6, 2009");
    // Hours after noon are shown less 12 with "pm", so 17:45 becomes 5:45 pm.
    EXPECT_EQ(Date::formatLongWithTime(Date { 1, 6, 2009 }, Time { 17, 45 }, s), 1);
    EXPECT_EQ(s, "Tuesday, January 6, 2009, 5:45 pm");

    // A marker text: a refused date or time must leave the output as it was, with no half-built
    // result.
    s = "unchanged";
    EXPECT_EQ(Date::formatLong(Date { 2, 29, 2009 }, s), 0);
    EXPECT_EQ(Date::formatLongWithTime(Date { 2, 29, 2009 }, Time { 1, 0 }, s), 0);
    EXPECT_EQ(Date::formatLongWithTime(Date { 1, 6, 2009 }, Time { 24, 0 }, s), 0);
    EXPECT_EQ(s, "unchanged");
}

// The first field that is a day, month or year decides. A month gives 1; a day or a year gives 2,
// so "%Y-%m-%d" is 2 although its month precedes its day. "%a" names a weekday and is passed over,
// flags and modifiers such as "-" and "O" are skipped, and "%%" is a literal percent sign, so the
// "m" after it is plain text. With no field at all the answer is 2.
TEST(DateRegional, OrderFollowsTheFirstDateFieldOfTheFormat)
{
    struct Case {
        const char* format;
        int order;
    } cases[] = { { "%m/%d/%y", 1 }, { "%d.%m.%Y", 2 }, { "%Y-%m-%d", 2 }, { "%D", 1 }, { "%e/%m/%Y", 2 },
                  { "%F", 2 },       { "%a %b %e", 1 },  { "%Od/%Om", 2 },  { "%-m/%-d/%Y", 1 }, { "", 2 },
                  { "%", 2 },        { "%%m", 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(Date::orderFromDateFormat(c.format), c.order) << c.format;
}

// "%I", "%l" and "%r" are the 12-hour conversions and give 1; everything else, an empty format
// included, gives 2. "%%I" prints a percent sign and the letter I, so it does not count.
TEST(DateRegional, ClockIsTwelveHourForIAndR)
{
    struct Case {
        const char* format;
        int clock;
    } cases[] = { { "%r", 1 }, { "%I:%M %p", 1 }, { "%l:%M", 1 }, { "%H:%M:%S", 2 }, { "%T", 2 }, { "", 2 },
                  { "%-I:%M", 1 }, { "%%I", 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(Time::clockFromTimeFormat(c.format), c.clock) << c.format;
}

TEST_F(DateFixture, RegionalOrderAndClockCanBePinned)
{
    Date::setRegionalOrder(2);
    Time::setRegionalClock(1);
    EXPECT_EQ(Date::regionalOrder(), 2);
    EXPECT_EQ(Time::regionalClock(), 1);
    Date::setRegionalOrder(1);
    Time::setRegionalClock(2);
    EXPECT_EQ(Date::regionalOrder(), 1);
    EXPECT_EQ(Time::regionalClock(), 2);
    Date::setRegionalOrder(7); // ignored
    EXPECT_EQ(Date::regionalOrder(), 1);
}

TEST_F(DateFixture, RegionalSettingsOfTheCLocaleAreMonthFirstAnd24Hour)
{
    const char* old = std::getenv("LC_ALL");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    // Zero drops any pinned value, so the next query reads the locale from the environment just
    // set. It has to come after setenv, and is repeated after the second change for the same
    // reason.
    Date::setRegionalOrder(0);
    Time::setRegionalClock(0);
    EXPECT_EQ(Date::regionalOrder(), 1);
    EXPECT_EQ(Time::regionalClock(), 2);
    // A locale that is not installed reads as "C".
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    Date::setRegionalOrder(0);
    EXPECT_EQ(Date::regionalOrder(), 1);
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
