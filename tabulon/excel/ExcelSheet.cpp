#include "tabulon/excel/ExcelSheet.h"

namespace kelvra {

void ExcelSheet::set(int32_t row, int32_t column, Cell cell)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return;
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    std::vector<Cell>& cells = m_rows[size_t(row)];
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    cells[size_t(column)] = std::move(cell);
}

const ExcelSheet::Cell& ExcelSheet::cell(int32_t row, int32_t column) const
{
    static const Cell empty;
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0)
        return empty;
    const std::vector<Cell>& cells = m_rows[size_t(row)];
    return size_t(column) < cells.size() ? cells[size_t(column)] : empty;
}

} // namespace kelvra
