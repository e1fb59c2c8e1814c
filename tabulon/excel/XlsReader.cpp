// Excel 97-2003 workbooks (.xls, BIFF inside a compound document) through freexl: the first
// sheet of the workbook, the cells the importer reads. freexl gives text as UTF-8 (converted
// from the workbook's code page) and dates as ISO text, which take our text forms here.
//
// Implemented: [x] text, numbers, dates and times  [x] password-protected files refused
//              [ ] formula cells: freexl 1.0.6 skips FORMULA records, so they read empty and a
//                  formula in A1 or A2 makes the sheet look empty
//              [ ] booleans and error values: freexl gives both as the number 1 or 0, so a
//                  boolean reads "1"/"0" and an error value cannot be refused
//              [ ] the time of a date-time under a date-only format (freexl gives the date)

#include "tabulon/excel/ExcelSheet.h"

#include "tabulon/TabulonApp.h"
#include "tabulon/excel/CellText.h"

#include <freexl.h>

#include <algorithm>

namespace kelvra {

namespace {

class XlsHandle {
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle { nullptr };
};

ExcelSheet::Cell cellOf(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT: return { std::to_string(value.value.int_value) };
    case FREEXL_CELL_DOUBLE: return { excelNumberText(value.value.double_value) };
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return { value.value.text_value ? value.value.text_value : "" };
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return { excelIsoDateText(value.value.text_value ? value.value.text_value : "") };
    default: return {};
    }
}

} // namespace

bool readXlsSheet(const char* path, ExcelSheet& sheet, std::string& error)
{
    XlsHandle xls;
    if (freexl_open(path, xls.out()) != FREEXL_OK) {
        error = TabulonApp::text(TabulonText::CannotOpenSource);
        return false;
    }
    unsigned int password = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        error = TabulonApp::text(TabulonText::WorkbookHasPassword);
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK) {
        error = TabulonApp::text(TabulonText::CannotOpenSource);
        return false;
    }
    rows = std::min<unsigned int>(rows, ExcelSheet::kMaxRows);
    columns = std::min<unsigned short>(columns, ExcelSheet::kMaxColumns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value {};
            if (freexl_get_cell_value(xls.get(), r, c, &value) != FREEXL_OK)
                continue;
            ExcelSheet::Cell cell = cellOf(value);
            if (!cell.text.empty())
                sheet.set(int32_t(r), int32_t(c), std::move(cell));
        }
    }
    return true;
}

} // namespace kelvra
