// Fuzzes the workbook importer on .xls files: the compound document, the BIFF records, the shared
// strings and code pages, the cell forms.
#include "core/table/Table.h"
#include "tabulon/Tabulon.h"
#include "tests/fuzz/WorkbookFuzz.h"

#include <cstdint>

using namespace kelvra;

// libgsf 1.14.50 loses a directory entry or two (GLib blocks) when it gives up on a damaged
// directory; the checker's fast stacks end inside GLib, so only the library names can match.
// Kelvra's own code allocates nothing through GLib.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

void TestTable(kelvra::Table*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::importWorkbook(data, size);
}
