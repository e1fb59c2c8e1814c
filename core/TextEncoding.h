#pragma once
// Text encodings of files Kelvra reads: its own files are UTF-8; files made by the Windows
// program it replaces, or by hand on Windows, are Windows-1252. A file that is not valid UTF-8
// is taken as Windows-1252 and converted, so every text in memory is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Windows-1252 to UTF-8. The five bytes the code page leaves unassigned map to the C1 control
// of the same number, as Windows itself converts them.
std::string cp1252ToUtf8(std::string_view text);

// Length of the UTF-8 byte-order mark at the start of text (3), or 0.
size_t utf8BomLength(std::string_view text);

} // namespace encoding
