/*
 * Decides from an ini file whether an update check is due, and records the day on which one was
 * completed. isUpdateDue reads the period first and the last date after it, and may write the
 * period back; recordCheckDate stores the date that later calls compare with. The path is passed
 * in, so the decision itself can run on any file and any day.
 */
#include "core/UpdaterSettings.h"

#include "core/Folders.h"
#include "core/IniFile.h"

#include <cstdlib>

namespace kelvra {

namespace {

const char* const kInfo = "Info";

// atoi's reading of a non-empty value; false when the key is missing or empty.
bool readNumber(const std::string& iniPath, const char* key, int32_t& out)
{
    std::string text;
    if (!readIniString(iniPath, kInfo, key, text) || text.empty())
        return false;
    out = int32_t(std::atoi(text.c_str()));
    return true;
}

// Only fills the batch; the three parts of the date reach the file together when recordCheckDate
// commits.
int writeDate(IniWriteBatch& batch, const Date& date)
{
    batch.setInt(kInfo, "last_day", date.day);
    batch.setInt(kInfo, "last_month", date.month);
    batch.setInt(kInfo, "last_year", date.year);
    return 1;
}

int resetToWeekly(const std::string& iniPath)
{
    return writeIniInt(iniPath, kInfo, "period", updatePeriod::Weekly);
}

bool isCalendarDate(const Date& date)
{
    // The month is tested first, so daysInMonth is asked only about months 1 to 12. A stored 31
    // April is refused here and makes a check due.
    return date.month >= 1 && date.month <= 12 && date.day >= 1
        && date.day <= Date::daysInMonth(date.year, date.month);
}

} // namespace

int getUpdaterIniPath(std::string& out)
{
    std::string folder;
    if (!getSettingsFolder(folder)) {
        // Still the right name to read: reading simply finds nothing, and writing fails.
        std::string ini;
        getSettingsIniPath(ini);
        // Keeps the slash at the end of the folder. If the path has no slash, npos + 1 wraps to 0
        // and the folder is empty.
        folder = ini.substr(0, ini.rfind('/') + 1);
    }
    out = folder + "nimbrel.ini";
    return 1;
}

int32_t readUpdatePeriod(const std::string& iniPath, int32_t fallback)
{
    // readNumber leaves its output alone when it fails, so the preloaded fallback survives.
    int32_t period = fallback;
    readNumber(iniPath, "period", period);
    return period;
}

int writeUpdatePeriod(const std::string& iniPath, int32_t period)
{
    return writeIniInt(iniPath, kInfo, "period", period);
}

std::string readUpdateServer(const std::string& iniPath)
{
    std::string address;
    if (!readIniString(iniPath, "Server", "address", address))
        address.clear();
    // Addresses are joined with a release path that begins with "/", so "host//" is cut to "host".
    // An address of slashes alone ends up empty, which means none is set.
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

int isUpdateDue(const std::string& iniPath, const Date& today)
{
    int32_t period = 0;
    if (!readNumber(iniPath, "period", period)) {
        resetToWeekly(iniPath);
        return 1;
    }
    if (period == updatePeriod::Never)
        return 0;
    Date last;
    if (!readNumber(iniPath, "last_day", last.day) || !readNumber(iniPath, "last_month", last.month)
        || !readNumber(iniPath, "last_year", last.year) || !isCalendarDate(last))
        return 1;
    // Both dates are turned into day numbers, so month and year ends need no special case.
    const int64_t days = Date::daysSinceEpoch(today) - Date::daysSinceEpoch(last);
    if (days < 0) {
        resetToWeekly(iniPath);
        return 1;
    }
    switch (period) {
    case updatePeriod::Weekly:
        // After a check on 1 March, 8 March is 7 days on and not yet due; 9 March is.
        return days > 7 ? 1 : 0;
    case updatePeriod::Monthly:
        return days > 30 ? 1 : 0;
    default:
        return 1;
    }
}

int isUpdateDue()
{
    std::string path;
    getUpdaterIniPath(path);
    Date today;
    Date::today(today);
    return isUpdateDue(path, today);
}

int recordCheckDate(const std::string& iniPath, const Date& today)
{
    int32_t period = 0;
    // A default period and the date go into one batch, and its commit result is the answer.
    IniWriteBatch batch(iniPath);
    if (!readNumber(iniPath, "period", period))
        batch.setInt(kInfo, "period", updatePeriod::Weekly);
    writeDate(batch, today);
    return batch.commit();
}

} // namespace kelvra
