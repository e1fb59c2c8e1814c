// nimbrel.ini as the program and the updater share it: when a check is due, what the due test
// writes (and when it writes nothing), the date a completed check records, and the server
// setting.

#include "core/UpdaterSettings.h"

#include "core/IniFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelvra;
using kelvra::test::readFile;
using kelvra::test::writeFile;

namespace {

// Each test asks getUpdaterIniPath for the path again and works on that file through store and
// stored, so the functions under test and the checks share nothing but the ini text. No file
// exists until a test writes one or calls a function that does.
class UpdaterSettingsTest : public testing::Test {
protected:
    void SetUp() override { getUpdaterIniPath(ini); }

    // Replaces the whole file with one [Info] section of four keys, so nothing from an earlier
    // case in the same loop survives.
    void store(int period, const Date& last)
    {
        writeFile(ini, "[Info]\nperiod=" + std::to_string(period) + "\nlast_day=" + std::to_string(last.day)
                + "\nlast_month=" + std::to_string(last.month) + "\nlast_year=" + std::to_string(last.year) + "\n");
    }
    // The value starts at -1, which is no day, month or year, so a key that could not be read
    // stands out from one that was written.
    int stored(const char* key)
    {
        int32_t value = -1;
        readIniInt(ini, "Info", key, value);
        return value;
    }

    std::string ini;
};

// Takes the year first, the other way round from a braced Date such as { 3, 4, 2010 }; setting the
// fields by name keeps the two orders from being mixed up.
Date date(int year, int month, int day)
{
    Date d;
    d.year = year;
    d.month = month;
    d.day = day;
    return d;
}

TEST_F(UpdaterSettingsTest, TheFileLivesInThePrivateSettingsFolder)
{
    const std::string folder = test::Sandbox::current()->path("home/.config/kelvra/");
    EXPECT_EQ(ini, folder + "nimbrel.ini");
    // Masking with perms::all compares every permission bit, so one bit for group or others fails
    // the test as surely as a missing owner bit.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
}

TEST_F(UpdaterSettingsTest, DueByPeriodAndDaysSinceTheLastCheck)
{
    const Date today = date(2026, 3, 15);
    // The limits are strict: weekly is due after more than 7 days, monthly after more than 30.
    // From 13 February to 15 March 2026 is 15 + 15 = 30 days, not yet due; from the 12th it is 31.
    // The periods 0 and 7 are due even on the day of the last check.
    const struct {
        const char* what;
        int period;
        Date last;
        Date today;
        int due;
    } cases[] = {
        { "weekly, 7 days", updatePeriod::Weekly, date(2026, 3, 8), today, 0 },
        { "weekly, 8 days", updatePeriod::Weekly, date(2026, 3, 7), today, 1 },
        { "weekly, today", updatePeriod::Weekly, today, today, 0 },
        { "monthly, 30 days", updatePeriod::Monthly, date(2026, 2, 13), today, 0 },
        { "monthly, 31 days", updatePeriod::Monthly, date(2026, 2, 12), today, 1 },
        { "never, years ago", updatePeriod::Never, date(1999, 1, 1), today, 0 },
        { "period 0, today", 0, today, today, 1 },
        { "period 7, today", 7, today, today, 1 },
        // Real days across a year's end: 31 December to 7 January is 7 days, to 8 January 8.
        { "weekly, 7 days over New Year", updatePeriod::Weekly, date(2025, 12, 31), date(2026, 1, 7), 0 },
        { "weekly, 8 days over New Year", updatePeriod::Weekly, date(2025, 12, 31), date(2026, 1, 8), 1 },
        { "monthly, over 29 February", updatePeriod::Monthly, date(2028, 2, 1), date(2028, 3, 2), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.period, c.last);
        // Taken after store, so only isUpdateDue can make the two texts differ.
        const std::string before = readFile(ini);
        EXPECT_EQ(isUpdateDue(ini, c.today), c.due);
        EXPECT_EQ(readFile(ini), before) << "a plain due test writes nothing";
    }
}

TEST_F(UpdaterSettingsTest, DatesBeyondTheOldRangeStillCount)
{
    // The year 2036 and later are ordinary years: a monthly user checked a week ago is not due,
    // and the period stays monthly.
    store(updatePeriod::Monthly, date(2036, 1, 1));
    EXPECT_EQ(isUpdateDue(ini, date(2036, 1, 8)), 0);
    EXPECT_EQ(stored("period"), updatePeriod::Monthly);
    // From 1 January to 1 February is 31 days, one past the monthly limit.
    EXPECT_EQ(isUpdateDue(ini, date(2036, 2, 1)), 1);
}

TEST_F(UpdaterSettingsTest, AMissingPeriodOrAFutureDateResetsToWeeklyAndStaysDueUntilACheckCompletes)
{
    const Date today = date(2026, 3, 15);
    // The reset writes the period and leaves the stored date alone, and that date decides the next
    // day's answer. With 1 January it is 74 days to 16 March, so the check is still due; with 16
    // March as the stored date it is 0 days, so it is not.
    const struct {
        const char* what;
        std::string file; // "" : no file at all
        bool dueNextDay;  // a check on the stored date is less than a week before the next day
    } cases[] = {
        { "no file", "", true },
        { "no period", "[Info]\nlast_day=1\nlast_month=1\nlast_year=2026\n", true },
        { "empty period", "[Info]\nperiod=\nlast_day=1\nlast_month=1\nlast_year=2026\n", true },
        { "last check after today", "[Info]\nperiod=2\nlast_day=16\nlast_month=3\nlast_year=2026\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ini);
        if (!c.file.empty())
            writeFile(ini, c.file);
        // Read before the due test, because without a file this is -1 and must still be -1 once
        // the period has been written.
        const int lastDayBefore = stored("last_day");
        EXPECT_EQ(isUpdateDue(ini, today), 1);
        EXPECT_EQ(stored("period"), 1);
        EXPECT_EQ(stored("last_day"), lastDayBefore) << "no check was made: no date is written";
        // The check that follows may fail: the next exit, the next day, tries again.
        EXPECT_EQ(isUpdateDue(ini, date(2026, 3, 16)), c.dueNextDay ? 1 : 0);
        // Once one completes, the week counts from it.
        recordCheckDate(ini, date(2026, 3, 16));
        // From 16 to 23 March is exactly 7 days, the last day on which a weekly check is not due.
        EXPECT_EQ(isUpdateDue(ini, date(2026, 3, 23)), 0);
    }
}

TEST_F(UpdaterSettingsTest, AMissingOrImpossibleLastDateIsDueWithoutAnyWrite)
{
    // The year is missing, the day does not exist (31 February), or the day is no number. Unlike
    // the cases of the reset test, each file has a period and no date after today, so the answer
    // is 1 and the text stays byte for byte.
    for (const char* file : { "[Info]\nperiod=1\nlast_day=1\nlast_month=1\n",
             "[Info]\nperiod=2\nlast_day=31\nlast_month=2\nlast_year=2026\n",
             "[Info]\nperiod=1\nlast_day=abc\nlast_month=1\nlast_year=2026\n" }) {
        SCOPED_TRACE(file);
        writeFile(ini, file);
        EXPECT_EQ(isUpdateDue(ini, date(2026, 3, 15)), 1);
        EXPECT_EQ(readFile(ini), file);
    }
}

TEST_F(UpdaterSettingsTest, ACompletedCheckRecordsTodayAndKeepsThePeriod)
{
    // There is no file yet: recording the date has to create it, with a period as well.
    EXPECT_EQ(recordCheckDate(ini, date(2026, 3, 15)), 1);
    EXPECT_EQ(stored("period"), 1) << "a fresh file gets the weekly period";
    EXPECT_EQ(stored("last_day"), 15);
    EXPECT_EQ(stored("last_month"), 3);
    EXPECT_EQ(stored("last_year"), 2026);

    // The second date must replace the first without putting the weekly period back.
    writeUpdatePeriod(ini, updatePeriod::Monthly);
    EXPECT_EQ(recordCheckDate(ini, date(2026, 4, 2)), 1);
    EXPECT_EQ(stored("period"), updatePeriod::Monthly);
    EXPECT_EQ(stored("last_day"), 2);
    EXPECT_EQ(stored("last_month"), 4);
}

TEST_F(UpdaterSettingsTest, PeriodFallsBackWhenMissingAndThereIsNoBuiltInServer)
{
    EXPECT_EQ(readUpdatePeriod(ini), updatePeriod::Weekly);
    EXPECT_EQ(readUpdateServer(ini), "");
    writeFile(ini, "[Server]\naddress=\n");
    EXPECT_EQ(readUpdateServer(ini), "");
    // Only the digits before the first letter count, and the 12 is returned as it is, not replaced
    // by the weekly period. The server address loses its trailing slash.
    writeFile(ini, "[Info]\nperiod=12abc\n[Server]\naddress=https://mirror.example.org/\n");
    EXPECT_EQ(readUpdatePeriod(ini), 12) << "read as atoi reads it";
    EXPECT_EQ(readUpdateServer(ini), "https://mirror.example.org");
}

} // namespace
