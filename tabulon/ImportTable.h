#pragma once
// ImportTable: how every importer builds the table it writes. The importer defines its fields in
// order (each of one field kind), then fills one record per source row and saves the table:
//
//     ImportTable table;
//     if (!table.defineFields(fields)) ...          // some definition was not added
//     for (each row) { table.beginRecord(); table.setText(0, ...); ...; table.addRecord(); }
//     return table.save(outputPath);
//
// Field names are cut to the table's name limit on a character boundary and made unique by
// " 2", " 3" ... so that every definition is added; values are set by field index, so the name
// a field is defined with and the name its values are set by are always the same.

#include "core/table/Table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

// The kinds of field an importer makes: (type, subtype, data size) of the table's field types.
enum class ImportFieldKind : uint8_t {
    Text, // 1, 2, 255 (or less, see ImportField)
    Email, // 1, 3, 255 (or less)
    WebAddress, // 1, 4, 255 (or less)
    Phone, // 1, 5, 255 (or less)
    CheckBox, // 1, 6, 3
    Integer, // 8, 9, 8
    Decimal, // 8, 10, 8
    Currency, // 8, 15, 8
    MultiLineText, // 16, 17, 293
    EmbeddedImage, // 16, 21, 293
    Date, // 22, 0, 12
    Time, // 23, 0, 8
    CsvColumn, // 1, 2, the longest value + 1
};

struct ImportField {
    std::string name;
    ImportFieldKind kind { ImportFieldKind::Text };
    // CsvColumn: its size. Text, Email, WebAddress, Phone: a size below 255 when the values need
    // no more (0: 255).
    int32_t dataSize { 0 };
};

struct ImportFieldType {
    int32_t type;
    int32_t subtype;
    int32_t dataSize;
};
ImportFieldType importFieldType(const ImportField& field);

class ImportTable {
public:
    ImportTable();
    ~ImportTable();
    ImportTable(const ImportTable&) = delete;
    ImportTable& operator=(const ImportTable&) = delete;

    // Defines the fields in the order given. False when the table holds fewer fields than were
    // given (more than the table's 200, refused before anything is made, or a data size that is
    // not positive).
    bool defineFields(const std::vector<ImportField>& fields);
    int32_t fieldCount() const { return int32_t(m_names.size()); }
    // The name field i was defined with (after cutting and making it unique).
    const std::string& fieldName(int32_t i) const { return m_names[size_t(i)]; }

    // One record: beginRecord clears the buffer, the setters fill the values that are present
    // (a value that does not fit its field is cut on a character boundary and counted: save notes
    // the count in the import's remarks), addRecord appends it.
    void beginRecord();
    void setText(int32_t field, std::string_view text);
    void setNumber(int32_t field, double value);
    void setDate(int32_t field, int32_t month, int32_t day, int32_t year);
    void setTime(int32_t field, int32_t hour, int32_t minute);
    void setBlob(int32_t field, const void* data, size_t size);
    bool addRecord();
    int32_t recordCount() const { return m_table.liveCount(); }

    // Saves the table at outputPath (through a temporary file that replaces it only when
    // complete) and hands it to TestTable. False when the file could not be written.
    bool save(const char* outputPath);

    Table& table() { return m_table; }

private:
    const char* nameOf(int32_t field) const;

    Table m_table;
    std::vector<std::string> m_names;
    uint8_t* m_buffer { nullptr };
    int64_t m_cutValues { 0 };
};

} // namespace kelvra
