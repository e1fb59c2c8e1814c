#pragma once
// The value forms of vCard text: the transfer encodings of version 2.1 (quoted-printable bytes in
// a declared character set), the backslash escapes of 3.0 and 4.0, and the components of the
// structured values (N, ADR, ORG) split at their unescaped semicolons.
//
// Implemented: [x] quoted-printable (soft breaks are joined by the line reader)  [x] CHARSET of
//              any set iconv knows (Latin-1 read as Windows-1252); one it does not know is read
//              like text without one
//              [x] \n \N \, \; \\ (3.0, 4.0), \; only (2.1)  [ ] base64 text (never a text value)

#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

namespace vcard {

// The text with a..z folded to A..Z (names of properties, parameters and character sets).
std::string upperAscii(std::string_view text);

// "=XX" becomes the byte 0xXX; an "=" not followed by two hex digits stays as it is, and a
// trailing "=" (a soft line break the reader did not join) is dropped.
std::string decodeQuotedPrintable(std::string_view text);

// Bytes in the declared character set (upper case) as UTF-8, through iconv. Without a set (or
// with UTF-8 or one iconv does not know) valid UTF-8 stays as it is and anything else is read as
// Windows-1252.
std::string toUtf8(std::string_view bytes, std::string_view charset);

// A text value with its escapes resolved. legacyEscapes (version 2.1) resolves "\;" only: the
// other backslashes of a 2.1 value are part of the text.
std::string unescapeText(std::string_view text, bool legacyEscapes);

// The components of a structured value, each unescaped; an escaped semicolon stays in its
// component. Always at least one component.
std::vector<std::string> splitComponents(std::string_view text, bool legacyEscapes);

} // namespace vcard

} // namespace kelvra
