#pragma once
// What tabulon-worker writes on its standard output for the library that started it: a run of
// records, each a tag byte, its text (UTF-8, any bytes but NUL) and a NUL.
//
//   'N' one entry of a list (a table of a database, a contacts folder of a data file)
//   'E' why the import failed
//   'W' a remark on an import that succeeded (values cut to fit their field)
//   'M' the reader ran out of the memory it may use
//   'P' progress: "<done> <total>", in units the reader chooses (bytes of the source file)
//
// The exit code says how it went: 0 done, 1 failed (an 'E' or 'M' says why), 2 called wrongly.
// Any other end (a signal, a time-out, too much output) is a reader that broke on its file.
//
// Arguments: [--seconds=N] [--memory-mb=N] [--output-mb=N] <operation> <operands...>
//   access-tables <database>
//   access <database> <table> <output>
// (The source comes first, then the operands, then the output path.)
//   csv <text> <1 when the first row names the columns, else 0> <separator byte> <character set
//       of text that is not UTF-8 (an iconv name; "" for Windows-1252)> <output>
//   excel <workbook> <output>
//   outlook-folders <data file>
//   outlook <data file> <folder index> <output>
//   vcard <vcard file> <output>

#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

namespace workerRecord {
inline constexpr char ListEntry = 'N';
inline constexpr char Error = 'E';
inline constexpr char Note = 'W';
inline constexpr char OutOfMemory = 'M';
inline constexpr char Progress = 'P';
} // namespace workerRecord

inline constexpr int kWorkerDone = 0;
inline constexpr int kWorkerFailed = 1;
inline constexpr int kWorkerUsage = 2;

struct WorkerRecord {
    char tag;
    std::string text;
};

// One record as written; a NUL inside the text becomes a blank.
std::string encodeWorkerRecord(char tag, std::string_view text);

// Takes the complete records from the front of `pending` (a partial one stays for the next piece).
std::vector<WorkerRecord> takeWorkerRecords(std::string& pending);

} // namespace kelvra
