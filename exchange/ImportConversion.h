#pragma once
// How one imported value becomes a value of the database: the import wizard copies each paired
// field of a source record into a cleared target record through convertImportValue.
//
//   source \ target   text                check box       numeric   multi-line memo   date    time
//   text              cut to size - 1     "1" / "0"       number    text + NUL        parsed  parsed
//   numeric           "%3.2lf", cut       "1" for 1.0     as is     "%3.2lf" + NUL    -       -
//   memo              -                   -               -         same subtype only (images too)
//   date              m/d/yyyy, cut       m/d/yyyy, cut   -         -                 as is   -
//   time              h:mm am|pm, cut     h:mm am|pm, cut -         -                 -       as is
//   Int64 and others  nothing
//
// An empty source text, a value that does not read or parse, and every pairing not listed leave
// the target field as the cleared record has it. Texts are cut on a character boundary, so the
// stored text always ends with a zero and never in half a character. Numbers are read and
// written in the C locale whatever the user's settings: "12,50" reads as 12, and "nan", "inf",
// hexadecimal and numbers beyond a double read as no number (0).
//
// Implemented: [x] every pairing above  [x] strict number reading  [x] date and time parsing

#include "exchange/RecordTextWriter.h"

#include <cstdint>
#include <string_view>

namespace kelvra {

class Table;
struct Date;
struct Time;

// Month first, with the first of the 17 date separators that gives a valid date (years
// 1700..4000): 12/31/2003, 12.31.2003 and 12-31-2003 all read as 31 December 2003.
bool parseImportDate(std::string_view text, Date& out);
// The digits of the text as h, hh, hmm or hhmm, with an a/p mark: 930 is 9:30, "9:30 pm" 21:30,
// "12:15" 0:15; false for a text without digits or an impossible time.
bool parseImportTime(std::string_view text, Time& out);
// The decimal number the text starts with (after blanks): an optional sign, digits, a point and
// decimals, an exponent. 0 when it starts with none or the number does not fit a double.
double readImportNumber(std::string_view text);

// Converts the source field's value of sourceRecord into the target field of targetRecord.
// `checkedWord` is the word that, besides "1", means a ticked check box (the UI text for "Yes").
// True when a value was written.
bool convertImportValue(const Table& source, const FieldInfo& from, const uint8_t* sourceRecord,
    const Table& target, const FieldInfo& to, uint8_t* targetRecord, std::string_view checkedWord);

} // namespace kelvra
