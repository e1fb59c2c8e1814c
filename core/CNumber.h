#pragma once
// Numbers in configuration text, always in the C locale whatever the user's regional settings
// are: a German desktop must not turn "0.5" into 0 or write "0,500000". The readers keep the
// forgiving habits of the run-time library the files were written for: atoi takes the leading
// number of "12abc" and gives 0 for "abc"; the "%lf" scanner stops at the first character
// that cannot continue a number.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

// atoi: leading blanks, an optional sign, digits; anything after is ignored. Out-of-range values
// clamp to the int32 limits; no digits gives 0.
int32_t atoiC(std::string_view text);

// One "%lf" conversion at the start of text (leading blanks skipped, decimal, exponent, hex,
// inf and nan accepted). Answers the number of bytes used, 0 when no number starts there.
size_t scanDoubleC(std::string_view text, double& out);

// sscanf(text, "%lf, %lf, ...") with count conversions: each number after the first must follow
// a comma (blanks allowed after the comma). Answers how many numbers were stored into out.
int scanDoubleListC(std::string_view text, double* out, int count);

// sscanf(text, "%d, %d, ...") in the same way, with int32 clamping.
int scanIntListC(std::string_view text, int32_t* out, int count);

// "%d" and "%lf" (six decimals).
std::string formatIntC(int32_t value);
std::string formatDoubleC(double value);

} // namespace kelvra
