#pragma once
// The export of a table to a delimited text file: the whole text is built in memory by a
// RecordTextWriter, then saved crash-safe (a temporary file in the target's folder renamed over
// it), so a failed export leaves no half file and an existing file stays as it was. The file is
// UTF-8 without a byte-order mark; each line ends with CR LF, while line breaks inside values are
// kept as they are stored (they are inside quotes and read back unchanged).

#include <cstdint>
#include <string>

namespace kelvra {

class Table;

// The separators the export offers, in the order of its choice list.
inline constexpr char kExportSeparators[] = { ',', ';', '\t' };
inline constexpr int kExportSeparatorCount = 3;

enum class ExportResult {
    Written,       // the file holds every record
    ReadFailed,    // a record could not be read: nothing was written
    WriteFailed,   // the file could not be created or written: nothing was written
};

// Exports every record of the table with the separator of choice row `separatorRow` (0..2; any
// other row is a comma). `count` is the number of records written.
ExportResult exportTable(Table& table, int separatorRow, const std::string& path, int32_t& count);

} // namespace kelvra
