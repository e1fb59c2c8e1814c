#pragma once
// Text in a named character set (a vCard's CHARSET=, the encoding chosen for a text file)
// converted to UTF-8 through iconv: every set the C library's iconv knows (SHIFT_JIS, GB18030,
// KOI8-R, ISO-8859-x, Windows code pages ...). A byte sequence that is not valid in that set
// becomes U+FFFD and the conversion goes on after it, so no text is lost beyond the bad bytes.

#include <string>
#include <string_view>

namespace kelvra {

namespace charset {

// False (out untouched) when iconv does not know the set.
bool toUtf8(std::string_view bytes, std::string_view charsetName, std::string& out);

// Whether iconv knows the set.
bool isKnown(std::string_view charsetName);

} // namespace charset

} // namespace kelvra
