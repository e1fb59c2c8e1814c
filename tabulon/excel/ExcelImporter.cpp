#include "tabulon/Importers.h"

namespace kelvra {

// Not built yet: no workbook is read.
bool writeExcelTable(const char*, const char*, std::string&)
{
    return false;
}

} // namespace kelvra
