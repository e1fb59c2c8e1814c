/*
 * Checks the text clipboard, the frame timer and the wait cursor without the toolkit fixture. They
 * rest on process-wide state: the fake clock, the allocation-failure switch and the shared
 * clipboard. Each timer test therefore sets the clock before it builds a timer, and the allocation
 * test turns failures off again before it ends.
 */
#include "core/Memory.h"
#include "platform/Clock.h"
#include "widgets/FrameTimer.h"
#include "widgets/TextClipboard.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WaitCursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kelvra;

namespace {

// Reads by length rather than up to a zero, so a wrong length shows up in the comparison.
std::string contentOf(const TextClipboard& c) { return std::string(c.data(), size_t(c.length())); }

TEST(TextClipboard, SetKeepsContentWithTrailingZeros)
{
    TextClipboard c;
    EXPECT_EQ(c.isEmpty(), 1);
    ASSERT_EQ(c.set(TextClipboard::FormatText, "abc", 3), 1);
    EXPECT_EQ(c.format(), 1);
    EXPECT_EQ(contentOf(c), "abc");
    // At least ten zero bytes follow the text, here at offsets 3 to 12, so the data can also be
    // read as a C string.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.data()[3 + i], 0);
    // A zero length or null data is refused before the old content is touched.
    EXPECT_EQ(c.set(TextClipboard::FormatText, "zz", 0), 0);
    EXPECT_EQ(c.set(TextClipboard::FormatText, nullptr, 2), 0);
    EXPECT_EQ(contentOf(c), "abc");
    c.clear();
    EXPECT_EQ(c.isEmpty(), 1);
    EXPECT_EQ(c.length(), 0);
    EXPECT_EQ(c.format(), 0);
}

TEST(TextClipboard, AppendJoinsContentOfTheSameFormat)
{
    TextClipboard c;
    c.set(TextClipboard::FormatText, "abc", 3);
    ASSERT_EQ(c.append(TextClipboard::FormatText, "def", 3), 1);
    EXPECT_EQ(c.length(), 6);
    EXPECT_STREQ(c.data(), "abcdef");
    // Only content of the format already held can be joined; 2 differs from the text format's 1.
    EXPECT_EQ(c.append(2, "ghi", 3), 0);
    EXPECT_EQ(c.append(TextClipboard::FormatText, "ghi", 0), 0);
    EXPECT_EQ(contentOf(c), "abcdef");
}

TEST(TextClipboard, SetFromItsOwnDataIsSafe)
{
    TextClipboard c;
    c.set(TextClipboard::FormatText, "hello", 5);
    // The source lies inside the block being replaced, so it must be copied before that block is
    // released. Three bytes from offset 1 of "hello" are "ell".
    ASSERT_EQ(c.set(TextClipboard::FormatText, c.data() + 1, 3), 1);
    EXPECT_EQ(contentOf(c), "ell");
}

TEST(TextClipboard, FailedAllocationLeavesItEmptyAndSaysSo)
{
    TextClipboard c;
    c.set(TextClipboard::FormatText, "abc", 3);
    // 0 makes the next allocation fail, and -1 turns failures off.
    setGmallocFailAfter(0);
    EXPECT_EQ(c.set(TextClipboard::FormatText, "xyz", 3), 0);
    // An append that cannot get its block changes nothing.
    setGmallocFailAfter(-1);
    c.set(TextClipboard::FormatText, "abc", 3);
    setGmallocFailAfter(0);
    EXPECT_EQ(c.append(TextClipboard::FormatText, "d", 1), 0);
    setGmallocFailAfter(-1);
    EXPECT_EQ(contentOf(c), "abc");
    setGmallocFailAfter(0);
    // A failed set loses the "abc" held until now, whereas the failed append above kept it.
    c.set(TextClipboard::FormatText, "q", 1);
    setGmallocFailAfter(-1);
    EXPECT_EQ(c.isEmpty(), 1);
}

TEST(TextClipboard, ToolkitClipboardIsOneObject)
{
    toolkitClipboard().set(TextClipboard::FormatText, "x", 1);
    EXPECT_EQ(&toolkitClipboard(), &toolkitClipboard());
    EXPECT_EQ(contentOf(toolkitClipboard()), "x");
    toolkitClipboard().clear();
}

TEST(FrameTimer, FiresFirstThenOnlyAfterMoreThanItsInterval)
{
    platform::setFakeMonotonicMs(1000);
    // 30 a second gives 1000 / 30 = 33 ms in whole numbers, and more than that must pass: 33 is
    // too soon, 34 fires.
    FrameTimer t(30);
    EXPECT_EQ(t.tick(), 1);
    EXPECT_EQ(t.tick(), 0);
    platform::advanceFakeMonotonicMs(33);
    EXPECT_EQ(t.tick(), 0);
    platform::advanceFakeMonotonicMs(1);
    EXPECT_EQ(t.tick(), 1);
    EXPECT_EQ(t.tick(), 0);
    // Once forced, tick answers 1 on each call with the clock standing still, until unforce brings
    // the interval back.
    t.force();
    EXPECT_EQ(t.tick(), 1);
    EXPECT_EQ(t.tick(), 1);
    t.unforce();
    EXPECT_EQ(t.tick(), 0);
}

TEST(FrameTimer, KeepsPacingPastTwoToTheThirtyTwoMilliseconds)
{
    // 49.7 days of uptime: a 32-bit millisecond count would wrap here.
    const uint64_t wrap = uint64_t(1) << 32;
    platform::setFakeMonotonicMs(wrap - 10);
    // 40 a second is 25 ms. The clock crosses the wrap point on the way to 20 ms, which is too
    // soon, and 26 ms fires.
    FrameTimer t(40);
    EXPECT_EQ(t.tick(), 1);
    platform::advanceFakeMonotonicMs(20);
    EXPECT_EQ(t.tick(), 0);
    platform::advanceFakeMonotonicMs(6);
    EXPECT_EQ(t.tick(), 1);
    // The low 32 bits are now 5, below the 16 of the last firing, so a truncated count would seem
    // to run backwards.
    platform::setFakeMonotonicMs(wrap * 3 + 5);
    EXPECT_EQ(t.tick(), 1);
    EXPECT_EQ(t.tick(), 0);
}

TEST(FrameTimer, FiresAtClockZeroAndAboveAThousandPerSecond)
{
    platform::setFakeMonotonicMs(0);
    // 1000 / 2000 is 0 in whole numbers.
    FrameTimer fast(2000);
    EXPECT_EQ(fast.tick(), 1);
    // Interval 0: fires whenever at least a millisecond has passed.
    EXPECT_EQ(fast.tick(), 0);
    platform::advanceFakeMonotonicMs(1);
    EXPECT_EQ(fast.tick(), 1);
    // A rate of 0 must not be divided by: such a timer fires once and then stays silent, even
    // after 100 seconds.
    FrameTimer never(0);
    EXPECT_EQ(never.tick(), 1);
    platform::advanceFakeMonotonicMs(100000);
    EXPECT_EQ(never.tick(), 0);
}

TEST(WaitCursor, SwitchesBetweenWaitAndArrow)
{
    beginWaitCursor();
    // Seeing the wait cursor first shows that the arrow below was set by the ending call and was
    // not simply there before.
    EXPECT_EQ(settablePlatform().currentCursor(), cursorId::Wait);
    endWaitCursor();
    EXPECT_EQ(settablePlatform().currentCursor(), cursorId::Arrow);
}

} // namespace
