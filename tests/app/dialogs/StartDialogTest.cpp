// The start dialog run whole through its opener, headless: clicks and keys go through the window
// manager's real input path inside the dialog's modal loop (a scripted pump), and what it leaves
// behind is read back: its result and the intro option in the user settings.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/StartDialog.h"
#include "core/IniFile.h"

#include <functional>
#include <string>

using namespace kelvra;

namespace {

// Opens the start dialog with a reader that answers which file was used last, and compares the id
// the opener returns with the choice made. The run() overload here ties the reader to the opener
// and leaves the pumping to the fixture, so a test gives just a reader and its steps. The intro
// option is followed along two ways: in globalParam while the dialog is open, and in the user
// settings after it has closed. Results of checks inside a step are carried out through captured
// locals, because the dialog is gone when run() returns.
class StartDialogTest : public ScriptedDialogTest {
protected:
    static StartDialog* dialog() { return top<StartDialog>(); }
    using ScriptedDialogTest::run;
    // The lambda below takes no argument while a reader takes a string, so the call resolves to
    // the fixture's run() and does not come back here. The using declaration is needed for that: a
    // run() declared in this class hides the inherited one.
    int run(const LastUsedFileReader& reader, const Script& actions)
    {
        return run([&] { return runStartDialog(reader); }, actions);
    }

    // The lambda holds its own copy of the path, so it stays usable after the argument is gone. It
    // answers 1 even for known(""), which gives the case of a file reported as found but without a
    // name.
    static LastUsedFileReader known(const std::string& path)
    {
        return [path](std::string& out) {
            out = path;
            return 1;
        };
    }
    // Answers 0 and leaves the output string alone.
    static LastUsedFileReader none()
    {
        return [](std::string&) { return 0; };
    }

    static int storedIntro()
    {
        std::string text;
        // A missing key gives -1, which cannot be taken for a stored 0 or 1.
        if (readSettingString("Global", "GlobalParam.generalOptions.intro", text) != 1)
            return -1;
        return std::stoi(text);
    }
};

TEST_F(StartDialogTest, EachChoiceEndsTheDialogWithItsId)
{
    // Esc, the form's cancel and the end of the application have no id of their own: they come
    // back as Stay. Enter gives LastFile because a known file puts the focus on that button.
    const struct {
        const char* name;
        std::function<void()> act;
        int expected;
    } cases[] = {
        { "stay clicked", [] { click(startDialogId::Stay); }, startDialogId::Stay },
        { "new clicked", [] { click(startDialogId::New); }, startDialogId::New },
        { "open clicked", [] { click(startDialogId::Open); }, startDialogId::Open },
        { "last file clicked", [] { click(startDialogId::LastFile); }, startDialogId::LastFile },
        { "Esc", [] { key(vkey::Escape); }, startDialogId::Stay },
        { "form's cancel", [] { Window::sendTo(dialog(), msg::Notify, msg::IdCancel, 0); }, startDialogId::Stay },
        { "Enter on the focused last-file button", [] { key(vkey::Return); }, startDialogId::LastFile },
        { "the application ended", [] { setApplicationQuitting(true); }, startDialogId::Stay },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is application-wide, and a script that runs out sets it too. Left set, it would
        // end the next dialog before its action ran.
        setApplicationQuitting(false);
        EXPECT_EQ(run(known("/data/Contacts.kvd"), { c.act }), c.expected);
        // Idle frames follow the action, so steps are left over if the action itself closed the
        // dialog. Without that check, Stay could also come from the quit at the script's end.
        EXPECT_TRUE(endedByAction);
        // A form left open would still be the top form when the next case looks for its dialog.
        EXPECT_EQ(WindowManager::count(), 0);
    }
}

TEST_F(StartDialogTest, ControlsShowTheirTextsAndTheLayoutFollowsTheClientArea)
{
    // The expectations sit inside a step, so a dialog that never ran it would pass unnoticed. The
    // flag shows that the step was reached.
    bool checked = false;
    run(known("/data/Contacts.kvd"), { [&] {
        StartDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        checked = true;
        EXPECT_STREQ(d->caption(), "T1200");
        EXPECT_EQ(d->rect().right - d->rect().left, 320);
        EXPECT_EQ(d->rect().bottom - d->rect().top, 300);
        // Centred in the 1000 x 800 client area.
        EXPECT_EQ(d->rect().left, 340);
        // Half of what the dialog leaves free: (800 - 300) / 2 = 250 here, and (1000 - 320) / 2 =
        // 340 for the left edge.
        EXPECT_EQ(d->rect().top, 250);
        // Listed from top to bottom, in the order of the texts below, since the loop derives both
        // the caption and the position from the index.
        Button* const buttons[] = { &d->stayButton(), &d->newButton(), &d->openButton(), &d->lastFileButton() };
        const char* const texts[] = { "T1201", "T1202", "T1203", "T1204" };
        Rect c;
        d->getClientRect(c);
        // Controls are placed in client coordinates: the stay button's corner gives their origin.
        const double ox = buttons[0]->rect().left - 50;
        // The stay button sits at client (50, 40), so taking that off its corner leaves the client
        // origin that the other positions are counted from.
        const double oy = buttons[0]->rect().top - 40;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(buttons[i]->caption(), texts[i]);
            // The values run left, right, top, bottom. Buttons keep 50 free on both sides and
            // repeat every 40 with a height of 25: for i = 2 the top is 40 + 80 = 120 and the
            // bottom 145, which leaves a gap of 15 to the next.
            EXPECT_EQ(buttons[i]->rect(), (Rect { ox + 50, ox + 50 + int(c.right - c.left - 100), oy + 40 + 40 * i,
                                              oy + 40 + 40 * i + 25 }));
        }
        Button& intro = d->introBox();
        EXPECT_STREQ(intro.caption(), "T1205");
        // The box hangs from the bottom edge: its top is 38 above it and its height 25, which
        // leaves 13 below. Its width follows the caption, with 30 added, and not the client width
        // as for the buttons.
        EXPECT_EQ(intro.rect(), (Rect { ox + 50, ox + 50 + intro.captionWidth() + 30, oy + c.bottom - 38,
                                    oy + c.bottom - 38 + 25 }));
        EXPECT_EQ(d->separator().flags(), groupBoxFlag::Rule);
        EXPECT_EQ(d->groupBoxes().size(), 1u);
        // Ends the dialog from within the step, so d must not be used after this.
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
}

TEST_F(StartDialogTest, WithoutALastUsedFileItsButtonIsDisabledAndStayHasTheFocus)
{
    // Three ways to have no file: a reader that holds no function, one that answers 0, and one
    // that answers 1 with an empty path. All must look the same to the user.
    for (const auto& [name, reader] : { std::pair { "no reader", LastUsedFileReader {} }, std::pair { "none known", none() },
             std::pair { "empty path", known("") } }) {
        SCOPED_TRACE(name);
        // The starting values are the opposite of what is expected, so a step that was never
        // reached fails the checks after the run.
        int focused = 0;
        bool lastEnabled = true;
        bool othersEnabled = false;
        // A click on the disabled button does nothing; Enter then takes the focused stay button.
        const int result = run(reader, {
                                           [&] {
                                               StartDialog* d = dialog();
                                               ASSERT_NE(d, nullptr);
                                               // Without a focused window the id reads 0, which
                                               // then fails the comparison below instead of
                                               // crashing.
                                               focused = WindowManager::focus() ? WindowManager::focus()->id() : 0;
                                               lastEnabled = d->lastFileButton().isEnabled();
                                               othersEnabled = d->newButton().isEnabled() && d->openButton().isEnabled();
                                               EXPECT_EQ(d->lastUsedFile(), "");
                                           },
                                           [] { click(startDialogId::LastFile); },
                                           [] { EXPECT_NE(dialog(), nullptr) << "the disabled button ended the dialog"; },
                                           [] { key(vkey::Return); },
                                       });
        EXPECT_EQ(result, startDialogId::Stay);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(focused, startDialogId::Stay);
        EXPECT_FALSE(lastEnabled);
        EXPECT_TRUE(othersEnabled);
    }
}

TEST_F(StartDialogTest, AKnownLastUsedFileHasTheFocusAndShowsItsPathAsTip)
{
    int focused = 0;
    std::string tip;
    const int result = run(known("/home/ann/Data/Club members.kvd"), {
                                                                         [&] {
                                                                             focused = WindowManager::focus()->id();
                                                                             // Copied out while the dialog is open, because the
                                                                             // button no longer exists after run().
                                                                             tip = dialog()->lastFileButton().tipText();
                                                                         },
                                                                         [] { key(vkey::Return); },
                                                                     });
    EXPECT_EQ(focused, startDialogId::LastFile);
    EXPECT_EQ(tip, "/home/ann/Data/Club members.kvd");
    EXPECT_EQ(result, startDialogId::LastFile);
}

TEST_F(StartDialogTest, OnAFirstStartOnlyTheStayButtonIsOffered)
{
    // Set after SetUp has restored the defaults, and put back by TearDown. The reader still knows
    // a file, so it is this flag that keeps the last-file button off.
    globalParam.first_time_started = 1;
    // Becomes true in a step after the three clicks on disabled buttons. Had one of them closed
    // the dialog, that step would not run and the flag would stay false.
    bool asked = false;
    const int result = run(known("/data/Contacts.kvd"), {
                                                            [&] {
                                                                StartDialog* d = dialog();
                                                                ASSERT_NE(d, nullptr);
                                                                EXPECT_TRUE(d->stayButton().isEnabled());
                                                                EXPECT_FALSE(d->newButton().isEnabled());
                                                                EXPECT_FALSE(d->openButton().isEnabled());
                                                                EXPECT_FALSE(d->lastFileButton().isEnabled());
                                                                EXPECT_TRUE(d->introBox().isEnabled());
                                                            },
                                                            [] { click(startDialogId::New); },
                                                            [] { click(startDialogId::Open); },
                                                            [] { click(startDialogId::LastFile); },
                                                            [&] { asked = dialog() != nullptr; },
                                                            [] { click(startDialogId::Stay); },
                                                        });
    EXPECT_TRUE(asked) << "a disabled button ended the dialog";
    EXPECT_EQ(result, startDialogId::Stay);
    EXPECT_TRUE(endedByAction);
}

TEST_F(StartDialogTest, TheIntroOptionFollowsTheBoxAndIsStoredHoweverTheDialogCloses)
{
    // The stored field is expected both in memory and in the user settings. Toggled twice from 1,
    // the option goes 1, 0, 1, so the result equals the start although it was changed in between.
    const struct {
        const char* name;
        int before;
        int clicks;
        std::function<void()> close;
        int stored;
    } cases[] = {
        { "toggled off, then Esc", 1, 1, [] { key(vkey::Escape); }, 0 },
        { "toggled on, then new", 0, 1, [] { click(startDialogId::New); }, 1 },
        { "toggled twice, then stay", 1, 2, [] { click(startDialogId::Stay); }, 1 },
        { "untouched, then the application ends", 0, 0, [] { setApplicationQuitting(true); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setApplicationQuitting(false);
        // Must be in place before run(), since the box takes its state from it when the dialog
        // opens.
        globalParam.generalOptions.intro = c.before;
        // Blanks what an earlier case stored. If closing wrote nothing, storedIntro() would give
        // -1 or std::stoi would throw on the empty text, so neither 0 nor 1 could be read by
        // chance.
        writeSettingString("Global", "GlobalParam.generalOptions.intro", "");
        bool shownChecked = !c.before;
        std::vector<std::function<void()>> actions { [&] { shownChecked = dialog()->introBox().getCheck(); } };
        // The steps run after this loop is over, so the check takes i by value, while c lives
        // until run() returns. From 1, the first click gives (1 + 0 + 1) % 2 = 0 and the second (1
        // + 1 + 1) % 2 = 1.
        for (int i = 0; i < c.clicks; ++i) {
            actions.push_back([] { click(startDialogId::Intro); });
            // At once in memory, while the dialog is still open.
            actions.push_back([&c, i] { EXPECT_EQ(globalParam.generalOptions.intro, (c.before + i + 1) % 2); });
        }
        // Has to come last, as steps after it would find no dialog.
        actions.push_back(c.close);
        run(none(), actions);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(shownChecked, c.before != 0);
        EXPECT_EQ(globalParam.generalOptions.intro, c.stored);
        // The untouched case expects 0 here over the blank written above, so closing stores the
        // option even when the box was not clicked.
        EXPECT_EQ(storedIntro(), c.stored);
    }
}

} // namespace
