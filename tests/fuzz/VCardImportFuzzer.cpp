// Fuzzes the vCard importer: the line reader, the value forms and the import to a table file.
#include "core/table/Table.h"
#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tabulon/vcard/VCardReader.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>

using namespace kelvra;

void TestTable(kelvra::Table*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vcard::ReadLimits limits;
    limits.maxLineBytes = 4096;
    vcard::readCards(bytes, limits);
    fuzz::TempFile source(bytes);
    const std::string output = fuzz::scratchPath("out.tb");
    if (writeVCardContacts(source.path().c_str(), output.c_str()))
        fuzz::require(fuzz::tableLoads(output));
    return 0;
}
