/*
 * Turns typed amounts into a value and its display text. normalize() drives the work: parseText()
 * splits the text into a number and a currency, the number is read and printed again with two
 * decimals, and formatText() groups the digits and places the currency. The default currency lives
 * in one buffer shared by the whole process and steps in when no symbol is recognised.
 */
#include "core/Money.h"

#include "core/NumberText.h"
#include "core/TextCopy.h"

namespace kelvra {

namespace {

// A plain buffer, so that it holds "$" before any constructor runs. Kept to 19 bytes so that it
// always fits a MoneyValue's currency text.
char g_defaultCurrency[24] = "$";

// One code point of UTF-8 text at `i`, which moves past it. A byte that does not start a valid
// sequence stands for itself (a stray Windows-1252 0xA3 still reads as the pound sign).
char32_t nextCodePoint(std::string_view text, size_t& i)
{
    const unsigned char b0 = static_cast<unsigned char>(text[i]);
    size_t need = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        need = 2;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        need = 3;
    // The whole sequence must lie inside the text; one cut off at the end falls back to its first
    // byte alone, so the index still advances and callers' loops end.
    if (need == 0 || i + need >= text.size()) {
        ++i;
        return b0;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // bytes to follow. For C2 A3 that is 2, and (2 << 6) | 0x23 gives 0xA3, the pound sign.
    char32_t cp = b0 & (0x3F >> need);
    for (size_t k = 1; k <= need; ++k) {
        const unsigned char b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += need + 1;
    return cp;
}

char32_t firstCodePoint(std::string_view text)
{
    if (text.empty())
        return 0;
    size_t i = 0;
    return nextCodePoint(text, i);
}

char32_t upperAscii(char32_t c)
{
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

std::string encodeUtf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

// The symbol recognised by a character, or -1.
int symbolOfLetter(char32_t c)
{
    const char32_t up = upperAscii(c);
    for (int k = 0; k < Money::kCurrencyCount; ++k) {
        if (up == firstCodePoint(Money::CurrencySymbols[k]))
            return k;
    }
    return -1;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(static_cast<unsigned char>(a[i])) != upperAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view currencyOf(const MoneyValue& value)
{
    return std::string_view(value.currency, boundedLength(value.currency, sizeof value.currency));
}

} // namespace

namespace Money {

// symbolOfLetter() finds a symbol by its first character alone, so these must stay distinct; a
// second symbol starting with "E" would never be reached.
const std::string_view CurrencySymbols[kCurrencyCount] = { "$", "\xC2\xA3", "\xC2\xA5", "EUR", "Din" };

int defaultCurrency(std::string& out)
{
    out = g_defaultCurrency;
    return 1;
}

int defaultCurrency(char* out, size_t capacity)
{
    copyTextToBuffer(out, capacity, g_defaultCurrency);
    return 1;
}

int setDefaultCurrency(std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    copyTextToBuffer(g_defaultCurrency, sizeof(MoneyValue::currency), text);
    return 1;
}

int isKnownCurrency(std::string_view text)
{
    for (std::string_view symbol : CurrencySymbols) {
        if (equalsNoCase(text, symbol))
            return 1;
    }
    return 0;
}

void currencyFromLetter(std::string& text)
{
    // Just the first character counts: "east" becomes "EUR", and an empty text gives the default.
    const int k = symbolOfLetter(firstCodePoint(text));
    text = k >= 0 ? std::string(CurrencySymbols[k]) : std::string(g_defaultCurrency);
}

int parseText(std::string& text, std::string& currency)
{
    std::string_view typed(text);
    typed = typed.substr(0, std::min(typed.find('\0'), typed.size()));
    std::string number;
    bool digit = false;
    bool point = false;
    bool minus = false;
    // "-1,234.5.6 eur" leaves "-1234.56": the comma, the second point and the letters drop out. A
    // minus stays where it was typed, even behind the digits.
    for (char c : typed) {
        if (c >= '0' && c <= '9') {
            number.push_back(c);
            digit = true;
        } else if (c == '.' && !point) {
            number.push_back(c);
            point = true;
        } else if (c == '-' && !minus) {
            number.push_back(c);
            minus = true;
        }
    }
    if (!digit)
        return 0;

    char32_t letter = 0;
    // A separate pass by code point, since the symbols for pound and yen take two bytes each. "$5
    // EUR" first finds "$", then "E" replaces it; "U" and "R" match nothing, so the result is
    // "EUR".
    for (size_t i = 0; i < typed.size();) {
        const char32_t c = nextCodePoint(typed, i);
        if ((c >= '0' && c <= '9') || c == '.' || c == ' ')
            continue;
        if (symbolOfLetter(c) >= 0)
            letter = c;
    }
    currency = letter ? encodeUtf8(letter) : std::string();
    currencyFromLetter(currency);
    text = number;
    return 1;
}

int normalize(std::string& text, MoneyValue* out, double defaultAmount, const char* defaultCurrencyText)
{
    MoneyValue value;
    std::string number = text;
    std::string currency;
    double amount = 0.0;
    // A number too large for a double counts as unreadable, like a text without digits.
    if (parseText(number, currency) && Number::readFiniteDouble(number, amount)) {
        value.amount = amount;
        setCurrency(value, currency);
    } else {
        value.amount = defaultAmount;
        if (defaultCurrencyText)
            setCurrency(value, defaultCurrencyText);
    }
    // Printed from the amount, not taken from the typed digits, because formatText() takes the
    // integer part from this text but the cents from the value. With "1.999" both come from
    // "2.00"; the typed text would pair "1" with "00".
    text = Number::printFixed(value.amount, 2);
    formatText(value, text);
    if (out)
        *out = value;
    return 1;
}

int normalize(char* text, size_t capacity, MoneyValue* out, double defaultAmount, const char* defaultCurrencyText)
{
    std::string s;
    if (text && capacity > 0)
        s.assign(text, boundedLength(text, capacity));
    int r = normalize(s, out, defaultAmount, defaultCurrencyText);
    copyTextToBuffer(text, capacity, s);
    return r;
}

int formatText(MoneyValue& value, std::string& text)
{
    std::string_view typed(text);
    typed = typed.substr(0, std::min(typed.find('\0'), typed.size()));
    const std::string_view integerPart = typed.substr(0, std::min(typed.find('.'), typed.size()));

    // The default is taken as it stands, even when it is not one of the five symbols itself.
    if (!isKnownCurrency(currencyOf(value)))
        setCurrency(value, g_defaultCurrency);

    std::string grouped;
    int count = 0;
    // Digits are collected from the right and reversed afterwards: "1234567" builds "765,432,1",
    // then "1,234,567". The minus is skipped so that it does not count as a digit, which would
    // turn "-123" into "-,123"; the sign comes back from the amount.
    for (size_t i = integerPart.size(); i-- > 0;) {
        if (integerPart[i] == '-')
            continue;
        if (count > 0 && count % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(integerPart[i]);
        ++count;
    }
    std::string number(grouped.rbegin(), grouped.rend());
    if (value.amount < 0)
        number.insert(number.begin(), '-');
    const std::string cents = Number::printFixed(value.amount, 2);
    number.push_back('.');
    number += cents.size() >= 2 ? cents.substr(cents.size() - 2) : cents;

    const std::string_view currency = currencyOf(value);
    // The sign stays with the number, so minus five dollars reads "$-5.00".
    if (currency == "$")
        text = std::string(currency) + number;
    else
        text = number + " " + std::string(currency);
    return 1;
}

int compare(const MoneyValue& a, const MoneyValue& b)
{
    // Currencies are neither compared nor converted: "$5.00" and "5.00 EUR" count as equal.
    if (a.amount > b.amount)
        return 1;
    if (a.amount < b.amount)
        return -1;
    return 0;
}

void setCurrency(MoneyValue& value, std::string_view currency)
{
    copyTextToBuffer(value.currency, sizeof value.currency, currency);
}

} // namespace Money

} // namespace kelvra
