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
//              [ ] calculated memos  [ ] date/time extended, multi-value and attachment columns
//              [ ] memos longer than kMemoBytes (cut there, on a character boundary)

#include <cstddef>
#include <cstdint>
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
}

struct AccessColumn {
    std::string name;
    int type { 0 }; // for a calculated column, the type of its result
};

// One value of a row. Numbers are decoded from their stored form: integer for yes/no (0, 1),
// byte, integer and long; currency in ten-thousandths; real for single, double and date/time
// (days since 1899-12-30, the fraction the time of day) and numeric (the stored 96-bit-plus
// integer scaled by the column's scale, nearest double); text for a GUID as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct AccessCell {
    bool null { true };
    int64_t integer { 0 };
    double real { 0 };
    std::string text; // text and memo, UTF-8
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

    // Memo text beyond this many bytes is cut.
    static constexpr size_t kMemoBytes = size_t(256) << 10;

private:
    struct Handle;
    explicit AccessDatabase(std::unique_ptr<Handle> handle);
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
