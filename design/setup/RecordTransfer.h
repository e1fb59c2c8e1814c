#pragma once
// Moving records from a table into one of another structure: values go field by field between
// fields of equal id (converted where the type changed), fields new in the destination start
// empty, values of fields it lacks are lost. Unlike Table::importRecords, each record keeps its
// header: its id, origin, creator, modifier and changed flag stay, so links by record id, the
// synchronisation's origin bytes and who created a record survive a change of the fields.
// Only live records move; a record is not marked in the destination (no view lists it there).

#include <cstdint>

namespace kelvra {

class Table;

// Answers the number of records added to `to`, or -1 when a record buffer could not be had.
int32_t transferLiveRecords(Table& from, Table& to);

} // namespace kelvra
