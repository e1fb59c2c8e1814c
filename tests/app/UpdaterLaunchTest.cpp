// Kelvra's side of updating: the updater is started at exit exactly when nimbrel.ini says a check
// is due, with the argument vector the updater expects, and the exit goes on whatever became of it.

#include "tests/app/AppFixture.h"

#include "app/update/UpdaterLaunch.h"
#include "core/UpdaterSettings.h"
#include "platform/Folders.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Each application test writes the ini text it needs, lets the application exit, and then looks at
// updaterStarts, which holds one argument vector for each start, and at the ini file itself. The
// path is asked from the program on each call, so the helpers and the code under test work on the
// same file, also after a new SetUp. The last test goes without the application and hands
// launchUpdater a starter of its own, which lets it choose the kind of launch and make a start
// fail.
std::string updaterIni()
{
    std::string path;
    getUpdaterIniPath(path);
    return path;
}


std::string storedDate()
{
    // The numbers begin at zero, and a file without a recorded check gives "0/0/0".
    int32_t d = 0, m = 0, y = 0;
    readIniInt(updaterIni(), "Info", "last_day", d);
    readIniInt(updaterIni(), "Info", "last_month", m);
    readIniInt(updaterIni(), "Info", "last_year", y);
    return std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y);
}

// Has no [Info] section, so a case can append its own; used alone it is a file in which neither
// period nor date was ever set.
const std::string kServer = "[Server]\naddress=https://updates.example.org\n";

TEST_F(AppTest, WithoutAnUpdateServerNoExitStartsTheUpdaterOrWritesItsFile)
{
    openContacts({ "Ann" });
    EXPECT_EQ(app->onExit(), 1);
    EXPECT_TRUE(updaterStarts.empty());
    EXPECT_FALSE(fileExists(updaterIni()));

    writeFile(updaterIni(), "[Info]\nperiod=0\n");
    EXPECT_EQ(launchUpdater(updaterLaunch::WhenDue), kUpdaterNotDue) << "a check every exit, but no server";
}

TEST_F(AppTest, TheFirstExitWithAServerStartsTheUpdaterAndSetsAWeeklyPeriodButNoCheckDate)
{
    writeFile(updaterIni(), kServer);
    openContacts({ "Ann" });
    EXPECT_EQ(app->onExit(), 1);
    const std::vector<std::vector<std::string>> expected { { platform::executableFolder() + "nimbrel", "startupdate" } };
    EXPECT_EQ(updaterStarts, expected);
    int32_t period = 0;
    EXPECT_EQ(readIniInt(updaterIni(), "Info", "period", period), 1);
    EXPECT_EQ(period, 1);
    // Only the updater records a check, once it has completed one: should this one fail, the
    // next exit starts it again.
    EXPECT_EQ(storedDate(), "0/0/0");
    // This is a second run of the program within one test. SetUp leaves updaterStarts empty, so
    // the one entry below is the second exit's own start; the ini file stays from the first run,
    // now with a period but no date.
    TearDown();
    SetUp();
    EXPECT_EQ(app->onExit(), 1);
    EXPECT_EQ(updaterStarts.size(), 1u);
}

TEST_F(AppTest, ExitStartsTheUpdaterOnlyWhenACheckIsDue)
{
    Date today;
    Date::today(today);
    const int64_t todayDays = Date::daysSinceEpoch(today);
    auto daysAgo = [&](int days) {
        // The civil date `days` before today, through the day count.
        Date d = today;
        // Goes back one day at a time until the count has fallen by `days`; for 0 the loop doesn't
        // run. From 1 March 2023 one step makes day 0, so the month becomes 2 and the day 28. The
        // year is corrected before daysInMonth is asked, because February depends on it.
        while (Date::daysSinceEpoch(d) > todayDays - days) {
            if (--d.day < 1) {
                if (--d.month < 1) {
                    d.month = 12;
                    --d.year;
                }
                d.day = Date::daysInMonth(d.year, d.month);
            }
        }
        return "last_day=" + std::to_string(d.day) + "\nlast_month=" + std::to_string(d.month) + "\nlast_year="
            + std::to_string(d.year) + "\n";
    };
    // Three and nine days lie on either side of a week, and nine is short of a month. The 400 days
    // show that period 3 starts nothing however old the last check is.
    const struct {
        const char* what;
        std::string file;
        bool starts;
    } cases[] = {
        { "weekly, checked 3 days ago", kServer + "[Info]\nperiod=1\n" + daysAgo(3), false },
        { "weekly, checked 9 days ago", kServer + "[Info]\nperiod=1\n" + daysAgo(9), true },
        { "monthly, checked 9 days ago", kServer + "[Info]\nperiod=2\n" + daysAgo(9), false },
        { "never", kServer + "[Info]\nperiod=3\n" + daysAgo(400), false },
        { "a check every exit", kServer + "[Info]\nperiod=0\n" + daysAgo(0), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        writeFile(updaterIni(), c.file);
        EXPECT_EQ(app->onExit(), 1);
        EXPECT_EQ(updaterStarts.size(), c.starts ? 1u : 0u);
        // The period is already in the file, so there is none to add and the text must stay the
        // same byte for byte.
        EXPECT_EQ(readFile(updaterIni()), c.file) << "the program never records a check itself";
    }
}

TEST_F(AppTest, AnExitThatStaysOpenStartsNoUpdater)
{
    openContacts({ "Ann" });
    addContact("Bob");
    dialogs->yesNoAnswer = boxAnswer::Cancel;
    EXPECT_EQ(app->onExit(), 0);
    EXPECT_TRUE(updaterStarts.empty());
}

TEST(UpdaterLaunch, KindsChooseTheArgumentAndAFailedStartIsReported)
{
    writeFile(updaterIni(), kServer + "[Info]\nperiod=3\n");
    std::vector<std::vector<std::string>> starts;
    bool startWorks = true;
    const UpdaterStarter start = [&](const std::vector<std::string>& argv) {
        starts.push_back(argv);
        return startWorks;
    };
    EXPECT_EQ(launchUpdater(updaterLaunch::WhenDue, start), kUpdaterNotDue);
    EXPECT_EQ(launchUpdater(updaterLaunch::Setup, start), kUpdaterStarted);
    EXPECT_EQ(launchUpdater(0, start), kUpdaterStarted) << "any other kind checks at once";
    startWorks = false;
    EXPECT_EQ(launchUpdater(0, start), kUpdaterNotStarted);
    // The WhenDue call never reached the starter, so starts[0] belongs to Setup. The failed start
    // counts too, because the starter records its arguments before it answers.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0][1], "setup");
    EXPECT_EQ(starts[1][1], "startupdate");
    EXPECT_EQ(starts[0][0], updaterProgramPath());
}

} // namespace
