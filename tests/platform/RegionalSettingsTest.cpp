/*
 * Checks the date and time formats read from the locale that LC_ALL names, for an existing locale
 * and for a missing one.
 */
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using namespace kelvra;

namespace {

// Sets LC_ALL for one scope and puts the old state back, even when a test returns early.
class ScopedLcAll {
public:
    explicit ScopedLcAll(const char* value)
    {
        if (const char* old = std::getenv("LC_ALL")) {
            m_had = true;
            m_old = old;
        }
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLcAll()
    {
        if (m_had)
            setenv("LC_ALL", m_old.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    // Tells a variable that was unset from one that was empty.
    bool m_had { false };
    std::string m_old;
};

} // namespace

TEST(RegionalSettings, CLocaleFormatsAreMonthFirstAnd24Hour)
{
    ScopedLcAll lc("C.UTF-8");
    platform::RegionalTimeFormats f = platform::regionalTimeFormats();
    EXPECT_EQ(f.dateFormat, "%m/%d/%y");
    EXPECT_EQ(f.timeFormat, "%H:%M:%S");
}

TEST(RegionalSettings, AMissingLocaleReadsAsCAndLeavesTheProcessLocaleAlone)
{
    ScopedLcAll lc("xx_NOWHERE.UTF-8");
    platform::RegionalTimeFormats f = platform::regionalTimeFormats();
    EXPECT_EQ(f.dateFormat, "%m/%d/%y");
    EXPECT_EQ(f.timeFormat, "%H:%M:%S");
    // A null locale only asks for the current one.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}
