#pragma once
// Text from another program's file as a field stores it: no C0 or C1 control character (U+0000
// to U+001F, U+007F to U+009F) is ever stored. In a one-line field each becomes a blank; a
// multi-line field keeps its line breaks (CR LF and a lone CR become LF) and blanks the rest.
// The text is UTF-8.

#include <string>
#include <string_view>

namespace kelvra {

std::string oneLineText(std::string_view text);
std::string multiLineText(std::string_view text);

} // namespace kelvra
