#pragma once
// RecordTextWriter: the records of one Table as delimited text — a header line of field names,
// then one line per record, every value between double quotes, the values joined by a one-byte
// separator (',' ';' or TAB for the export, ',' for the print data). The text is kept as a list
// of pieces (separators, quoted values, quoted names and "\n"); their concatenation is the result.
//
// Quoting: a double quote inside a value or name is doubled, so a value holding the separator, a
// quote or a line break reads back as the same value (unquote() undoes it). Line ends are "\n"
// in the pieces; the export file stores them as CR LF (TextExport.h).
//
// Values by field type:
//   Text (all subtypes)                the text as stored
//   Numeric (all subtypes)             two decimals, '.' as decimal point, no grouping: 5.00, -0.50
//   Memo: external document / image    the linked file name
//   Memo: multi-line text, table       the empty quoted value ""
//   Memo: embedded document / image    no column at all
//   Text separator                     no column, unless the include-separators flag is set
//   Date                               m/d/yyyy without leading zeros, "" when invalid
//   Time                               h:mm am|pm (twelve-hour), "" when invalid
//   Int64                              the integer in decimal
// A field whose data size is 0, and a value that cannot be read, give "".
//
// Records are written in slot order whatever view or filter is active; deleted records that
// are kept for the recycle bin and for synchronisation are not records any more and are left out.
//
// Implemented: [x] field selection  [x] header and record lines  [x] numeric hook (onNumber)
//              [x] quoting that reads back  [ ] multi-line memo text (written as "")

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class Table;
struct FieldDef;

// One field as the writer (and the import wizard) sees it.
struct FieldInfo {
    std::string name;
    int32_t type { 0 };
    int32_t subtype { 0 };
    int32_t dataSize { 0 };

    static FieldInfo fromDef(const FieldDef& def);
};

// A field's value as the export and the printout write it: text as stored, numbers with two
// decimals, dates as month/day/year, times as h:mm am/pm, Int64 as a whole number, the file name
// of an external document or picture; other memos, a field without data and values that do not
// read are empty. False (and `out` empty) for a kind of field neither writes.
bool fieldValueText(const Table& table, const FieldInfo& field, const uint8_t* record, std::string& out);

class RecordTextWriter {
public:
    // Stores the table (not owned; it must outlive the writer) and selects its fields at once.
    RecordTextWriter(Table& table, char separator, bool includeSeparators);
    virtual ~RecordTextWriter() = default;
    RecordTextWriter(const RecordTextWriter&) = delete;
    RecordTextWriter& operator=(const RecordTextWriter&) = delete;

    // Empties the output, writes the header line and the record lines; `count` becomes the number
    // of records written. False when a record could not be read: the lines up to it stay, and
    // `count` says how many.
    bool build(int32_t& count);
    // Appends one record line for a record buffer of the table.
    void writeRecord(const uint8_t* record);

    // The text between double quotes, quotes inside it doubled.
    static std::string quote(std::string_view text);
    // The value a quoted piece stands for: quotes taken off and doubled quotes made single. A
    // piece that is not quoted is answered as it is.
    static std::string unquote(std::string_view piece);

    const std::vector<std::string>& pieces() const { return m_pieces; }
    // The pieces joined: the whole text.
    std::string text() const;
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    char separator() const { return m_separator; }

protected:
    // Called for every numeric value a row writes, also for one that could not be read (0).
    virtual void onNumber(const FieldInfo& field, double value);
    // Writes the record lines and adds the number of records written to `count`; false when a
    // record could not be read.
    virtual bool writeRows(int32_t& count);

    Table& table() { return m_table; }
    void setFields(std::vector<FieldInfo> fields) { m_fields = std::move(fields); }
    void append(std::string piece) { m_pieces.push_back(std::move(piece)); }

private:
    std::string valueText(const FieldInfo& field, const uint8_t* record, bool& written);

    Table& m_table;
    char m_separator;
    std::vector<FieldInfo> m_fields;
    std::vector<std::string> m_pieces;
};

} // namespace kelvra
