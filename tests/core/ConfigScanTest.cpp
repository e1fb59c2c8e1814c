/*
 * Exercises the scanners that turn config text into numbers, and the helper that shortens UTF-8
 * strings. The list scanners answer how many leading components they accepted and leave the
 * remaining outputs as they were, so each test fills its outputs with marker values before the
 * call. The same idea covers the single integer parser, whose output must survive a refusal.
 */
#include "core/ConfigScan.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;

using config::IntRange;

namespace {

// One row for scanInts. In expect, -5 marks a component that must stay unwritten, since it is also
// the value the outputs start with.
struct IntCase {
    const char* text;
    int n;
    IntRange range;
    int expectCount;
    int32_t expect[4];
};

} // namespace

TEST(ConfigScan, IntegerListsStopAtTheFirstComponentThatDoesNotScan)
{
    const IntCase cases[] = {
        { "1, 2, 3", 3, IntRange::Any, 3, { 1, 2, 3 } },
        { "1,2,3", 3, IntRange::Any, 3, { 1, 2, 3 } },
        { "  7,\t8,   9 trailing", 3, IntRange::Any, 3, { 7, 8, 9 } },
        { "1, 2", 3, IntRange::Any, 2, { 1, 2, -5 } },
        { "1 , 2, 3", 3, IntRange::Any, 1, { 1, -5, -5 } },   // the comma must follow the number
        { "abc", 3, IntRange::Any, 0, { -5, -5, -5 } },
        { "", 3, IntRange::Any, 0, { -5, -5, -5 } },
        { "+4, -4, 0", 3, IntRange::Any, 3, { 4, -4, 0 } },
        { "99999999999, 1, 1", 3, IntRange::Any, 0, { -5, -5, -5 } },
        { "10, 20, 30, -1", 4, IntRange::Colour, 4, { 10, 20, 30, -1 } },
        { "10, -1, 30", 3, IntRange::Colour, 1, { 10, -5, -5 } },   // only alpha may be -1
        { "10, 20, 300", 3, IntRange::Colour, 2, { 10, 20, -5 } },
        { "255, 255, 255, 256", 4, IntRange::Colour, 3, { 255, 255, 255, -5 } },
    };
    for (const IntCase& c : cases) {
        // Refilled for each row, so a value left over from the previous row cannot pass for a
        // fresh result.
        int32_t out[4] { -5, -5, -5, -5 };
        EXPECT_EQ(config::scanInts(c.text, out, c.n, c.range), c.expectCount) << c.text;
        // Only the first n components are compared, so rows with n = 3 need no fourth expectation.
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(out[i], c.expect[i]) << c.text << " component " << i;
    }
}

TEST(ConfigScan, NumbersAreReadInTheCLocaleAndMustBeFinite)
{
    double d[3] { -1, -1, -1 };
    EXPECT_EQ(config::scanDoubles("0.5, 1e2, -3.25", d, 3), 3);
    EXPECT_DOUBLE_EQ(d[0], 0.5);
    EXPECT_DOUBLE_EQ(d[1], 100.0);
    EXPECT_DOUBLE_EQ(d[2], -3.25);

    double one = 7.0;
    EXPECT_EQ(config::scanDoubles("0,5", &one, 1), 1);   // a decimal comma ends the number
    EXPECT_DOUBLE_EQ(one, 0.0);
    // Back to 7 because the scan above stored 0; the refusals that follow must leave this value
    // alone.
    one = 7.0;
    EXPECT_EQ(config::scanDoubles("fast", &one, 1), 0);
    EXPECT_DOUBLE_EQ(one, 7.0);
    EXPECT_EQ(config::scanDoubles("nan", &one, 1), 0);
    EXPECT_EQ(config::scanDoubles("inf", &one, 1), 0);
    // Too large for a double: it would become infinity, which is refused like the literal "inf".
    EXPECT_EQ(config::scanDoubles("1e999", &one, 1), 0);
    EXPECT_EQ(config::scanDoubles("+2.5x", &one, 1), 1);
    EXPECT_DOUBLE_EQ(one, 2.5);

    float f[4] { 9, 9, 9, 9 };
    EXPECT_EQ(config::scanFloats("2.0, 2.0, oops, 1.0", f, 4), 2);
    EXPECT_FLOAT_EQ(f[1], 2.0f);
    EXPECT_FLOAT_EQ(f[2], 9.0f);
}

TEST(ConfigScan, LeadingIntegerNeedsDigits)
{
    int32_t v = 42;
    EXPECT_TRUE(config::parseLeadingInt("12abc", v));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(config::parseLeadingInt("  -3", v));
    EXPECT_EQ(v, -3);
    v = 42;
    EXPECT_FALSE(config::parseLeadingInt("abc", v));
    EXPECT_FALSE(config::parseLeadingInt("-", v));
    // 2 to the power 32 does not fit 32 bits. Wrapping would give 0 and report success; v must
    // keep 42 instead.
    EXPECT_FALSE(config::parseLeadingInt("4294967296", v));
    EXPECT_EQ(v, 42);
}

TEST(ConfigScan, CutNeverSplitsAUtf8Character)
{
    // The literal is split because a hex escape takes every hex digit that follows, and "c" and
    // "d" are hex digits.
    std::string s = "ab\xC3\xA9" "cd";   // "abécd"
    // Three bytes would end between C3 and A9, so the cut moves back to 2; four bytes take in the
    // whole character.
    config::cutUtf8(s, 3);
    EXPECT_EQ(s, "ab");
    s = "ab\xC3\xA9" "cd";
    config::cutUtf8(s, 4);
    EXPECT_EQ(s, "ab\xC3\xA9");
    s = "\xE2\x82\xAC";   // one three-byte character
    config::cutUtf8(s, 2);
    EXPECT_EQ(s, "");
    s = "short";
    config::cutUtf8(s, 10);
    EXPECT_EQ(s, "short");
}
