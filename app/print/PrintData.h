#pragma once
// PrintData: the texts a printout lays out, built from a table and the print settings: the column
// names, one row of cell texts per printed record (the settings' columns in the settings' order),
// and per summary field the summary row of the printed values. Records come through a view of
// their own: the saved filter of the settings (or all records), sorted by the settings' keys.
// Cells are kept as texts directly, so a column of any kind keeps its place in the row.
//
// Implemented: [x] text, numbers (two decimals), Int64, dates M/D/YYYY, times h:mm am|pm,
//                  external file names  [x] saved filter  [x] up to three sort keys
//              [ ] memo texts (printed empty, as in the export)

#include "app/print/PrintSettings.h"

#include <map>
#include <string>
#include <vector>

namespace kelvra {

class MemDBFile;
class Table;

struct SummaryRow {
    std::vector<double> results;
    std::vector<std::string> texts;
    std::vector<int> labels; // UI text ids
};

struct PrintData {
    std::vector<std::string> columns;          // names
    std::vector<int> columnTypes;              // type of each column's field (0: not a field)
    std::vector<int> columnSubtypes;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> summaryIndex;             // per column: the summary field's index or -1
    std::vector<SummaryRow> summaries;         // per summary field, in settings order
};

// Builds the print data. `document` gives saved filters (none: a filter name prints nothing);
// `withSeparators` keeps Separator fields among the columns (the record card). False when the
// view could not be made; an empty result is `rows` empty.
bool buildPrintData(Table& table, const PrintSettings& settings, MemDBFile* document, PrintData& out);

// A field's value as the printout shows it.
std::string printValueText(const Table& table, const char* fieldName, const uint8_t* record);

// The fields a printout may show, in table order: no embedded documents or pictures, and no
// Separator fields unless `withSeparators`.
std::vector<std::string> printableFields(const Table& table, bool withSeparators);

} // namespace kelvra
