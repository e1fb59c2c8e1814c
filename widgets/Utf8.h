#pragma once
// The few UTF-8 steps the toolkit needs: walking code points and cutting a text to a byte limit
// without splitting a character. Invalid bytes count as one character each (U+FFFD), so a
// damaged text still walks forward and still draws something.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace utf8 {

// Decodes the code point at byte index i and moves i past it.
uint32_t decode(std::string_view text, size_t& i);

// The longest prefix of text with at most maxBytes bytes that ends on a character boundary.
size_t cutLength(std::string_view text, size_t maxBytes);

// The length of text without a character cut short at its end (a buffer that filled up).
size_t completeLength(std::string_view text);

} // namespace utf8
