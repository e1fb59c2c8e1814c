/*
 * Holds a worksheet as rows that grow only as far as cells are set, with the shared strings in one
 * run of bytes that cells refer to by index. Lookups outside the stored cells or strings give an
 * empty result, so readers need no bounds checks.
 */
#include "tabulon/excel/ExcelSheet.h"

namespace kelvra {

void ExcelSheet::set(int32_t row, int32_t column, Cell cell)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return;
    // Growing may move the cells, so a reference from cell() must not be kept across set().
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

void ExcelSheet::setSharedStrings(std::string bytes, std::vector<uint32_t> ends)
{
    m_shared = std::move(bytes);
    m_sharedEnds = std::move(ends);
}

std::string_view ExcelSheet::textOf(const Cell& cell) const
{
    if (cell.shared == kNoSharedString)
        return cell.text;
    if (cell.shared >= m_sharedEnds.size())
        return {};
    // A string starts where the one before it ends: with ends 2 and 3, string 1 is the single byte
    // at offset 2.
    const uint32_t begin = cell.shared == 0 ? 0 : m_sharedEnds[cell.shared - 1];
    return std::string_view(m_shared).substr(begin, m_sharedEnds[cell.shared] - begin);
}

} // namespace kelvra
