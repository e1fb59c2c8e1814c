#pragma once
// AccessDatabase: an Access database (.mdb, .accdb) read through libmdb (mdbtools), and the one
// place that speaks libmdb. It answers the user tables in catalog order and reads one table
// row by row, each value as its column type's raw form (numbers and dates as libmdb stores
// them, text and memos as UTF-8), so the mapping to fields (AccessFields.h) needs no libmdb.
//
// Linked tables are user tables too, but their rows live elsewhere: an Access link names another
// database file and the table's name there (MSysObjects.Database and .ForeignName, catalog type
// 6), an ODBC link a data source (.Connect, catalog type 4). linkOf tells where; the importer
// opens the other file (AccessImporter.cpp).
//
// Implemented: [x] Jet 3 and Jet 4 files, unencrypted .accdb  [x] user tables (system and
//              hidden tables left out)  [x] every column type's value, numeric (decimal)
//              and GUID too  [x] calculated columns (Access 2010+): their stored results
//              [x] linked tables, listed in catalog order with where their data lives
//              [x] calculated memos  [x] date/time extended  [x] multi-value and attachment
//              columns (their values, or the attachments' file names, as one text)
//              [x] memos longer than kMemoBytes: cut there, on a character boundary, and said so
//
// Multi-value and attachment columns ("complex" columns, Access 2007+) keep only a key in the
// row: their values are rows of a hidden table of their own, which MSysComplexColumns names by
// the column's name and its table's definition page. libmdb knows none of this, so the tables
// are read here. A complex column of another kind, or whose hidden tables cannot be read, is
// marked unreadable rather than left out without a word.
//
// Jet 4 memos are read here from their long-value rows (libmdb cuts them without a word and
// hands a calculated one over still wrapped); a chain of rows that breaks off or comes round
// again ends there, the value marked damaged.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvra {

// Column types as Access (and libmdb) number them.
namespace AccessType {
inline constexpr int Boolean = 1;
inline constexpr int Byte = 2;
inline constexpr int Integer = 3;
inline constexpr int Long = 4;
inline constexpr int Currency = 5;
inline constexpr int Single = 6;
inline constexpr int Double = 7;
inline constexpr int DateTime = 8;
inline constexpr int Binary = 9;
inline constexpr int Text = 10;
inline constexpr int OleObject = 11;
inline constexpr int Memo = 12;
inline constexpr int Guid = 15;
inline constexpr int Numeric = 16;
inline constexpr int Complex = 18;          // multi-value or attachment: values as one text
inline constexpr int DateTimeExtended = 20; // days and seconds as 42 bytes of text
}

struct AccessColumn {
    std::string name;
    int type { 0 }; // for a calculated column, the type of its result
    bool autoNumber { false };
    // Its values cannot be read (a complex column of an unknown kind or without its hidden
    // tables): the column gives no values, and the importer says it left the column out.
    bool unreadable { false };
};

// One value of a row. Numbers are decoded from their stored form: integer for yes/no (0, 1),
// byte, integer and long; currency in ten-thousandths; real for single, double and date/time
// (days since 1899-12-30, the fraction the time of day) and numeric (the stored 96-bit-plus
// integer scaled by the column's scale, nearest double); text for a GUID as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". A date/time extended value comes as real like a
// date/time (to the second; years 1 to 9999). A complex column's values come as one text,
// joined by "; " in the order of their hidden table.
struct AccessCell {
    bool null { true };
    int64_t integer { 0 };
    double real { 0 };
    std::string text; // text and memo, UTF-8
    bool cut { false };     // a memo longer than kMemoBytes, cut there
    bool damaged { false }; // a memo not all there (what was there is kept)
};

// Where a linked table's data lives.
struct AccessLink {
    bool odbc { false };     // an ODBC data source, named by connect
    std::string database;    // an Access link: the other database's path as the linking file stores it
    std::string foreignName; // the table's name in that database; empty: the same name
    std::string connect;
};

class AccessTable;

class AccessDatabase {
public:
    // Null when the file is missing, not a regular file or not a database libmdb can read.
    static std::unique_ptr<AccessDatabase> open(const std::string& path);
    ~AccessDatabase();
    AccessDatabase(const AccessDatabase&) = delete;
    AccessDatabase& operator=(const AccessDatabase&) = delete;

    // The names of the user tables in catalog order, linked ones among them; false when the
    // catalog cannot be read.
    bool userTables(std::vector<std::string>& names);

    // True, with `link` filled, when the user table of that name (compared exactly) is linked.
    bool linkOf(const std::string& name, AccessLink& link);

    // The table of that name (compared exactly) whose rows this file holds, or null when there
    // is none (a linked table among them) or its definition cannot be read.
    std::unique_ptr<AccessTable> openTable(const std::string& name);

    // Memo text beyond this many bytes of UTF-8 is cut, on a character boundary (AccessCell::cut).
    static constexpr size_t kMemoBytes = size_t(256) << 10;

private:
    struct Handle;
    explicit AccessDatabase(std::unique_ptr<Handle> handle);
    // withComplex: read the hidden tables of its complex columns (never for those tables
    // themselves, so a damaged file cannot send the reader round in a circle).
    std::unique_ptr<AccessTable> openTable(const std::string& name, bool withComplex);
    std::string tableNameAt(uint32_t definitionPage);
    bool complexValues(const std::string& column, uint32_t tablePage, std::map<int64_t, std::string>& values);
    std::unique_ptr<Handle> m_handle;
};

class AccessTable {
public:
    ~AccessTable();
    AccessTable(const AccessTable&) = delete;
    AccessTable& operator=(const AccessTable&) = delete;

    const std::vector<AccessColumn>& columns() const { return m_columns; }
    // Moves to the next row; false after the last one.
    bool nextRow();
    // The rows the table's definition counts (for progress only: a damaged file may hold fewer).
    int64_t rowCount() const;
    // The value of column i in the current row.
    AccessCell cell(size_t column) const;

private:
    friend class AccessDatabase;
    struct State;
    explicit AccessTable(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
    std::vector<AccessColumn> m_columns;
};

} // namespace kelvra
