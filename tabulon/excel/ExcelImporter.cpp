// The Excel importer: the first worksheet of a workbook (.xls or .xlsx, told apart by the
// file's first bytes) as a table of text columns. Row 1 names the columns, up to the first
// empty header cell and at most 200; the rows below are the records, up to the first row whose
// first cell is empty and at most 20000. Every value arrives in the text form of CellText.h.
// A cell the importer reads that holds an error value fails the import.

#include "tabulon/Importers.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "tabulon/ImportReport.h"
#include "tabulon/ImportTable.h"
#include "tabulon/ImportText.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/excel/ExcelSheet.h"

#include <cstring>

namespace kelvra {

namespace {

constexpr size_t kMaxCellBytes = 254;

enum class WorkbookFormat { Unknown, Xls, Xlsx };

WorkbookFormat formatOf(const char* path)
{
    int file = openFileRead(path, kFileAccessRead, kFileShareRead | kFileShareWrite);
    if (file < 0)
        return WorkbookFormat::Unknown;
    unsigned char head[8] = {};
    int64_t n = readFile(file, head, sizeof head);
    closeFile(file);
    static const unsigned char compound[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    if (n == 8 && std::memcmp(head, compound, 8) == 0)
        return WorkbookFormat::Xls;
    if (n >= 4 && std::memcmp(head, "PK\x03\x04", 4) == 0)
        return WorkbookFormat::Xlsx;
    return WorkbookFormat::Unknown;
}

// The text of a cell the import reads; false for an error value, with error set.
bool readCell(const ExcelSheet& sheet, int32_t row, int32_t column, std::string& text, std::string& error)
{
    const ExcelSheet::Cell& cell = sheet.cell(row, column);
    if (cell.error) {
        error = TabulonApp::text(TabulonText::CellHoldsError);
        return false;
    }
    // Every field the import makes holds one line: a line break typed in the cell, or a control
    // character a _xHHHH_ escape gave, becomes a blank.
    text = oneLineText(utf8::cut(sheet.textOf(cell), kMaxCellBytes));
    return true;
}

} // namespace

bool writeExcelTable(const char* workbookPath, const char* outputPath, std::string& error)
{
    // Reading the workbook is most of the work: the first 80 % of the progress, the rows the rest.
    constexpr int64_t kSteps = 1000, kReadingSteps = 800;
    const SheetProgress reading = [](uint64_t done, uint64_t total) {
        if (total > 0)
            importReport::progress(int64_t(double(done) / double(total) * kReadingSteps), kSteps);
    };
    ExcelSheet sheet;
    bool read = false;
    switch (formatOf(workbookPath)) {
    case WorkbookFormat::Xls: read = readXlsSheet(workbookPath, sheet, error, reading); break;
    case WorkbookFormat::Xlsx: read = readXlsxSheet(workbookPath, sheet, error, reading); break;
    case WorkbookFormat::Unknown: error = TabulonApp::text(TabulonText::CannotOpenSource); break;
    }
    if (!read)
        return false;

    std::vector<ImportField> fields;
    std::string text;
    for (int32_t c = 0; c < ExcelSheet::kMaxColumns; ++c) {
        if (!readCell(sheet, 0, c, text, error))
            return false;
        if (text.empty())
            break;
        fields.push_back({ text, ImportFieldKind::Text });
    }
    int32_t rows = 0;
    for (int32_t r = 1; r < ExcelSheet::kMaxRows; ++r) {
        if (!readCell(sheet, r, 0, text, error))
            return false;
        if (text.empty())
            break;
        ++rows;
    }
    // An empty sheet fails with nothing to say.
    if (fields.empty() || rows == 0)
        return false;

    ImportTable table;
    if (!table.defineFields(fields))
        return false;
    for (int32_t r = 1; r <= rows; ++r) {
        importReport::progress(kReadingSteps + int64_t(r) * (kSteps - kReadingSteps) / rows, kSteps);
        table.beginRecord();
        for (int32_t c = 0; c < int32_t(fields.size()); ++c) {
            if (!readCell(sheet, r, c, text, error))
                return false;
            if (!text.empty())
                table.setText(c, text);
        }
        if (!table.addRecord())
            return false;
    }
    return table.save(outputPath);
}

} // namespace kelvra
