// Fuzzes the workbook importer on packages: the zip container, the XML parts and the cell forms.
#include "core/table/Table.h"
#include "tabulon/Tabulon.h"
#include "tests/fuzz/WorkbookFuzz.h"

#include <cstdint>

using namespace kelvra;

void TestTable(kelvra::Table*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::importWorkbook(data, size);
}
