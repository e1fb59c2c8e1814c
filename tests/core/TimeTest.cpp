/*
 * Checks times of day: validity and order, conversion between 12 and 24 hours, formatting, reading
 * typed text, and the text form of file times. The am and pm texts, the two preset times and the
 * forced allocation failure are shared by the whole process, so tests that change them use the
 * fixture, which puts them back. Tests that need the present time set a fake clock first and work
 * out the expected value from the same seconds.
 */
#include "core/Date.h"
#include "core/Memory.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>

using namespace kelvra;

namespace {

// Converts in the machine's own time zone, so the expected time fits wherever the test runs.
// Seconds are dropped.
Time localTimeOf(int64_t seconds)
{
    time_t t = static_cast<time_t>(seconds);
    std::tm tm {};
    localtime_r(&t, &tm);
    return Time { tm.tm_hour, tm.tm_min };
}

// Uses the am and pm texts set at the moment, so its result changes with setAmPmTexts.
std::string twelveHour(const Time& t)
{
    std::string s;
    Time::format(t, s, ':', 1);
    return s;
}

class TimeFixture : public testing::Test {
protected:
    // Sets the values the other tests expect: 8:00 and 17:00 as presets and the English suffixes.
    // The -1 takes back the failing allocation that one test asks for.
    void TearDown() override
    {
        Time::setAmPmTexts(" am", " pm");
        Time::setPresetTime1(Time { 8, 0 });
        Time::setPresetTime2(Time { 17, 0 });
        setGmallocFailAfter(-1);
    }
};

} // namespace

TEST(TimeValue, ValidityAndComparison)
{
    struct Case {
        int hour, minute, valid;
    } cases[] = { { 0, 0, 1 }, { 23, 59, 1 }, { 24, 0, 0 }, { 0, 60, 0 }, { -1, 0, 0 }, { 0, -1, 0 },
                  { INT_MAX, INT_MIN, 0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(Time::isValidHM(c.hour, c.minute), c.valid) << c.hour << ":" << c.minute;
        EXPECT_EQ(Time::isValid(Time { c.hour, c.minute }), c.valid);
    }
    EXPECT_EQ(Time::compare(Time { 9, 30 }, Time { 9, 30 }), 0);
    EXPECT_EQ(Time::compare(Time { 9, 30 }, Time { 10, 0 }), -1);
    EXPECT_EQ(Time::compare(Time { 10, 0 }, Time { 9, 59 }), 1);
    EXPECT_EQ(Time::compare(Time { 9, 31 }, Time { 9, 30 }), 1);
    // Working with the difference of the hours would overflow here; the order must come from
    // comparing them. The times need not be valid for that.
    EXPECT_EQ(Time::compare(Time { INT_MIN, 0 }, Time { INT_MAX, 0 }), -1);
}

TEST(TimeValue, TwelveHourConversionBothWays)
{
    // Half 1 is am and 2 is pm. Midnight and noon both show as 12 and differ only in the half,
    // while 13 becomes 1 pm.
    struct To12 {
        int hour, hour12, half;
    } to12[] = { { 0, 12, 1 }, { 1, 1, 1 }, { 11, 11, 1 }, { 12, 12, 2 }, { 13, 1, 2 }, { 23, 11, 2 } };
    for (const To12& c : to12) {
        Time12 t;
        EXPECT_EQ(Time::to12Hour(c.hour, 7, t), 1);
        EXPECT_EQ(t.hour, c.hour12) << c.hour;
        EXPECT_EQ(t.minute, 7);
        EXPECT_EQ(t.half, c.half) << c.hour;
    }
    Time12 t12;
    EXPECT_EQ(Time::to12Hour(24, 0, t12), 0);

    // With pm, 7 becomes 19, but 13 would become 25 and, like any hour past 23, ends as 12. An
    // hour of 12 without pm is midnight, even when the half is -1.
    struct From12 {
        int hour, minute, half;
        int valid;
        Time result;
    } from12[] = {
        { 12, 0, 1, 1, { 0, 0 } },   { 12, 30, 2, 1, { 12, 30 } }, { 7, 0, 2, 1, { 19, 0 } },
        { 11, 59, 2, 1, { 23, 59 } }, { 0, 0, 2, 1, { 12, 0 } },    { 13, 0, 2, 1, { 12, 0 } },
        { 9, 30, 0, 1, { 9, 30 } },   { 12, 0, -1, 1, { 0, 0 } },   { 24, 0, 1, 0, { 24, 0 } },
        { 9, 60, 1, 0, { 9, 60 } },
    };
    for (const From12& c : from12) {
        Time t;
        EXPECT_EQ(Time::from12Hour(c.hour, c.minute, c.half, t), c.valid) << c.hour << " half " << c.half;
        // Also checked for the refused rows: t receives the time although the call returns 0, as
        // with 24:00.
        EXPECT_EQ(Time::compare(t, c.result), 0) << c.hour << " half " << c.half;
    }
    // An absurd hour is refused without overflowing on the way.
    Time t;
    EXPECT_EQ(Time::from12Hour(INT_MAX, 0, 2, t), 1); // becomes 12 like every hour past 23
    EXPECT_EQ(Time::from12Hour(INT_MIN, 0, 2, t), 0);
}

TEST(TimeValue, NowComesFromThePlatformClock)
{
    platform::setFakeWallClockSeconds(1234567890);
    Time t;
    EXPECT_EQ(Time::now(t), 1);
    EXPECT_EQ(Time::compare(t, localTimeOf(1234567890)), 0);
}

TEST_F(TimeFixture, PresetTimesAreReplacedOnlyByValidTimes)
{
    EXPECT_EQ(Time::compare(Time::presetTime1(), Time { 8, 0 }), 0);
    EXPECT_EQ(Time::compare(Time::presetTime2(), Time { 17, 0 }), 0);
    EXPECT_EQ(Time::setPresetTime1(Time { 9, 15 }), 1);
    // Hour 24 is refused, and the check below shows that the preset keeps its 17:00.
    EXPECT_EQ(Time::setPresetTime2(Time { 24, 0 }), 0);
    EXPECT_EQ(Time::compare(Time::presetTime1(), Time { 9, 15 }), 0);
    EXPECT_EQ(Time::compare(Time::presetTime2(), Time { 17, 0 }), 0);
}

TEST(TimeFormat, TwelveAndTwentyFourHourForms)
{
    // Mode 1 gives twelve hours with no leading zero on the hour; modes 0 and 2 give twenty-four
    // hours with two digits. Minutes have two digits in each.
    struct Case {
        Time time;
        char sep;
        int mode;
        const char* text;
    } cases[] = {
        { { 8, 5 }, ':', 1, "8:05 am" },   { { 12, 30 }, ':', 1, "12:30 pm" }, { { 0, 0 }, ':', 1, "12:00 am" },
        { { 17, 45 }, ':', 1, "5:45 pm" }, { { 23, 59 }, '.', 1, "11.59 pm" }, { { 8, 5 }, ':', 2, "08:05" },
        { { 17, 45 }, ':', 2, "17:45" },   { { 0, 0 }, ':', 0, "00:00" },     { { 9, 10 }, ':', 2, "09:10" },
        { { 10, 9 }, ':', 2, "10:09" },
    };
    for (const Case& c : cases) {
        std::string s;
        EXPECT_EQ(Time::format(c.time, s, c.sep, c.mode), 1);
        EXPECT_EQ(s, c.text);
    }
    // A refused time must leave the caller's text as it was.
    std::string s = "unchanged";
    EXPECT_EQ(Time::format(Time { 24, 0 }, s, ':', 1), 0);
    EXPECT_EQ(Time::format(Time { 12, 60 }, s, ':', 2), 0);
    EXPECT_EQ(s, "unchanged");

    // Four characters and the terminator fit, so "5:45 pm" is cut to "5:45", and the call still
    // reports success.
    char buf[5];
    EXPECT_EQ(Time::format(Time { 17, 45 }, buf, sizeof buf, ':', 1), 1);
    EXPECT_STREQ(buf, "5:45");
}

TEST_F(TimeFixture, AmPmTextsAreReplacedEachOnlyWhenGiven)
{
    // Null leaves that suffix alone, so pm keeps its old text here.
    Time::setAmPmTexts(" vorm.", nullptr);
    EXPECT_EQ(twelveHour(Time { 9, 0 }), "9:00 vorm.");
    EXPECT_EQ(twelveHour(Time { 21, 0 }), "9:00 pm");
    Time::setAmPmTexts(nullptr, " nachm.");
    EXPECT_EQ(twelveHour(Time { 21, 0 }), "9:00 nachm.");
    EXPECT_STREQ(Time::amText(), " vorm.");

    // A suffix longer than its 256-byte buffer is cut at a character boundary.
    std::string longText(254, 'x');
    longText += "\xC3\xA9\xC3\xA9"; // "éé" crosses byte 255
    Time::setAmPmTexts(longText.c_str(), nullptr);
        // With the terminator only 255 bytes are usable, and the first "é" would need bytes 255
        // and 256.
        EXPECT_EQ(std::string(Time::amText()), std::string(254, 'x'));
}

TEST(TimeParse, ExtractDigitsFindsTheFirstHalfLetter)
{
    // The first a or p decides, so "11:15 Pm a" is pm. The half is reported even without digits,
    // as for "pa", and is -1 when there is no such letter.
    struct Case {
        const char* text;
        const char* digits; // null: none
        int half;
    } cases[] = {
        { "7p", "7", 2 },          { "9:30 AM", "930", 1 }, { "12", "12", -1 },    { "pa", nullptr, 2 },
        { "11:15 Pm a", "1115", 2 }, { "", nullptr, -1 },    { "x8y", "8", -1 },
    };
    for (const Case& c : cases) {
        // 0 is not among the expected halves, so it would show that nothing was written.
        int half = 0;
        char* d = Time::extractDigits(c.text, &half, std::strlen(c.text));
        if (c.digits) {
            ASSERT_NE(d, nullptr) << c.text;
            EXPECT_STREQ(d, c.digits);
        } else {
            EXPECT_EQ(d, nullptr) << c.text;
        }
        EXPECT_EQ(half, c.half) << c.text;
        // The digits are allocated for the caller, who has to release them with gfree; the cases
        // without digits pass null here.
        gfree(d);
    }
    EXPECT_EQ(Time::extractDigits(nullptr, nullptr, 5), nullptr);
}

TEST(TimeParse, DigitsReadAsHourAndMinute)
{
    // The last two of three or four digits are the minutes: 930 is 9:30. One or two digits are an
    // hour alone, so "9:5" is read as hour 95 and fails. Of "123456" the first four count, giving
    // 12:34, and an hour of 12 without pm becomes 0. An am does not change 17:45.
    struct Case {
        const char* text;
        int ok;
        Time result;
    } cases[] = {
        { "930", 1, { 9, 30 } },    { "0930", 1, { 9, 30 } },   { "1745", 1, { 17, 45 } }, { "12", 1, { 0, 0 } },
        { "12 pm", 1, { 12, 0 } },  { "12:30", 1, { 0, 30 } },  { "12:30 pm", 1, { 12, 30 } },
        { "7p", 1, { 19, 0 } },     { "7", 1, { 7, 0 } },       { "0", 1, { 0, 0 } },
        { "17:45 am", 1, { 17, 45 } }, { "5:45 PM", 1, { 17, 45 } }, { "123456", 1, { 0, 34 } },
        { "9:5", 0, {} },           { "2400", 0, {} },          { "960", 0, {} },          { "", 0, {} },
        { "abc", 0, {} },
    };
    for (const Case& c : cases) {
        Time t;
        EXPECT_EQ(Time::parseDigits(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(Time::compare(t, c.result), 0) << c.text << " gave " << t.hour << ":" << t.minute;
        }
    }
}

TEST_F(TimeFixture, ParseDigitsFailsWhenTheBufferCannotBeHad)
{
    // Makes the very next allocation fail. "930" is otherwise read without trouble, so the 0 below
    // can only come from the missing buffer.
    setGmallocFailAfter(0);
    Time t;
    EXPECT_EQ(Time::parseDigits("930", t), 0);
}

TEST(TimeParse, ParseRewritesInTwelveHourFormOrFallsBack)
{
    platform::setFakeWallClockSeconds(1234567890);
    const Time now = localTimeOf(1234567890);

    // The text is both input and output: parse replaces it with the twelve-hour form of the time
    // it settled on.
    std::string text = "1745";
    Time t;
    Time::parse(text, &t, nullptr);
    EXPECT_EQ(text, "5:45 pm");
    EXPECT_EQ(Time::compare(t, Time { 17, 45 }), 0);

    // Unreadable text without a fallback becomes the current time, in the value and in the text.
    text = "9:5";
    Time::parse(text, &t, nullptr);
    EXPECT_EQ(Time::compare(t, now), 0);
    EXPECT_EQ(text, twelveHour(now));

    const Time fallback { 10, 15 };
    text = "9:5";
    Time::parse(text, &t, &fallback);
    EXPECT_EQ(text, "10:15 am");
    EXPECT_EQ(Time::compare(t, fallback), 0);

    // An invalid fallback stands as the value; the text cannot show it and stays.
    const Time bad { -1, -1 };
    text = "zz";
    Time::parse(text, &t, &bad);
    EXPECT_EQ(text, "zz");
    EXPECT_EQ(Time::compare(t, bad), 0);

    text = "nonsense";
    // The pointer for the value may be null when only the text is wanted.
    Time::parseOrNow(text, nullptr);
    EXPECT_EQ(text, twelveHour(now));

    // Five characters and the terminator fit, so "9:30 am" is cut right after the space.
    char buf[6] = "930";
    Time::parse(buf, sizeof buf, &t, nullptr);
    EXPECT_STREQ(buf, "9:30 ");
    char buf2[16] = "7p";
    Time::parseOrNow(buf2, sizeof buf2, &t);
    EXPECT_STREQ(buf2, "7:00 pm");
}

TEST(TimeFormat, FileTimeIsShownWithoutTimeZoneAdjustment)
{
    // File times count units of 100 ns from the start of 1601, ten million to a second;
    // 116444736000000000 of them lead to 1970. Adding 1234567890 seconds gives 13 February 2009,
    // 23:31 UTC, shown just so whatever the local zone is.
    struct Case {
        uint64_t fileTime;
        const char* text;
    } cases[] = {
        { 0, "1/1/1601 12:00 am" },
        { 116444736000000000ull, "1/1/1970 12:00 am" },
        { 116444736000000000ull + 1234567890ull * 10000000ull, "2/13/2009 11:31 pm" },
        { 116444736000000000ull + 951782400ull * 10000000ull + 12 * 3600 * 10000000ull, "2/29/2000 12:00 pm" },
    };
    for (const Case& c : cases) {
        std::string s;
        EXPECT_EQ(formatFileTime(c.fileTime, s), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(s, c.text);
    }
    std::string s;
    // A value with the top bit set is refused with 0, while the largest one below it is still
    // formatted.
    EXPECT_EQ(formatFileTime(0x8000000000000000ull, s), 0);
    EXPECT_GT(formatFileTime(0x7FFFFFFFFFFFFFFFull, s), 0);
    // Room for eight characters and the terminator: the date just fits and the time is cut off.
    // The result is the length actually stored, not that of the full text.
    char buf[9];
    EXPECT_EQ(formatFileTime(0, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "1/1/1601");
}
