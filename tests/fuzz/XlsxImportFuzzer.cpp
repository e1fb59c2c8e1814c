// Fuzzes the workbook importer on packages: the zip container, the XML parts and the cell forms.
#include "core/table/Table.h"
#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>

using namespace kelvra;

void TestTable(kelvra::Table*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TempFile source(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string output = fuzz::scratchPath("out.tb");
    std::string error;
    if (writeExcelTable(source.path().c_str(), output.c_str(), error))
        fuzz::require(fuzz::tableLoads(output));
    return 0;
}
