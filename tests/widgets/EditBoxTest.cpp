/*
 * Edits text in an EditBox through the window manager and checks the text, caret, selection, undo
 * history, clipboard and posted notifications. Most tests call `start` to set a known state and
 * then hand `Step` values to `run`, which turns each into the key down, character and key up that
 * the frame would send. Text is UTF-8, and carets and selections are byte offsets that must fall
 * between whole characters. The clock, clipboard and platform key state are shared, so `SetUp` and
 * `run` put them back to known values. The last tests cover the undo buffer alone and the frames a
 * blinking caret asks for.
 */
#include "ToolkitFixture.h"

#include "core/Utf8.h"
#include "platform/Clock.h"
#include "platform/gui/FrameDemand.h"
#include "widgets/TextClipboard.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/EditMenu.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// One step of an editing script: a key (with the modifiers held) or typed text.
struct Step {
    // `run` looks at `typed` first; the key counts only when that is empty.
    int key { 0 };
    bool shift { false };
    bool ctrl { false };
    bool alt { false };
    std::string typed;
};

// A modifier holds for its own step only. To keep Shift down over several arrows, each step must
// be a `shiftKey`.
Step key(int k) { return Step { k, false, false, false, {} }; }
Step shiftKey(int k) { return Step { k, true, false, false, {} }; }
Step ctrlKey(int k) { return Step { k, false, true, false, {} }; }
Step altKey(int k) { return Step { k, false, false, true, {} }; }
Step type(std::string text) { return Step { 0, false, false, false, std::move(text) }; }

class EditBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        // The clipboard outlives a test, and text left in it would enable Paste where a test
        // expects it disabled.
        toolkitClipboard().clear();
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 600, 400);
        box.createControl(&parent, 42, 0, 0, 10, 10, 300, 24);
        // One frame and a layout settle the box's rectangles, which `xOfChar` needs to turn
        // characters into mouse positions.
        WindowManager::onFrame();
        box.onLayout();
    }
    void TearDown() override
    {
        // A test's menu runner refers to that test's local variables, so it must not stay
        // installed once the test is over.
        setEditMenuRunner(nullptr);
        ToolkitTest::TearDown();
    }

    // Keys go through the window manager as the frame sends them: key down, the character the
    // translation makes of it, key up; 30 ms apart so the key pacing lets each one through.
    int run(const Step& s)
    {
        platform::advanceFakeMonotonicMs(30);
        // Key messages carry no modifiers. They are set as held keys on the platform before the
        // key goes in and released at the end, so the next step starts with none held.
        settablePlatform().setKey(vkey::Shift, s.shift);
        settablePlatform().setKey(vkey::Control, s.ctrl);
        settablePlatform().setKey(vkey::Menu, s.alt);
        int answer = 1;
        if (!s.typed.empty()) {
            // Each character comes after the key down of the key that typed it (here one that
            // is no editing key).
            for (char32_t cp : utf8::toCodePoints(s.typed)) {
                // Characters within one text need their own spacing, or the second would be
                // refused as too soon.
                platform::advanceFakeMonotonicMs(30);
                WindowManager::onKeyDown({ 'K', 0 });
                answer = WindowManager::onChar({ uint32_t(cp), 0 });
                WindowManager::onKeyUp({ 'K', 0 });
            }
        } else {
            // Backspace also yields character 8, and Ctrl with a letter yields 1 to 26, such as 1
            // for Ctrl+A and 24 for Ctrl+X. The box has already acted on the key down, so these
            // characters must not be typed or acted on again.
            answer = WindowManager::onKeyDown({ uint32_t(s.key), 0 });
            if (s.key == vkey::Back)
                WindowManager::onChar({ 8, 0 });
            else if (s.ctrl && s.key >= 'A' && s.key <= 'Z')
                WindowManager::onChar({ uint32_t(s.key - 'A' + 1), 0 });
            WindowManager::onKeyUp({ uint32_t(s.key), 0 });
        }
        settablePlatform().setKey(vkey::Shift, false);
        settablePlatform().setKey(vkey::Control, false);
        settablePlatform().setKey(vkey::Menu, false);
        return answer;
    }
    void runAll(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
            run(s);
    }
    void start(const char* text, int32_t caret)
    {
        // Focus comes first because gaining it selects the whole text; the selection is cleared
        // after that. Posted messages go last, so `changes` counts only what the steps cause.
        WindowManager::setFocus(&box);
        box.setText(text);
        box.setCaret(caret);
        box.clearSelection();
        WindowManager::clearPosted();
    }
    // Counts messages still waiting, whatever their kind, so it has to be read before anything
    // delivers them.
    int changes() const { return WindowManager::postedCount(); }
    std::pair<int32_t, int32_t> selection() const
    {
        // With no selection the answer is { -1, -1 }, which the scripts call `none`.
        int32_t s = -1;
        int32_t e = -1;
        box.getSelection(s, e);
        return { s, e };
    }
    // The main-window x of the middle of character k (7 px per character in the fixed fonts).
    int xOfChar(int k) const { return int(box.rect().left + box.textRect().left) + 7 * k + 3; }
    int yMid() const { return int(box.rect().top + 12); }

    SpyWindow parent;
    EditBox box;
};

// Carets and selection ends are byte offsets, and `notifications` is the number of messages the
// steps leave posted.
struct Script {
    const char* name;
    const char* text;
    int32_t caret;
    std::vector<Step> steps;
    const char* expected;
    int32_t expectedCaret;
    std::pair<int32_t, int32_t> expectedSelection;
    int notifications;
};

TEST_F(EditBoxTest, EditingScripts)
{
    const std::pair<int32_t, int32_t> none { -1, -1 };
    // Offsets follow from the encoding: "été " is 2 + 1 + 2 + 1 = 6 bytes, and "£é€𝄞" is 2 + 2 + 3
    // + 4 = 11. Each effective edit posts one message, so typing over a selection posts two, for
    // the removal and the insertion, and an undo posts one as well. Edits that change nothing post
    // none. A plain Right after a selection moves on from the caret, here from 3 to 4, and does
    // not stop at the selection's edge.
    const std::vector<Script> scripts = {
        { "ctrl right to next word", "ab  cd", 0, { ctrlKey(vkey::Right) }, "ab  cd", 4, none, 0 },
        { "ctrl left to word start", "ab  cd", 6, { ctrlKey(vkey::Left) }, "ab  cd", 4, none, 0 },
        { "ctrl left twice", "ab  cd", 6, { ctrlKey(vkey::Left), ctrlKey(vkey::Left) }, "ab  cd", 0, none, 0 },
        { "ctrl right over multibyte words", "été où", 0, { ctrlKey(vkey::Right) }, "été où", 6, none, 0 },
        { "shift right selects", "abcdef", 1, { key(vkey::Shift), shiftKey(vkey::Right), shiftKey(vkey::Right), shiftKey(vkey::Right) }, "abcdef", 4, { 1, 4 }, 0 },
        { "right clears the selection", "abcdef", 1, { key(vkey::Shift), shiftKey(vkey::Right), shiftKey(vkey::Right), key(vkey::Right) }, "abcdef", 4, none, 0 },
        { "shift left over a euro sign", "x€y", 4, { key(vkey::Shift), shiftKey(vkey::Left) }, "x€y", 1, { 1, 4 }, 0 },
        { "typing multibyte characters", "", 0, { type("£é€𝄞") }, "£é€𝄞", 11, none, 4 },
        { "typing a dead-key é between letters", "ab", 1, { type("é") }, "aéb", 3, none, 1 },
        { "backspace deletes a whole pound sign", "a£b", 3, { key(vkey::Back) }, "ab", 1, none, 1 },
        { "delete removes a whole pound sign", "a£b", 1, { key(vkey::Delete) }, "ab", 1, none, 1 },
        { "left steps whole characters", "é€", 5, { key(vkey::Left) }, "é€", 2, none, 0 },
        { "backspace at the start changes nothing", "abc", 0, { key(vkey::Back) }, "abc", 0, none, 0 },
        { "delete at the end changes nothing", "abc", 3, { key(vkey::Delete) }, "abc", 3, none, 0 },
        { "home and end", "abc", 1, { key(vkey::End) }, "abc", 3, none, 0 },
        { "home", "abc", 2, { key(vkey::Home) }, "abc", 0, none, 0 },
        { "typing replaces the selection", "hello", 0, { ctrlKey('A'), type("é") }, "é", 2, none, 2 },
        { "backspace deletes the selection", "hello", 0, { ctrlKey('A'), key(vkey::Back) }, "", 0, none, 1 },
        { "cut and paste moves text", "abcd", 0, { key(vkey::Shift), shiftKey(vkey::Right), shiftKey(vkey::Right), ctrlKey('X'), key(vkey::End), ctrlKey('V') }, "cdab", 4, none, 2 },
        { "shift insert pastes, ctrl insert copies", "ab", 0, { ctrlKey('A'), ctrlKey(vkey::Insert), key(vkey::End), shiftKey(vkey::Insert) }, "abab", 4, none, 1 },
        { "control characters are not typed", "ab", 2, { type("\x02") }, "ab", 2, none, 0 },
        { "alt backspace undoes", "ab", 2, { type("c"), altKey(vkey::Back) }, "ab", 2, none, 2 },
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        // The scripts share one box, and `start` gives each its own text and an empty undo
        // history. The clipboard carries over, so scripts that paste fill it themselves first.
        start(s.text, s.caret);
        runAll(s.steps);
        EXPECT_EQ(box.text(), s.expected);
        EXPECT_EQ(box.caretIndex(), s.expectedCaret);
        EXPECT_EQ(selection(), s.expectedSelection);
        EXPECT_EQ(changes(), s.notifications);
    }
}

TEST_F(EditBoxTest, MaximumLengthIsAByteLimitAndRefusesWhole)
{
    box.setMaxLength(5);
    start("abcd", 4);
    // "é" would make 6 bytes, so it is refused whole and not cut to one byte. "e" brings the text
    // to exactly 5, after which nothing more goes in.
    run(type("é"));
    EXPECT_EQ(box.text(), "abcd");
    run(type("e"));
    EXPECT_EQ(box.text(), "abcde");
    run(type("f"));
    EXPECT_EQ(box.text(), "abcde");
    // setText cuts on a character boundary.
    box.setText("abcd€");
    // A cut at 5 bytes would split the euro sign, which fills bytes 4 to 6, so it is dropped
    // entirely.
    EXPECT_EQ(box.text(), "abcd");
    // Zero means the built-in maximum, not an empty box.
    box.setMaxLength(0);
    EXPECT_EQ(box.maxLength(), EditBox::MaxLength);
}

TEST_F(EditBoxTest, AnOverLongPasteOverASelectionLosesNothing)
{
    box.setMaxLength(6);
    toolkitClipboard().set(TextClipboard::FormatText, "1234567", 7);
    start("abcdef", 0);
    // The length is checked before the selection is removed: 6 - 2 + 7 = 11 exceeds 6, so text and
    // selection stay and nothing is posted. Pasting "XY" gives 6 - 2 + 2 = 6, which just fits, and
    // still replaces the same selection.
    box.setSelectionRange(1, 3);
    EXPECT_EQ(box.paste(), 0);
    EXPECT_EQ(box.text(), "abcdef");
    EXPECT_EQ(selection(), std::make_pair(1, 3));
    EXPECT_EQ(changes(), 0);
    // A paste that fits once the selection is gone goes in.
    toolkitClipboard().set(TextClipboard::FormatText, "XY", 2);
    EXPECT_EQ(box.paste(), 1);
    EXPECT_EQ(box.text(), "aXYdef");
}

TEST_F(EditBoxTest, PastedLineBreaksBecomeSpaces)
{
    toolkitClipboard().set(TextClipboard::FormatText, "a\nb\tc", 5);
    start("", 0);
    box.paste();
    // The tab becomes a space too, one for one, so the length does not change.
    EXPECT_EQ(box.text(), "a b c");
}

TEST_F(EditBoxTest, UndoAfterEveryKindOfEdit)
{
    start("hello world", 5);
    const std::string before = box.text();
    runAll({ type("£"), key(vkey::Back), key(vkey::Back), key(vkey::Delete), ctrlKey('A'), type("é"),
        key(vkey::Shift), shiftKey(vkey::Left), ctrlKey('X'), ctrlKey('V'), ctrlKey('V'), type("xy") });
    // Makes sure the steps changed something; otherwise the comparison after the undos would prove
    // nothing.
    EXPECT_NE(box.text(), before);
    // The cap of 40 ends the loop even if the history never reports itself empty.
    for (int i = 0; i < 40 && box.canUndo(); ++i)
        run(ctrlKey('Z'));
    EXPECT_EQ(box.text(), before);
    EXPECT_FALSE(box.canUndo());
}

TEST_F(EditBoxTest, RandomEditsUndoBackToTheStart)
{
    // The fixed seed repeats the same edits on each run, so a failing round can be reproduced.
    std::mt19937 rng(1234);
    const char* pieces[] = { "a", "é", "€", " ", "𝄞", "z" };
    for (int round = 0; round < 20; ++round) {
        start("start £ text", 3);
        const std::string before = box.text();
        for (int i = 0; i < 30; ++i) {
            switch (rng() % 8) {
            case 0: run(type(pieces[rng() % 6])); break;
            case 1: run(key(vkey::Back)); break;
            case 2: run(key(vkey::Delete)); break;
            case 3: run(key(vkey::Left)); break;
            // Builds up a selection, so the random typing, deleting and cutting that follow also
            // meet selected text.
            case 4: run(key(vkey::Shift)); run(shiftKey(vkey::Right)); break;
            case 5: run(ctrlKey('X')); break;
            case 6: run(ctrlKey('V')); break;
            default: run(ctrlKey(vkey::Right)); break;
            }
            // Checked after each step, so an edit that splits a character is caught where it
            // happens and not at the end of the round.
            ASSERT_TRUE(utf8::isValid(box.text()));
        }
        // The history must hold everything a round did; if older steps had been dropped, the undos
        // would stop short of the starting text.
        while (box.canUndo())
            run(ctrlKey('Z'));
        EXPECT_EQ(box.text(), before) << "round " << round;
    }
}

TEST_F(EditBoxTest, SetTextDropsTheHistory)
{
    start("a long text of many words", 25);
    run(key(vkey::Back));
    run(key(vkey::Back));
    // The recorded steps point to offsets 23 and 24, which do not exist in "ab", so replacing the
    // text has to discard them.
    box.setText("ab");
    EXPECT_FALSE(box.canUndo());
    run(ctrlKey('Z'));
    EXPECT_EQ(box.text(), "ab");
}

TEST_F(EditBoxTest, ReadOnlyRefusesEveryChange)
{
    EditBox ro;
    ro.createControl(&parent, 43, 0, textStyle::ReadOnly, 10, 50, 200, 24);
    ro.onLayout();
    ro.setText("fixed");
    WindowManager::setFocus(&ro);
    toolkitClipboard().set(TextClipboard::FormatText, "zz", 2);
    // Cleared after the focus change, so only messages caused by the refused edits would be
    // counted.
    WindowManager::clearPosted();
    runAll({ type("x"), key(vkey::Back), key(vkey::Delete), ctrlKey('V'), ctrlKey('X'), ctrlKey('Z') });
    EXPECT_EQ(ro.text(), "fixed");
    EXPECT_EQ(changes(), 0);
    // Copy still works.
    run(ctrlKey('A'));
    run(ctrlKey('C'));
    EXPECT_EQ(std::string(toolkitClipboard().data()), "fixed");
}

TEST_F(EditBoxTest, CutWithoutSelectionKeepsTheClipboard)
{
    toolkitClipboard().set(TextClipboard::FormatText, "kept", 4);
    start("abc", 1);
    // With nothing selected the cut is no edit, and it must not replace the clipboard with empty
    // text.
    run(ctrlKey('X'));
    EXPECT_EQ(std::string(toolkitClipboard().data()), "kept");
    EXPECT_EQ(box.text(), "abc");
}

TEST_F(EditBoxTest, KeysComingTooSoonAreDeferredAndReplayed)
{
    start("abc", 3);
    EXPECT_EQ(WindowManager::onKeyDown({ vkey::Back, 0 }), 1);
    WindowManager::onChar({ 8, 0 });
    platform::advanceFakeMonotonicMs(10);
    // -101 means the key came too soon and was not acted on, so the text is still "ab" until the
    // key is handed in again.
    EXPECT_EQ(WindowManager::onKeyDown({ vkey::Back, 0 }), -101);
    EXPECT_EQ(box.text(), "ab");
    // The key queue hands it in again: taken at once.
    settablePlatform().setKeyQueueReplaying(true);
    // No time has passed since the refusal; the replaying state alone lets the key through.
    EXPECT_EQ(WindowManager::onKeyDown({ vkey::Back, 0 }), 1);
    settablePlatform().setKeyQueueReplaying(false);
    EXPECT_EQ(box.text(), "a");
    // The character the key made is dropped, not typed.
    WindowManager::onChar({ 8, 0 });
    EXPECT_EQ(box.text(), "a");
    // Characters are paced too: 40 a second.
    platform::advanceFakeMonotonicMs(30);
    EXPECT_EQ(WindowManager::onChar({ 'x', 0 }), 1);
    platform::advanceFakeMonotonicMs(25);
    // 40 a second means 25 ms apart, and exactly 25 is still too soon. The refused try does not
    // restart the wait: one more millisecond, 26 after the "x", is enough, and only one "y" is
    // entered.
    EXPECT_EQ(WindowManager::onChar({ 'y', 0 }), -101);
    platform::advanceFakeMonotonicMs(1);
    EXPECT_EQ(WindowManager::onChar({ 'y', 0 }), 1);
    EXPECT_EQ(box.text(), "axy");
}

TEST_F(EditBoxTest, ClickPutsTheCaretBeforeTheCharacterHit)
{
    box.setText("a€cdef");
    // Taking the focus away first makes the clicks win it back. The caret must then follow the
    // mouse, although gaining focus otherwise selects the whole text.
    WindowManager::setFocus(&parent);
    for (int k : { 0, 1, 2, 5 }) {
        settablePlatform().setCursorPos(xOfChar(k), yMid());
        WindowManager::onLButtonDown({ 0, xOfChar(k), yMid() });
        WindowManager::onLButtonUp({ 0, xOfChar(k), yMid() });
        // The click names a character and the caret a byte: character 2 is "c", which starts at
        // byte 4 because the euro sign takes three.
        EXPECT_EQ(box.caretIndex(), int32_t(utf8::offsetOf(box.text(), size_t(k)))) << k;
    }
    // Beyond the text: the end.
    WindowManager::onLButtonDown({ 0, xOfChar(20), yMid() });
    WindowManager::onLButtonUp({ 0, xOfChar(20), yMid() });
    EXPECT_EQ(box.caretIndex(), int32_t(box.text().size()));
    EXPECT_EQ(WindowManager::focus(), &box);
}

TEST_F(EditBoxTest, DragSelectsWithTheDragTimer)
{
    box.setText("abcdefgh");
    settablePlatform().setCursorPos(xOfChar(1), yMid());
    WindowManager::onLButtonDown({ 0, xOfChar(1), yMid() });
    // No mouse move is sent. The drag reads the cursor when its timer runs in the next frame, so
    // the clock has to advance before that frame.
    settablePlatform().setCursorPos(xOfChar(4), yMid());
    platform::advanceFakeMonotonicMs(40);
    WindowManager::onFrame();
    EXPECT_EQ(selection(), std::make_pair(1, 4));
    WindowManager::onLButtonUp({ 0, xOfChar(4), yMid() });
    EXPECT_EQ(selection(), std::make_pair(1, 4));
    EXPECT_EQ(box.caretIndex(), 4);
}

TEST_F(EditBoxTest, DoubleClickSelectsTheWord)
{
    box.setText("one twö three");
    box.setCaret(6);
    // The word is found from the caret and not from the zero coordinates passed. Byte 6 is the "ö"
    // of "twö", whose word covers bytes 4 to 8 without the space after it. At the end of the text
    // no word follows, so nothing is selected.
    box.onLButtonDblClk(0, 0, 0);
    EXPECT_EQ(selection(), std::make_pair(4, 8));
    EXPECT_EQ(box.caretIndex(), 8);
    box.setCaret(int32_t(box.text().size()));
    box.clearSelection();
    box.onLButtonDblClk(0, 0, 0);
    EXPECT_FALSE(box.hasSelection());
    EXPECT_EQ(box.caretIndex(), int32_t(box.text().size()));
}

TEST_F(EditBoxTest, FocusShowsTheCaretAndSelectsAll)
{
    box.setText("abc");
    // Focus goes to the parent first, so that giving it to the box is a real change.
    WindowManager::setFocus(&parent);
    WindowManager::setFocus(&box);
    EXPECT_EQ(box.caretShown(), 1);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    WindowManager::setFocus(&parent);
    EXPECT_EQ(box.caretShown(), 0);
    EXPECT_FALSE(box.hasSelection());
}

TEST_F(EditBoxTest, ContextMenuKeepsTheSelectionAndRunsTheChosenCommand)
{
    std::vector<EditMenuItem> seen;
    bool selectedDuringMenu = false;
    int32_t answer = editCommand::Copy;
    // Takes the place of the menu: it keeps the items offered, checks the selection in the middle
    // of the menu and returns the command as if chosen. It holds `answer` by reference, so the
    // test can change the choice between calls.
    setEditMenuRunner([&](Window&, const std::vector<EditMenuItem>& items) {
        seen = items;
        // The menu takes the focus while it runs.
        WindowManager::setFocus(&parent);
        // Losing the focus normally drops the selection, but it must survive the menu or the
        // chosen command would have nothing to work on.
        selectedDuringMenu = box.hasSelection();
        return answer;
    });
    start("hello", 0);
    // Nothing selected: Copy, Cut and Delete are disabled, so choosing Copy does nothing.
    box.onRButtonDown(0, 0, 0);
    box.onRButtonUp(0, 0, 0);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_TRUE(seen[0].disabled); // undo: empty history
    EXPECT_TRUE(seen[2].disabled);
    EXPECT_TRUE(seen[3].disabled);
    EXPECT_TRUE(seen[4].disabled); // paste: empty clipboard
    EXPECT_FALSE(seen[7].disabled);
    // Copy was returned although its item was disabled, so the box must check the answer and not
    // simply run it.
    EXPECT_TRUE(toolkitClipboard().isEmpty());

    box.setSelectionRange(1, 3);
    box.onRButtonUp(0, 0, 0);
    EXPECT_TRUE(selectedDuringMenu);
    EXPECT_FALSE(seen[3].disabled);
    EXPECT_EQ(std::string(toolkitClipboard().data()), "el");
    EXPECT_EQ(seen[3].textId, 4027);

    answer = editCommand::Delete;
    box.setSelectionRange(1, 3);
    // The menu runs on the release, so no press is needed before it.
    box.onRButtonUp(0, 0, 0);
    EXPECT_EQ(box.text(), "hlo");
}

TEST_F(EditBoxTest, DrawsTheCaretAndFramesFromTheLook)
{
    // Colours used for nothing else let the test recognise the caret and the frame among the
    // recorded drawing calls.
    toolkitLook().w2d_color_edit_cursor = Rgba { 1, 2, 3, -1 };
    toolkitLook().w2d_color_edit_focus_frame = Rgba { 4, 5, 6, -1 };
    toolkitLook().w2d_color_edit_text = Rgba { 7, 8, 9, -1 };
    start("ab", 1);
    WindowManager::setFocus(&box);
    box.setCaret(1);
    paint.clear();
    box.draw();
    bool caret = false;
    for (const auto& c : paint.callsNamed("fillRect")) {
        if (c.color == Rgba { 1, 2, 3, -1 }) {
            caret = true;
            // One character in: 7 px right of the text start.
            EXPECT_NEAR(c.rect.left, box.rect().left + box.viewRect().left + 2 + 7 - 1, 0.01);
        }
    }
    EXPECT_TRUE(caret);
    bool frame = false;
    for (const auto& c : paint.callsNamed("frame"))
        frame = frame || c.color == Rgba { 4, 5, 6, -1 };
    EXPECT_TRUE(frame);
    // Hidden in blink phases 2 and 3.
    for (int i = 0; i < 4 && box.blinkPhase() != 2; ++i) {
        platform::advanceFakeMonotonicMs(260);
        box.onFrame();
    }
    EXPECT_EQ(box.blinkPhase(), 2);
    paint.clear();
    box.draw();
    for (const auto& c : paint.callsNamed("fillRect"))
        EXPECT_FALSE((c.color == Rgba { 1, 2, 3, -1 }));
}

TEST_F(EditBoxTest, LongTextScrollsToKeepTheCaretInView)
{
    start("", 0);
    std::string longText(80, 'x');
    // 80 characters of 7 px make 560 px in a box 300 wide, so the text must slide left of the view
    // for the caret to stay visible.
    run(type(longText));
    EXPECT_LT(box.textRect().left, box.viewRect().left);
    double x = 0;
    double y = 0;
    box.caretPoint(x, y);
    EXPECT_LE(x, box.viewRect().right + 2);
    run(key(vkey::Home));
    EXPECT_EQ(box.textRect().left, box.viewRect().left);
}

TEST_F(EditBoxTest, NewFontOrTextScrollsBackToTheStart)
{
    start("", 0);
    run(type(std::string(80, 'x')));
    ASSERT_LT(box.textRect().left, box.viewRect().left);
    box.setTextFont(2, 700);
    EXPECT_EQ(box.textRect().left, box.viewRect().left);
    EXPECT_EQ(box.caretIndex(), 0);
    // Scrolls away again, so the reset by `setText` has something to put back. The new text is
    // also wider than the box, so a scroll of zero cannot come merely from the text fitting.
    run(key(vkey::End));
    ASSERT_LT(box.textRect().left, box.viewRect().left);
    box.setText(std::string(70, 'y').c_str());
    EXPECT_EQ(box.textRect().left, box.viewRect().left);
    EXPECT_EQ(box.caretIndex(), 0);
}

TEST(UndoBufferTest, CapacityTable)
{
    // With no capacity a push is refused with 0 and nothing is kept.
    UndoBuffer none(0);
    EXPECT_EQ(none.push(UndoStep { UndoStep::Insert, 0, 1, {} }), 0);
    EXPECT_FALSE(none.pop().has_value());
    EXPECT_EQ(none.canUndo(), 0);

    UndoBuffer two(2);
    // Step i starts at i and holds i letters, so a popped step shows which push it came from. The
    // third push still succeeds and drops the oldest step, so 3 and 2 come back and 1 is gone.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(two.push(UndoStep { UndoStep::Delete, i, i + 1, std::string(size_t(i), 'x') }), 1);
    EXPECT_EQ(two.count(), 2);
    auto top = two.pop();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->start, 3);
    EXPECT_EQ(top->text, "xxx");
    EXPECT_EQ(two.pop()->start, 2);
    EXPECT_FALSE(two.pop().has_value());
    EXPECT_EQ(two.count(), 0);
}

} // namespace

TEST_F(EditBoxTest, BetweenFramesTheCaretAsksForAFrameOnlyWhenItShowsOrHides)
{
    start("ab", 1);
    box.showCaret();
    box.onFrame();
    ASSERT_LT(box.blinkPhase(), 2) << "the caret starts shown";
    // The window timer steps the blink while no frames are drawn; phases 0 and 1 show the caret,
    // 2 and 3 hide it.
    std::vector<bool> asked;
    for (int i = 0; i < 4; ++i) {
        // Marks the frame as drawn, so a demand seen after the timer was raised by that timer
        // step.
        frameDemand::drawn();
        const bool shownBefore = box.blinkPhase() < 2;
        platform::advanceFakeMonotonicMs(260);
        box.onTimer();
        // A step within the shown or the hidden half must not ask: 0 to 1 and 2 to 3 change
        // nothing on screen, while 1 to 2 and 3 to 0 do. Four steps make a full cycle, which gives
        // two demands from any starting phase.
        EXPECT_EQ(frameDemand::pending(), shownBefore != (box.blinkPhase() < 2)) << "phase " << box.blinkPhase();
        asked.push_back(frameDemand::pending());
    }
    EXPECT_EQ(std::count(asked.begin(), asked.end(), true), 2) << "one frame to hide it, one to show it again";

    // A caret that is not shown (the box lost the focus) never asks.
    box.hideCaret();
    // Runs through the same four steps, including the two that asked for a frame above.
    for (int i = 0; i < 4; ++i) {
        frameDemand::drawn();
        platform::advanceFakeMonotonicMs(260);
        box.onTimer();
        EXPECT_FALSE(frameDemand::pending());
    }
}
