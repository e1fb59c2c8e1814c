// The seven summary aggregates and their printed forms, on the cases that pin them: the empty
// list, a list with a known spread, a single value (whose sample variance is 0 / 0), and the kinds
// table's bits and labels.

#include "exchange/SummaryAggregates.h"
#include "tests/support/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

struct Case {
    const char* name;
    std::vector<double> values;
    // Printed: sum, average, count, minimum, maximum, standard deviation, variance.
    std::vector<std::string> printed;
};

TEST(SummaryAggregatesTest, EveryKindOnTheListsThatPinIt)
{
    const Case cases[] = {
        { "empty", {}, { "0.00", "0.00", "0", "0.00", "0.00", "0.00", "0.00" } },
        { "spread", { 2, 4, 4, 4, 5, 5, 7, 9 }, { "40.00", "5.00", "8", "2.00", "9.00", "2.14", "4.57" } },
        { "thirds", { 1, 2, 4 }, { "7.00", "2.33", "3", "1.00", "4.00", "1.53", "2.33" } },
        { "single", { -3.5 }, { "-3.50", "-3.50", "1", "-3.50", "-3.50", "-", "-" } },
        { "negatives", { -1, -7, -2 }, { "-10.00", "-3.33", "3", "-7.00", "-1.00", "3.21", "10.33" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> printed;
        for (const SummaryKindInfo& k : summaryKinds())
            printed.push_back(summaryText(k.kind, summaryValue(k.kind, c.values)));
        EXPECT_EQ(printed, c.printed);
    }
}

TEST(SummaryAggregatesTest, ExactValuesBehindThePrintedOnes)
{
    const std::vector<double> v = { 2, 4, 4, 4, 5, 5, 7, 9 };
    EXPECT_DOUBLE_EQ(summaryVariance(v), 32.0 / 7.0);
    EXPECT_DOUBLE_EQ(summaryStandardDeviation(v), std::sqrt(32.0 / 7.0));
    EXPECT_TRUE(std::isnan(summaryVariance({ 4 })));
    EXPECT_TRUE(std::isnan(summaryStandardDeviation({ 4 })));
    // The count is cut towards zero; the others keep two decimals.
    EXPECT_EQ(summaryText(SummaryKind::Count, 2.9), "2");
    EXPECT_EQ(summaryText(SummaryKind::Sum, 1e12), "1000000000000.00");
}

TEST(SummaryAggregatesTest, KindsTableIsInBitOrderWithItsLabels)
{
    const SummaryKind order[] = { SummaryKind::Sum, SummaryKind::Average, SummaryKind::Count, SummaryKind::Minimum,
        SummaryKind::Maximum, SummaryKind::StandardDeviation, SummaryKind::Variance };
    int32_t all = 0;
    for (int i = 0; i < kSummaryKindCount; ++i) {
        const SummaryKindInfo& k = summaryKinds()[i];
        EXPECT_EQ(k.kind, order[i]);
        EXPECT_EQ(k.maskBit, 1 << i);
        EXPECT_EQ(k.textId, 770 + i);
        EXPECT_EQ(&summaryKindInfo(k.kind), &k);
        all |= k.maskBit;
    }
    EXPECT_EQ(all, kSummaryMaskAll);
}

TEST(SummaryAggregatesTest, PrintedFormsIgnoreTheUsersLocale)
{
    std::string error;
    ASSERT_TRUE(kelvra::test::provideLocale("de_DE.UTF-8", error)) << error;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string text = summaryText(SummaryKind::Average, 2.5);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "2.50");
}

} // namespace
