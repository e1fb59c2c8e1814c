#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "tests/support/Sandbox.h"
#include "widgets/TextClipboard.h"
#include "widgets/controls/EditMenu.h"
#include "widgets/controls/FieldMemoBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/ToolkitServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

class MemoBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        toolkitClipboard().clear();
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 800, 600);
    }
    void make(uint32_t textStyleBits)
    {
        memo.createMemo(&parent, 60, 0, textStyleBits, 10, 10, 300, 162);
        WindowManager::setFocus(&memo);
    }
    MemoEditor& ed() { return memo.editor(); }
    void keyDown(int k, bool ctrl = false)
    {
        platform::advanceFakeMonotonicMs(30);
        settablePlatform().setKey(vkey::Control, ctrl);
        WindowManager::onKeyDown({ uint32_t(k), 0 });
        if (k == vkey::Back || k == vkey::Return || k == vkey::Tab)
            WindowManager::onChar({ uint32_t(k), 0 });
        WindowManager::onKeyUp({ uint32_t(k), 0 });
        settablePlatform().setKey(vkey::Control, false);
    }
    void type(const std::u32string& s)
    {
        for (char32_t c : s) {
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onKeyDown({ 'K', 0 });
            WindowManager::onChar({ uint32_t(c), 0 });
        }
    }
    void keyDownIn(Window&, int k, bool ctrl) { keyDown(k, ctrl); }
    SpyWindow parent;
    MemoBox memo;
    test::Sandbox sandbox;
};

TEST_F(MemoBoxTest, EnterTabAndBackspaceAcrossLines)
{
    make(textStyle::AcceptsEnter | textStyle::TabAsSpaces);
    type(U"ab");
    keyDown(vkey::Return);
    type(U"cé");
    EXPECT_EQ(ed().text(), "ab\ncé");
    EXPECT_EQ(ed().caretLine(), 1);
    keyDown(vkey::Home);
    keyDown(vkey::Back);
    EXPECT_EQ(ed().text(), "abcé");
    EXPECT_EQ(ed().caretIndex(), 2);
    keyDown(vkey::Tab);
    EXPECT_EQ(ed().text(), "ab        cé");
    for (int i = 0; i < 20 && ed().canUndo(); ++i)
        keyDown('Z', true);
    EXPECT_EQ(ed().text(), "");
}

TEST_F(MemoBoxTest, EnterWithoutItsStyleInsertsNothing)
{
    make(0);
    type(U"ab");
    keyDown(vkey::Return);
    keyDown(vkey::Tab);
    EXPECT_EQ(ed().text(), "ab");
}

TEST_F(MemoBoxTest, ChangesReachTheParentUnderTheBoxId)
{
    make(0);
    WindowManager::clearPosted();
    type(U"x");
    WindowManager::deliverPosted();
    WindowManager::deliverPosted();
    bool fromBox = false;
    for (const Message& m : parent.messages) {
        EXPECT_NE(m.p1, MemoBox::EditorId);
        fromBox = fromBox || (m.p1 == 60 && m.p2 == msg::Changed);
    }
    EXPECT_TRUE(fromBox);
}

TEST_F(MemoBoxTest, DoubleClickSelectsTheWordAtTheCaret)
{
    make(textStyle::AcceptsEnter);
    const std::string text = "alpha béta\ngamma  delta\n";
    struct Case {
        int32_t caret;
        std::string word;
        int32_t end;
    };
    const Case cases[] = {
        { 0, "alpha", 5 },
        { 3, "alpha", 5 },
        { 5, "alpha", 5 },      // right after the word: still the word before the space
        { 8, "béta", 11 },      // inside a word with a two-byte letter
        { 11, "béta", 11 },     // at the line break
        { 12, "gamma", 17 },
        { 18, "", 18 },         // between two spaces: nothing
        { 25, "", 25 },         // at the very end, after the last break
    };
    for (const Case& c : cases) {
        memo.setText(text.c_str());
        ed().setCaretIndex(c.caret);
        ed().onLButtonDblClk(0, 0, 0);
        int32_t a = 0;
        int32_t b = 0;
        ed().getSelection(a, b);
        EXPECT_EQ(text.substr(size_t(a), size_t(b - a)), c.word) << c.caret;
        EXPECT_EQ(ed().caretIndex(), c.end) << c.caret;
    }
    // As the mouse gives it: a press on the first word, then the double click; the release after
    // it keeps the selection, and typing replaces the word.
    memo.setText(text.c_str());
    const Rect r = ed().rect();
    const int x = int(r.left) + 12;
    const int y = int(r.top) + 6;
    settablePlatform().setCursorPos(x, y);
    WindowManager::onLButtonDown({ 0, x, y });
    WindowManager::onLButtonUp({ 0, x, y });
    WindowManager::onLButtonDblClk({ 0, x, y });
    WindowManager::onLButtonUp({ 0, x, y });
    EXPECT_EQ(WindowManager::focus(), &memo);
    type(U"Ω");
    EXPECT_EQ(memo.text(), "Ω béta\ngamma  delta\n");
}

// The record form's memo: an emptied box takes its value back when the focus leaves, and the
// restore leaves nothing to undo.
TEST_F(MemoBoxTest, FieldMemoBoxPutsItsValueBackWhenLeftEmpty)
{
    FieldMemoBox field;
    field.createMemo(&parent, 61, 0, 0, 10, 200, 300, 100);
    Window other;
    other.create(&parent, 62, "", windowKind::Plain, windowStyle::Focusable, 400, 10, 50, 20);
    field.setText("stored note");
    WindowManager::setFocus(&field);
    // Without a value nothing comes back.
    field.editor().selectAll();
    field.editor().deleteChars(1);
    WindowManager::setFocus(&other);
    EXPECT_EQ(field.text(), "");

    field.setValue("stored note");
    WindowManager::setFocus(&field);
    // Focus moving into the box's own editor is no leaving.
    field.onKillFocus(&field.editor());
    EXPECT_EQ(field.text(), "");
    WindowManager::setFocus(&other);
    EXPECT_EQ(field.text(), "stored note");
    EXPECT_EQ(field.editor().canUndo(), 0);
    WindowManager::setFocus(&field);
    keyDownIn(field, 'Z', true);
    EXPECT_EQ(field.text(), "stored note");
    // A box holding text keeps it.
    field.editor().selectAll();
    field.editor().typeChar('x');
    WindowManager::setFocus(&other);
    EXPECT_EQ(field.text(), "x");
    field.clearValue();
    EXPECT_EQ(field.hasValue(), 0);
}

TEST_F(MemoBoxTest, OverLongPasteIsRefusedWholeAndSetTextDropsTheHistory)
{
    make(textStyle::AcceptsEnter);
    ed().setMaxLength(10);
    ed().setText("12345678");
    ed().setSelectionRange(0, 2);
    EXPECT_EQ(ed().paste("abcde", -1), 0);
    EXPECT_EQ(ed().text(), "12345678");
    EXPECT_EQ(ed().paste("abcd", -1), 1);
    EXPECT_EQ(ed().text(), "abcd345678");
    ed().setText("new");
    EXPECT_FALSE(ed().canUndo());
    ed().undo();
    EXPECT_EQ(ed().text(), "new");
}

TEST_F(MemoBoxTest, ClipboardPasteKeepsLineBreaksAndTheMenuPastesToo)
{
    make(textStyle::AcceptsEnter);
    toolkitClipboard().set(TextClipboard::FormatText, "a\nb\tc", 5);
    keyDown('V', true);
    EXPECT_EQ(ed().text(), "a\nb\tc");
    EXPECT_EQ(ed().caretIndex(), 5);
    Window::sendMessage(&ed(), msg::Notify, editCommand::Paste, 0, 0);
    EXPECT_EQ(ed().text(), "a\nb\tca\nb\tc");
    keyDown('Z', true);
    EXPECT_EQ(ed().text(), "a\nb\tc");
}

TEST_F(MemoBoxTest, NewFontOrTextScrollsBackToTheTop)
{
    make(textStyle::AcceptsEnter);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    ed().setText(text.c_str());
    ed().scrollToLine(10);
    ed().setCaretIndex(ed().textLength());
    ed().setTextFont(2, 700);
    EXPECT_EQ(ed().firstVisibleLine(), 0);
    EXPECT_EQ(ed().caretIndex(), 0);
    ed().scrollToLine(10);
    ed().setText(text.c_str());
    EXPECT_EQ(ed().firstVisibleLine(), 0);
}

TEST_F(MemoBoxTest, CopyTextAlwaysTerminatesAndNeverSplitsACharacter)
{
    make(0);
    memo.setText("añb");
    char buffer[3] = { 'x', 'x', 'x' };
    memo.copyText(buffer, 3);
    EXPECT_EQ(std::string(buffer), "a");
    char big[16];
    memo.copyText(big, 16);
    EXPECT_EQ(std::string(big), "añb");
}

TEST_F(MemoBoxTest, ScrollBarFollowsTheTextAndMovesIt)
{
    make(textStyle::AcceptsEnter);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    memo.setText(text.c_str());
    platform::advanceFakeMonotonicMs(40);
    WindowManager::onFrame();
    EXPECT_EQ(memo.scrollBar().track().total(), ed().lineCount());
    EXPECT_EQ(memo.scrollBar().pos(), 0);
    // The bar reports a new position: that line comes to the top, and the bar stays there.
    Window::sendMessage(&memo, msg::Notify, MemoBox::BarId, 10, 0);
    EXPECT_EQ(ed().firstVisibleLine(), 10);
    memo.scrollBar().setPos(10);
    platform::advanceFakeMonotonicMs(40);
    WindowManager::onFrame();
    platform::advanceFakeMonotonicMs(40);
    WindowManager::onFrame();
    EXPECT_EQ(memo.scrollBar().pos(), 10);
    EXPECT_EQ(ed().firstVisibleLine(), 10);
    // A position past the text is kept inside it.
    ed().scrollToLine(5000);
    EXPECT_EQ(ed().firstVisibleLine(), ed().lineCount() - 1);
    // Ctrl+End then Page Up and Down keep the caret in view.
    keyDown(vkey::End, true);
    EXPECT_EQ(ed().caretIndex(), ed().textLength());
    keyDown(vkey::Prior);
    EXPECT_LT(ed().caretLine(), ed().lineCount() - 1);
    keyDown(vkey::Next);
    keyDown(vkey::Next);
    EXPECT_EQ(ed().caretIndex(), ed().textLength());
}

TEST_F(MemoBoxTest, FilesRoundTripWithCrlfAndSaveSafely)
{
    make(textStyle::AcceptsEnter);
    const std::string path = sandbox.path("memo.txt");
    test::writeFile(path, "first £\r\nsecond\tend\r\n");
    ASSERT_EQ(memo.loadFile(path), 1);
    EXPECT_EQ(memo.text(), "first £\nsecond        end\n");
    ASSERT_EQ(memo.saveFile(path), 1);
    EXPECT_EQ(test::readFile(path), "first £\r\nsecond        end\r\n");

    // A full text with many line breaks is saved whole: nothing is cut.
    std::string full;
    while (full.size() + 16 <= size_t(MemoEditor::MaxLength))
        full += "0123456789abcde\n";
    memo.setText(full.c_str());
    ASSERT_EQ(memo.saveFile(path), 1);
    std::string expected;
    for (char c : full)
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(test::readFile(path), expected);

    // Windows-1252 text becomes UTF-8.
    test::writeFile(path, std::string("caf\xe9"));
    ASSERT_EQ(memo.loadFile(path), 1);
    EXPECT_EQ(memo.text(), "café");
}

TEST_F(MemoBoxTest, LoadingIsBoundedAndFailuresKeepTheText)
{
    make(textStyle::AcceptsEnter);
    memo.setText("kept");
    EXPECT_EQ(memo.loadFile(sandbox.path("missing.txt")), 0);
    test::writeFile(sandbox.path("empty.txt"), "");
    EXPECT_EQ(memo.loadFile(sandbox.path("empty.txt")), 0);
    EXPECT_EQ(memo.text(), "kept");

    // A huge file: only the start is read, and the text stays within its limit.
    std::string huge(2'000'000, 'x');
    for (size_t i = 100; i < huge.size(); i += 101)
        huge[i] = '\n';
    test::writeFile(sandbox.path("huge.txt"), huge);
    ASSERT_EQ(memo.loadFile(sandbox.path("huge.txt")), 1);
    EXPECT_LE(memo.text().size(), size_t(MemoEditor::MaxLength));
    EXPECT_GT(memo.text().size(), 31000u);

    // Tabs only: eight spaces each, never past the limit.
    test::writeFile(sandbox.path("tabs.txt"), std::string(10'000, '\t'));
    ASSERT_EQ(memo.loadFile(sandbox.path("tabs.txt")), 1);
    EXPECT_LE(memo.text().size(), size_t(MemoEditor::MaxLength));
    EXPECT_EQ(memo.text().find_first_not_of(' '), std::string::npos);

    // A file without write permission still loads.
    test::writeFile(sandbox.path("ro.txt"), "read only");
    ::chmod(sandbox.path("ro.txt").c_str(), 0444);
    EXPECT_EQ(memo.loadFile(sandbox.path("ro.txt")), 1);
    EXPECT_EQ(memo.text(), "read only");
}

TEST_F(MemoBoxTest, SaveIntoAReadOnlyFolderFailsAndLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    make(textStyle::AcceptsEnter);
    const std::string folder = sandbox.path("locked");
    ::mkdir(folder.c_str(), 0755);
    test::writeFile(folder + "/memo.txt", "old");
    ::chmod(folder.c_str(), 0555);
    memo.setText("new text");
    EXPECT_EQ(memo.saveFile(folder + "/memo.txt"), 0);
    EXPECT_EQ(test::readFile(folder + "/memo.txt"), "old");
    ::chmod(folder.c_str(), 0755);
}

// The person's side of a disabled memo box: it keeps its text, takes no typing, is no Tab stop
// and no click target, and its scroll bar stays usable so the text can be read through.
class DisabledMemoBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        ASSERT_EQ(form.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 800, 600), 1);
        ASSERT_EQ(before.createControl(&form, 1, 0, 0, 10, 10, 200, 24), 1);
        ASSERT_EQ(memo.createMemo(&form, 2, 0, textStyle::AcceptsEnter, 10, 50, 300, 162), 1);
        ASSERT_EQ(after.createControl(&form, 3, 0, 0, 10, 230, 200, 24), 1);
        memo.setText("kept");
    }
    void TearDown() override
    {
        setFlyTipFactory(nullptr);
        setEditMenuRunner(nullptr);
        ToolkitTest::TearDown();
    }
    void tab()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ uint32_t(vkey::Tab), 0 });
        WindowManager::onChar({ uint32_t(vkey::Tab), 0 });
        WindowManager::onKeyUp({ uint32_t(vkey::Tab), 0 });
    }

    Window form;
    EditBox before;
    MemoBox memo;
    EditBox after;
};

TEST_F(DisabledMemoBoxTest, TakesNoTypingAndTabPassesItBy)
{
    memo.enable(0);
    EXPECT_FALSE(memo.isEnabled());
    EXPECT_FALSE(memo.editor().isEnabled());
    EXPECT_TRUE(memo.scrollBar().isEnabled()) << "the text can still be scrolled through";
    WindowManager::setFocus(&before);
    tab();
    EXPECT_EQ(WindowManager::focus(), &after);
    // A click on it gives it no focus; typing goes nowhere near it.
    clickWindow(memo.editor());
    EXPECT_NE(WindowManager::focus(), &memo);
    typeKeys("xyz");
    EXPECT_EQ(memo.text(), "kept");
    // Even with the focus given to it by the program, the keys do not reach a disabled box.
    WindowManager::setFocus(&memo);
    typeKeys("xyz");
    EXPECT_EQ(memo.text(), "kept");

    memo.enable(1);
    WindowManager::setFocus(&before);
    tab();
    EXPECT_EQ(WindowManager::focus(), &memo);
    typeKeys("!");
    EXPECT_EQ(memo.text(), "!kept");
}

TEST_F(DisabledMemoBoxTest, BackgroundShowsOnlyWhileEnabled)
{
    MemoBox filled;
    ASSERT_EQ(filled.createMemo(&form, 4, windowStyle::Fill | windowStyle::Layer51, 0, 400, 50, 300, 162), 1);
    auto drawn = [&] {
        paint.clear();
        filled.drawBackground();
        filled.drawLayer51();
        filled.fillBackground();
        return paint.calls().size();
    };
    EXPECT_GT(drawn(), 0u);
    filled.enable(0);
    EXPECT_EQ(drawn(), 0u);
}

TEST_F(DisabledMemoBoxTest, TheTipShowsOverTheText)
{
    installToolkitServices();
    memo.setTipText("Notes about the contact");
    EXPECT_STREQ(memo.editor().tipText(), "Notes about the contact");
    // The cursor rests on the text: the editor is the window under it, and it shows the tip.
    const Rect& r = memo.editor().rect();
    settablePlatform().setCursorPos(int(r.left) + 20, int(r.top) + 20);
    for (int i = 0; i < 8; ++i)
        WindowManager::onTimer();
    EXPECT_TRUE(memo.editor().hasTip());
    memo.setTipText(nullptr);
}

TEST_F(DisabledMemoBoxTest, CreationFailsWhenAPartCannotBeRegistered)
{
    // The table takes 4999 windows: room for the box and its editor, none for the scroll bar.
    std::vector<std::unique_ptr<Window>> filler;
    while (WindowManager::count() < WindowManager::MaxWindows - 2) {
        filler.push_back(std::make_unique<Window>());
        ASSERT_EQ(filler.back()->create(nullptr, -1, nullptr, windowKind::Plain, 0, 0, 0, 1, 1), 1);
    }
    MemoBox late;
    EXPECT_EQ(late.createMemo(&form, 9, 0, 0, 0, 0, 100, 100), 0);
    EXPECT_TRUE(late.registered());
    EXPECT_TRUE(late.editor().registered()) << "the parts made so far stay";
    EXPECT_FALSE(late.scrollBar().registered());
}

// A drag that leaves the memo: the text scrolls one line a tick however far away the mouse is,
// and the release brings a caret left outside the view back to its edge.
TEST_F(MemoBoxTest, DragPastTheBottomScrollsOneLineATickAndTheReleaseKeepsTheCaretInView)
{
    make(textStyle::AcceptsEnter);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    memo.setText(text.c_str());
    WindowManager::onFrame();
    MemoEditor& e = ed();
    const Rect r = e.rect();
    const int x = int(r.left) + 10;
    settablePlatform().setCursorPos(x, int(r.top) + 5);
    WindowManager::onMouseMove({ 0, x, int(r.top) + 5 });
    WindowManager::onLButtonDown({ 0, x, int(r.top) + 5 });
    ASSERT_EQ(e.firstVisibleLine(), 0);
    // Far below the memo: 500 pixels is many lines, yet each tick scrolls one.
    const int far = int(r.bottom) + 500;
    settablePlatform().setCursorPos(x, far);
    WindowManager::onMouseMove({ 0, x, far });
    for (int tick = 1; tick <= 3; ++tick) {
        platform::advanceFakeMonotonicMs(40);
        WindowManager::onFrame();
        EXPECT_EQ(e.firstVisibleLine(), tick) << "tick " << tick;
    }
    const int lastVisible = e.firstVisibleLine() + e.visibleLineCount() - 1;
    EXPECT_EQ(e.caretLine(), lastVisible) << "the caret follows on the edge line";
    EXPECT_TRUE(e.hasSelection());
    WindowManager::onLButtonUp({ 0, x, far });
    EXPECT_EQ(e.firstVisibleLine(), 3) << "the release does not jump";
    EXPECT_LE(e.caretLine(), lastVisible);
    EXPECT_GE(e.caretLine(), e.firstVisibleLine());
}

TEST_F(MemoBoxTest, ReleaseAfterAMovedDragBringsACaretOutsideTheViewToItsEdge)
{
    make(textStyle::AcceptsEnter);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "row " + std::to_string(i) + "\n";
    memo.setText(text.c_str());
    WindowManager::onFrame();
    MemoEditor& e = ed();
    const Rect r = e.rect();
    const int x = int(r.left) + 10;
    WindowManager::onLButtonDown({ 0, x, int(r.top) + 5 });
    // The caret ends far below the view (the program set it), after a drag that moved.
    WindowManager::onMouseMove({ 0, x, int(r.top) + 30 });
    e.setCaretIndex(int32_t(text.find("row 30")));
    const int32_t last = e.firstVisibleLine() + e.visibleLineCount() - 1;
    WindowManager::onLButtonUp({ 0, x, int(r.top) + 30 });
    EXPECT_EQ(e.caretLine(), last);
    const TextLine& line = e.lines()[size_t(last)];
    EXPECT_EQ(e.caretIndex(), line.end - 1) << "at the end of the last visible line";
    // Without a move nothing is brought back: the caret stays, scrolled into view.
    WindowManager::onLButtonDown({ 0, x, int(r.top) + 5 });
    e.setCaretIndex(int32_t(text.find("row 35")));
    WindowManager::onLButtonUp({ 0, x, int(r.top) + 5 });
    EXPECT_EQ(e.caretIndex(), int32_t(text.find("row 35")));
}

} // namespace
