/*
 * Turns typed text into numbers and back in two stages: a filter keeps the characters a number can
 * hold, then a C-locale scan reads what is left and a finite check rejects overflow. The format
 * functions build on this and overwrite their text with the printed value, falling back to the
 * caller's default. The char buffer forms copy into a std::string, call the string form and copy
 * back, so the number rules live in one place.
 */
#include "core/NumberText.h"

#include "core/CNumber.h"
#include "core/TextCopy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kelvra {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int clampDecimals(int decimals) { return std::clamp(decimals, 0, 100); }

} // namespace

namespace Number {

double readDouble(std::string_view text)
{
    double value = 0.0;
    return scanDoubleC(text, value) == 0 ? 0.0 : value;
}

bool readFiniteDouble(std::string_view text, double& out)
{
    double value = readDouble(text);
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

std::string printFixed(double value, int decimals)
{
    // The longest result fits: a double has at most 309 digits before the point, and with a sign,
    // the point and the 100 decimals that clampDecimals allows that makes 411 characters.
    char buf[512];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, clampDecimals(decimals));
    if (ec != std::errc())
        return std::string();
    return std::string(buf, ptr);
}

int cleanText(std::string& text)
{
    bool digit = false;
    // The write index never passes the read position, so filtering in place overwrites only
    // characters already looked at. "$1,234.5" becomes "1234.5".
    size_t w = 0;
    for (char c : text) {
        if (isDigit(c) || c == '.' || c == '-') {
            digit = digit || isDigit(c);
            text[w++] = c;
        }
    }
    text.resize(w);
    return digit ? 1 : 0;
}

int cleanText(char* text)
{
    if (!text)
        return 0;
    bool digit = false;
    char* w = text;
    for (const char* r = text; *r; ++r) {
        if (isDigit(*r) || *r == '.' || *r == '-') {
            digit = digit || isDigit(*r);
            *w++ = *r;
        }
    }
    *w = '\0';
    return digit ? 1 : 0;
}

int parse(std::string_view text, double& out, double defaultValue)
{
    // A view may run past a terminator, so the text is cut at the first NUL; without one, find
    // gives npos and min picks the full size.
    std::string cleaned(text.substr(0, std::min(text.find('\0'), text.size())));
    double value = defaultValue;
    if (cleanText(cleaned) && !readFiniteDouble(cleaned, value))
        value = defaultValue;
    out = value;
    return 1;
}

int formatFixed(std::string& text, double* out, int decimals, const double* defaultValue)
{
    // Cleaning works on a copy. With 2 decimals "$1,234.5" is read as 1234.5 and rewritten as
    // "1234.50", while "abc" has no digit and takes the default.
    std::string cleaned = text;
    double value = defaultValue ? *defaultValue : 0.0;
    bool found = cleanText(cleaned) && readFiniteDouble(cleaned, value);
    if (!found)
        value = defaultValue ? *defaultValue : 0.0;
    text = printFixed(value, decimals);
    if (out)
        *out = value;
    return found ? 1 : 0;
}

int formatFixed(char* text, size_t capacity, double* out, int decimals, const double* defaultValue)
{
    if (!text || capacity == 0)
        return 0;
    std::string s(text, boundedLength(text, capacity));
    int r = formatFixed(s, out, decimals, defaultValue);
    copyTextToBuffer(text, capacity, s);
    return r;
}

int formatInt(std::string& text, double* out, const double* defaultValue)
{
    // Stopping at the first "." truncates instead of rounding: "1,299.95" keeps "1299". A text
    // such as ".5" keeps nothing and takes the default.
    std::string kept;
    for (char c : text) {
        if (c == '.' || c == '\0')
            break;
        if (isDigit(c) || c == '-')
            kept.push_back(c);
    }
    double value = defaultValue ? *defaultValue : 0.0;
    bool found = !kept.empty() && readFiniteDouble(kept, value);
    if (!found)
        value = defaultValue ? *defaultValue : 0.0;
    // Printing with no decimals rounds a default that has a fraction: 2.7 shows as "3", yet *out
    // still receives 2.7.
    text = printFixed(value, 0);
    if (out)
        *out = value;
    return found ? 1 : 0;
}

int formatInt(char* text, size_t capacity, double* out, const double* defaultValue)
{
    if (!text || capacity == 0)
        return 0;
    std::string s(text, boundedLength(text, capacity));
    int r = formatInt(s, out, defaultValue);
    copyTextToBuffer(text, capacity, s);
    return r;
}

void formatDecimals(double amount, std::string& text, int decimals)
{
    int n = clampDecimals(decimals);
    bool hasDigit = std::any_of(text.begin(), text.end(), isDigit);
    std::string result;
    char digits[1200] {};
    int point = 0;
    int negative = 0;
    // fcvt_r gives bare digits and the place of the point, so 12.5 with 1 decimal is "125" and
    // point 2. An empty digit string goes to the zero branch below.
    if (amount != 0.0 && hasDigit && std::isfinite(amount)
        && fcvt_r(amount, n, &point, &negative, digits, sizeof digits) == 0 && digits[0] != '\0') {
        std::string_view d(digits);
        if (negative)
            result.push_back('-');
        if (point > 0) {
            size_t p = std::min(static_cast<size_t>(point), d.size());
            result.append(d.substr(0, p));
            result.push_back('.');
            result.append(d.substr(p));
        } else {
            result.append("0.");
            // A negative point counts the zeros between the point and the first digit: 0.05 with 2
            // decimals gives "5" and point -1, hence "0." + "0" + "5".
            result.append(static_cast<size_t>(-static_cast<int64_t>(point)), '0');
            result.append(d);
        }
        if (static_cast<int64_t>(d.size()) - point == 1)
            result.append(static_cast<size_t>(n), '0');
    } else {
        result = "0.";
        result.append(static_cast<size_t>(n), '0');
    }
    if (result.size() > 1000)
        result.resize(1000);
    text = result;
}

int32_t readInt(const char* text)
{
    return text ? atoiC(text) : 0;
}

} // namespace Number

void prependChar(std::string& text, char c)
{
    text.insert(text.begin(), c);
}

int prependChar(char* text, size_t capacity, char c)
{
    if (!text || capacity == 0)
        return 0;
    size_t len = boundedLength(text, capacity);
    // Room is needed for the old text, the new character and the terminator: with capacity 4, "ab"
    // fits and "abc" is refused unchanged.
    if (len + 2 > capacity)
        return 0;
    // The ranges overlap, so this must be memmove; the extra byte carries the terminator along.
    std::memmove(text + 1, text, len + 1);
    text[0] = c;
    return 1;
}

} // namespace kelvra
