#pragma once
// ImportSource: what the import wizard asks of the import library. The program's is Tabulon's
// exports (app/TabulonImportSource.h); the tests give one that writes prepared table files.
//
// The kinds of source and the page sequences the wizard runs for them:
//   Outlook        a data file (.pst), then one of its contacts folders   pages 1, 2, 4, 5
//   Address book   a vCard file (.vcf)                                    pages 1, 2, 5
//   Access         a database (.mdb, .accdb), then one of its tables      pages 1, 2, 4, 5
//   Excel          the first worksheet of a workbook (.xls, .xlsx)        pages 1, 2, 5
//   CSV            a text file with separators                            pages 1, 2, 3, 5

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class Table;

// The ids are those of the kinds' radio buttons on the wizard's first page.
enum class ImportKind : int32_t {
    Outlook = 50,
    AddressBook = 51,
    Access = 52,
    Excel = 53,
    Csv = 54,
};

// One table file to write: the source file, the chosen table or folder (Access, Outlook), the
// CSV options, and where the table file goes.
struct ImportRequest {
    ImportKind kind { ImportKind::Excel };
    std::string sourcePath;
    std::string outputPath;
    int32_t tableIndex { 0 }; // in the list of the last listTables call
    std::string tableName;
    bool firstRowHoldsNames { true };
    char separator { ',' };
    // CSV: the character set of text without a byte-order mark that is not UTF-8 (an iconv name).
    std::string charset { "WINDOWS-1252" };
};

// How far the read under way has come: the part done of a total, in the reader's units.
using ImportProgress = std::function<void(int64_t done, int64_t total)>;

class ImportSource {
public:
    virtual ~ImportSource() = default;

    // Receives the reader's progress while listTables and writeTable run, on the caller's
    // thread; null for none.
    void setProgress(ImportProgress progress) { m_progress = std::move(progress); }

    // The tables of an Access database or the contacts folders of an Outlook data file, in the
    // library's order; empty when the file cannot be read (`error` then says why) or holds none.
    virtual std::vector<std::string> listTables(ImportKind kind, const std::string& path, std::string& error) = 0;
    // Writes the table file; false when the source could not be imported (`error` may then say
    // why). `notes` receives the library's remarks on an import that succeeded (values cut to fit
    // their field), one per line.
    virtual bool writeTable(const ImportRequest& request, std::string& error, std::string& notes) = 0;
    // Hands over the database table once imported records were copied into it.
    virtual void tableFilled(Table& table) { (void)table; }

protected:
    void reportProgress(int64_t done, int64_t total)
    {
        if (m_progress)
            m_progress(done, total);
    }

private:
    ImportProgress m_progress;
};

} // namespace kelvra
