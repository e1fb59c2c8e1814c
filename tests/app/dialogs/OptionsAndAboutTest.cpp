// The general options dialog and the about box run through their openers, headless; what the
// options dialog leaves in the settings (in memory and in the user settings file) is read back.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/AboutBox.h"
#include "app/dialogs/GeneralOptionsDialog.h"
#include "app/dialogs/GraphicOptionsDialog.h"
#include "core/IniFile.h"

using namespace kelvra;

namespace {

// Each test seeds globalParam with set(), plays a list of steps through run(), then compares
// memory and the settings file with what the steps should have left. The steps run while the
// dialog is open, so dialog() is meant for use inside them and not after run() has returned.
class GeneralOptionsTest : public ScriptedDialogTest {
protected:
    static GeneralOptionsDialog* dialog() { return top<GeneralOptionsDialog>(); }
    // The array order is object scrolling, quick search, intro, interface type, the same as in
    // set(). The two must change together, or the comparisons with literal arrays check the wrong
    // option.
    static GeneralOptionValues inMemory()
    {
        const auto& o = globalParam.generalOptions;
        return { o.object_scrolling, o.quick_search_window, o.intro, o._2d_interface_type };
    }
    // Seeds only the options in memory. The settings file is left alone, so a value found there
    // afterwards was not put there by the seeding.
    static void set(const GeneralOptionValues& v)
    {
        auto& o = globalParam.generalOptions;
        o.object_scrolling = v[0];
        o.quick_search_window = v[1];
        o.intro = v[2];
        o._2d_interface_type = v[3];
    }
    static int stored(const char* key)
    {
        // -1 is none of the values the tests expect to be written (0 or 1). If the read leaves the
        // variable untouched, the caller sees -1 and can tell "no entry" from a stored 0.
        int32_t value = -1;
        readSettingInt("Global", key, value);
        return value;
    }
};

TEST_F(GeneralOptionsTest, ControlsShowTheOptionsAndOkStoresAndWritesWhatTheyHold)
{
    set({ 1, 1, 0, 0 });
    const int result = run(runGeneralOptionsDialog, {
        [] {
            GeneralOptionsDialog* d = dialog();
            // A failed ASSERT leaves only this lambda, not the test, so the later steps are still
            // played. It is here to keep the null pointer from being used below.
            ASSERT_NE(d, nullptr);
            EXPECT_STREQ(d->caption(), "T1100");
            EXPECT_EQ(d->rect().right - d->rect().left, 500);
            EXPECT_EQ(d->rect().bottom - d->rect().top, 238);
            EXPECT_TRUE(d->box(0).isChecked());
            EXPECT_TRUE(d->box(1).isChecked());
            EXPECT_FALSE(d->box(2).isChecked());
            EXPECT_TRUE(d->darkRadio().isChecked());
            EXPECT_FALSE(d->lightRadio().isChecked());
            EXPECT_STREQ(d->box(2).caption(), "T1103");
            EXPECT_STREQ(d->defaultsButton().caption(), "T1060");
            EXPECT_EQ(WindowManager::focus(), &d->cancelButton());
        },
        [] { click(generalOptionsId::QuickSearch); },
        [] { click(generalOptionsId::Intro); },
        [] { click(generalOptionsId::LightTheme); },
        [] { EXPECT_FALSE(dialog()->darkRadio().isChecked()) << "the radios are one group"; },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    // From { 1, 1, 0, 0 }: quick search is clicked from 1 to 0, intro from 0 to 1, and the light
    // radio turns the type from 0 to 1. Object scrolling is not clicked and keeps its 1.
    EXPECT_EQ(inMemory(), (GeneralOptionValues { 1, 0, 1, 1 }));
    EXPECT_EQ(stored("GlobalParam.generalOptions.quick_search_window"), 0);
    EXPECT_EQ(stored("GlobalParam.generalOptions.intro"), 1);
    EXPECT_EQ(stored("GlobalParam.generalOptions._2d_interface_type"), 1);
    EXPECT_EQ(WindowManager::count(), 0);
}

// The seed { 0, 0, 0, 1 } is the opposite of what Defaults is expected to show in boxes 0 and 2
// and in the radios. The checks therefore cannot pass if the button does nothing, and a value
// leaking into memory before Cancel would show.
TEST_F(GeneralOptionsTest, DefaultsFillOnlyTheControlsAndCancelOrEscKeepEverything)
{
    const struct {
        const char* name;
        Script script;
    } cases[] = {
        { "defaults, then Cancel", { [] { click(generalOptionsId::Defaults); },
                                       [] {
                                           EXPECT_TRUE(dialog()->box(0).isChecked());
                                           EXPECT_TRUE(dialog()->box(2).isChecked());
                                           EXPECT_TRUE(dialog()->darkRadio().isChecked());
                                       },
                                       [] { click(msg::IdCancel); } } },
        { "a box changed, then Esc", { [] { click(generalOptionsId::ObjectScrolling); }, [] { key(vkey::Escape); } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set({ 0, 0, 0, 1 });
        EXPECT_EQ(run(runGeneralOptionsDialog, c.script), 0);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(inMemory(), (GeneralOptionValues { 0, 0, 0, 1 }));
        EXPECT_EQ(stored("GlobalParam.generalOptions.object_scrolling"), -1) << "nothing written";
    }
}

// The seed 5 stands for any type other than 0 or 1. It has to select the light radio on opening,
// and OK then stores the radio's state as 1 and not the original 5.
TEST_F(GeneralOptionsTest, AnyStoredInterfaceTypeButZeroIsTheLightThemeAndIsStoredAsOne)
{
    set({ 1, 1, 1, 5 });
    const int result = run(runGeneralOptionsDialog, {
        [] { EXPECT_TRUE(dialog()->lightRadio().isChecked()); },
        [] { EXPECT_FALSE(dialog()->darkRadio().isChecked()); },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(globalParam.generalOptions._2d_interface_type, 1);
}

class GraphicOptionsTest : public ScriptedDialogTest {
protected:
    static GraphicOptionsDialog* dialog() { return top<GraphicOptionsDialog>(); }
    // The six effects share one value, so a test can check boxes 0 to 5 in a single loop.
    // Antialiasing and the pixel format are set apart because the state of box 6 depends on both.
    static void set(int32_t effects, int32_t antialiasing, int32_t pixelFormat)
    {
        auto& o = globalParam.graphicOptions;
        o.object_reflection_and_shadow = o.object_skroll_trace = o.table_shadow = o.background_table = o.cursor_trace
            = o.cursor_flare = effects;
        o.antialiasing = antialiasing;
        o.pixelformat = pixelFormat;
        o.bits_per_pixel = 24;
    }
};

TEST_F(GraphicOptionsTest, BoxesStandInTheirOrderAndOkStoresThemPassingTheFormatThrough)
{
    set(1, 0, 3);
    // run() takes an opener without parameters, so the flag is bound in a lambda. With false, box
    // 6 is expected to carry text 1059; with true, text 1062.
    const int result = run([] { return runGraphicOptionsDialog(false); }, {
        [] {
            GraphicOptionsDialog* d = dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_STREQ(d->caption(), "T1050");
            EXPECT_EQ(d->rect().bottom - d->rect().top, 410);
            // From the top: the table, reflections, table shadow, cursor trace, cursor flare,
            // scroll trace, 28 apart; antialiasing under the rule.
            const int order[] = { 3, 0, 2, 4, 5, 1 };
            // Only differences between neighbours are compared, so the dialog's own position drops
            // out. Row 1 takes box 0 minus box 3, row 5 box 1 minus box 5.
            for (int row = 1; row < 6; ++row)
                EXPECT_EQ(d->box(order[row]).rect().top - d->box(order[row - 1]).rect().top, 28) << "row " << row;
            // The difference is 192. The last effect row lies 5 * 28 = 140 below the table row,
            // which leaves 52 between it and antialiasing, more than the usual 28.
            EXPECT_EQ(d->box(6).rect().top - d->box(3).rect().top, 282 - 90);
            EXPECT_STREQ(d->box(6).caption(), "T1059") << "not in use";
            EXPECT_TRUE(d->box(6).isEnabled());
            EXPECT_EQ(WindowManager::focus(), &d->cancelButton());
            // Box 6 is left out of the loop because antialiasing was seeded with 0.
            for (int i = 0; i < 6; ++i)
                EXPECT_TRUE(d->box(i).isChecked()) << i;
        },
        [] { click(graphicOptionsId::FirstBox + 1); }, // the scroll trace off
        [] { click(graphicOptionsId::Antialiasing); },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    const auto& o = globalParam.graphicOptions;
    EXPECT_EQ(o.object_skroll_trace, 0);
    EXPECT_EQ(o.object_reflection_and_shadow, 1);
    EXPECT_EQ(o.antialiasing, 1);
    // No step touches the pixel format or the colour depth. OK has to hand back the seeded 3 and
    // 24 unchanged.
    EXPECT_EQ(o.pixelformat, 3);
    EXPECT_EQ(o.bits_per_pixel, 24);
    // Starts at -1 so that the 0 expected below must come from the file and cannot be the
    // variable's initial value.
    int32_t stored = -1;
    readSettingInt("Global", "GlobalParam.graphicOptions.object_skroll_trace", stored);
    EXPECT_EQ(stored, 0);
}

// A pixel format of -1 is the case without multisampling. Antialiasing is seeded with 1, yet the
// box must show unchecked and disabled; the click must not turn it on, and OK replaces the stored
// 1 with 0.
TEST_F(GraphicOptionsTest, WithoutAMultisampleFormatAntialiasingIsOffAndStaysOff)
{
    set(1, 1, -1);
    const int result = run([] { return runGraphicOptionsDialog(false); }, {
        [] {
            EXPECT_FALSE(dialog()->box(6).isEnabled());
            EXPECT_FALSE(dialog()->box(6).isChecked());
        },
        [] { click(graphicOptionsId::Antialiasing); },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(globalParam.graphicOptions.antialiasing, 0);
}

// The seeds are again the reverse of the defaults: effects go from 0 to checked, antialiasing from
// 1 to unchecked. After Cancel the options must still read 0 and 1, which proves that Defaults
// worked on the controls alone.
TEST_F(GraphicOptionsTest, InUseItSaysSoAndDefaultsThenCancelChangeNothing)
{
    set(0, 1, 2);
    const int result = run([] { return runGraphicOptionsDialog(true); }, {
        [] {
            EXPECT_STREQ(dialog()->box(6).caption(), "T1062");
            EXPECT_TRUE(dialog()->box(6).isChecked());
        },
        [] { click(graphicOptionsId::Defaults); },
        [] {
            for (int i = 0; i < 6; ++i)
                EXPECT_TRUE(dialog()->box(i).isChecked()) << i;
            EXPECT_FALSE(dialog()->box(6).isChecked());
        },
        [] { click(msg::IdCancel); },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(globalParam.graphicOptions.background_table, 0);
    EXPECT_EQ(globalParam.graphicOptions.antialiasing, 1);
}

// Adds nothing to the base. TEST_F names the suite after the fixture class, so this gives the
// about box tests a suite of their own.
class AboutBoxTest : public ScriptedDialogTest { };

TEST_F(AboutBoxTest, ShowsTheProgramsOwnTextAndEndsByOkOrEsc)
{
    const struct {
        const char* name;
        // The closing input of a case, played as the second step once the checks on the open box
        // are done.
        std::function<void()> end;
        int result;
    } cases[] = {
        { "OK clicked", [] { click(msg::IdOk); }, 1 },
        { "Return on the focused OK", [] { key(vkey::Return); }, 1 },
        { "Esc", [] { key(vkey::Escape); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = run(runAboutBox, {
            [] {
                AboutBox* box = top<AboutBox>();
                ASSERT_NE(box, nullptr);
                EXPECT_STREQ(box->caption(), "T1150");
                EXPECT_EQ(box->label().text(), kAboutText);
                // Comparing with kAboutText alone would still pass if the constant itself lost its
                // version, so the text is searched for it separately.
                EXPECT_NE(box->label().text().find("2.0"), std::string::npos);
                EXPECT_EQ(WindowManager::focus(), &box->okButton());
                Rect client;
                box->getClientRect(client);
                EXPECT_EQ(box->okButton().rect().right - box->okButton().rect().left, 90);
            },
            c.end,
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(endedByAction);
        // No window may be left over, because the next case looks for its box on top of the stack.
        EXPECT_EQ(WindowManager::count(), 0);
    }
}

} // namespace
