/*
 * Checks how a text control splits its text into lines, which part of it is drawn, and how it
 * answers clicks, selection and text copying. Most tests build a laid-out control through label(),
 * then read its line table or the calls that draw() recorded in paint. Glyphs have a fixed width
 * of 10, so break positions and rectangles can be worked out by hand. Line starts and ends are
 * byte offsets into the text, with the end exclusive.
 */
#include "ToolkitFixture.h"

#include "widgets/controls/WindowText.h"

#include <cstring>
#include <memory>

using namespace kelvra;

namespace {

class WindowTextTest : public ToolkitTest {
protected:
    // Glyphs 10 wide, 'a' 14 high; insets 4 and 2.
    void SetUp() override
    {
        // The metrics are changed after the base set-up and put back to 7 by 14 before the base
        // tear-down, so the wider glyphs last only for the test.
        ToolkitTest::SetUp();
        fixedToolkitFonts().setMetrics(10, 14);
    }
    void TearDown() override
    {
        fixedToolkitFonts().setMetrics(7, 14);
        ToolkitTest::TearDown();
    }
    // Gives the caller sole ownership of a parentless control at (0, 0). onLayout() is called here
    // by hand, so the line table is ready to read on return.
    std::unique_ptr<WindowText> label(uint32_t textStyleBits, const char* text, double w = 200, double h = 100)
    {
        auto t = std::make_unique<WindowText>();
        EXPECT_EQ(t->create(nullptr, 7, text, 0, textStyleBits, 0, 0, w, h), 1);
        t->onLayout();
        return t;
    }
};

TEST_F(WindowTextTest, EmptyTextsLayOutAsOneEmptyLine)
{
    auto single = label(textStyle::SingleLine, "");
    EXPECT_EQ(single->lineCount(), 1);
    EXPECT_EQ(single->lines()[0].start, 0);
    EXPECT_EQ(single->lines()[0].end, 0);
    EXPECT_EQ(single->firstVisibleLine(), 0);
    EXPECT_EQ(single->visibleEnd(), 1);
    // Both kinds hold one line, yet visibleEnd() is 1 for the single-line label and 0 for this
    // one.
    auto multi = label(0x9, "");
    EXPECT_EQ(multi->lineCount(), 1);
    EXPECT_EQ(multi->visibleEnd(), 0);
    EXPECT_EQ(multi->textRect().top, multi->viewRect().top);
    single->draw();
    multi->draw();
    EXPECT_TRUE(paint.callsNamed("text").empty());
}

TEST_F(WindowTextTest, LengthLimitsRefuseAndKeepTheOldText)
{
    auto single = label(textStyle::SingleLine, "old");
    // The single-line limit is 1014 bytes: a text of that length is taken, while one byte more
    // leaves the earlier text whole rather than cutting the new one.
    single->setText(std::string(1014, 'a').c_str());
    EXPECT_EQ(single->textLength(), 1014);
    single->setText(std::string(1015, 'b').c_str());
    EXPECT_EQ(single->textLength(), 1014);
    EXPECT_EQ(single->text()[0], 'a');
    auto multi = label(0x9, "old");
    multi->setText(std::string(31990, 'a').c_str());
    EXPECT_EQ(multi->textLength(), 31990);
    multi->setText(std::string(31991, 'b').c_str());
    EXPECT_EQ(multi->text()[0], 'a');
    // A length that ends inside a character keeps the character out whole.
    single->setTextLen("ab\xC2\xA3", 3);
    EXPECT_EQ(single->text(), "ab");
}

TEST_F(WindowTextTest, TrailingNewlineGivesAnEmptyLastLine)
{
    auto t = label(0x9, "abc\n");
    ASSERT_EQ(t->lineCount(), 2);
    EXPECT_EQ(t->lines()[0].start, 0);
    EXPECT_EQ(t->lines()[0].end, 4);
    EXPECT_EQ(t->lines()[1].start, 4);
    EXPECT_EQ(t->lines()[1].end, 4);
    EXPECT_EQ(t->lines()[1].y, t->lines()[0].y + 14);
}

TEST_F(WindowTextTest, LinesBreakAfterTheLastSpaceOrAtTheWidthLimit)
{
    // View 8..92 wide: x starts at 4 (inset) and stops before 96 - 1.9 * 10 = 77.
    auto t = label(0x9, "aaaa bbbb cccc", 100, 100);
    ASSERT_GE(t->lineCount(), 2);
    // After taking k characters the pen stands at 4 + 10k: the scan stops at k = 8, inside
    // "bbbb", and the break goes back to just after the space before it.
    ASSERT_EQ(t->lineCount(), 3);
    EXPECT_EQ(t->lines()[0].start, 0);
    EXPECT_EQ(t->lines()[0].end, 5);
    EXPECT_EQ(t->lines()[1].start, 5);
    EXPECT_EQ(t->lines()[1].end, 10);
    EXPECT_EQ(t->lines()[2].start, 10);
    EXPECT_EQ(t->lines()[2].end, 14);
    // With no space to go back to, the break stays where the scan stopped, after 8 characters.
    auto word = label(0x9, "abcdefghijklmnop", 100, 100);
    EXPECT_EQ(word->lines()[0].start, 0);
    EXPECT_EQ(word->lines()[0].end, 8);
    EXPECT_EQ(word->lines()[1].start, 8);
}

TEST_F(WindowTextTest, LayoutNeverSplitsACharacter)
{
    // Each character is two bytes, so an odd offset would lie inside one.
    std::string pounds;
    for (int i = 0; i < 20; ++i)
        pounds += "\xC2\xA3";
    auto t = label(0x9, pounds.c_str(), 100, 100);
    for (int32_t i = 0; i < t->lineCount(); ++i) {
        EXPECT_EQ(t->lines()[size_t(i)].start % 2, 0) << i;
        EXPECT_EQ(t->lines()[size_t(i)].end % 2, 0) << i;
    }
    auto single = label(textStyle::SingleLine, pounds.c_str(), 100, 30);
    EXPECT_EQ(single->lines()[0].end % 2, 0);
}

TEST_F(WindowTextTest, TooNarrowWindowStillMovesOn)
{
    // At this width the pen starts beyond the limit. Each line must still take one character, or
    // the layout would not get through the text; "abc" therefore gives three lines.
    auto t = label(0x9, "abc", 12, 200);
    EXPECT_EQ(t->lineCount(), 3);
}

TEST_F(WindowTextTest, ClickOnALabelWithAnOwnerFocusesTheOwnerAndNotifiesTheParent)
{
    SpyWindow form;
    form.create(nullptr, -1, nullptr, windowKind::Form, 0, 0, 0, 400, 300);
    SpyWindow box;
    box.create(&form, 9, nullptr, windowKind::Plain, 0, 10, 10, 50, 20);
    box.setStyle(windowStyle::Focusable);
    // Locals are destroyed in reverse order, so the caption goes before the box it points to, and
    // both go before their parent form.
    WindowText caption;
    caption.create(&form, 8, "Name", 0, textStyle::SingleLine, 70, 10, 50, 20);
    caption.setOwner(&box);
    // The point (80, 20) lies inside the caption, which spans 70 to 120 across and 10 to 30 down,
    // and outside the box.
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 80, 20 }), 1);
    EXPECT_EQ(WindowManager::onLButtonUp({ 0, 80, 20 }), 1);
    EXPECT_EQ(WindowManager::focus(), &box);
    WindowManager::deliverPosted();
    // Order matters here: 1001 arrives first, then 1000 with the caption's id 8 in p1.
    ASSERT_EQ(form.messages.size(), 2u);
    EXPECT_EQ(form.messages[0].p2, 1001);
    EXPECT_EQ(form.messages[1].p1, 8);
    EXPECT_EQ(form.messages[1].p2, 1000);
    EXPECT_EQ(form.messages[1].sender, &caption);
}

TEST_F(WindowTextTest, SelectionHighlightsItsRangeInEitherOrder)
{
    auto t = label(textStyle::SingleLine, "0123456789", 300, 30);
    // The ends are given backwards and still select bytes 3 up to but not including 8, which is
    // "34567".
    t->setSelection(8, 3);
    paint.clear();
    t->draw();
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "012");
    EXPECT_EQ(texts[1].text, "34567");
    EXPECT_EQ(texts[1].color, (Rgba { 255, 255, 255, -1 }));
    EXPECT_EQ(texts[2].text, "89");
    auto fills = paint.callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    // Five selected glyphs of 10 give 50, and the highlight is one wider.
    EXPECT_EQ(fills[0].rect.right - fills[0].rect.left, 5 * 10 + 1);
    // Disabled: the unselected characters take the disabled colour.
    t->enable(0);
    paint.clear();
    t->draw();
    EXPECT_EQ(paint.callsNamed("text")[0].color, toolkitLook().w2d_color_disabled_text);
}

TEST_F(WindowTextTest, GetTextPadsOrCuts)
{
    auto t = label(textStyle::SingleLine, "abc");
    char buf[6];
    std::memset(buf, 'x', sizeof buf);
    t->getText(buf, 5);
    // The length is passed explicitly because the padding is zero bytes, at which a plain C string
    // would end. Byte 5 keeps its 'x', showing that nothing is written past the requested count.
    EXPECT_EQ(std::string(buf, 5), std::string("abc\0\0", 5));
    EXPECT_EQ(buf[5], 'x');
    t->getText(buf, 2);
    EXPECT_EQ(std::string(buf, 2), "ab");
    // Without create(), setText() has no effect and the width reads 1.
    WindowText never;
    EXPECT_EQ(never.textWidth(), 1);
    never.setText("ignored");
    EXPECT_EQ(never.textLength(), 0);
}

TEST_F(WindowTextTest, MultiLineDrawsTheVisibleLinesOneUnderAnother)
{
    auto t = label(0x9, "one\ntwo\nthree", 200, 100);
    paint.clear();
    t->draw();
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 3u);
    // The newline inside the line's range is drawn as a space; the last line has none.
    EXPECT_EQ(texts[0].text, "one ");
    EXPECT_EQ(texts[2].text, "three");
    EXPECT_EQ(texts[1].rect.top - texts[0].rect.top, 14);
    EXPECT_EQ(texts[0].rect.left, 4 + 1);
    EXPECT_EQ(texts[0].rect.top, 2 + 14);
}

TEST_F(WindowTextTest, WithoutWrappingEachLineStaysOneRowCutAtTheEdge)
{
    // 200 wide: 19 glyphs of 10 between the insets. Rows of a file, each longer than that.
    const char* rows = "alpha;beta;gamma;delta;epsilon\nzeta;eta;theta;iota;kappa;lambda\nmu";
    auto wrapped = label(0x9, rows, 200, 100);
    EXPECT_GT(wrapped->lineCount(), 3) << "a wrapped row reads as two";
    auto t = label(0x9 | textStyle::NoWrap, rows, 200, 100);
    ASSERT_EQ(t->lineCount(), 3);
    // The first row has 30 characters and its newline is byte 30, so the next row starts at 31.
    EXPECT_EQ(t->lines()[1].start, 31);
    paint.clear();
    t->draw();
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 3u);
    // Only what fits inside the view is drawn: 19 characters of each long row.
    EXPECT_EQ(texts[0].text, "alpha;beta;gamma;de");
    EXPECT_EQ(texts[1].text, "zeta;eta;theta;iota");
    EXPECT_EQ(texts[2].text, "mu");
    for (const auto& c : texts)
        EXPECT_LE(c.rect.left + 10 * double(c.text.size()), 196 + 1) << c.text;
}

} // namespace
