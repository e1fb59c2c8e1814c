/*
 * Holds the number parsing and formatting functions to the behaviour of atoi, sscanf and printf,
 * including bad and extreme input.
 */
#include "core/CNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

// Parsing stops at the first character that does not fit, so "0x10" gives 0 and "3.9" gives 3.
// Values out of range stop at the int32_t limits.
TEST(CNumber, AtoiTakesTheLeadingNumber)
{
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        { "12abc", 12 }, { "abc", 0 }, { "", 0 }, { "  -7", -7 }, { "+5", 5 }, { "- 5", 0 }, { "0x10", 0 },
        { "2147483647", INT32_MAX }, { "2147483648", INT32_MAX }, { "-99999999999999999999", INT32_MIN }, { "3.9", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(atoiC(c.text), c.value);
    }
}

TEST(CNumber, ListsScanLikeSscanf)
{
    int32_t v[4] = { -1, -1, -1, -1 };
    EXPECT_EQ(scanIntListC("255, 128, 0, -1", v, 4), 4);
    EXPECT_EQ(v[3], -1);
    EXPECT_EQ(v[1], 128);
    EXPECT_EQ(scanIntListC("1,2 , 3", v, 4), 2) << "a blank before the comma ends the scan";
    EXPECT_EQ(scanIntListC("x, 1", v, 4), 0);

    double d[3] = {};
    // Blanks and tabs before a number are skipped, unlike a blank before a comma.
    EXPECT_EQ(scanDoubleListC(" .5,\t-1e2, inf", d, 3), 3);
    EXPECT_EQ(d[0], 0.5);
    EXPECT_EQ(d[1], -100.0);
    EXPECT_TRUE(std::isinf(d[2]));
    EXPECT_EQ(scanDoubleListC("1, 2", d, 3), 2);
    EXPECT_EQ(scanDoubleListC("1;2;3", d, 3), 1);
}

TEST(CNumber, FormatsLikePrintf)
{
    EXPECT_EQ(formatDoubleC(0.5), "0.500000");
    EXPECT_EQ(formatDoubleC(-2.0), "-2.000000");
    EXPECT_EQ(formatDoubleC(1234567.0000004), "1234567.000000");
    EXPECT_EQ(formatDoubleC(1e20), "100000000000000000000.000000");
    EXPECT_EQ(formatIntC(INT32_MIN), "-2147483648");
    char buf[64];
    // Values near half of the sixth decimal test the rounding, and -0.0 must keep its sign;
    // snprintf supplies the expected text.
    for (double x : { 0.1, 2.675, -1.0 / 3.0, 1e-7, 0.0000005, 0.0000015, 123456.789, -0.0 }) {
        std::snprintf(buf, sizeof buf, "%lf", x);
        EXPECT_EQ(formatDoubleC(x), buf);
    }
}
