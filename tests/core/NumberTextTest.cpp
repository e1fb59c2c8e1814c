/*
 * Checks the conversions between loosely typed text and numbers: filtering out foreign characters,
 * reading, rewriting with fixed decimals or as a whole number, and printing. Several operations
 * are tried both on std::string and on a char buffer with a capacity, where the text may be cut
 * but the value is still read in full. Text that gives no usable number, or one too large for a
 * double, takes the caller's default, or zero without one.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

using namespace kelvra;

namespace {
// Stands for "no default" in the tables; text without a number then gives 0.
const double* none = nullptr;
}

TEST(NumberText, CleanTextKeepsDigitsPointsAndMinus)
{
    struct Case {
        const char* in;
        const char* out;
        // The expected return value: 1 when at least one digit is left. Cleaning only filters
        // characters and does not check that a number results, so "-." is kept but gives 0.
        int digit;
    } cases[] = { { "1,234.567", "1234.567", 1 }, { "abc", "", 0 }, { "-.", "-.", 0 }, { "$ -12 kg", "-12", 1 },
                  { "\xC2\xA3" "5", "5", 1 }, { "", "", 0 } };
    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(Number::cleanText(s), c.digit) << c.in;
        EXPECT_EQ(s, c.out);
        // The buffer form gets no capacity: it edits in place, and dropping characters can only
        // shorten the text.
        char buf[32];
        std::strcpy(buf, c.in);
        EXPECT_EQ(Number::cleanText(buf), c.digit);
        EXPECT_STREQ(buf, c.out);
    }
    EXPECT_EQ(Number::cleanText(static_cast<char*>(nullptr)), 0);
}

TEST(NumberText, ParseReadsTheCleanedNumberElseTheDefault)
{
    double v = 0;
    EXPECT_EQ(Number::parse("12 kg", v, 5), 1);
    EXPECT_EQ(v, 12.0);
    Number::parse("abc", v, 5);
    EXPECT_EQ(v, 5.0);
    Number::parse("1,234.5", v, 5);
    EXPECT_EQ(v, 1234.5);
    Number::parse(std::string(400, '9'), v, 5); // too large for a double
    EXPECT_EQ(v, 5.0);
}

TEST(NumberText, FormatFixedRewritesWithTheGivenDecimals)
{
    const double seven = 7.5;
    struct Case {
        const char* in;
        // Negative decimals count as none, so "5" with -3 stays "5". Dropping decimals rounds:
        // 1234.567 becomes "1235".
        int decimals;
        const double* def;
        const char* text;
        // The value before rounding to the decimals shown. "1.2.3" is read up to its second point,
        // giving 1.2, unlike Money::parseText, which joins the digits to 1.23.
        double value;
        // Tells whether the text itself held a number; it is 0 when the default was used.
        int found;
    } cases[] = {
        { "abc", 2, none, "0.00", 0.0, 0 },         { "1,234.567", 2, none, "1234.57", 1234.567, 1 },
        { "abc", 2, &seven, "7.50", 7.5, 0 },        { "1234.567", 0, none, "1235", 1234.567, 1 },
        { "2.5", 3, none, "2.500", 2.5, 1 },         { "-0.5", 2, none, "-0.50", -0.5, 1 },
        { "12.3%", 2, none, "12.30", 12.3, 1 },      { "1.2.3", 2, none, "1.20", 1.2, 1 },
        { "5", -3, none, "5", 5.0, 1 },              { "", 2, &seven, "7.50", 7.5, 0 },
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        double v = -1;
        EXPECT_EQ(Number::formatFixed(s, &v, c.decimals, c.def), c.found) << c.in;
        EXPECT_EQ(s, c.text) << c.in;
        EXPECT_DOUBLE_EQ(v, c.value) << c.in;
    }
    std::string s = "1";
    Number::formatFixed(s, nullptr, 1000, none); // decimals are held to 100
    // "1", the point and 100 zeros make 102 characters.
    EXPECT_EQ(s.size(), 102u);
}

TEST(NumberText, NumbersTooLargeForADoubleTakeTheDefault)
{
    const double three = 3;
    // 400 nines are far above the largest double, about 1.8e308.
    std::string s(400, '9');
    double v = 0;
    EXPECT_EQ(Number::formatFixed(s, &v, 2, &three), 0);
    EXPECT_EQ(s, "3.00");
    s = std::string(400, '9');
    EXPECT_EQ(Number::formatInt(s, &v, nullptr), 0);
    EXPECT_EQ(s, "0");
    EXPECT_EQ(v, 0.0);
    // Hundreds of zeros after the point are a tiny number, not an overflow.
    s = "0." + std::string(400, '0') + "1";
    // The return value 1 and "0.00" show that the number was accepted and rounded; the default
    // would have given "3.00".
    EXPECT_EQ(Number::formatFixed(s, &v, 2, &three), 1);
    EXPECT_EQ(s, "0.00");
}

TEST(NumberText, FormatIntCutsOffDecimals)
{
    const double three = 3;
    struct Case {
        // Decimals are cut toward zero, so "-12.9" gives -12. ".5" has no digit before the point
        // and counts as no number, which is why it takes the default 3.
        const char* in;
        const double* def;
        const char* text;
        double value;
    } cases[] = {
        { "-12.9", none, "-12", -12 }, { "12.9", none, "12", 12 }, { "abc", none, "0", 0 }, { "abc", &three, "3", 3 },
        { "1 234", none, "1234", 1234 }, { ".5", &three, "3", 3 }, { "1,000,000", none, "1000000", 1e6 },
        { "-", none, "0", 0 },
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        double v = -1;
        Number::formatInt(s, &v, c.def);
        EXPECT_EQ(s, c.text) << c.in;
        EXPECT_EQ(v, c.value) << c.in;
    }
}

TEST(NumberText, BufferFormsStayInsideTheirCapacity)
{
    char buf[6] = "12345";
    double v = 0;
    Number::formatFixed(buf, sizeof buf, &v, 2, nullptr); // "12345.00" does not fit
    EXPECT_STREQ(buf, "12345");
    EXPECT_EQ(v, 12345.0);
    char buf2[4];
    std::memcpy(buf2, "9999", 4); // no NUL inside the capacity
    // All four digits are read, but one byte is needed for the NUL, so the text keeps three of
    // them while v gets 9999.
    Number::formatInt(buf2, sizeof buf2, &v, nullptr);
    EXPECT_STREQ(buf2, "999");
    EXPECT_EQ(v, 9999.0);
}

TEST(NumberText, FormatDecimalsUsesTheFixedPointDigits)
{
    struct Case {
        double amount;
        // The digits printed come from the amount; this text only has to contain a digit. "abc"
        // has none, so 5.0 gives "0.00", while "x9" lets 1234.5678 through.
        const char* text;
        int decimals;
        const char* result;
    } cases[] = {
        { 12.5, "1", 2, "12.50" }, { 12.5, "1", 1, "12.50" }, // the trailing zero of one decimal is kept as it is
        { 0.05, "1", 2, "0.05" },  { 0.004, "1", 2, "0.00" }, { 0.0, "1", 2, "0.00" },  { 5.0, "abc", 2, "0.00" },
        { -3.25, "1", 2, "-3.25" }, { 0.5, "1", 2, "0.50" },  { 1234.5678, "x9", 3, "1234.568" },
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        Number::formatDecimals(c.amount, s, c.decimals);
        EXPECT_EQ(s, c.result) << c.amount << " with " << c.decimals;
    }
    std::string s = "1";
    // 309 digits before the point and 100 after it: a buffer sized for everyday numbers would be
    // too small.
    Number::formatDecimals(1e308, s, 100);
    EXPECT_LE(s.size(), 1000u);
    EXPECT_EQ(s.substr(0, 3), "100");
    s = "1";
    // NaN is shown as zero, so "nan" does not reach the text.
    Number::formatDecimals(std::nan(""), s, 2);
    EXPECT_EQ(s, "0.00");
}

TEST(NumberText, ReadingAndPrintingIgnoreTheProcessLocale)
{
    EXPECT_EQ(Number::readDouble("  +1.5"), 1.5);
    EXPECT_EQ(Number::readDouble("-2.25xyz"), -2.25);
    EXPECT_EQ(Number::readDouble("abc"), 0.0);
    // One sign is allowed; a second one makes the text no number.
    EXPECT_EQ(Number::readDouble("+-1"), 0.0);
    // Here an overflow gives infinity, whereas parse puts the default in its place.
    EXPECT_TRUE(std::isinf(Number::readDouble("1e999")));
    EXPECT_EQ(Number::printFixed(1234.567, 2), "1234.57");
    // Both halves are exact in binary and round to the even neighbour, so -0.5 gives zero with its
    // sign kept and 2.5 gives "2", not "3".
    EXPECT_EQ(Number::printFixed(-0.5, 0), "-0");
    EXPECT_EQ(Number::printFixed(2.5, 0), "2");
}

TEST(NumberText, ReadIntSaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(Number::readInt(" 42abc"), 42);
    EXPECT_EQ(Number::readInt("-17"), -17);
    EXPECT_EQ(Number::readInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(Number::readInt("-99999999999999999999"), INT_MIN);
    // The lowest int fits exactly, but its magnitude is one more than INT_MAX, so reading the
    // digits as a positive int first would overflow.
    EXPECT_EQ(Number::readInt("-2147483648"), INT_MIN);
    EXPECT_EQ(Number::readInt("x1"), 0);
    EXPECT_EQ(Number::readInt(nullptr), 0);
}

TEST(NumberText, PrependCharShiftsRightAndRefusesAFullBuffer)
{
    std::string s = "234";
    prependChar(s, '1');
    EXPECT_EQ(s, "1234");
    // "234" and its NUL take four of the five bytes, leaving room for one more character. The
    // second call finds the buffer full, returns 0 and leaves the text as it was.
    char buf[5] = "234";
    EXPECT_EQ(prependChar(buf, sizeof buf, '1'), 1);
    EXPECT_STREQ(buf, "1234");
    EXPECT_EQ(prependChar(buf, sizeof buf, '0'), 0);
    EXPECT_STREQ(buf, "1234");
}
