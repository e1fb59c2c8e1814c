#pragma once
// What a cell's number format shows, for both workbook readers: a plain number, a date or time
// of day, or a duration ([h]:mm:ss, [mm]:ss, [ss]: elapsed time that runs past 24 hours). A
// number becomes text by its kind (excelFormattedText, CellText.h).
//
// Built-in formats are known by id: 14-22, 27-36, 45-47 and 50-58 show dates or times, 46 is
// [h]:mm:ss. A format the workbook defines is read from its code: a date or time letter outside
// quotes, escapes and [colour]/[$locale] brackets makes a date; [h], [mm] or [ss] a duration.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

enum class NumberKind : uint8_t { Number, Date, Duration, Boolean };

// code: the format's code when the workbook defines one, else null.
NumberKind numberFormatKind(uint32_t id, const std::string* code);

} // namespace kelvra
