// The Access importer: the user tables of a database, and one of them as a table file.
//
// A database that cannot be read, a table that is not there and a definition that cannot be
// read all fail the import: no file is written, so the wizard never mistakes them for a table
// without fields. Only the first 200 fields a table can hold are made.
//
// Nothing is left out without a word: each column that gives no field (binary data, a complex
// column whose values cannot be read, one beyond the field limit) and each column whose memos
// were cut, or were not all there in a damaged file, is named in the import's notes, which the
// wizard shows when it is done.
//
// A linked table is read from the database that holds its rows (LinkedDatabasePath.h), under its
// name there; that table may be linked again, a few steps deep. Where the rows cannot be had (the
// file is not there, an ODBC source, an unreadable file or links that go round) the import fails
// and says which table and which place.

#include "tabulon/Importers.h"

#include "core/table/FieldDef.h"
#include "tabulon/ImportReport.h"
#include "tabulon/ImportTable.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/access/AccessDatabase.h"
#include "tabulon/access/AccessFields.h"
#include "tabulon/access/LinkedDatabasePath.h"

namespace kelvra {

namespace {

// Links to links are rare; more steps than this go round in a circle.
constexpr int kMaxLinkSteps = 8;

// The UI text with each "%s" replaced by the next value.
std::string linkText(int32_t textId, const std::string& table, const std::string& place)
{
    std::string text = TabulonApp::text(textId);
    for (const std::string* value : { &table, &place }) {
        const size_t at = text.find("%s");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, "\"" + *value + "\"");
    }
    return text;
}

// Why a column gives no field; empty when it gives one.
std::string leftOutBecause(const AccessColumn& column, int32_t firstField, int32_t fieldCount)
{
    if (column.unreadable)
        return "its values (multi-value or attachment data) cannot be read";
    if (firstField < 0) {
        if (column.type == AccessType::Binary || column.type == AccessType::OleObject)
            return "it holds binary data";
        return "its kind of data cannot be imported";
    }
    // A date column whose time half fell beyond the field limit keeps neither.
    if (firstField + (isDateTime(column.type) ? 1 : 0) >= fieldCount)
        return "the table has more columns than an import holds";
    return {};
}

bool writeRows(AccessTable& source, const char* outputPath)
{
    AccessFieldPlan plan = planAccessFields(source.columns());
    if (plan.fields.size() > size_t(kMaxFields))
        plan.fields.resize(size_t(kMaxFields));
    ImportTable table;
    if (!table.defineFields(plan.fields))
        return false;

    const std::vector<AccessColumn>& columns = source.columns();
    std::vector<bool> imported(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string why = leftOutBecause(columns[i], plan.firstField[i], table.fieldCount());
        imported[i] = why.empty();
        if (!imported[i])
            importReport::note("The column \"" + columns[i].name + "\" was left out: " + why + ".");
    }
    std::vector<int64_t> cutMemos(columns.size(), 0);
    std::vector<int64_t> damagedMemos(columns.size(), 0);
    const int64_t rowCount = source.rowCount();
    int64_t rowsRead = 0;
    while (source.nextRow()) {
        importReport::progress(++rowsRead, rowCount);
        table.beginRecord();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!imported[i])
                continue;
            const AccessCell cell = source.cell(i);
            cutMemos[i] += cell.cut ? 1 : 0;
            damagedMemos[i] += cell.damaged ? 1 : 0;
            setAccessValue(table, plan.firstField[i], columns[i].type, cell);
        }
        if (!table.addRecord())
            return false;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        if (cutMemos[i] > 0)
            importReport::note(std::to_string(cutMemos[i]) + (cutMemos[i] == 1 ? " text" : " texts") + " of the column \""
                + columns[i].name + "\" held more than " + std::to_string(AccessDatabase::kMemoBytes >> 10)
                + " KB and " + (cutMemos[i] == 1 ? "was" : "were") + " cut there.");
        if (damagedMemos[i] > 0)
            importReport::note(std::to_string(damagedMemos[i]) + (damagedMemos[i] == 1 ? " text" : " texts")
                + " of the column \"" + columns[i].name + "\" could not be read whole; the file is damaged.");
    }
    return table.save(outputPath);
}

} // namespace

bool readAccessTableNames(const char* databasePath, std::vector<std::string>& names)
{
    names.clear();
    std::unique_ptr<AccessDatabase> db = AccessDatabase::open(databasePath ? databasePath : "");
    return db && db->userTables(names);
}

bool writeAccessTable(const char* databasePath, const char* tableName, const char* outputPath)
{
    std::string error;
    return writeAccessTable(databasePath, tableName, outputPath, error);
}

bool writeAccessTable(const char* databasePath, const char* tableName, const char* outputPath, std::string& error)
{
    if (!tableName)
        return false;
    const std::string asked = tableName;
    std::string path = databasePath ? databasePath : "";
    std::string name = asked;
    for (int step = 0; step <= kMaxLinkSteps; ++step) {
        std::unique_ptr<AccessDatabase> db = AccessDatabase::open(path);
        if (!db) {
            if (step > 0)
                error = linkText(TabulonText::LinkedFileUnreadable, asked, path);
            return false;
        }
        if (std::unique_ptr<AccessTable> source = db->openTable(name))
            return writeRows(*source, outputPath);
        AccessLink link;
        if (!db->linkOf(name, link))
            return false;
        if (link.odbc) {
            error = linkText(TabulonText::LinkedToDataSource, asked, link.connect);
            return false;
        }
        const std::string next = linkedDatabasePath(path, link.database);
        if (next.empty()) {
            error = linkText(TabulonText::LinkedFileMissing, asked, link.database);
            return false;
        }
        path = next;
        if (!link.foreignName.empty())
            name = link.foreignName;
    }
    error = linkText(TabulonText::LinkedFileUnreadable, asked, path);
    return false;
}

} // namespace kelvra
