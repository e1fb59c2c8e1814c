#pragma once
// The text of a delimited file as the splitter reads it: UTF-8 with LF line ends.
//
// Encoding: a byte-order mark names it (UTF-8, UTF-16 LE or BE); without one, valid UTF-8 is
// UTF-8, and anything else is in the fallback set (the user's choice; Windows-1252 unless told
// otherwise), converted through iconv. Then, as a Windows text-mode read did, a CR right before an
// LF is dropped. A NUL character becomes a blank, so that it neither ends a value nor drops the
// text after it.

#include "tabulon/TextPages.h"

#include <string>
#include <string_view>

namespace kelvra {

inline constexpr const char* kDefaultCsvCharset = "WINDOWS-1252";

// The file's text; false with the reason in `error` when it cannot be read (missing, unreadable,
// not a regular file, empty, a fallback set iconv does not know).
bool readCsvText(const char* path, std::string_view fallbackCharset, std::string& text, std::string& error);

// The same conversion for bytes already in memory; false for a fallback set iconv does not know.
bool csvTextFromBytes(std::string_view bytes, std::string_view fallbackCharset, std::string& text);

// The file's text as readCsvText gives it, in pages the import hands back as it goes
// (TextPages.h): valid UTF-8 is read and put right in place, so the file is in memory once.
bool readCsvText(const char* path, std::string_view fallbackCharset, TextPages& pages, std::string& error);

} // namespace kelvra
