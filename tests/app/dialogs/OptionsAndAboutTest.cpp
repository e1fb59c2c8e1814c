// The general options dialog and the about box run through their openers, headless; what the
// options dialog leaves in the settings (in memory and in the user settings file) is read back.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/AboutBox.h"
#include "app/dialogs/GeneralOptionsDialog.h"
#include "core/IniFile.h"

using namespace kelvra;

namespace {

class GeneralOptionsTest : public ScriptedDialogTest {
protected:
    static GeneralOptionsDialog* dialog() { return top<GeneralOptionsDialog>(); }
    static GeneralOptionValues inMemory()
    {
        const auto& o = globalParam.generalOptions;
        return { o.object_scrolling, o.quick_search_window, o.intro, o._2d_interface_type };
    }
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
    EXPECT_EQ(inMemory(), (GeneralOptionValues { 1, 0, 1, 1 }));
    EXPECT_EQ(stored("GlobalParam.generalOptions.quick_search_window"), 0);
    EXPECT_EQ(stored("GlobalParam.generalOptions.intro"), 1);
    EXPECT_EQ(stored("GlobalParam.generalOptions._2d_interface_type"), 1);
    EXPECT_EQ(WindowManager::count(), 0);
}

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

class AboutBoxTest : public ScriptedDialogTest { };

TEST_F(AboutBoxTest, ShowsTheProgramsOwnTextAndEndsByOkOrEsc)
{
    const struct {
        const char* name;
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
        EXPECT_EQ(WindowManager::count(), 0);
    }
}

} // namespace
