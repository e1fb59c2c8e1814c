#pragma once
// Copying text into fixed-size byte buffers (record fields, currency texts, the char-buffer forms
// of the value operations). The buffer's size stays a byte limit; a cut never splits a UTF-8
// character, so what lands in a field is still valid text.

#include <cstddef>
#include <string_view>

namespace kelvra {

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
size_t utf8FitLength(std::string_view text, size_t maxBytes);

// Copies `text` into `out` (capacity bytes, NUL included), cut to fit. Nothing is written when
// the capacity is 0. Answers the number of bytes copied before the NUL.
size_t copyTextToBuffer(char* out, size_t capacity, std::string_view text);

// The length of a NUL-terminated text inside a buffer of `capacity` bytes (capacity when the
// buffer holds no NUL).
size_t boundedLength(const char* text, size_t capacity);

} // namespace kelvra
