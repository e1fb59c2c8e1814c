// Text tests of filter conditions.
#include "core/table/TextMatch.h"

#include "core/table/FilterCondition.h"
#include "core/table/SortKey.h"

#include <cstring>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvra {

namespace textmatch {

void Needle::set(const char* text, size_t max)
{
    const size_t bytes = text ? strnlen(text, max < sizeof folded ? max : sizeof folded - 1) : 0;
    // Folding never makes a text longer, so the folded needle fits where its bytes would.
    length = text ? latinfold::foldInto(reinterpret_cast<const unsigned char*>(text), bytes, folded) : 0;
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
        uint64_t m0 = 0, m1 = 0, end = 0, high = 0;
        for (size_t base = 0; base < n; base += 16) {
            const size_t at = base + 16 <= n ? base : n - 16; // overlapping bits agree
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at));
            const __m128i a = _mm_or_si128(raw, caseBit);
            m0 |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f0)))) << at;
            m1 |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, f1)))) << at;
            end |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(raw, zero)))) << at;
            high |= uint64_t(uint32_t(_mm_movemask_epi8(raw))) << at;
        }
        uint64_t cand = len > 1 ? m0 & (m1 >> 1) : m0;
        // Starts from which the needle fits in the field, and that lie before the value's NUL.
        const size_t starts = n - len + 1;
        if (starts < 64)
            cand &= (uint64_t(1) << starts) - 1;
        if (end) {
            cand &= (end & (0 - end)) - 1;
            high &= (end & (0 - end)) - 1;
        }
        while (cand) {
            if (matchesAt(v + __builtin_ctzll(cand)))
                return true;
            cand &= cand - 1;
        }
        return high ? containsFolded(value, n, needle) : false;
    }
    if (n > 64) {
        uint32_t high = 0; // bytes of 0x80 and above seen in the value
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
            const uint32_t inValue = end ? (1u << __builtin_ctz(end)) - 1 : ~0u; // bytes after the NUL are no part of the value
            cand &= inValue;
            high |= uint32_t(_mm_movemask_epi8(raw)) & seen & inValue;
            while (cand) {
                const size_t i = at + size_t(__builtin_ctz(cand));
                if (i + len > n)
                    return high ? containsFolded(value, n, needle) : false;
                if (matchesAt(v + i))
                    return true;
                cand &= cand - 1;
            }
            if (end)
                return high ? containsFolded(value, n, needle) : false;
        }
        return high ? containsFolded(value, n, needle) : false;
    }
#endif
    const size_t m = strnlen(value, n);
    if (len <= m) {
        for (size_t i = 0; i <= m - len; ++i) {
            if (fold(v[i]) == first && matchesAt(v + i))
                return true;
        }
    }
    for (size_t i = 0; i < m; ++i) {
        if (v[i] >= 0x80)
            return containsFolded(value, n, needle);
    }
    return false;
}

namespace {

// The value's folded text: a buffer on the stack for the fields of a record, else on the heap.
class FoldedValue {
public:
    FoldedValue(const char* value, size_t n)
    {
        const size_t m = strnlen(value, n);
        unsigned char* out = m <= sizeof m_local ? m_local : (m_heap = std::make_unique<unsigned char[]>(m)).get();
        m_length = latinfold::foldInto(reinterpret_cast<const unsigned char*>(value), m, out);
        m_text = out;
    }
    std::string_view view() const { return { reinterpret_cast<const char*>(m_text), m_length }; }

private:
    unsigned char m_local[256];
    std::unique_ptr<unsigned char[]> m_heap;
    const unsigned char* m_text { nullptr };
    size_t m_length { 0 };
};

std::string_view needleView(const Needle& needle)
{
    return { reinterpret_cast<const char*>(needle.folded), needle.length };
}

bool hasHighByte(const char* value, size_t n)
{
    for (size_t i = 0; i < n && value[i]; ++i) {
        if (static_cast<unsigned char>(value[i]) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

bool containsFolded(const char* value, size_t n, const Needle& needle)
{
    return needle.length > 0 && FoldedValue(value, n).view().find(needleView(needle)) != std::string_view::npos;
}

bool equalsFolded(const char* value, size_t n, const Needle& needle)
{
    return FoldedValue(value, n).view() == needleView(needle);
}

bool beginsWith(const char* value, size_t n, const Needle& needle)
{
    const size_t len = needle.length;
    if (len == 0 || len > n)
        return false;
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    for (size_t i = 0; i < len; ++i) {
        if (fold(v[i]) != needle.folded[i]) { // a NUL in the value ends it too: the needle holds none
            return hasHighByte(value, n) && FoldedValue(value, n).view().substr(0, len) == needleView(needle);
        }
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
        if (fold(v[i]) != needle.folded[i]) {
            if (!hasHighByte(value, m))
                return false;
            const FoldedValue whole(value, m);
            const std::string_view folded = whole.view();
            return folded.size() >= len && folded.substr(folded.size() - len) == needleView(needle);
        }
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
