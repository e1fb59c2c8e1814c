// The password box: what is drawn are stars, what the box holds is the real text, and nothing of
// it reaches the clipboard.

#include "ToolkitFixture.h"

#include "core/Utf8.h"
#include "platform/Clock.h"
#include "widgets/TextClipboard.h"
#include "widgets/controls/EditMenu.h"
#include "widgets/controls/MaskedEditBox.h"

#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Fixed metrics, but a 'W' three times as wide as the rest: the stars and the real text then
// need different room.
class WideWFonts : public FixedToolkitFonts {
public:
    double charWidth(uint32_t cp) override { return cp == 'W' ? 21 : 7; }
};

class MaskedEditBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        toolkitClipboard().clear();
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 600, 400);
        box.createControl(&parent, 781, 0, 0, 10, 10, 300, 24);
        WindowManager::onFrame();
        box.onLayout();
    }
    void TearDown() override
    {
        setEditMenuRunner(nullptr);
        setToolkitFonts(nullptr);
        ToolkitTest::TearDown();
    }

    void type(const std::string& text)
    {
        for (char32_t cp : utf8::toCodePoints(text)) {
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onKeyDown({ 'K', 0 });
            WindowManager::onChar({ uint32_t(cp), 0 });
            WindowManager::onKeyUp({ 'K', 0 });
        }
    }
    void ctrlKey(int letter)
    {
        platform::advanceFakeMonotonicMs(30);
        settablePlatform().setKey(vkey::Control, true);
        WindowManager::onKeyDown({ uint32_t(letter), 0 });
        WindowManager::onChar({ uint32_t(letter - 'A' + 1), 0 });
        WindowManager::onKeyUp({ uint32_t(letter), 0 });
        settablePlatform().setKey(vkey::Control, false);
    }

    // Every text the box drew, joined.
    std::string drawnText()
    {
        paint.clear();
        box.draw();
        std::string all;
        for (const auto& c : paint.callsNamed("text"))
            all += c.text;
        return all;
    }
    // The left edge of the caret bar in the last drawing, in box coordinates (-1: none drawn).
    double caretLeft() const
    {
        for (const auto& c : paint.callsNamed("fillRect"))
            if (c.color == toolkitLook().w2d_color_edit_cursor)
                return c.rect.left - box.rect().left;
        return -1;
    }

    SpyWindow parent;
    MaskedEditBox box;
};

TEST_F(MaskedEditBoxTest, DrawsOneStarPerCharacterAndKeepsTheRealText)
{
    const struct {
        const char* text;
        const char* drawn;
    } cases[] = {
        { "pass5", "*****" },
        { "äöü", "***" },
        { "a€ b", "****" },
        { "", "" },
    };
    WindowManager::setFocus(&box);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box.setText(c.text);
        box.setCaret(int32_t(box.text().size()));
        box.setSelectionRange(1, 3);
        const int32_t caret = box.caretIndex();
        const int32_t selStart = box.selectionStart();
        const int32_t selEnd = box.selectionEnd();
        const double left = box.textRect().left;
        EXPECT_EQ(drawnText(), c.drawn);
        // After the drawing the box is as it was.
        EXPECT_EQ(box.text(), c.text);
        char buffer[20] {};
        box.getText(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(box.caretIndex(), caret);
        EXPECT_EQ(box.selectionStart(), selStart);
        EXPECT_EQ(box.selectionEnd(), selEnd);
        EXPECT_EQ(box.textRect().left, left);
    }
}

TEST_F(MaskedEditBoxTest, CaretSelectionAndClicksFollowTheStarsNotTheRealGlyphs)
{
    WideWFonts fonts;
    setToolkitFonts(&fonts);
    WindowManager::setFocus(&box);
    box.setText("WWWW");
    box.onLayout();
    box.setCaret(2);
    box.clearSelection();
    drawnText();
    // Two stars in, where the real text would put it six star widths in.
    EXPECT_NEAR(caretLeft(), box.viewRect().left + 2 + 2 * 7 - 1, 0.01);

    // A selection of the second and third character is drawn over the second and third star.
    box.setSelectionRange(1, 3);
    paint.clear();
    box.draw();
    const auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text, "**");
    EXPECT_NEAR(texts[1].rect.left - texts[0].rect.left, 7, 0.01);

    // A click on the third star puts the caret before the third character.
    const int y = int(box.rect().top + 12);
    const int x = int(box.rect().left + box.viewRect().left) + 2 * 7 + 3;
    settablePlatform().setCursorPos(x, y);
    WindowManager::onLButtonDown({ 0, x, y });
    WindowManager::onLButtonUp({ 0, x, y });
    EXPECT_EQ(box.caretIndex(), 2);
    // Beyond the stars: the end.
    WindowManager::onLButtonDown({ 0, x + 200, y });
    WindowManager::onLButtonUp({ 0, x + 200, y });
    EXPECT_EQ(box.caretIndex(), 4);
}

TEST_F(MaskedEditBoxTest, ClicksStepWholeCharactersOfMultiByteText)
{
    WindowManager::setFocus(&parent);
    box.setText("äöü");
    const int y = int(box.rect().top + 12);
    for (int k : { 0, 1, 2, 3 }) {
        const int x = int(box.rect().left + box.viewRect().left) + 7 * k + 3;
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
        EXPECT_EQ(box.caretIndex(), 2 * k) << k;
    }
}

TEST_F(MaskedEditBoxTest, ALongPasswordScrollsTheStarsToKeepTheCaretInView)
{
    MaskedEditBox narrow;
    narrow.createControl(&parent, 782, 0, 0, 10, 50, 60, 24);
    narrow.onLayout();
    WindowManager::setFocus(&narrow);
    narrow.setText("");
    const std::string secret = "abcdefghijklmnopqrs";
    for (char ch : secret) {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ 'K', 0 });
        WindowManager::onChar({ uint32_t(ch), 0 });
        WindowManager::onKeyUp({ 'K', 0 });
    }
    ASSERT_EQ(narrow.text(), secret);
    paint.clear();
    narrow.draw();
    std::string drawn;
    for (const auto& c : paint.callsNamed("text"))
        drawn += c.text;
    // 52 px of room: seven stars, the last of them just left of the caret.
    EXPECT_EQ(drawn, std::string(7, '*'));
    double caret = -1;
    for (const auto& c : paint.callsNamed("fillRect"))
        if (c.color == toolkitLook().w2d_color_edit_cursor)
            caret = c.rect.left - narrow.rect().left;
    EXPECT_GT(caret, narrow.viewRect().left);
    EXPECT_LE(caret, narrow.viewRect().right);
    EXPECT_EQ(narrow.text(), secret);
}

TEST_F(MaskedEditBoxTest, NothingReachesTheClipboard)
{
    toolkitClipboard().set(TextClipboard::FormatText, "before", 6);
    WindowManager::setFocus(&box);
    box.setText("");
    type("hunter2");
    box.selectAll();
    ctrlKey('C');
    ctrlKey('X');
    platform::advanceFakeMonotonicMs(30);
    settablePlatform().setKey(vkey::Control, true);
    WindowManager::onKeyDown({ uint32_t(vkey::Insert), 0 });
    WindowManager::onKeyUp({ uint32_t(vkey::Insert), 0 });
    settablePlatform().setKey(vkey::Control, false);
    for (int32_t command : { editCommand::Copy, editCommand::Cut })
        Window::sendTo(&box, msg::Notify, command, 0);
    EXPECT_EQ(std::string(toolkitClipboard().data(), size_t(toolkitClipboard().length())), "before");
    EXPECT_EQ(box.text(), "hunter2") << "cut took the text away";

    // The context menu offers neither; paste, delete and select all stay.
    std::vector<EditMenuItem> seen;
    setEditMenuRunner([&](Window&, const std::vector<EditMenuItem>& items) {
        seen = items;
        return 0;
    });
    box.setSelectionRange(0, 3);
    box.onRButtonUp(0, 0, 0);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[2].command, editCommand::Cut);
    EXPECT_TRUE(seen[2].disabled);
    EXPECT_EQ(seen[3].command, editCommand::Copy);
    EXPECT_TRUE(seen[3].disabled);
    EXPECT_FALSE(seen[4].disabled);
    EXPECT_FALSE(seen[5].disabled);

    // Pasting into it still works.
    box.selectAll();
    EXPECT_EQ(box.paste(), 1);
    EXPECT_EQ(box.text(), "before");
}

} // namespace
