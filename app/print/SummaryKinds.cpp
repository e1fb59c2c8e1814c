/*
 * Computes the summary figures of a printout and formats them. summaryAggregate picks the
 * calculation by mask bit, with standard deviation built on variance and variance on average, and
 * summaryText turns the result into text.
 */
#include "app/print/SummaryKinds.h"

#include <cmath>
#include <cstdio>

namespace kelvra {

namespace {

double sum(const std::vector<double>& values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

double average(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : sum(values) / double(values.size());
}

// For 2, 4 and 6 the mean is 4 and the squares add up to 4 + 0 + 4 = 8, giving 8 / 2 = 4. One
// value gives 0 / 0, which summaryText blanks.
double variance(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    const double m = average(values);
    double squares = 0;
    for (double v : values)
        squares += (v - m) * (v - m);
    return squares / double(values.size() - 1);
}

} // namespace

int summaryKindLabel(int bit)
{
    return 770 + bit;
}

double summaryAggregate(int bit, const std::vector<double>& values)
{
    switch (SummaryKind(bit)) {
    case SummaryKind::Sum: return sum(values);
    case SummaryKind::Average: return average(values);
    case SummaryKind::Count: return double(values.size());
    case SummaryKind::Minimum:
    case SummaryKind::Maximum: {
        if (values.empty())
            return 0.0;
        // Starts from a listed value rather than 0, so the maximum of -5 and -3 is -3.
        double best = values.front();
        for (double v : values)
            if (SummaryKind(bit) == SummaryKind::Minimum ? v < best : v > best)
                best = v;
        return best;
    }
    case SummaryKind::StandardDeviation: return std::sqrt(variance(values));
    case SummaryKind::Variance: return variance(values);
    }
    return 0.0;
}

std::string summaryText(int bit, double result)
{
    if (!std::isfinite(result))
        return std::string();
    char text[64];
    if (SummaryKind(bit) == SummaryKind::Count)
        std::snprintf(text, sizeof text, "%d", int(result));
    else
        std::snprintf(text, sizeof text, "%3.2f", result);
    return text;
}

} // namespace kelvra
