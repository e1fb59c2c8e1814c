#pragma once
// Number texts typed into numeric, integer, decimal, percent and currency fields: cleaning them
// of everything that is not part of a number, reading them, and rewriting them in the form the
// field shows. Always the C locale: "." is the decimal point, "," is never one.
//
// A number too large for a double (a few hundred digits typed or pasted) counts as no number,
// so no field ever stores or shows "inf".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

namespace Number {

// Removes every character that is not a digit, "." or "-", in place; 1 when a digit was present.
int cleanText(std::string& text);
int cleanText(char* text);

// The number of the cleaned text, else `defaultValue`. Answers 1.
int parse(std::string_view text, double& out, double defaultValue);

// Rewrites the text with `decimals` decimals ("%1.2f" for 2): the cleaned text's number, else
// *defaultValue when given, else 0; the value goes to *out when given. Decimals are taken in
// 0..100. Answers 1 when the text held a number, 0 when the default stood in.
int formatFixed(std::string& text, double* out, int decimals, const double* defaultValue);
int formatFixed(char* text, size_t capacity, double* out, int decimals, const double* defaultValue);

// Rewrites the text as a whole number from the digits and "-" before its first "." (12.9 gives
// 12), else *defaultValue when given, else 0. Answers 1 when the text held a number.
int formatInt(std::string& text, double* out, const double* defaultValue);
int formatInt(char* text, size_t capacity, double* out, const double* defaultValue);

// The amount with `decimals` decimals through the C library's fixed-point digit conversion,
// "0." and zeros for a zero amount or a text without digits. At most 1000 characters. When the
// point falls just before the last digit, `decimals` more zeros follow (12.5 with 1 decimal
// gives "12.50"); no caller uses it for display.
void formatDecimals(double amount, std::string& text, int decimals);

// "%1.<decimals>f" in the C locale; decimals taken in 0..100.
std::string printFixed(double value, int decimals);
// atof in the C locale: leading blanks, an optional sign, the longest number; 0 for none.
double readDouble(std::string_view text);
// Like readDouble, but false (and `out` untouched) when the text starts with no number or the
// number does not fit a double.
bool readFiniteDouble(std::string_view text, double& out);

// atoi's reading (leading blanks, a sign, digits) that saturates at the int32 limits instead of
// overflowing.
int32_t readInt(const char* text);

} // namespace Number

// Shifts the text one place right and puts the character in front. The buffer form refuses
// (answers 0) when the capacity leaves no room.
void prependChar(std::string& text, char c);
int prependChar(char* text, size_t capacity, char c);

} // namespace kelvra
