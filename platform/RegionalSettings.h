#pragma once
// The user's regional date and time formats: LC_TIME of the environment, read through a
// locale object of its own. The process locale stays "C", so numbers in files and settings are
// always read and written with a "." whatever the user's LC_NUMERIC says.
//
// Implemented: [x] D_FMT and T_FMT of the user's LC_TIME  [ ] separators chosen apart from the locale

#include <string>
#include <string_view>

namespace kelvra {

namespace platform {

struct RegionalTimeFormats {
    std::string dateFormat; // strftime form, e.g. "%m/%d/%y"
    std::string timeFormat; // e.g. "%H:%M:%S"
};

// Reads the formats each time it is called (the callers keep what they need). When the user's
// locale cannot be opened the "C" locale's formats are answered.
RegionalTimeFormats regionalTimeFormats();

// The conversion letters of a strftime format in order, with glibc's flags, widths and the E and O
// modifiers stepped over: "%-d.%m.%Y" gives "dmY".
std::string strftimeConversions(std::string_view format);

} // namespace platform

} // namespace kelvra
