#pragma once
// Text encodings of files Kelvra reads: its own files are UTF-8; files made on Windows may be
// Windows-1252, or UTF-16 with a byte-order mark. A file without a mark that is not valid UTF-8
// is taken as Windows-1252 and converted, so every text in memory is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvra {

namespace encoding {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Windows-1252 to UTF-8. The five bytes the code page leaves unassigned map to the C1 control
// of the same number, as Windows itself converts them.
std::string cp1252ToUtf8(std::string_view text);

// Text from outside without a byte-order mark: valid UTF-8 stays as it is, anything else is
// Windows-1252 and converted. Where legacy text enters, this makes it UTF-8.
std::string legacyToUtf8(std::string_view text);

// UTF-16 (little- or big-endian, without its byte-order mark) to UTF-8. A lone surrogate
// becomes U+FFFD; an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Length of the UTF-8 byte-order mark at the start of text (3), or 0.
size_t utf8BomLength(std::string_view text);

} // namespace encoding

} // namespace kelvra
