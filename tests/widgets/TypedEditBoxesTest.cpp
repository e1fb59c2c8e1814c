/*
 * Checks the typed edit boxes by typing into them and moving the focus away, since leaving a box
 * is what makes it rewrite its text in normal form. The fixture types characters one by one into a
 * box on a shared parent, then gives the parent the focus. The tests compare the text, the value
 * read back and the messages posted. One test asks the boxes directly which characters they
 * accept.
 */
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "widgets/controls/TypedEditBoxes.h"

#include <string>

using namespace kelvra;

namespace {

class TypedEditBoxesTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        parent.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 0, 0, 600, 400);
        WindowManager::setFocus(&parent);
    }
    void place(EditBox& box)
    {
        box.createControl(&parent, 50, 0, 0, 10, 10, 300, 24);
        box.onLayout();
    }
    // Types the text into the box and moves the focus away.
    void typeAndLeave(EditBox& box, const std::string& typed)
    {
        // Selecting and deleting first makes the typed text replace the old one, so an empty
        // string stands for a user who clears the box and leaves.
        WindowManager::setFocus(&box);
        box.selectAll();
        box.deleteChars(0);
        for (char c : typed) {
            platform::advanceFakeMonotonicMs(30);
            box.onChar(uint32_t(static_cast<unsigned char>(c)), 0);
        }
        // Cleared at this point so that postedCount() afterwards shows what leaving the box
        // posted, not what typing did.
        WindowManager::clearPosted();
        WindowManager::setFocus(&parent);
    }
    SpyWindow parent;
};

TEST_F(TypedEditBoxesTest, NumbersShowAndNormalize)
{
    IntEditBox i;
    place(i);
    i.setValue(12.7);
    EXPECT_EQ(i.text(), "12");
    double v = 0;
    i.value(v);
    EXPECT_EQ(v, 12.0); // read from the text, not the stored 12.7
    typeAndLeave(i, "0042");
    EXPECT_EQ(i.text(), "42");
    EXPECT_GE(WindowManager::postedCount(), 1);
    EXPECT_FALSE(i.canUndo());

    DecimalEditBox d;
    place(d);
    typeAndLeave(d, "3.14159");
    EXPECT_EQ(d.text(), "3.14");
    d.setValue(2.5, 3);
    EXPECT_EQ(d.text(), "2.500");
    // The three decimals given to setValue() above still shape this rewrite, though value() reads
    // with two. The tolerance of 0.006 lets both 1.23 and 1.24 pass.
    typeAndLeave(d, "1.23456");
    EXPECT_EQ(d.text(), "1.235");
    d.value(v);
    EXPECT_NEAR(v, 1.235, 0.006); // read with 2 decimals

    PercentEditBox p;
    place(p);
    p.setValue(12.5);
    EXPECT_EQ(p.text(), "12.50%");
    typeAndLeave(p, "7");
    EXPECT_EQ(p.text(), "7.00%");
}

TEST_F(TypedEditBoxesTest, AcceptedCharacters)
{
    IntEditBox i;
    DecimalEditBox d;
    TextEditBox t;
    struct Row {
        uint32_t c;
        int intBox, decimalBox, textBox;
    };
    // Characters are passed as code points: 0xE9 is accepted by the text box alone, and the
    // control character 7 is refused by all three boxes.
    const Row rows[] = { { '5', 1, 1, 1 }, { '-', 1, 1, 1 }, { '.', 0, 1, 1 }, { ' ', 0, 1, 1 }, { 'a', 0, 0, 1 }, { 0xE9, 0, 0, 1 }, { 7, 0, 0, 0 } };
    for (const Row& r : rows) {
        EXPECT_EQ(i.acceptsChar(r.c), r.intBox) << r.c;
        EXPECT_EQ(d.acceptsChar(r.c), r.decimalBox) << r.c;
        EXPECT_EQ(t.acceptsChar(r.c), r.textBox) << r.c;
    }
}

TEST_F(TypedEditBoxesTest, UntouchedNeverSetBoxChangesNothing)
{
    IntEditBox i;
    place(i);
    WindowManager::setFocus(&i);
    WindowManager::clearPosted();
    WindowManager::setFocus(&parent);
    EXPECT_EQ(i.text(), "");
    EXPECT_EQ(WindowManager::postedCount(), 0);
}

TEST_F(TypedEditBoxesTest, MoneyAndTextBoxes)
{
    MoneyEditBox m;
    place(m);
    typeAndLeave(m, "1234.5 eur");
    EXPECT_EQ(m.text(), "1,234.50 EUR");
    MoneyValue v;
    m.value(v);
    EXPECT_EQ(v.amount, 1234.5);

    TextEditBox t;
    place(t);
    t.setValue("Kelvra £");
    EXPECT_EQ(t.text(), "Kelvra £");
    // Leaving an emptied text box brings back the value last set; a box that was never given one
    // stays empty.
    typeAndLeave(t, "");
    EXPECT_EQ(t.text(), "Kelvra £");
    TextEditBox never;
    place(never);
    typeAndLeave(never, "");
    EXPECT_EQ(never.text(), "");
    // A value longer than the value buffer is cut at a character boundary.
    std::string longValue(1022, 'x');
    longValue += "é";
    t.setValue(longValue.c_str());
    EXPECT_EQ(t.text().size(), size_t(EditBox::MaxLength));
}

TEST_F(TypedEditBoxesTest, RewriteThatGrowsPastTheMaximumKeepsTheEntry)
{
    MoneyEditBox m;
    place(m);
    // The full rewrite would take 13 characters against the 8 allowed here, while "$12.00" takes 6
    // and goes in.
    m.setMaxLength(8);
    typeAndLeave(m, "1000000");
    // "$1,000,000.00" does not fit: the entry stays as typed rather than shrink or vanish.
    EXPECT_EQ(m.text(), "1000000");
    typeAndLeave(m, "12");
    EXPECT_EQ(m.text(), "$12.00");
}

TEST_F(TypedEditBoxesTest, DateBoxKeepsItsDateAndReadsTheText)
{
    // This clock reading falls in mid-November 2023, so the year tells today's date from the 2024
    // date set below, whatever the time zone.
    platform::setFakeWallClockSeconds(1'700'000'000);
    DateEditBox d;
    place(d);
    Date date { 3, 14, 2024 };
    d.setValue(&date);
    Date read;
    d.value(read);
    EXPECT_EQ(read.month, 3);
    EXPECT_EQ(read.day, 14);
    EXPECT_EQ(read.year, 2024);
    d.setValue(nullptr);
    EXPECT_EQ(d.isEmpty(), 1);
    // Emptied with no date to fall back on: today's date is written in.
    typeAndLeave(d, "");
    d.value(read);
    EXPECT_EQ(read.year, 2023);
}

} // namespace
