// The updater's settings dialog: what each answer stores in nimbrel.ini and whether an update run
// follows.

#include "nimbrel/SetupDialog.h"

#include "core/IniFile.h"
#include "core/UpdaterSettings.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

using namespace kelvra;

namespace {

// runSetupDialog reads the stored period, passes the one to show to the callback and acts on the
// answer. The lambda stands in for the window: it notes what it was offered and returns the
// scripted answer. Periods run from 1 to 3; a stored 0 or 7 is shown as 3, and a missing one as 1.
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
        // Without this, the 3 stored by the case before "cancel stores nothing" would be shown
        // there instead of 1 and found in the file afterwards.
        std::filesystem::remove(ini);
        if (*c.stored)
            test::writeFile(ini, std::string("[Info]\nperiod=") + c.stored + "\n");
        const std::string before = test::readFile(ini);
        // No case expects -1, so a dialog that is not shown at all fails the check below.
        int shown = -1;
        EXPECT_EQ(runSetupDialog(ini,
                      [&](int32_t s) {
                          shown = s;
                          return c.answer;
                      }),
            c.runFollows);
        EXPECT_EQ(shown, c.shown);
        // Relies on readIniInt leaving the value alone when the key is missing; -1 then stands for
        // no period.
        int32_t after = -1;
        readIniInt(ini, "Info", "period", after);
        EXPECT_EQ(after, c.periodAfter);
        if (c.answer.choice == SetupChoice::Cancel) {
            // The whole text is compared, so Cancel may not add some other key either.
            EXPECT_EQ(test::readFile(ini), before);
        }
    }
}

// The desktop's box, pressed as scripted: what each showing offered, and the button pressed.
struct ScriptedBox {
    struct Shown {
        std::string text;
        std::vector<std::string> buttons;
    };
    // Called once for each box, it records what was offered and returns the next scripted press.
    // When the script has run out it answers -1, as a closed box does, which ends the questions
    // instead of repeating them for ever. The extra box is still recorded, so the count of boxes
    // gives it away.
    int operator()(const char* title, const char* text, const std::vector<std::string>& buttons, int defaultButton,
        int escapeButton)
    {
        EXPECT_STREQ(title, "Auto update setup");
        EXPECT_EQ(buttons.at(size_t(defaultButton)), "OK");
        EXPECT_EQ(buttons.at(size_t(escapeButton)), "Cancel");
        shown.push_back({ text, buttons });
        if (presses.empty())
            return -1;
        const int pressed = presses.front();
        presses.pop_front();
        return pressed;
    }
    std::deque<int> presses;
    std::vector<Shown> shown;
};

// Without a display the period buttons act as the window's radio buttons: a new period goes with
// OK or with "Check for updates now" in one go, as in the window.
TEST(SetupDialog, TheDesktopBoxChoosesAPeriodThenOkOrCheckNow)
{
    // The values are positions in the box's row of buttons, counted from 0, while periods count
    // from 1: pressing Month (1) chooses period 2. Closed is no button but the answer of a box
    // that was shut or could not be shown.
    enum { Week = 0, Month = 1, Never = 2, Ok = 3, CheckNow = 4, Cancel = 5, Closed = -1 };
    const struct {
        const char* what;
        int32_t shown;
        std::deque<int> presses;
        SetupAnswer answer;
        const char* lastChosen; // the button marked chosen on the last box
        const char* chosenName; // the period its text names
    } cases[] = {
        { "OK as shown", 2, { Ok }, { SetupChoice::Ok, 2 }, "(*) Monthly", "Every Month" },
        { "a new period, then check now", 1, { Month, CheckNow }, { SetupChoice::CheckNow, 2 }, "(*) Monthly", "Every Month" },
        { "check now as shown", 3, { CheckNow }, { SetupChoice::CheckNow, 3 }, "(*) Never", "Never" },
        { "two changes, then OK", 3, { Week, Never, Ok }, { SetupChoice::Ok, 3 }, "(*) Never", "Never" },
        { "a new period, then Cancel", 1, { Never, Cancel }, { SetupChoice::Cancel, 1 }, "(*) Never", "Never" },
        { "a new period, then closed", 2, { Week, Closed }, { SetupChoice::Cancel, 1 }, "(*) Weekly", "Every Week" },
        { "no box could be shown", 1, { Closed }, { SetupChoice::Cancel, 1 }, "(*) Weekly", "Every Week" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBox box;
        box.presses = c.presses;
        // std::ref makes the calls act on this very box. A copy would use up its own presses and
        // leave this one's record empty.
        const SetupAnswer answer = askSetupOnDesktop(c.shown, std::ref(box));
        EXPECT_EQ(answer.choice, c.answer.choice);
        // A cancelled answer's period is not compared, so the one in the table has no meaning
        // there.
        if (answer.choice != SetupChoice::Cancel) {
            EXPECT_EQ(answer.period, c.answer.period);
        }
        EXPECT_TRUE(box.presses.empty()) << "a box for every press, none after the answer";
        // Fatal on a mismatch, because back() below needs at least one recorded box.
        ASSERT_EQ(box.shown.size(), c.presses.size());
        const ScriptedBox::Shown& last = box.shown.back();
        std::vector<std::string> marked;
        // rfind from position 0 matches only at the start of the label. Every marked button is
        // collected, so two marks at once fail as surely as none.
        for (const std::string& button : last.buttons)
            if (button.rfind("(*) ", 0) == 0)
                marked.push_back(button);
        EXPECT_EQ(marked, (std::vector<std::string> { c.lastChosen }));
        // The colon before and the line break after make the period's name match as a whole.
        EXPECT_NE(last.text.find(std::string(": ") + c.chosenName + "\n"), std::string::npos) << last.text;
    }
}

TEST(SetupDialog, TheDesktopBoxStoresANewPeriodAndChecksInOneStep)
{
    std::string ini;
    getUpdaterIniPath(ini);
    test::writeFile(ini, "[Info]\nperiod=1\n");
    ScriptedBox box;
    // Traced through: the file holds 1, so the first box shows Weekly; press 2 chooses period 3
    // and brings a second box; press 4 answers CheckNow with 3. The dialog stores 3 and returns 1.
    box.presses = { 2, 4 }; // Never, then "Check for updates now"
    EXPECT_EQ(runSetupDialog(ini, [&](int32_t shown) { return askSetupOnDesktop(shown, std::ref(box)); }), 1);
    int32_t period = 0;
    EXPECT_TRUE(readIniInt(ini, "Info", "period", period));
    EXPECT_EQ(period, 3);
}

} // namespace
