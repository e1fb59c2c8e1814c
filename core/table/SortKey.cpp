// The typed comparison routines of sorting and searching.
#include "core/table/SortKey.h"

#include "core/Money.h"
#include "core/table/LatinFold.h"

#include <cstring>

namespace kelvra {

namespace {

// The folded texts from the first byte where either is not ASCII.
[[gnu::noinline]] int compareFolded(const unsigned char* x, const unsigned char* y, size_t n)
{
    // Both readers start at the same index with the same count. Equal texts leave the loop only
    // when both answer 0, so the zero test below is what ends it.
    latinfold::Reader a(x, n), b(y, n);
    for (;;) {
        const unsigned char ca = a.next();
        const unsigned char cb = b.next();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

} // namespace

int compareTextNoCaseN(const char* a, const char* b, size_t n)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // Names are mostly ASCII: byte by byte until either holds a byte of a longer sequence.
    for (size_t i = 0; i < n; ++i) {
        // One test covers both bytes: in UTF-8, "Çelik" against "celik" gives 0xC3 | 0x63 = 0xE3
        // at i = 0, top bit set. Everything before i folded equal, so the slow path can start here
        // with n - i bytes left.
        if ((x[i] | y[i]) & 0x80)
            return compareFolded(x + i, y + i, n - i);
        const unsigned char ca = latinfold::foldAscii(x[i]);
        const unsigned char cb = latinfold::foldAscii(y[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // ca equals cb here, so one test finds the end of both texts. A shorter text has already
        // returned above: "ab" against "abc" compares 0 with 'c' at i = 2 and gives -1.
        if (ca == 0)
            return 0;
    }
    return 0;
}

int compareTextBytesN(const char* a, const char* b, size_t n)
{
    // strncmp promises only the sign of its result, which is reduced to -1, 0 or 1 for callers.
    const int c = std::strncmp(a, b, n);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareNumber(double a, double b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

int compareInt64(int64_t a, int64_t b)
{
    // Compared rather than subtracted, since a difference such as INT64_MIN - 1 would overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareDateValue(const Date& a, const Date& b)
{
    return Date::compare(a, b);
}

int compareTimeValue(const Time& a, const Time& b)
{
    return Time::compare(a, b);
}

int compareMoneyValue(const MoneyValue& a, const MoneyValue& b)
{
    return Money::compare(a, b);
}

namespace sortcompare {
namespace {
template <typename T> T load(const void* p)
{
    T v;
    // Values sit at any byte offset in a packed record, so they are copied out; reading through a
    // cast pointer would need alignment.
    std::memcpy(&v, p, sizeof v);
    return v;
}
}

int text(const void* a, const void* b, int32_t n)
{
    // n is the field's data size and must not be negative, as size_t would turn it into a huge
    // bound.
    return compareTextNoCaseN(static_cast<const char*>(a), static_cast<const char*>(b), size_t(n));
}
int number(const void* a, const void* b, int32_t)
{
    return compareNumber(load<double>(a), load<double>(b));
}
int int64(const void* a, const void* b, int32_t)
{
    return compareInt64(load<int64_t>(a), load<int64_t>(b));
}
int date(const void* a, const void* b, int32_t)
{
    return Date::compare(load<Date>(a), load<Date>(b));
}
int time(const void* a, const void* b, int32_t)
{
    return Time::compare(load<Time>(a), load<Time>(b));
}
}

} // namespace kelvra
