#pragma once
// The seven summary kinds of a printout, in the bit order of a summary mask, with the UI text that
// labels each, the aggregate over the printed values and the aggregate's text.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

inline constexpr int kSummaryKindCount = 7;

enum class SummaryKind { Sum, Average, Count, Minimum, Maximum, StandardDeviation, Variance };

// UI texts 770..776 in bit order.
int summaryKindLabel(int bit);

// The aggregate of kind `bit` over the values in list order; 0 for an empty list. Variance is the
// sample variance (n - 1).
double summaryAggregate(int bit, const std::vector<double>& values);

// The count as a whole number, every other kind with two decimals ('.' always). A result that is
// not a number (the spread of a single value) prints as an empty text rather than "-nan".
std::string summaryText(int bit, double result);

} // namespace kelvra
