#pragma once
// The text form of a cell's value, one form whatever the user's locale, that the import
// wizard's value conversion reads back:
//   numbers   up to 15 significant digits, '.' as the decimal mark ("42", "0.1", "1.5E+20")
//   booleans  "TRUE", "FALSE"
//   dates     month first: "12/31/2003"; with a time "12/31/2003 3:45:00 PM"; a time alone
//             (a serial below 1) "3:45:00 PM"
// Dates are Excel serial numbers: days since 1899-12-30 (serials below 61 count from
// 1899-12-31, for the 1900 leap day that never was), or since 1904-01-01 in a 1904 workbook.

#include "tabulon/excel/NumberFormat.h"

#include <string>
#include <string_view>

namespace kelvra {

std::string excelNumberText(double value);
std::string excelBoolText(bool value);
// A serial outside the years 1900..9999 keeps its number form.
std::string excelDateText(double serial, bool date1904);
// A duration in days as elapsed time "h:mm:ss", the hours running on past 24 ("36:15:00"),
// negative with a leading '-'.
std::string excelDurationText(double days);
// A number as its cell's format shows it: a date, a duration, a boolean or a plain number.
std::string excelFormattedText(double value, NumberKind kind, bool date1904);
// The ISO forms "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (or with 'T') and "HH:MM:SS" in the form
// above; the seconds may carry a fraction (rounded to the second) and the whole a zone ("Z",
// "+01:00"; the time is kept as written); a text of another shape comes back as it is.
std::string excelIsoDateText(std::string_view iso);

} // namespace kelvra
