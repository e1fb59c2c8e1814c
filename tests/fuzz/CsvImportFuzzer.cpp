// Fuzzes the CSV importer: the text decoding, the splitter and the whole import to a table file.
// Whatever the bytes, the import answers true or false without a memory fault, and a table it
// wrote loads back.
#include "core/table/Table.h"
#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tabulon/csv/CsvSplitter.h"
#include "tabulon/csv/CsvText.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>

using namespace kelvra;

void TestTable(kelvra::Table*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the options, the rest is the file.
    const bool header = data[0] & 1;
    const char separators[] = { ',', ';', '\t', '|' };
    const char separator = separators[(data[0] >> 1) & 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string text;
    if (csvTextFromBytes(bytes, (data[0] & 8) ? "SHIFT_JIS" : "", text)) {
        CsvSplitter splitter(text, separator);
        splitter.keepAtMost(201);
        std::vector<std::string> record;
        while (splitter.next(record)) {
        }
    }
    fuzz::TempFile source(bytes);
    const std::string output = fuzz::scratchPath("out.tb");
    if (writeCsvTable(source.path().c_str(), output.c_str(), header, separator))
        fuzz::require(fuzz::tableLoads(output));
    return 0;
}
