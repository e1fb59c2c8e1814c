// The CSV importer: one text column per field of a delimited file, as wide as its longest
// value, named by the first record or by made-up names "<UI 376> k".
//
// Records whose field count differs from the first record's fail the import, with one mercy:
// in a file of more than one column an empty line (a record of one empty field) holds no data
// and is passed over, so a trailing blank line no longer fails the whole file.

#include "tabulon/Importers.h"

#include "tabulon/ImportTable.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/csv/CsvSplitter.h"
#include "tabulon/csv/CsvText.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kelvra {

namespace {

using Record = std::vector<std::string>;

bool usableSeparator(char separator)
{
    auto c = static_cast<unsigned char>(separator);
    return c != 0 && c < 0x80 && c != '"' && c != '\r' && c != '\n';
}

bool isEmptyLine(const Record& record)
{
    return record.size() == 1 && record[0].empty();
}

// Every record of the text with the first record's field count; false when one has another.
bool collectRecords(std::string_view text, char separator, std::vector<Record>& records)
{
    CsvSplitter splitter(text, separator);
    size_t fieldCount = 0; // 0 until a record that is not an empty line sets it
    size_t emptyLinesBefore = 0;
    Record record;
    while (splitter.next(record)) {
        if (isEmptyLine(record) && fieldCount != 1) {
            if (fieldCount == 0)
                ++emptyLinesBefore;
            continue;
        }
        if (fieldCount == 0) {
            fieldCount = record.size();
            // Empty lines ahead of a one-column file are records of their own.
            if (fieldCount == 1)
                records.insert(records.end(), emptyLinesBefore, Record(1));
        }
        if (record.size() != fieldCount)
            return false;
        records.push_back(std::move(record));
    }
    if (fieldCount == 0)
        records.assign(emptyLinesBefore, Record(1)); // nothing but empty lines: one column
    return !records.empty();
}

std::string madeUpName(int k)
{
    return std::string(TabulonApp::text(TabulonText::CsvColumnPrefix)) + " " + std::to_string(k);
}

// The header's names with every empty one replaced by the first made-up name not yet taken;
// k runs on across the columns.
std::vector<std::string> columnNames(const Record* header, size_t count)
{
    std::vector<std::string> names(count);
    std::set<std::string> taken;
    if (header) {
        names = *header;
        taken.insert(names.begin(), names.end());
    }
    int k = 1;
    for (std::string& name : names) {
        if (!name.empty())
            continue;
        while (taken.count(madeUpName(k)))
            ++k;
        name = madeUpName(k++);
        taken.insert(name);
    }
    return names;
}

} // namespace

bool writeCsvTable(const char* textPath, const char* outputPath, bool firstRowHoldsNames, char separator)
{
    if (!usableSeparator(separator))
        return false;
    std::string text;
    if (!readCsvText(textPath, text))
        return false;
    std::vector<Record> records;
    if (!collectRecords(text, separator, records))
        return false;
    text = std::string();

    const size_t count = records.front().size();
    const size_t firstData = firstRowHoldsNames ? 1 : 0;
    std::vector<size_t> widths(count, 0);
    for (size_t r = firstData; r < records.size(); ++r)
        for (size_t j = 0; j < count; ++j)
            widths[j] = std::max(widths[j], records[r][j].size());

    std::vector<std::string> names = columnNames(firstRowHoldsNames ? &records.front() : nullptr, count);
    std::vector<ImportField> fields;
    fields.reserve(count);
    for (size_t j = 0; j < count; ++j) {
        if (widths[j] >= size_t(INT32_MAX))
            return false;
        fields.push_back({ std::move(names[j]), ImportFieldKind::CsvColumn, int32_t(widths[j] + 1) });
    }

    ImportTable table;
    if (!table.defineFields(fields))
        return false;
    for (size_t r = firstData; r < records.size(); ++r) {
        table.beginRecord();
        for (size_t j = 0; j < count; ++j)
            table.setText(int32_t(j), records[r][j]);
        if (!table.addRecord())
            return false;
        records[r] = Record();
    }
    return table.save(outputPath);
}

} // namespace kelvra
