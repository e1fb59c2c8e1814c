#pragma once
// How the columns of an Access table become fields, and their values field values:
//
//   yes/no                 check box     "1" or "0"
//   byte, integer, long    integer       the number
//   currency               currency      ten-thousandths / 10000 (exact for 12.34)
//   single, double,        decimal       the number (a numeric value as the nearest double)
//   numeric (decimal)
//   date/time,             date + time   "<name> - <date text>" and "<name> - <time text>"
//   date/time extended                   (UI texts 377, 378): the day, and the hour and minute
//   GUID                   text          "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
//   text                   text          cut to 254 bytes on a character boundary
//   multi-value,           text          the values (the attachments' file names) joined by
//   attachment                           "; ", cut like a text
//   memo                   multi-line    the whole text and its terminating zero
//   binary, OLE, others    no field (nor for a column whose values cannot be read)
//
// A calculated column (Access 2010+) maps as the type of its result.
//
// Null values leave their fields empty. A date/time value outside the calendar's years leaves
// the date empty (its time of day is still kept); one that is no number leaves both.

#include "core/Date.h"
#include "tabulon/ImportTable.h"
#include "tabulon/access/AccessDatabase.h"

#include <vector>

namespace kelvra {

// The fields of the columns, in column order, and for each column the index of its first
// field (-1 for a column without one).
struct AccessFieldPlan {
    std::vector<ImportField> fields;
    std::vector<int32_t> firstField;
};

// Date/time and date/time extended: the two columns that make a date and a time field.
bool isDateTime(int type);

AccessFieldPlan planAccessFields(const std::vector<AccessColumn>& columns);

// Sets the value of a column's field(s) in the record being built.
void setAccessValue(ImportTable& table, int32_t firstField, int type, const AccessCell& cell);

// An OLE date (days since 1899-12-30; before it, the whole days count back and the fraction
// still runs forward from midnight) as a calendar day and a time of day (hour and minute; seconds dropped).
// False for a value that is no number or lies beyond any calendar; dateValid says whether the
// day lies in the years a date field holds.
bool splitOleDate(double value, Date& date, Time& time, bool& dateValid);

} // namespace kelvra
