// The database password dialogs run whole through their openers, headless: keys and clicks go
// through the window manager's input path inside the modal loop (a scripted pump), message boxes
// over the dialog are answered the same way, and the result and the caller's buffer are read back.

#include "tests/widgets/ToolkitFixture.h"

#include "app/dialogs/PasswordDialogs.h"
#include "core/Utf8.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using Script = std::vector<std::function<void()>>;

// Shared ground for both password dialogs. A test passes a list of steps to runEntry() or
// runSet(); these open the dialog through run(), which plays the steps between calls of frame().
// Along the way frame() gathers the text that was painted, so a test can check afterwards that no
// password reached the screen.
class PasswordDialogsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Time stands still unless the tests move it, which frame() and the key helpers do in
        // fixed amounts. Timing is therefore the same on every run.
        platform::setFakeMonotonicMs(5'000'000);
        // The flag outlives a single dialog, and one case below sets it to true. It is cleared
        // here and in TearDown() so that it cannot end the dialogs of another test.
        setApplicationQuitting(false);
        // Text N reads "T<N>": a test sees which UI text each control and box shows.
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        // The centred positions checked in the layout test follow from this size.
        settablePlatform().setClientSize(1000, 800);
    }
    void TearDown() override
    {
        // The pump goes first: run() passes on a lambda that holds this fixture's pointer, which
        // must not be called once the fixture is gone.
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        ToolkitTest::TearDown();
    }

    // One round of the modal loop. The clock moves first so that the frame and timer handlers see
    // new time, and drawing comes last so that it shows what they changed.
    void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        // The window timer hands the posted reports (the boxes' changes) to the dialog.
        WindowManager::onTimer();
        WindowManager::drawAll();
        // The newline keeps the texts of two draw calls from running together into a match that
        // was never painted as one piece.
        for (const auto& c : paint.callsNamed("text"))
            drawn += c.text + "\n";
        // Without this the next frame would collect the same calls again.
        paint.clear();
    }
    static Window* top() { return WindowManager::topForm(); }
    static void click(int32_t id) { clickId(id); }
    static void key(int k) { pressKey(k); }
    static void type(const std::string& text) { typeKeys(text); }
    // Enter as the keyboard gives it: the key, the character the translation makes of it.
    static void enter()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ uint32_t(vkey::Return), 0 });
        WindowManager::onChar({ uint32_t('\r'), 0 });
        WindowManager::onKeyUp({ uint32_t(vkey::Return), 0 });
    }
    // The message box over the dialog: its text, then OK.
    std::function<void()> answerBox(std::string* shown)
    {
        // The pointer is captured by value, so the string it points to must live until the script
        // has finished. The step belongs directly after the one that opens the box, since it
        // expects the box on top at that moment.
        return [shown] {
            auto* box = dynamic_cast<MsgBoxForm*>(top());
            ASSERT_NE(box, nullptr) << "no message box";
            *shown = box->label()->text();
            key(vkey::Return);
        };
    }

    // Runs the dialog: frames until it has opened and laid out, then the actions, each between
    // frames (a message box an action opens runs the next ones in its own loop, and opens in
    // the frames before them). The script's end quits, so a dialog that does not end cannot
    // hang.
    int run(const std::function<int()>& open, const Script& actions)
    {
        return playDialogScript([this] { frame(); }, open, actions, endedByAction);
    }
    // The buffer goes in by reference and is both input and output. Tests fill it beforehand, so
    // an untouched buffer can be told from one that was written.
    int runEntry(std::string& buffer, const Script& actions)
    {
        return run([&] { return runDatabasePasswordDialog(nullptr, buffer); }, actions);
    }
    int runSet(std::string& buffer, const Script& actions)
    {
        return run([&] { return runSetPasswordDialog(nullptr, buffer); }, actions);
    }

    // Yields null when no form is open and also when another one, such as a message box, lies on
    // top. A non-null result thus means that the dialog is open and uncovered; setter() works the
    // same way.
    static DatabasePasswordDialog* entry() { return dynamic_cast<DatabasePasswordDialog*>(top()); }
    static SetPasswordDialog* setter() { return dynamic_cast<SetPasswordDialog*>(top()); }

    // Tells whether a step ended the dialog or the end of the script had to. Tests check it
    // because a forced end could otherwise pass for a cancel.
    bool endedByAction { false };
    // Grows over all frames until a test clears it. The tests that loop over cases do so before
    // each run.
    std::string drawn;
};

TEST_F(PasswordDialogsTest, EntryDialogLayoutTextsAndAnEmptyStart)
{
    std::string buffer = "Secret7";
    // All layout checks sit inside one step. If that step never ran, or stopped at the null check,
    // the test would pass without having checked anything; this flag, set after the null check,
    // rules that out.
    bool checked = false;
    const int result = runEntry(buffer, { [&] {
        DatabasePasswordDialog* d = entry();
        ASSERT_NE(d, nullptr);
        checked = true;
        EXPECT_STREQ(d->caption(), "T3120");
        EXPECT_EQ(d->rect().right - d->rect().left, 400);
        EXPECT_EQ(d->rect().bottom - d->rect().top, 140);
        // (1000 - 400) / 2 = 300 across, and (800 - 140) / 2 = 330 down.
        EXPECT_EQ(d->rect().left, 300); // centred in 1000 x 800
        EXPECT_EQ(d->rect().top, 330);
        // Whatever the caller's buffer holds, the box starts empty and OK is off.
        EXPECT_EQ(d->passwordBox().text(), "");
        EXPECT_FALSE(d->okButton().isEnabled());
        EXPECT_TRUE(d->cancelButton().isEnabled());
        EXPECT_EQ(WindowManager::focus(), &d->passwordBox());
        EXPECT_EQ(d->passwordBox().id(), passwordDialogId::Password);
        EXPECT_EQ(d->passwordBox().maxLength(), 19);
        EXPECT_EQ(d->label().text(), "T3121");
        EXPECT_EQ(d->label().textFontWeight(), 700);
        EXPECT_STREQ(d->okButton().caption(), "T100");
        EXPECT_STREQ(d->cancelButton().caption(), "T101");
        Rect c;
        d->getClientRect(c);
        // Controls are placed in client coordinates: the box's corner gives their origin.
        const double ox = d->passwordBox().rect().left - 20;
        const double oy = d->passwordBox().rect().top - 35;
        // Rect takes left, right, top, bottom. The left and top edges agree by construction, as ox
        // and oy were derived from them, so what is tested here is the size: 25 high, and 145
        // narrower than the client area.
        EXPECT_EQ(d->passwordBox().rect(), (Rect { ox + 20, ox + 20 + (c.right - c.left) - 145, oy + 35, oy + 60 }));
        // The button is 90 wide and ends 20 before the client's right edge. With the client's left
        // at 0, the box ends 125 before that edge and the button starts 110 before it, a gap of
        // 15.
        EXPECT_EQ(d->okButton().rect(), (Rect { ox + c.right - 110, ox + c.right - 20, oy + 35, oy + 60 }));
        EXPECT_EQ(d->cancelButton().rect(), (Rect { ox + c.right - 110, ox + c.right - 20, oy + 65, oy + 90 }));
        EXPECT_EQ(d->label().rect().left, ox + 17);
        EXPECT_EQ(d->label().rect().top, oy + 10);
        // The step has to close the dialog itself, as no other step follows it.
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(endedByAction);
    EXPECT_EQ(buffer, "Secret7") << "Esc changes nothing";
    // The caller's old password must not have been painted in any frame either.
    EXPECT_EQ(drawn.find("Secret7"), std::string::npos);
}

TEST_F(PasswordDialogsTest, EntryDialogAnswersTheTypedPasswordOrNothing)
{
    const struct {
        const char* name;
        Script script;
        int result;
        // Expected content afterwards: "old" wherever the result is 0. The limit counts bytes, so
        // ten two-byte characters (20 bytes) are cut to nine (18), because a tenth would pass 19.
        // The 25 plain letters end at "s", the nineteenth.
        const char* buffer;
    } cases[] = {
        { "typed, OK clicked", { [] { type("Secret7"); }, [] { click(msg::IdOk); } }, 1, "Secret7" },
        { "typed, Enter", { [] { type("Secret7"); }, [] { enter(); } }, 1, "Secret7" },
        { "Enter with nothing typed: OK is off and the dialog stays",
            { [] { enter(); }, [] { EXPECT_NE(entry(), nullptr) << "Enter ended the empty dialog"; }, [] { key(vkey::Escape); } },
            0, "old" },
        { "typed, Cancel clicked", { [] { type("Secret7"); }, [] { click(msg::IdCancel); } }, 0, "old" },
        { "typed, Esc", { [] { type("Secret7"); }, [] { key(vkey::Escape); } }, 0, "old" },
        { "the application ended", { [] { type("Secret7"); }, [] { setApplicationQuitting(true); } }, 0, "old" },
        { "25 characters typed keep 19",
            { [] { type("abcdefghijklmnopqrstuvwxy"); }, [] { EXPECT_EQ(entry()->passwordBox().text(), "abcdefghijklmnopqrs"); },
                [] { click(msg::IdOk); } },
            1, "abcdefghijklmnopqrs" },
        { "multi-byte: whole characters within 19 bytes",
            { [] { type("ääääääääää"); }, [] { click(msg::IdOk); } }, 1, "äääääääää" },
        { "typed, deleted again: OK off, so a click does nothing",
            { [] { type("ab"); }, [] { EXPECT_TRUE(entry()->okButton().isEnabled()); },
                [] {
                    // No frame runs inside a step, so without these advances both key presses
                    // would carry the same time.
                    platform::advanceFakeMonotonicMs(30);
                    key(vkey::Back);
                    platform::advanceFakeMonotonicMs(30);
                    key(vkey::Back);
                },
                [] { EXPECT_FALSE(entry()->okButton().isEnabled()); }, [] { click(msg::IdOk); },
                [] { EXPECT_NE(entry(), nullptr) << "the disabled OK ended the dialog"; }, [] { key(vkey::Escape); } },
            0, "old" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case in which the application ends leaves the flag set, which would end the dialogs
        // of the cases after it.
        setApplicationQuitting(false);
        drawn.clear();
        std::string buffer = "old";
        EXPECT_EQ(runEntry(buffer, c.script), c.result);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(buffer, c.buffer);
        EXPECT_EQ(WindowManager::count(), 0);
        // Only stars were drawn.
        EXPECT_EQ(drawn.find("Secret7"), std::string::npos);
        // The UI texts all read "T" and a number, so neither search can hit a label or caption by
        // accident.
        EXPECT_EQ(drawn.find("abc"), std::string::npos);
    }
}

// The disabled OK button cannot be clicked, so the request is sent to the dialog directly as a
// notification. That reaches the dialog's own check for an empty box, which must report text 3122
// and return to the dialog, where a password can still be entered and accepted.
TEST_F(PasswordDialogsTest, AnOkRequestWithAnEmptyBoxSaysSoAndTheDialogStays)
{
    std::string shown;
    bool stillOpen = false;
    std::string buffer = "old";
    const int result = runEntry(buffer, {
                                            [] { Window::sendTo(entry(), msg::Notify, msg::IdOk, 0); },
                                            answerBox(&shown),
                                            [&] { stillOpen = entry() != nullptr; },
                                            [] { type("x"); },
                                            [] { click(msg::IdOk); },
                                        });
    EXPECT_EQ(shown, "T3122");
    // Recorded after the message box was answered. entry() gives null while the box is on top, so
    // true means both that the box is gone and that the dialog survived.
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer, "x");
    EXPECT_TRUE(endedByAction);
}

TEST_F(PasswordDialogsTest, SetDialogStartsEmptyWithItsLayout)
{
    std::string buffer = "current";
    bool checked = false;
    runSet(buffer, { [&] {
        SetPasswordDialog* d = setter();
        ASSERT_NE(d, nullptr);
        checked = true;
        EXPECT_STREQ(d->caption(), "T3130");
        EXPECT_EQ(d->rect().right - d->rect().left, 400);
        EXPECT_EQ(d->rect().bottom - d->rect().top, 170);
        // The current password is never shown: both boxes start empty.
        EXPECT_EQ(d->newBox().text(), "");
        EXPECT_EQ(d->repeatBox().text(), "");
        EXPECT_EQ(d->newBox().id(), passwordDialogId::Password);
        EXPECT_EQ(d->repeatBox().id(), passwordDialogId::Repeat);
        EXPECT_EQ(d->newBox().maxLength(), 19);
        EXPECT_EQ(d->repeatBox().maxLength(), 19);
        EXPECT_EQ(WindowManager::focus(), &d->newBox());
        EXPECT_EQ(d->newLabel().text(), "T3131");
        EXPECT_EQ(d->repeatLabel().text(), "T3132");
        // Unlike the entry dialog, where an empty box turns OK off.
        EXPECT_TRUE(d->okButton().isEnabled()) << "two empty boxes are a valid answer";
        Rect c;
        d->getClientRect(c);
        const double ox = d->newBox().rect().left - 20;
        const double oy = d->newBox().rect().top - 35;
        const double w = (c.right - c.left) - 145;
        EXPECT_EQ(d->newBox().rect(), (Rect { ox + 20, ox + 20 + w, oy + 35, oy + 60 }));
        // The second pair repeats the first one 60 lower: box tops at 35 and 95, labels at 10 and
        // 70, each label 25 above its box.
        EXPECT_EQ(d->repeatBox().rect(), (Rect { ox + 20, ox + 20 + w, oy + 95, oy + 120 }));
        EXPECT_EQ(d->newLabel().rect().top, oy + 10);
        EXPECT_EQ(d->repeatLabel().rect().top, oy + 70);
        EXPECT_EQ(d->okButton().rect(), (Rect { ox + c.right - 110, ox + c.right - 20, oy + 35, oy + 60 }));
        // Cancel starts at 65, five below OK, and sits beside the gap between the two boxes.
        EXPECT_EQ(d->cancelButton().rect(), (Rect { ox + c.right - 110, ox + c.right - 20, oy + 65, oy + 90 }));
        click(msg::IdCancel);
    } });
    EXPECT_TRUE(checked);
    EXPECT_EQ(buffer, "current");
}

TEST_F(PasswordDialogsTest, SetDialogTakesTwoEqualEntries)
{
    const struct {
        const char* name;
        Script script;
        int result;
        // Two empty entries give result 1 and an empty buffer, which differs from a cancel with 0
        // and "old". In the last case the typed texts part only after the nineteenth letter; both
        // boxes cut them to the same 19, so they count as equal.
        const char* buffer;
    } cases[] = {
        { "equal entries", { [] { type("n3w!"); }, [] { key(vkey::Tab); }, [] { type("n3w!"); }, [] { click(msg::IdOk); } }, 1,
            "n3w!" },
        { "two empty entries: no password", { [] { click(msg::IdOk); } }, 1, "" },
        { "equal entries, Enter in the second", { [] { type("n3w!"); }, [] { key(vkey::Tab); }, [] { type("n3w!"); }, [] { enter(); } },
            1, "n3w!" },
        { "cancelled", { [] { type("n3w!"); }, [] { click(msg::IdCancel); } }, 0, "old" },
        { "25 characters in each keep 19",
            { [] { type("abcdefghijklmnopqrstuvwxy"); }, [] { key(vkey::Tab); }, [] { type("abcdefghijklmnopqrsXYZ"); },
                [] { click(msg::IdOk); } },
            1, "abcdefghijklmnopqrs" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer = "old";
        drawn.clear();
        EXPECT_EQ(runSet(buffer, c.script), c.result);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(buffer, c.buffer);
        // The typed password must not show up in either box while it is entered.
        EXPECT_EQ(drawn.find("n3w"), std::string::npos);
    }
}

// The message box opens during the click on OK, so answerBox() has to be the very next step. After
// it the dialog must still hold both entries, and correcting the second is enough for the next OK
// to succeed.
TEST_F(PasswordDialogsTest, DifferentEntriesSaySoAndStayForCorrection)
{
    std::string shown;
    std::string keptNew;
    std::string keptRepeat;
    std::string buffer = "old";
    const int result = runSet(buffer, {
                                          [] { type("alpha"); },
                                          [] { key(vkey::Tab); },
                                          [] { type("alpah"); },
                                          [] { click(msg::IdOk); },
                                          answerBox(&shown),
                                          [&] {
                                              // The lines below use setter() without further
                                              // checks, so the step stops here if the dialog is
                                              // gone.
                                              ASSERT_NE(setter(), nullptr) << "the dialog closed";
                                              keptNew = setter()->newBox().text();
                                              keptRepeat = setter()->repeatBox().text();
                                              // The refused OK must not have written anything to
                                              // the caller's buffer; this is checked while the
                                              // dialog is still open.
                                              EXPECT_EQ(buffer, "old");
                                              // Replaces the whole text at once, so the correction
                                              // depends neither on the focus after the message box
                                              // nor on the caret.
                                              setter()->repeatBox().setText("alpha");
                                          },
                                          [] { click(msg::IdOk); },
                                      });
    EXPECT_EQ(shown, "T3133");
    EXPECT_EQ(keptNew, "alpha");
    EXPECT_EQ(keptRepeat, "alpah");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer, "alpha");
    EXPECT_TRUE(endedByAction);
}

} // namespace
