#pragma once
// The text form that sorting and searching "without case" compare: ASCII letters folded to lower
// case, and the Latin letters with diacritics of U+00C0..U+024F (two-byte UTF-8) folded to their
// base letters, so "Çelik" sorts among the c's and a search for "celik" finds it. A few letters
// fold to two (ß ss, Æ ae, Œ oe, Þ th, Ĳ ij, Ǆ dz, Ǉ lj, Ǌ nj, ...). Every other byte stands for
// itself: letters of other scripts, symbols and broken UTF-8 keep their bytes. Equal folded texts
// that differ in their bytes are told apart by those bytes where an order must be strict (sorts).
//
// A folded text is never longer than its bytes, and folding it again changes nothing.

#include <cstddef>
#include <cstdint>

namespace kelvra {

namespace latinfold {

inline unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Two characters per code point from U+00C0, 16 per row; a blank second character is no second
// letter, two blanks are no fold (×, ÷ and the letters without a Latin base).
inline constexpr const char* kRows[] = {
    "a a a a a a aec e e e e i i i i ", // U+00C0
    "d n o o o o o   o u u u u y thss", // U+00D0
    "a a a a a a aec e e e e i i i i ", // U+00E0
    "d n o o o o o   o u u u u y thy ", // U+00F0
    "a a a a a a c c c c c c c c d d ", // U+0100
    "d d e e e e e e e e e e g g g g ", // U+0110
    "g g g g h h h h i i i i i i i i ", // U+0120
    "i i ijijj j k k k l l l l l l l ", // U+0130
    "l l l n n n n n n n n n o o o o ", // U+0140
    "o o oeoer r r r r r s s s s s s ", // U+0150
    "s s t t t t t t u u u u u u u u ", // U+0160
    "u u u u w w y y y z z z z z z s ", // U+0170
    "b b b b     o c c d d d d   e e ", // U+0180
    "e f f g   hvi i k k l   m n n o ", // U+0190
    "o o oioip p r         t t t t u ", // U+01A0
    "u u v y y z z                   ", // U+01B0
    "        dzdzdzljljljnjnjnja a i ", // U+01C0
    "i o o u u u u u u u u u u e a a ", // U+01D0
    "a a aeaeg g g g k k o o o o     ", // U+01E0
    "j dzdzdzg g hv  n n a a aeaeo o ", // U+01F0
    "a a a a e e e e i i i i o o o o ", // U+0200
    "r r r r u u u u s s t t     h h ", // U+0210
    "n d ououz z a a e e o o o o o o ", // U+0220
    "o o y y l n t j dbqpa c c l t s ", // U+0230
    "z     b u   e e j j q q r r y y ", // U+0240
};

constexpr bool rowsWellFormed()
{
    for (const char* row : kRows) {
        size_t n = 0;
        while (row[n])
            ++n;
        if (n != 32)
            return false;
    }
    return sizeof kRows / sizeof kRows[0] == (0x250 - 0xC0) / 16;
}
static_assert(rowsWellFormed(), "every row holds 16 code points");

// The fold of the two-byte sequence lead, next (with lead in C3..C9): its base letters, or null
// when it has none.
inline const char* foldPair(unsigned char lead, unsigned char next)
{
    if (lead < 0xC3 || lead > 0xC9 || (next & 0xC0) != 0x80)
        return nullptr;
    const unsigned cp = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
    if (cp > 0x24F)
        return nullptr;
    const char* entry = kRows[(cp - 0xC0) >> 4] + 2 * ((cp - 0xC0) & 15);
    return entry[0] == ' ' ? nullptr : entry;
}

// The folded bytes of a text of at most n bytes that ends at its first NUL: next() answers them
// one by one, then 0 for ever.
class Reader {
public:
    Reader(const unsigned char* text, size_t n) : m_at(text), m_end(text + n) { }

    unsigned char next()
    {
        if (m_pending) {
            const unsigned char c = m_pending;
            m_pending = 0;
            return c;
        }
        if (m_at == m_end || *m_at == 0)
            return 0;
        const unsigned char c = *m_at;
        if (c < 0x80) {
            ++m_at;
            return foldAscii(c);
        }
        if (m_end - m_at >= 2) {
            if (const char* base = foldPair(c, m_at[1])) {
                m_at += 2;
                if (base[1] != ' ')
                    m_pending = static_cast<unsigned char>(base[1]);
                return static_cast<unsigned char>(base[0]);
            }
        }
        ++m_at;
        return c;
    }

private:
    const unsigned char* m_at;
    const unsigned char* m_end;
    unsigned char m_pending { 0 };
};

// The folded text of at most n bytes (up to the first NUL) into out, which holds n bytes; its
// length. No terminator is written.
inline size_t foldInto(const unsigned char* text, size_t n, unsigned char* out)
{
    Reader r(text, n);
    size_t length = 0;
    for (unsigned char c = r.next(); c != 0; c = r.next())
        out[length++] = c;
    return length;
}

} // namespace latinfold

} // namespace kelvra
