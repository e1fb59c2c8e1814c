#pragma once
// UTF-8 text by code point: every widget steps its caret and selection with these, the fonts
// look glyphs up by the code points they decode, and every byte limit is met by cutting at a
// character boundary so that no stored text ends in half a character.
//
// Decoding is strict (RFC 3629): overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences are invalid. A decoder that meets an invalid byte answers
// utf8::kReplacement and consumes exactly one byte, so a damaged text still steps forward.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvra {

namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. At or past the end it
// answers 0 and leaves `pos` alone.
char32_t decode(std::string_view text, size_t& pos);

// Appends the UTF-8 form of `cp`; a surrogate or a value above U+10FFFF appends U+FFFD.
void encode(char32_t cp, std::string& out);
std::string encode(char32_t cp);

// Byte length of the sequence a lead byte announces (1 for ASCII and for invalid bytes).
size_t sequenceLength(unsigned char lead);

// The byte offset of the next or previous character boundary. next() stops at size(), prev()
// at 0; both step over one invalid byte as one character.
size_t next(std::string_view text, size_t pos);
size_t prev(std::string_view text, size_t pos);

// True when the whole text is well-formed UTF-8.
bool isValid(std::string_view text);

// Number of code points (an invalid byte counts as one).
size_t length(std::string_view text);

// Byte offset of the code point with index `index`, or size() when the text is shorter.
size_t offsetOf(std::string_view text, size_t index);

// The largest prefix length of at most `maxBytes` bytes that ends on a character boundary.
size_t cutLength(std::string_view text, size_t maxBytes);
// The length of text without a character cut short at its end (a buffer that filled up).
size_t completeLength(std::string_view text);
// The text cut to at most `maxBytes` bytes without splitting a character.
std::string cut(std::string_view text, size_t maxBytes);

// True for a character that has a place in text: the newline and every printable code point
// (no control characters, no surrogates).
bool isPrintable(char32_t cp);

// The whole text as code points, and back.
std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view cps);

} // namespace utf8

} // namespace kelvra
