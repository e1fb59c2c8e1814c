#pragma once
// ExcelSheet: the part of a workbook's first worksheet the Excel importer reads (the first 200
// columns of the first 20001 rows), every value already in its text form (CellText.h). Both
// workbook readers fill one; a cell they never set is empty.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class ExcelSheet {
public:
    static constexpr int32_t kMaxColumns = 200;
    static constexpr int32_t kMaxRows = 20001; // the header row and 20000 data rows

    struct Cell {
        std::string text;
        bool error { false }; // an error value (#N/A, #DIV/0! ...): it has no text form
        // A cell of a shared string refers to it (textOf): a string used by a million cells is
        // kept once.
        uint32_t shared { kNoSharedString };

        // The cell of an error value, which the importer refuses to read.
        static Cell errorValue()
        {
            Cell cell;
            cell.error = true;
            return cell;
        }
    };
    static constexpr uint32_t kNoSharedString = UINT32_MAX;

    // Row and column count from 0; cells outside the limits are dropped.
    void set(int32_t row, int32_t column, Cell cell);
    // The cell, or an empty one.
    const Cell& cell(int32_t row, int32_t column) const;

    // The workbook's shared strings, each kept once: their bytes one after another and where
    // each ends.
    void setSharedStrings(std::string bytes, std::vector<uint32_t> ends);
    uint32_t sharedStringCount() const { return uint32_t(m_sharedEnds.size()); }
    // The text of a cell: its own, or the shared string it refers to.
    std::string_view textOf(const Cell& cell) const;

private:
    std::vector<std::vector<Cell>> m_rows;
    std::string m_shared;
    std::vector<uint32_t> m_sharedEnds;
};

// How far a reader is through the file's parts it reads (bytes of a total it gives).
using SheetProgress = std::function<void(uint64_t done, uint64_t total)>;

// The first worksheet of a workbook file. False when the file cannot be read as a workbook of
// that format; error then says why.
bool readXlsSheet(const char* path, ExcelSheet& sheet, std::string& error, const SheetProgress& progress = {});
bool readXlsxSheet(const char* path, ExcelSheet& sheet, std::string& error, const SheetProgress& progress = {});

} // namespace kelvra
