// Fuzzes the Access importer's own code on databases the test writer makes from the input: a
// table of columns of every kind (calculated ones, date/time extended, multi-value and attachment
// columns with their hidden tables, memos in the row or in long-value chains), whose values are
// well-formed or raw bytes in their slots: the decoding of fixed values, calculated results,
// date/time extended text, memo headers and long-value chains, complex keys, the mapping to
// fields and the notes. The file's structure (header, catalog, definitions) stays well-formed:
// libmdb is not ours, hangs on some damaged files and runs in the worker process for them, so
// it is kept to the pages it reads without fault.
#include "core/table/Table.h"
#include "tabulon/ImportReport.h"
#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/tabulon/JetWriter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

void TestTable(kelvra::Table*)
{
}

namespace {

const JetType kTypes[] = { JetType::Boolean, JetType::Byte, JetType::Integer, JetType::Long, JetType::Currency,
    JetType::Single, JetType::Double, JetType::DateTime, JetType::Binary, JetType::Text, JetType::OleObject,
    JetType::Memo, JetType::Guid, JetType::Numeric, JetType::Complex, JetType::DateTimeExtended };

JetValue value(FuzzedDataProvider& in, const JetColumn& column)
{
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return JetValue::null();
    case 1: return JetValue::raw(in.ConsumeRandomLengthString(64));
    default: break;
    }
    switch (column.type) {
    case JetType::Boolean: return JetValue::yes(in.ConsumeBool());
    // Whole numbers in the column's range: the writer stores them as they are.
    case JetType::Byte: return JetValue::of(in.ConsumeIntegral<uint8_t>());
    case JetType::Integer: return JetValue::of(in.ConsumeIntegral<int16_t>());
    case JetType::Long: return JetValue::of(in.ConsumeIntegral<int32_t>());
    case JetType::Currency: return JetValue::money(in.ConsumeIntegral<int64_t>());
    case JetType::Numeric: return JetValue::decimal(in.ConsumeIntegral<int64_t>());
    case JetType::Text: return JetValue::str(in.ConsumeRandomLengthString(120));
    // Long enough, at times, for a chain of long-value rows.
    case JetType::Memo: {
        std::string text = in.ConsumeRandomLengthString(200);
        const size_t repeat = in.ConsumeIntegralInRange<size_t>(1, 12);
        std::string memo;
        for (size_t i = 0; i < repeat; ++i)
            memo += text;
        return JetValue::str(memo);
    }
    case JetType::Binary:
    case JetType::OleObject:
    case JetType::Guid: return JetValue::bytes(in.ConsumeRandomLengthString(40));
    case JetType::Complex: {
        std::vector<std::string> items;
        for (int n = in.ConsumeIntegralInRange<int>(0, 4); n > 0; --n)
            items.push_back(in.ConsumeRandomLengthString(30));
        return JetValue::list(items);
    }
    case JetType::DateTimeExtended:
        return in.ConsumeBool() ? JetValue::extendedDate(in.ConsumeIntegralInRange<int64_t>(-10, 4000000),
                                      in.ConsumeIntegralInRange<int64_t>(-10, 90000), in.ConsumeIntegral<uint32_t>() % 10000000)
                                : JetValue::str(in.ConsumeBytesAsString(42));
    default: return JetValue::of(in.ConsumeFloatingPoint<double>());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    JetTable table { "Fuzz", 0, {}, {} };
    const int columns = in.ConsumeIntegralInRange<int>(1, 12);
    for (int c = 0; c < columns; ++c) {
        JetColumn column { "c" + std::to_string(c), kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)] };
        column.calculated = column.type != JetType::Complex && in.ConsumeIntegralInRange<int>(0, 3) == 0;
        column.complex = in.ConsumeBool() ? JetComplex::Attachment : JetComplex::MultiValue;
        column.scale = in.ConsumeIntegralInRange<uint8_t>(0, 40);
        table.columns.push_back(column);
    }
    for (int r = in.ConsumeIntegralInRange<int>(0, 12); r > 0 && in.remaining_bytes() > 0; --r) {
        std::vector<JetValue> row;
        for (const JetColumn& column : table.columns)
            row.push_back(value(in, column));
        table.rows.push_back(std::move(row));
    }
    std::string bytes;
    try {
        bytes = writeJet4Database({ table });
    } catch (const std::runtime_error&) {
        return 0; // a row or definition the writer cannot place on a page
    }
    fuzz::TempFile source(bytes);
    std::vector<std::string> names;
    fuzz::require(readAccessTableNames(source.path().c_str(), names) && names == std::vector<std::string> { "Fuzz" });
    importReport::reset();
    const std::string output = fuzz::scratchPath("out.tb");
    std::string error;
    fuzz::require(writeAccessTable(source.path().c_str(), "Fuzz", output.c_str(), error));
    fuzz::require(fuzz::tableLoads(output));
    return 0;
}
