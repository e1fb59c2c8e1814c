// Text tests of filter conditions.
#include "core/table/TextMatch.h"

#include "core/table/FilterCondition.h"
#include "core/table/SortKey.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvra {

namespace textmatch {

void Needle::set(const char* text, size_t max)
{
    length = text ? strnlen(text, max < sizeof folded ? max : sizeof folded - 1) : 0;
    for (size_t i = 0; i < length; ++i)
        folded[i] = fold(static_cast<unsigned char>(text[i]));
    folded[length] = 0;
    if (length < 16) {
        back = 15 - length;
        for (int late = 0; late < 2; ++late) {
            const size_t at = late ? 15 - length : 0;
            std::memset(window[late], 0, sizeof window[late]);
            std::memcpy(window[late] + at, folded, length + 1);
            span[late] = ((1u << (length + 1)) - 1) << at;
        }
    }
}

// A plain substring search that backs up after a partial match, so "aab" holds "ab". Values of
// 16 bytes or more are scanned 16 bytes at a time straight from the field: bytes OR 0x20 equal to
// the first two needle bytes OR 0x20 pick the candidates (a superset of the folded matches), the
// first NUL ends the value, and each candidate is then checked byte by byte. No load reaches past
// the field's n bytes: the last block is taken overlapping the one before it.
bool contains(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    if (len == 0 || len > n)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    const unsigned char first = needle.folded[0];
    // The needle holds no NUL, so a candidate that runs into the value's end fails on that byte.
    auto matchesAt = [&](const unsigned char* at) {
        for (size_t k = 0; k < len; ++k) {
            if (fold(at[k]) != needle.folded[k])
                return false;
        }
        return true;
    };
#if defined(__SSE2__)
    if (n >= 16 && n <= 64) {
        // A field of up to 64 bytes (every Text field of a contact table): the masks of the whole
        // field are built in a fixed number of loads, with no branch on where the value ends.
        const __m128i caseBit = _mm_set1_epi8(0x20);
        const __m128i zero = _mm_setzero_si128();
        const __m128i f0 = _mm_set1_epi8(char(first | 0x20));
        const __m128i f1 = _mm_set1_epi8(char((len > 1 ? needle.folded[1] : 0) | 0x20));
        uint64_t m0 = 0, m1 = 0, end = 0;
        for (size_t base = 0; base < n; base += 16) {
            const size_t at = base + 16 <= n ? base : n - 16; // overlapping bits agree
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at));
            const __m128i a = _mm_or_si128(raw, caseBit);
            m0 |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f0)))) << at;
            m1 |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f1)))) << at;
            end |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(raw, zero)))) << at;
        }
        uint64_t cand = len > 1 ? m0 & (m1 >> 1) : m0;
        // Starts from which the needle fits in the field, and that lie before the value's NUL.
        const size_t starts = n - len + 1;
        if (starts < 64)
            cand &= (uint64_t(1) << starts) - 1;
        if (end)
            cand &= (end & (0 - end)) - 1;
        while (cand) {
            if (matchesAt(v + __builtin_ctzll(cand)))
                return true;
            cand &= cand - 1;
        }
        return false;
    }
    if (n > 64) {
        const __m128i caseBit = _mm_set1_epi8(0x20);
        const __m128i zero = _mm_setzero_si128();
        const __m128i f0 = _mm_set1_epi8(char(first | 0x20));
        const __m128i f1 = _mm_set1_epi8(char((len > 1 ? needle.folded[1] : 0) | 0x20));
        for (size_t base = 0; base < n; base += 16) {
            const size_t at = base + 16 <= n ? base : n - 16;
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at));
            const __m128i a = _mm_or_si128(raw, caseBit);
            uint32_t cand = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f0)));
            if (len > 1) // the second byte of the last position lies in the next block: keep it
                cand &= (uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f1))) >> 1) | 0x8000u;
            uint32_t end = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(raw, zero)));
            const uint32_t seen = ~((1u << (base - at)) - 1); // positions the block before covered
            cand &= seen;
            end &= seen;
            if (end)
                cand &= (1u << __builtin_ctz(end)) - 1; // bytes after the NUL are no part of the value
            while (cand) {
                const size_t i = at + size_t(__builtin_ctz(cand));
                if (i + len > n)
                    return false;
                if (matchesAt(v + i))
                    return true;
                cand &= cand - 1;
            }
            if (end)
                return false;
        }
        return false;
    }
#endif
    const size_t m = strnlen(value, n);
    if (len > m)
        return false;
    const size_t last = m - len;
    for (size_t i = 0; i <= last; ++i) {
        if (fold(v[i]) == first && matchesAt(v + i))
            return true;
    }
    return false;
}

bool beginsWith(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    if (len == 0 || len > n)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    for (size_t i = 0; i < len; ++i) {
        if (fold(v[i]) != needle.folded[i])
            return false; // a NUL in the value ends it too: the needle holds none
    }
    return true;
}

bool endsWith(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    const size_t m = strnlen(value, n);
    if (len == 0 || m == 0 || len > m)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value) + (m - len);
    for (size_t i = 0; i < len; ++i) {
        if (fold(v[i]) != needle.folded[i])
            return false;
    }
    return true;
}

bool matchText(const char* value, const char* text, const Needle& needle, size_t n, int32_t op)
{
    (void)text;
    const char* folded = reinterpret_cast<const char*>(needle.folded);
    switch (op) {
    case FilterOperator::Equal:
        return compareTextNoCaseN(value, folded, n) == 0;
    case FilterOperator::NotEqual:
        return compareTextNoCaseN(value, folded, n) != 0;
    case FilterOperator::Less:
        return compareTextNoCaseN(value, folded, n) < 0;
    case FilterOperator::Greater:
        return compareTextNoCaseN(value, folded, n) > 0;
    case FilterOperator::LessOrEqual:
        return compareTextNoCaseN(value, folded, n) <= 0;
    case FilterOperator::GreaterOrEqual:
        return compareTextNoCaseN(value, folded, n) >= 0;
    case FilterOperator::Contains:
        return contains(value, n, needle);
    case FilterOperator::NotContains:
        return !contains(value, n, needle);
    case FilterOperator::Empty:
        return n == 0 || value[0] == 0;
    case FilterOperator::NotEmpty:
        return n > 0 && value[0] != 0;
    case FilterOperator::BeginsWith:
        return beginsWith(value, n, needle);
    case FilterOperator::NotBeginsWith:
        return !beginsWith(value, n, needle);
    case FilterOperator::EndsWith:
        return endsWith(value, n, needle);
    case FilterOperator::NotEndsWith:
        return !endsWith(value, n, needle);
    default:
        return false;
    }
}

} // namespace textmatch

} // namespace kelvra
