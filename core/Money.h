#pragma once
// Money values: reading a typed amount with its currency, and the display form of an amount
// ("$1,234.50", "1,234.50 EUR"). The currency is recognised by one character anywhere in the
// text (the first character of one of the five currency symbols, compared by code point after
// folding ASCII letters to upper case); amounts are read and printed in the C locale.

#include "core/Date.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvra {

namespace Money {

inline constexpr int kCurrencyCount = 5;
// "$", "£", "¥", "EUR", "Din" (UTF-8).
extern const std::string_view CurrencySymbols[kCurrencyCount];

// The default currency ("$" until replaced). It is kept to 19 bytes so that it always fits the
// currency text of a MoneyValue.
int defaultCurrency(std::string& out);
int defaultCurrency(char* out, size_t capacity);
int setDefaultCurrency(std::string_view text);

// 1 when the text is one of the five symbols, ASCII letters compared without case.
int isKnownCurrency(std::string_view text);

// Replaces the text with the symbol whose first character is the text's first character
// (upper-cased), else with the default currency.
void currencyFromLetter(std::string& text);

// Reduces the text to its number (the digits, the first "." and the first "-" in place) and
// finds the currency; the last recognised character wins, and none gives the default currency.
// 0, and nothing changed, when the text holds no digit.
int parseText(std::string& text, std::string& currency);

// Reads a typed amount (else takes `defaultAmount` and, when given, `defaultCurrency`) and
// rewrites the text in display form. The value goes to *out when given. Answers 1.
int normalize(std::string& text, MoneyValue* out, double defaultAmount, const char* defaultCurrency);
int normalize(char* text, size_t capacity, MoneyValue* out, double defaultAmount, const char* defaultCurrency);

// Builds the display text from the value and its number text (the "%1.2f" print of the amount):
// digits grouped by three with ",", "$" in front, any other currency behind after a blank. An
// unknown currency is replaced by the default one, in the value too. Answers 1.
int formatText(MoneyValue& value, std::string& text);

// 1, -1 or 0 by amount.
int compare(const MoneyValue& a, const MoneyValue& b);

// Copies a currency text into the value, cut to fit its 20 bytes at a character boundary.
void setCurrency(MoneyValue& value, std::string_view currency);

} // namespace Money

} // namespace kelvra
