#pragma once
// The seven summary aggregates that end printed tables and record blocks: for one numeric field,
// the values printed (in print order) summed, averaged, counted, their minimum and maximum, and
// their sample standard deviation and variance. Each kind has a bit of the seven-bit summary mask
// stored per summary field in the print settings, and a UI text: its check box label and the
// label printed in front of its value.
//
// All arithmetic is in double precision in list order. An empty list gives 0 for every kind.
// Variance divides by n - 1, so one value gives 0 / 0: not a number, printed as "-" (as is any
// result that is not finite). The count is printed as an integer, every other kind with two
// decimals and '.' whatever the user's locale.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

// In bit order: bit i of a summary mask stands for kind i.
enum class SummaryKind { Sum, Average, Count, Minimum, Maximum, StandardDeviation, Variance };
inline constexpr int kSummaryKindCount = 7;
// The bits a summary mask may hold.
inline constexpr int32_t kSummaryMaskAll = 0x7f;

double summarySum(const std::vector<double>& values);
double summaryAverage(const std::vector<double>& values);
double summaryCount(const std::vector<double>& values);
double summaryMinimum(const std::vector<double>& values);
double summaryMaximum(const std::vector<double>& values);
double summaryStandardDeviation(const std::vector<double>& values);
double summaryVariance(const std::vector<double>& values);

// One row of the summary kinds table.
struct SummaryKindInfo {
    SummaryKind kind;
    int32_t maskBit; // 1 << bit
    int textId;      // label: UI texts 770..776
    double (*aggregate)(const std::vector<double>& values);
};

// The table, in bit order.
const SummaryKindInfo (&summaryKinds())[kSummaryKindCount];
const SummaryKindInfo& summaryKindInfo(SummaryKind kind);

// The kind's aggregate of the values.
double summaryValue(SummaryKind kind, const std::vector<double>& values);
// The printed form of a result of the kind.
std::string summaryText(SummaryKind kind, double result);

} // namespace kelvra
