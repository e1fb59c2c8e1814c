/*
 * Loads a saved table file through the program's own Table class and copies it into plain vectors,
 * so that tests can compare whole tables with ==. Field definitions are copied first, because the
 * record loop takes each name, type and size from them.
 */
#include "tests/tabulon/ImportedTable.h"

#include "core/Memory.h"
#include "core/table/Table.h"

#include <gtest/gtest.h>

namespace kelvra::test {

std::vector<std::string> ImportedTable::names() const
{
    std::vector<std::string> out;
    for (const ImportedField& f : fields)
        out.push_back(f.name);
    return out;
}

bool loadImportedTable(const std::string& path, ImportedTable& out)
{
    // Cleared first, so an object used twice does not keep old rows.
    out = {};
    Table table;
    if (table.loadFromFile(path.c_str()) != 1) {
        ADD_FAILURE() << "the table file does not load: " << path;
        return false;
    }
    int32_t count = 0;
    FieldDef* defs = table.fieldList(&count);
    for (int32_t i = 0; i < count; ++i)
        out.fields.push_back({ defs[i].name, defs[i].type, defs[i].subtype, defs[i].dataSize });
    // The list is the caller's to free, once its names are copied.
    gfree(defs);
    std::vector<uint8_t> buffer(size_t(table.recordSize()));
    for (int32_t slot = 0; slot < table.liveCount(); ++slot) {
        if (table.readRecord(buffer.data(), slot) != 1) {
            ADD_FAILURE() << "record " << slot << " does not read";
            return false;
        }
        std::vector<std::string> values;
        for (const ImportedField& f : out.fields) {
            std::string value;
            // Other types add an empty string, which keeps values lined up with fields.
            if (f.type == 1) {
                std::vector<char> text(size_t(f.dataSize) + 1, '\0');
                table.getTextField(buffer.data(), f.name.c_str(), text.data());
                value = text.data();
            }
            values.push_back(value);
        }
        out.records.push_back(std::move(values));
    }
    return true;
}

} // namespace kelvra::test
