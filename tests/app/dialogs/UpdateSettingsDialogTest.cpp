// The update settings dialog run through its opener, headless: the radios show nimbrel.ini's
// period, OK always writes the checked one, Cancel and Esc leave the file as it was.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/UpdateSettingsDialog.h"
#include "core/IniFile.h"
#include "core/UpdaterSettings.h"
#include "tests/support/Sandbox.h"

#include <filesystem>

using namespace kelvra;

namespace {

// Works against the file that getUpdaterIniPath() names: a test writes or removes it, runs the
// opener, and reads it back after the dialog has closed. Periods in the file count from 1 and
// radios from 0, so period 2 is radio 1. An accepted run is judged by its keys, a cancelled one by
// the file's bytes or by its absence.
class UpdateSettingsTest : public ScriptedDialogTest {
protected:
    static UpdateSettingsDialog* dialog() { return top<UpdateSettingsDialog>(); }
    static std::string ini()
    {
        std::string path;
        getUpdaterIniPath(path);
        return path;
    }
    static int storedPeriod()
    {
        // No period is negative here, so -1 left in place means that none was stored.
        int32_t value = -1;
        readIniInt(ini(), "Info", "period", value);
        return value;
    }
    // Goes through all three radios instead of stopping at the first checked one, so a second
    // checked radio is caught. It gives -1 if none is checked, and needs the dialog to be open.
    static int checkedRadio()
    {
        int checked = -1;
        for (int i = 0; i < 3; ++i)
            if (dialog()->radio(i).isChecked()) {
                EXPECT_EQ(checked, -1) << "one radio at a time";
                checked = i;
            }
        return checked;
    }
};

TEST_F(UpdateSettingsTest, TheDialogShowsItsTextsAndOkWritesTheChosenPeriod)
{
    // last_day has no control in this test. It is there to show that OK changes its own key and
    // keeps the others.
    test::writeFile(ini(), "[Info]\nperiod=2\nlast_day=3\n");
    const int result = run(runUpdateSettingsDialog, {
        [] {
            UpdateSettingsDialog* d = dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_STREQ(d->caption(), "T3150");
            EXPECT_EQ(d->rect().right - d->rect().left, 400);
            EXPECT_EQ(d->rect().bottom - d->rect().top, 220);
            EXPECT_STREQ(d->radio(0).caption(), "T3152");
            EXPECT_STREQ(d->radio(2).caption(), "T3154");
            EXPECT_EQ(checkedRadio(), 1);
            EXPECT_EQ(WindowManager::focus(), &d->okButton());
            EXPECT_EQ(d->radio(1).rect().top - d->radio(0).rect().top, 30);
        },
        [] { click(updateSettingsId::Never); },
        [] { EXPECT_EQ(checkedRadio(), 2); },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    // Never is radio 2, which is written as 2 + 1 = 3.
    EXPECT_EQ(storedPeriod(), 3);
    int32_t day = 0;
    readIniInt(ini(), "Info", "last_day", day);
    EXPECT_EQ(day, 3) << "the rest of the file stays";
}

TEST_F(UpdateSettingsTest, TheStoredPeriodPicksTheRadioAndOkWritesItBack)
{
    // OK writes the period of the radio shown, not the number that was read: 0 and 7 both show
    // radio 2 and come back as 3. A missing file shows radio 0, and OK then creates it with period
    // 1.
    const struct {
        const char* stored; // "" : no file
        int radio;
        int written;
    } cases[] = {
        { "", 0, 1 },
        { "1", 0, 1 },
        { "0", 2, 3 },
        { "7", 2, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears what the previous pass wrote, so that the first case and any later one start from
        // their own file alone. Removing a file that does not exist is no error.
        std::filesystem::remove(ini());
        if (*c.stored)
            test::writeFile(ini(), std::string("[Info]\nperiod=") + c.stored + "\n");
        const int radio = c.radio;
        EXPECT_EQ(run(runUpdateSettingsDialog, { [radio] { EXPECT_EQ(checkedRadio(), radio); }, [] { click(msg::IdOk); } }), 1);
        EXPECT_EQ(storedPeriod(), c.written);
    }
}

TEST_F(UpdateSettingsTest, CancelAndEscLeaveTheFileAsItWas)
{
    // Both scripts click a radio before closing. In the Esc case that is Never, which OK would
    // have stored as 3 over the 2 in the file.
    const struct {
        const char* name;
        Script script;
    } cases[] = {
        { "Cancel", { [] { click(updateSettingsId::EveryWeek); }, [] { click(msg::IdCancel); } } },
        { "Esc", { [] { click(updateSettingsId::Never); }, [] { key(vkey::Escape); } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = "[Info]\nperiod=2\n";
        test::writeFile(ini(), before);
        EXPECT_EQ(run(runUpdateSettingsDialog, c.script), 0);
        EXPECT_TRUE(endedByAction);
        // Compares the whole text, so even a rewrite with the same period but another layout would
        // fail.
        EXPECT_EQ(test::readFile(ini()), before);
    }
    // With no file to begin with, this run shows whether opening the dialog or cancelling it would
    // create one.
    std::filesystem::remove(ini());
    EXPECT_EQ(run(runUpdateSettingsDialog, { [] { click(msg::IdCancel); } }), 0);
    EXPECT_FALSE(std::filesystem::exists(ini())) << "Cancel makes no file";
}

} // namespace
