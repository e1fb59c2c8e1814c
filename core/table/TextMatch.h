#pragma once
// The text tests of filter conditions, "without case" as compareTextNoCaseN: ASCII letters and
// the Latin letters with diacritics folded (LatinFold.h). The walks work on the bytes and fold
// ASCII only; a value that holds a byte of 0x80 or above and does not match so is tested again
// on its folded text. Every walk is bounded by n bytes of the value (a text that fills its field
// has no terminator).

#include "core/table/LatinFold.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvra {

namespace textmatch {

inline unsigned char fold(unsigned char c)
{
    return latinfold::foldAscii(c);
}

// A condition text made ready once per run: folded (Latin letters too), with its length. A needle of at most 15
// bytes is also laid out, with its terminator, at the start and at the end of a 16-byte window,
// with the masks of those bytes (what equalsInField compares).
struct Needle {
    unsigned char folded[128] {};
    size_t length { 0 };
    alignas(16) unsigned char window[2][16] {};
    uint32_t span[2] {};
    size_t back { 0 }; // 15 - length: how far the late window starts before the value
    void set(const char* text, size_t max);
};

// 1 when the value holds the needle anywhere in its first n bytes (before its NUL), folding
// case. An empty needle never matches. All n bytes must be readable (a field, a Memo's data),
// whatever follows the NUL: contains reads them in blocks of 16.
bool contains(const char* value, size_t n, const Needle& needle);
bool beginsWith(const char* value, size_t n, const Needle& needle);
bool endsWith(const char* value, size_t n, const Needle& needle);

// The slow answers on the value's folded text, for values with bytes of 0x80 and above.
bool containsFolded(const char* value, size_t n, const Needle& needle);
bool equalsFolded(const char* value, size_t n, const Needle& needle);

// The tests of a field inside a record, made to read only the cache lines that hold the bytes
// the answer depends on: a scan over many records is bound by the lines it fetches. Both need a
// field of at least 16 bytes with 15 readable bytes in front of it (a field behind the record
// header), and may read those.

// Whether equalsInField / containsInField may test a field of n bytes at `offset` in its record.
inline bool canTestInField(size_t n, size_t offset)
{
    return n >= 16 && offset >= 15;
}

// Equality with a needle of at most 15 bytes, as compareTextNoCaseN(value, needle, n) == 0: the
// needle's bytes and its terminator, folded and compared 16 at once. When they differ and one of
// the value's bytes compared is 0x80 or above, the folded text decides. The one load lies within the
// lines of those bytes: when a load at the value would reach into the next line, the window is
// taken to end at the terminator's byte instead.
inline bool canUseEqualsInField(const Needle& needle, size_t n, size_t offset)
{
    return needle.length < 16 && canTestInField(n, offset);
}
[[gnu::always_inline]] inline bool equalsInField(const char* value, size_t n, const Needle& needle)
{
#if defined(__SSE2__)
    // 1 when a 16-byte load at the value would reach into the next line.
    const size_t late = ((reinterpret_cast<uintptr_t>(value) & 63) + 15) >> 6;
    const char* from = value - (needle.back & (0 - late));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('A'));
    const __m128i upper = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(25)), t); // 'A'..'Z'
    const __m128i folded = _mm_add_epi8(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
    const __m128i want = _mm_load_si128(reinterpret_cast<const __m128i*>(needle.window[late]));
    const uint32_t mask = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, want)));
    if ((mask & needle.span[late]) == needle.span[late])
        return true;
    if (__builtin_expect((uint32_t(_mm_movemask_epi8(v)) & needle.span[late]) != 0, 0))
        return equalsFolded(value, n, needle);
    return false;
#else
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    for (size_t k = 0; k <= needle.length; ++k) {
        if (fold(v[k]) != needle.folded[k]) // the needle's terminator against the value's: a longer value differs
            return equalsFolded(value, n, needle);
    }
    return true;
#endif
}

// As contains, reading the value in aligned blocks of 16 bytes up to the one holding its NUL, so
// that no line past the value's end is read (the field's last block is taken as its last 16
// bytes, never past the field).
[[gnu::always_inline]] inline bool containsInField(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    if (len == 0 || len > n)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    const unsigned char* const end = v + n;
    // The needle holds no NUL, so a candidate running into the value's end fails on that byte.
    auto matchesAt = [&](const unsigned char* at) {
        for (size_t k = 0; k < len; ++k) {
            if (fold(at[k]) != needle.folded[k])
                return false;
        }
        return true;
    };
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i zero = _mm_setzero_si128();
    const __m128i f0 = _mm_set1_epi8(char(needle.folded[0] | 0x20));
    const __m128i f1 = _mm_set1_epi8(char((len > 1 ? needle.folded[1] : 0) | 0x20));
    uint32_t high = 0; // bytes of 0x80 and above seen in the value
    for (const unsigned char* block = v - (reinterpret_cast<uintptr_t>(v) & 15);; block += 16) {
        const unsigned char* at = block + 16 <= end ? block : end - 16;
        // Bytes in front of the value, or already seen in the block before, are no candidates.
        const uint32_t fresh = 0xFFFFu << ((block > v ? block : v) - at);
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i a = _mm_or_si128(raw, caseBit);
        // Bytes that equal the first two needle bytes with the case bit set: a superset of the
        // folded matches. The second byte of the last position lies in the next block: kept.
        uint32_t cand = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f0))) & fresh;
        if (len > 1)
            cand &= (uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f1))) >> 1) | 0x8000u;
        const uint32_t nul = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(raw, zero))) & fresh;
        const uint32_t inValue = nul ? (nul & (0u - nul)) - 1 : 0xFFFFu; // bytes after the NUL are no part of the value
        cand &= inValue;
        high |= uint32_t(_mm_movemask_epi8(raw)) & fresh & inValue;
        while (cand) {
            const unsigned char* c = at + __builtin_ctz(cand);
            if (c + len > end)
                return high ? containsFolded(value, n, needle) : false;
            if (matchesAt(c))
                return true;
            cand &= cand - 1;
        }
        if (nul || block + 16 >= end)
            return high ? containsFolded(value, n, needle) : false;
    }
#else
    bool high = false;
    for (const unsigned char* c = v; c < end && *c; ++c) {
        high |= *c >= 0x80;
        if (c + len <= end && matchesAt(c))
            return true;
    }
    return high ? containsFolded(value, n, needle) : false;
#endif
}

// The text tests of operators 1-14 (the FilterOperator codes).
bool matchText(const char* value, const char* text, const Needle& needle, size_t n, int32_t op);

} // namespace textmatch

} // namespace kelvra
