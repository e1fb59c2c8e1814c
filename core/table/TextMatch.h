#pragma once
// The text tests of filter conditions. Case is folded for ASCII letters only; bytes compare
// unsigned. Every walk is bounded by n bytes of the value (a text that fills its field has no
// terminator).

#include <cstddef>
#include <cstdint>

namespace kelvra {

namespace textmatch {

inline unsigned char fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// A condition text made ready once per run: folded, with its length.
struct Needle {
    unsigned char folded[128] {};
    size_t length { 0 };
    void set(const char* text, size_t max);
};

// 1 when the value holds the needle anywhere in its first n bytes (before its NUL), folding
// case. An empty needle never matches. All n bytes must be readable (a field, a Memo's data),
// whatever follows the NUL: contains reads them in blocks of 16.
bool contains(const char* value, size_t n, const Needle& needle);
bool beginsWith(const char* value, size_t n, const Needle& needle);
bool endsWith(const char* value, size_t n, const Needle& needle);

// Equality of a value of at least 16 readable bytes with a needle of at most 15 bytes, as
// compareTextNoCaseN(value, needle, n) == 0 for n >= 16: 16 bytes folded and compared at once.
bool equals16(const char* value, const Needle& needle);
inline bool canUseEquals16(const Needle& needle, size_t n)
{
    return needle.length < 16 && n >= 16;
}

// The text tests of operators 1-14 (the FilterOperator codes).
bool matchText(const char* value, const char* text, const Needle& needle, size_t n, int32_t op);

} // namespace textmatch

} // namespace kelvra
