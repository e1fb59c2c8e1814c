/*
 * Reads numbers from configuration text with hand-written scanners over std::from_chars, so the
 * locale plays no part. scanOneInt and scanOneFloat each read one number and return where it
 * ended, or null. The list functions chain them, requiring a comma at exactly that position. An
 * output slot is written only after its number has passed every check, so slots from the returned
 * count onward keep the caller's values.
 */
#include "core/ConfigScan.h"

#include "core/Utf8.h"

#include <charconv>
#include <cmath>

namespace kelvra {

namespace config {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char* skipBlanks(const char* p)
{
    // The terminating NUL is not a blank, so this stops at the end of the text.
    while (isBlank(*p))
        ++p;
    return p;
}

// One integer at p (after blanks): optional sign, digits. Answers the end or null.
const char* scanOneInt(const char* p, int32_t& out)
{
    p = skipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == digits)
        return nullptr;
    // Parsing the digits unsigned into 64 bits and negating afterwards lets -2147483648 through,
    // while 2147483648 fails the 32-bit check. Digit runs too long even for 64 bits fail in
    // from_chars.
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits, p, value);
    if (ec != std::errc() || end != p)
        return nullptr;
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return nullptr;
    out = static_cast<int32_t>(value);
    return p;
}

template <typename T>
const char* scanOneFloat(const char* p, T& out)
{
    p = skipBlanks(p);
    // from_chars takes no leading '+', where the C library's scanners do.
    const char* start = p;
    // "+5" is read as 5, but in "+-5" the plus stays, so from_chars rejects it instead of reading
    // -5.
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++start;
    T value {};
    const char* end = start;
    while (*end && !isBlank(*end) && *end != ',')
        ++end;
    // The general format has no hex: "0x10" reads as 0 and stops at the x. The finite check turns
    // away "inf" and "nan", which from_chars accepts.
    auto [stop, ec] = std::from_chars(start, end, value, std::chars_format::general);
    if (ec != std::errc() || stop == start || !std::isfinite(value))
        return nullptr;
    out = value;
    return stop;
}

template <typename T>
int scanList(const char* text, T* out, int n)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // No blanks are skipped before the comma, so "1.5 , 2" gives one number.
            if (*p != ',')
                return i;
            ++p;
        }
        T value {};
        const char* next = scanOneFloat(p, value);
        if (next == nullptr)
            return i;
        out[i] = value;
        p = next;
    }
    return n;
}

} // namespace

int scanInts(const char* text, int32_t* out, int n, IntRange range)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            if (*p != ',')
                return i;
            ++p;
        }
        int32_t value = 0;
        const char* next = scanOneInt(p, value);
        if (next == nullptr)
            return i;
        if (range == IntRange::Colour) {
            // Only the fourth component may be -1: "255, 128, 0, -1" gives 4, while "255, -1, 0"
            // gives 1.
            bool opaqueAlpha = (i == 3 && value == -1);
            if (!opaqueAlpha && (value < 0 || value > 255))
                return i;
        }
        out[i] = value;
        p = next;
    }
    return n;
}

int scanFloats(const char* text, float* out, int n)
{
    return scanList(text, out, n);
}

int scanDoubles(const char* text, double* out, int n)
{
    return scanList(text, out, n);
}

bool parseLeadingInt(const char* text, int32_t& out)
{
    if (text == nullptr)
        return false;
    return scanOneInt(text, out) != nullptr;
}

void cutUtf8(std::string& text, size_t maxBytes)
{
    text.resize(utf8::cutLength(text, maxBytes));
}

} // namespace config

} // namespace kelvra
