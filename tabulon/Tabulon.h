#pragma once
// Tabulon, the import library (libtabulon.so): turns one foreign table into one table file of
// Kelvra's own format at a path the caller chooses. The caller then loads that file with
// Table::loadFromFile and deletes it.
//
// Every Write export writes exactly one table file on success (replacing what is at the output
// path) and answers true; on failure it answers false and leaves no file. No export throws, and
// none shows a window. Calls run on the caller's thread, one at a time: the lists that the Get
// exports keep are replaced by the next call of the same kind.
//
// The readers run in a process of their own (tabulon-worker, beside the library) under limits on
// time, memory and the size of the table: a file that crashes, hangs or swamps a reader fails its
// import with a message naming the file, and the caller's process is never touched. A caller may
// ask for the readers in its own process instead (TabulonRunInProcess), as the fuzz targets do.
//
// Error buffers: the text that says why an import failed, cut to errorSize - 1 bytes and always
// terminated; left as it was on success and for failures that have nothing to say.

#include <cstddef>

#if defined(TABULON_BUILDING_LIBRARY)
#define TABULON_API extern "C" __attribute__((visibility("default")))
#else
#define TABULON_API extern "C"
#endif

namespace kelvra {
class Table;
}

// Access databases (.mdb, .accdb): the user tables of a database, then one of them.
// GetAccesTables answers how many user tables it found (0 when the file cannot be read) and keeps
// their names; GetAccesTable answers the index-th of them, or null for an index out of range. The
// text stays valid until the next GetAccesTables call.
TABULON_API int GetAccesTables(const char* databasePath);
TABULON_API const char* GetAccesTable(int index);
TABULON_API bool WriteAccesTableFile(const char* databasePath, const char* tableName, const char* outputPath);

// Delimited text: firstRowHoldsNames says whether the first record names the columns; the
// separator is the character in the low byte.
// Text with a byte-order mark is read in its encoding, valid UTF-8 as UTF-8, and anything else as
// Windows-1252; WriteCsvTableInCharset reads it in the named set instead (any name iconv knows,
// "SHIFT_JIS", "KOI8-R" ...; null or "" for Windows-1252). Why a file was refused:
// TabulonLastError.
TABULON_API bool WriteCsvTable(const char* textPath, const char* outputPath, int firstRowHoldsNames, int separator);
TABULON_API bool WriteCsvTableInCharset(const char* textPath, const char* outputPath, int firstRowHoldsNames,
    int separator, const char* charsetName);

// The first worksheet of an Excel workbook (.xls, .xlsx).
TABULON_API bool WriteExcelTable(const char* workbookPath, const char* outputPath, char* errorText,
    size_t errorSize);

// Contacts folders of an Outlook data file (.pst): the folders that hold contacts, then the
// contacts of one of them (by its index in the list of the last GetOutlookFolders call).
TABULON_API int GetOutlookFolders(const char* pstPath);
TABULON_API const char* GetOutlookFolder(int index);
TABULON_API bool WriteOutlookContacts(const char* pstPath, int folderIndex, const char* outputPath, char* errorText,
    size_t errorSize);

// The contacts of an address book exported as vCard (.vcf).
TABULON_API bool WriteOutlookExpressContacts(const char* vcardPath, const char* outputPath);

// Receives a table that was just written or filled; does nothing.
TABULON_API void TestTable(kelvra::Table* table);

// Where the readers run: non-zero for the caller's own process, 0 (the default) for the worker.
TABULON_API void TabulonRunInProcess(int inProcess);
// The worker's limits: wall-clock seconds, megabytes of memory, megabytes of table file; 0 or
// less keeps the default of that limit (120 s, 2048 MB, 1024 MB).
TABULON_API void TabulonSetLimits(int seconds, int memoryMegabytes, int outputMegabytes);
// Called on the caller's thread while a worker reads, with the part done of a total (both in the
// reader's units); null for none.
typedef void (*TabulonProgress)(long long done, long long total, void* context);
TABULON_API void TabulonSetProgress(TabulonProgress progress, void* context);
// What the last call had to say: why it failed, in a text naming the file (empty after a success),
// and its remarks on an import that succeeded (lines; values cut to fit their field). Both copy
// what fits into the buffer, always terminated, and answer the full length.
TABULON_API size_t TabulonLastError(char* text, size_t size);
TABULON_API size_t TabulonLastNotes(char* text, size_t size);
