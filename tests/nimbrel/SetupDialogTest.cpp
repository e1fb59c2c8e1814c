// The updater's settings dialog: what each answer stores in nimbrel.ini and whether an update run
// follows.

#include "nimbrel/SetupDialog.h"

#include "core/IniFile.h"
#include "core/UpdaterSettings.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelvra;

namespace {

TEST(SetupDialog, EachAnswerStoresItsPeriodAndSaysWhetherToCheck)
{
    std::string ini;
    getUpdaterIniPath(ini);
    const struct {
        const char* what;
        const char* stored; // "" : no period stored
        SetupAnswer answer;
        int shown;
        int runFollows;
        int periodAfter; // -1: no period in the file
    } cases[] = {
        { "nothing stored, OK as shown", "", { SetupChoice::Ok, 1 }, 1, 0, 1 },
        { "weekly, OK with monthly", "1", { SetupChoice::Ok, 2 }, 1, 0, 2 },
        { "monthly, OK with never", "2", { SetupChoice::Ok, 3 }, 2, 0, 3 },
        { "period 0 shows never, check now as shown", "0", { SetupChoice::CheckNow, 3 }, 3, 1, 3 },
        { "period 7 shows never", "7", { SetupChoice::Ok, 1 }, 3, 0, 1 },
        // A new period and a check in one step.
        { "weekly, check now with monthly", "1", { SetupChoice::CheckNow, 2 }, 1, 1, 2 },
        { "nothing stored, check now with never", "", { SetupChoice::CheckNow, 3 }, 1, 1, 3 },
        { "cancel stores nothing", "", { SetupChoice::Cancel, 2 }, 1, 0, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ini);
        if (*c.stored)
            test::writeFile(ini, std::string("[Info]\nperiod=") + c.stored + "\n");
        const std::string before = test::readFile(ini);
        int shown = -1;
        EXPECT_EQ(runSetupDialog(ini,
                      [&](int32_t s) {
                          shown = s;
                          return c.answer;
                      }),
            c.runFollows);
        EXPECT_EQ(shown, c.shown);
        int32_t after = -1;
        readIniInt(ini, "Info", "period", after);
        EXPECT_EQ(after, c.periodAfter);
        if (c.answer.choice == SetupChoice::Cancel) {
            EXPECT_EQ(test::readFile(ini), before);
        }
    }
}

} // namespace
