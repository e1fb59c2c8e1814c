// The CSV importer: one text column per field of a delimited file, named by the first record or
// by made-up names "<UI 376> k".
//
// The text is split twice: once to learn the columns and how wide each must be, once to fill the
// table, handing back the pages of text already in the table as it goes, so that memory holds
// about the larger of the two and nothing as large again between them.
// A column is as wide as its longest value, up to the importers' text length (255 bytes); a longer
// value is cut and counted in the import's remarks, so a single long value never makes every row
// of the table as long.
//
// Records whose field count differs from the first record's fail the import with a text saying
// which, with these mercies: in a file of more than one column an empty line (a record of one
// empty field) holds no data and is passed over, and fields beyond the first record's count that
// are all empty (a trailing separator on every data row) are dropped. A first record of more than
// 200 fields is refused before anything is made for them.

#include "tabulon/Importers.h"

#include "core/table/FieldDef.h"
#include "tabulon/ImportReport.h"
#include "tabulon/ImportTable.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/csv/CsvSplitter.h"
#include "tabulon/csv/CsvText.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kelvra {

namespace {

using Record = std::vector<std::string>;

constexpr size_t kMaxColumnBytes = 255;

bool usableSeparator(char separator)
{
    auto c = static_cast<unsigned char>(separator);
    return c != 0 && c < 0x80 && c != '"' && c != '\r' && c != '\n';
}

bool isEmptyLine(const Record& record, size_t count)
{
    return count == 1 && record.size() == 1 && record[0].empty();
}

// Walks the records of the text as the import takes them (see above), handing each to `take`;
// false with the reason in `error` when a record does not fit.
bool walkRecords(std::string_view text, char separator, const std::function<void(const Record&, size_t)>& take,
    std::string& error)
{
    CsvSplitter splitter(text, separator);
    splitter.keepAtMost(size_t(kMaxFields) + 1);
    size_t fieldCount = 0; // 0 until a record that is not an empty line sets it
    size_t emptyLinesBefore = 0;
    size_t line = 0;
    Record record;
    while (splitter.next(record)) {
        ++line;
        const size_t count = splitter.lastFieldCount();
        if (isEmptyLine(record, count) && fieldCount != 1) {
            if (fieldCount == 0)
                ++emptyLinesBefore;
            continue;
        }
        if (fieldCount == 0) {
            if (count > size_t(kMaxFields)) {
                error = "The first record has " + std::to_string(count) + " fields; at most "
                    + std::to_string(kMaxFields) + " can be imported.";
                return false;
            }
            fieldCount = count;
            // Empty lines ahead of a one-column file are records of their own.
            for (size_t i = 0; fieldCount == 1 && i < emptyLinesBefore; ++i)
                take(Record(1), splitter.position());
        }
        if (count > fieldCount) {
            const bool extraEmpty = count <= record.size()
                && std::all_of(record.begin() + long(fieldCount), record.end(),
                    [](const std::string& f) { return f.empty(); });
            if (extraEmpty)
                record.resize(fieldCount);
        }
        if (record.size() != fieldCount || splitter.lastFieldCount() < fieldCount) {
            error = "Record " + std::to_string(line) + " has " + std::to_string(count) + " fields where the first has "
                + std::to_string(fieldCount) + ".";
            return false;
        }
        take(record, splitter.position());
    }
    if (fieldCount == 0) {
        // Nothing but empty lines: one column of empty values.
        for (size_t i = 0; i < emptyLinesBefore; ++i)
            take(Record(1), text.size());
    }
    if (fieldCount == 0 && emptyLinesBefore == 0) {
        error = "The file holds no records.";
        return false;
    }
    return true;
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

bool fail(const std::string& text)
{
    importReport::fail(text);
    return false;
}

} // namespace

bool writeCsvTable(const char* textPath, const char* outputPath, bool firstRowHoldsNames, char separator,
    const char* fallbackCharset)
{
    if (!usableSeparator(separator))
        return fail("The separator cannot be a quote, a line break or a character beyond ASCII.");
    TextPages pages;
    std::string error;
    if (!readCsvText(textPath, fallbackCharset ? fallbackCharset : "", pages, error))
        return fail(error);
    const std::string_view text = pages.text();

    // First pass: the columns, their names and widths.
    Record header;
    std::vector<size_t> widths;
    bool first = true;
    bool shaped = walkRecords(
        text, separator,
        [&](const Record& record, size_t) {
            if (first) {
                widths.assign(record.size(), 0);
                if (firstRowHoldsNames)
                    header = record;
            }
            if (!first || !firstRowHoldsNames) {
                for (size_t j = 0; j < record.size(); ++j)
                    widths[j] = std::max(widths[j], std::min(record[j].size(), kMaxColumnBytes));
            }
            first = false;
        },
        error);
    if (!shaped)
        return fail(error);

    const size_t count = widths.size();
    std::vector<std::string> names = columnNames(firstRowHoldsNames ? &header : nullptr, count);
    std::vector<ImportField> fields;
    fields.reserve(count);
    for (size_t j = 0; j < count; ++j)
        fields.push_back({ std::move(names[j]), ImportFieldKind::CsvColumn, int32_t(widths[j] + 1) });
    ImportTable table;
    if (!table.defineFields(fields))
        return fail("The table for the file's columns could not be made.");

    // Second pass: the records.
    bool skipHeader = firstRowHoldsNames;
    bool added = true;
    walkRecords(
        text, separator,
        [&](const Record& record, size_t position) {
            if (skipHeader || !added) {
                skipHeader = false;
                return;
            }
            table.beginRecord();
            for (size_t j = 0; j < count; ++j)
                table.setText(int32_t(j), record[j]);
            added = table.addRecord();
            importReport::progress(int64_t(position), int64_t(text.size()));
            // What the table holds now, the text need not.
            pages.release(position);
        },
        error);
    if (!added)
        return fail("A record could not be added to the table (out of memory).");
    if (!table.save(outputPath))
        return fail("The table could not be written.");
    return true;
}

} // namespace kelvra
