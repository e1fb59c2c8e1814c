#pragma once
// The text of a delimited file as the splitter reads it: UTF-8 with LF line ends.
//
// Encoding: a byte-order mark names it (UTF-8, UTF-16 LE or BE); without one, valid UTF-8 is
// UTF-8 and anything else is Windows-1252. Then, as a Windows text-mode read did, a CR right
// before an LF is dropped. A NUL character becomes a blank, so that it neither ends a value nor
// drops the text after it.

#include <string>
#include <string_view>

namespace kelvra {

// The file's text; false when it cannot be read (missing, unreadable, not a regular file, empty).
bool readCsvText(const char* path, std::string& text);

// The same conversion for bytes already in memory.
std::string csvTextFromBytes(std::string_view bytes);

} // namespace kelvra
