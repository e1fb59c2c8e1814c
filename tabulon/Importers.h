#pragma once
// The importers behind the exports of Tabulon.h, one folder each. Each writes one table file
// through ImportTable and answers whether it did; none keeps state between calls.

#include <string>
#include <vector>

namespace kelvra {

// Access: the names of the user tables, linked ones among them (false when the database cannot
// be read), one table. A linked table's rows come from the database that holds them; error
// receives why they could not be had (the file is not there, an ODBC source, ...).
bool readAccessTableNames(const char* databasePath, std::vector<std::string>& names);
bool writeAccessTable(const char* databasePath, const char* tableName, const char* outputPath, std::string& error);
bool writeAccessTable(const char* databasePath, const char* tableName, const char* outputPath);

// CSV: text without a byte-order mark that is not valid UTF-8 is in fallbackCharset (an iconv
// name; null or empty for Windows-1252).
bool writeCsvTable(const char* textPath, const char* outputPath, bool firstRowHoldsNames, char separator,
    const char* fallbackCharset = nullptr);

// Excel: error receives why the import failed, when there is something to say.
bool writeExcelTable(const char* workbookPath, const char* outputPath, std::string& error);

// Outlook data files: the contacts folders (their display paths), the contacts of one of them.
bool readOutlookFolders(const char* pstPath, std::vector<std::string>& folders);
bool writeOutlookContacts(const char* pstPath, int folderIndex, const char* outputPath, std::string& error);

bool writeVCardContacts(const char* vcardPath, const char* outputPath);

} // namespace kelvra
