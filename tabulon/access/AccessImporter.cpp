// The Access importer: the user tables of a database, and one of them as a table file.
//
// A database that cannot be read, a table that is not there and a definition that cannot be
// read all fail the import: no file is written, so the wizard never mistakes them for a table
// without fields. Only the first 200 fields a table can hold are made.

#include "tabulon/Importers.h"

#include "core/table/FieldDef.h"
#include "tabulon/ImportTable.h"
#include "tabulon/access/AccessDatabase.h"
#include "tabulon/access/AccessFields.h"

namespace kelvra {

bool readAccessTableNames(const char* databasePath, std::vector<std::string>& names)
{
    names.clear();
    std::unique_ptr<AccessDatabase> db = AccessDatabase::open(databasePath ? databasePath : "");
    return db && db->userTables(names);
}

bool writeAccessTable(const char* databasePath, const char* tableName, const char* outputPath)
{
    std::unique_ptr<AccessDatabase> db = AccessDatabase::open(databasePath ? databasePath : "");
    if (!db || !tableName)
        return false;
    std::unique_ptr<AccessTable> source = db->openTable(tableName);
    if (!source)
        return false;

    AccessFieldPlan plan = planAccessFields(source->columns());
    if (plan.fields.size() > size_t(kMaxFields))
        plan.fields.resize(size_t(kMaxFields));
    ImportTable table;
    if (!table.defineFields(plan.fields))
        return false;

    const std::vector<AccessColumn>& columns = source->columns();
    while (source->nextRow()) {
        table.beginRecord();
        for (size_t i = 0; i < columns.size(); ++i) {
            int32_t first = plan.firstField[i];
            // A date column whose time half fell beyond the field limit keeps neither.
            if (first < 0 || first + (columns[i].type == AccessType::DateTime ? 1 : 0) >= table.fieldCount())
                continue;
            setAccessValue(table, first, columns[i].type, source->cell(i));
        }
        if (!table.addRecord())
            return false;
    }
    return table.save(outputPath);
}

} // namespace kelvra
