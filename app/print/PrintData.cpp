/*
 * Collects what a printout shows from a table into PrintData. buildPrintData fills a temporary
 * view from the saved filter or with all records, sorts it and reads it position by position.
 * printValueText makes each cell, while numbers of summarised columns are gathered on the side and
 * aggregated after the last record.
 */
#include "app/print/PrintData.h"

#include "core/Date.h"
#include "exchange/RecordTextWriter.h"
#include "exchange/SummaryAggregates.h"
#include "core/database/FilterLine.h"
#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/SortKey.h"
#include "core/table/Table.h"

#include <cinttypes>
#include <cstdio>

namespace kelvra {

namespace {

bool isNumeric(int type)
{
    return type == FieldType::Numeric;
}

// Removes the builder's own view whatever way the build ends.
struct ViewGuard {
    // Held by reference, so the table must outlive the guard; the name is a copy of its own.
    Table& table;
    std::string name;
    ~ViewGuard() { table.deleteFilter(name.c_str()); }
};

} // namespace

std::string printValueText(const Table& table, const char* fieldName, const uint8_t* record)
{
    // An unknown field gives an empty text, so its column still has a cell in each row.
    const FieldDef* field = table.field(fieldName);
    std::string text;
    if (field)
        fieldValueText(table, FieldInfo::fromDef(*field), record, text);
    return text;
}

std::vector<std::string> printableFields(const Table& table, bool withSeparators)
{
    std::vector<std::string> names;
    const FieldDef* defs = table.fieldDefs();
    for (int32_t i = 0; defs && i < table.fieldCount(); ++i) {
        const FieldDef& f = defs[i];
        if (!f.used)
            continue;
        // Only these two Memo subtypes are left out; other Memo fields stay in the list.
        if (f.type == FieldType::Memo
            && (f.subtype == FieldType::EmbeddedDocument || f.subtype == FieldType::EmbeddedImage))
            continue;
        if (f.type == FieldType::Text && f.subtype == FieldType::Separator && !withSeparators)
            continue;
        names.emplace_back(f.name);
    }
    return names;
}

bool buildPrintData(Table& table, const PrintSettings& settings, MemDBFile* document, PrintData& out)
{
    out = PrintData {};
    out.columns = settings.columns;
    std::map<std::string, int> summaryOf;
    // emplace keeps the first entry, so for a field listed twice the columns refer to the lower
    // index.
    for (size_t k = 0; k < settings.summaries.size(); ++k)
        summaryOf.emplace(settings.summaries[k].field, int(k));
    for (const std::string& name : out.columns) {
        out.columnTypes.push_back(table.hasField(name.c_str()) ? table.fieldType(name.c_str()) : 0);
        out.columnSubtypes.push_back(table.hasField(name.c_str()) ? table.fieldSubtype(name.c_str()) : 0);
        const auto it = summaryOf.find(name);
        out.summaryIndex.push_back(it == summaryOf.end() ? -1 : it->second);
    }
    std::vector<std::vector<double>> values(settings.summaries.size());

    char viewName[kNameSize] = {};
    if (!table.newFilterName(viewName))
        return false;
    int32_t count = 0;
    if (!settings.filterName.empty()) {
        // The saved filter runs on a view of its own; a name that names no filter prints nothing.
        FilterLine conditions {};
        const int n = document ? document->loadFilter(settings.filterName.c_str(), conditions) : 0;
        if (n > 0)
            count = document->runFilterQuery(&table, viewName, conditions, n);
        // With conditions loaded (n > 0) a missing view means the query failed, and the result is
        // false. Without any, the result is true with the columns set and no rows.
        if (!table.filterExists(viewName))
            return n <= 0; // nothing to print is not a failure
    } else {
        TableFilter* view = table.filter(viewName, 1);
        if (!view)
            return false;
        Table::setFilterAll(view);
        count = table.runFilter(viewName);
    }
    // Set up only after the view is known to exist; from here on each return removes it.
    ViewGuard guard { table, viewName };
    if (count < 0)
        count = 0;

    // Keys beyond the maximum are ignored, and a view of one record or none is not sorted.
    const int32_t keyCount = int32_t(std::min<size_t>(settings.sortKeys.size(), kPrintMaxSortKeys));
    if (keyCount > 0 && count > 1) {
        SortKey* keys = table.newSortKeys(viewName, keyCount);
        // If no keys can be had, the records are printed in the view's own order.
        if (keys) {
            for (int32_t i = 0; i < keyCount; ++i)
                table.setSortKey(viewName, &keys[i], settings.sortKeys[size_t(i)].field.c_str(),
                                 settings.sortKeys[size_t(i)].descending ? 1 : 0);
            table.sortFilter(viewName, keys, keyCount);
            table.freeSortKeys(viewName, keys);
        }
    }

    uint8_t* record = table.newRecBuffer();
    if (!record)
        return false;
    for (int32_t pos = 0; pos < count; ++pos) {
        // A position that cannot be read is skipped, so there may be fewer rows than count.
        if (!table.filterReadAt(viewName, record, pos))
            continue;
        std::vector<std::string> row;
        row.reserve(out.columns.size());
        for (size_t c = 0; c < out.columns.size(); ++c) {
            row.push_back(printValueText(table, out.columns[c].c_str(), record));
            // The number is read from the record and not from the cell text, so aggregates do not
            // work with rounded values. The list stays empty for a summary field that is not
            // numeric or not among the columns.
            if (out.summaryIndex[c] >= 0 && isNumeric(out.columnTypes[c])) {
                double v = 0;
                table.getNumber(record, out.columns[c].c_str(), &v);
                values[size_t(out.summaryIndex[c])].push_back(v);
            }
        }
        out.rows.push_back(std::move(row));
    }
    table.freeRecBuffer(record);

    for (size_t k = 0; k < settings.summaries.size(); ++k) {
        SummaryRow summary;
        // Bit i of the mask selects entry i of summaryKinds(). Mask 5 (bits 0 and 2) gives two
        // results, entry 0 before entry 2; results, texts and labels stay parallel.
        for (int bit = 0; bit < kSummaryKindCount; ++bit) {
            if (!(settings.summaries[k].mask & (1 << bit)))
                continue;
            const SummaryKindInfo& kind = summaryKinds()[bit];
            // The list can be empty here, so each aggregate function has to accept that.
            const double result = kind.aggregate(values[k]);
            summary.results.push_back(result);
            summary.texts.push_back(summaryText(kind.kind, result));
            summary.labels.push_back(kind.textId);
        }
        out.summaries.push_back(std::move(summary));
    }
    return true;
}

} // namespace kelvra
