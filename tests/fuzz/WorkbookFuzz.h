#pragma once
// One input of the workbook fuzz targets (.xls and .xlsx): the bytes as a file, imported; a table
// the importer says it wrote must load.

#include "tabulon/Importers.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::fuzz {

inline int importWorkbook(const uint8_t* data, size_t size)
{
    TempFile source(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string output = scratchPath("out.tb");
    std::string error;
    if (writeExcelTable(source.path().c_str(), output.c_str(), error))
        require(tableLoads(output));
    return 0;
}

} // namespace kelvra::fuzz
