/*
 * Computes summary figures over a list of numbers and turns a result into text. A table ties each
 * kind to its function, so summaryValue is a lookup and a call. Standard deviation builds on
 * variance, variance on average, and average on sum and count, so a change to one carries through
 * to those above it.
 */
#include "exchange/SummaryAggregates.h"

#include "core/NumberText.h"

#include <cmath>

namespace kelvra {

namespace {

constexpr const char* kNotANumberText = "-";

// summaryKindInfo uses the enum value as the index, so the rows must stand in the order of
// SummaryKind.
const SummaryKindInfo kKinds[kSummaryKindCount] = {
    { SummaryKind::Sum, 0x01, 770, summarySum },
    { SummaryKind::Average, 0x02, 771, summaryAverage },
    { SummaryKind::Count, 0x04, 772, summaryCount },
    { SummaryKind::Minimum, 0x08, 773, summaryMinimum },
    { SummaryKind::Maximum, 0x10, 774, summaryMaximum },
    { SummaryKind::StandardDeviation, 0x20, 775, summaryStandardDeviation },
    { SummaryKind::Variance, 0x40, 776, summaryVariance },
};

} // namespace

double summarySum(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum;
}

double summaryCount(const std::vector<double>& values) { return double(values.size()); }

double summaryAverage(const std::vector<double>& values)
{
    return values.empty() ? 0 : summarySum(values) / summaryCount(values);
}

double summaryMinimum(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    double m = values.front();
    for (double v : values) {
        if (v < m)
            m = v;
    }
    return m;
}

double summaryMaximum(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    double m = values.front();
    for (double v : values) {
        if (v > m)
            m = v;
    }
    return m;
}

double summaryVariance(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    const double mean = summaryAverage(values);
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // Divides by one less than the count: 2, 4 and 6 have mean 4 and squares 4 + 0 + 4 = 8, giving
    // variance 4 and deviation 2. A single value gives 0 / 0, which is not a number.
    return squares / (summaryCount(values) - 1);
}

double summaryStandardDeviation(const std::vector<double>& values) { return std::sqrt(summaryVariance(values)); }

const SummaryKindInfo (&summaryKinds())[kSummaryKindCount] { return kKinds; }

const SummaryKindInfo& summaryKindInfo(SummaryKind kind) { return kKinds[int(kind)]; }

double summaryValue(SummaryKind kind, const std::vector<double>& values)
{
    return summaryKindInfo(kind).aggregate(values);
}

std::string summaryText(SummaryKind kind, double result)
{
    // Catches the variance and deviation of a single value, and sums that overflow, before the
    // conversion to an integer or the number formatting.
    if (!std::isfinite(result))
        return kNotANumberText;
    if (kind == SummaryKind::Count)
        return std::to_string(int64_t(std::trunc(result)));
    return Number::printFixed(result, 2);
}

} // namespace kelvra
