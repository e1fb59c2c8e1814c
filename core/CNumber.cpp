#include "core/CNumber.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace kelvra {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t skipBlanks(std::string_view text, size_t pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

// strtod in the C locale. A locale object of our own keeps the process locale out of it.
locale_t cLocale()
{
    static locale_t loc = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// One "%d" conversion; answers bytes used (0 when no digits).
size_t scanInt(std::string_view text, int32_t& out)
{
    size_t pos = skipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    size_t digitsStart = pos;
    int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value <= INT64_C(1) << 40)
            value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == digitsStart)
        return 0;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    out = static_cast<int32_t>(value);
    return pos;
}

// After a conversion: the literal ',' of the format, then the blank of ", " (any blanks).
bool skipSeparator(std::string_view text, size_t& pos)
{
    if (pos >= text.size() || text[pos] != ',')
        return false;
    pos = skipBlanks(text, pos + 1);
    return true;
}

} // namespace

int32_t atoiC(std::string_view text)
{
    int32_t value = 0;
    if (scanInt(text, value) == 0)
        return 0;
    return value;
}

size_t scanDoubleC(std::string_view text, double& out)
{
    // strtod needs a terminated text; configuration values are short.
    std::string copy(text);
    char* end = nullptr;
    double value = ::strtod_l(copy.c_str(), &end, cLocale());
    if (end == copy.c_str())
        return 0;
    out = value;
    return static_cast<size_t>(end - copy.c_str());
}

int scanDoubleListC(std::string_view text, double* out, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !skipSeparator(text, pos))
            return i;
        size_t used = scanDoubleC(text.substr(pos), out[i]);
        if (used == 0)
            return i;
        pos += used;
    }
    return count;
}

int scanIntListC(std::string_view text, int32_t* out, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !skipSeparator(text, pos))
            return i;
        size_t used = scanInt(text.substr(pos), out[i]);
        if (used == 0)
            return i;
        pos += used;
    }
    return count;
}

std::string formatIntC(int32_t value)
{
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string formatDoubleC(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double printed with six decimals is 309 digits + point + 6 decimals + sign.
    char buf[330];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buf, result.ptr);
}

} // namespace kelvra
