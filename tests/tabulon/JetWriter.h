#pragma once
// A small writer of Access (Jet 4) database files for the importer's tests: no Debian package
// writes .mdb files, so the fixtures are made here, byte by byte, and read back through libmdb.
//
// What it writes (4 KiB pages, little-endian):
//   page 0   database header; bytes 0x18..0x97 are stored masked with the fixed RC4 key every
//            Jet 4 file uses, and hold zeros (no encryption key, no password)
//   page 1   the usage and free-space maps of every table, one row each (map type 0: a start
//            page and a bitmap of pages)
//   page 2   the table definition of MSysObjects (Id, Name, Type, Flags, LvProp, Database,
//            ForeignName, Connect), the catalog: the tables first, then the links
//   page 3.. one table definition per table, then the data pages of each table, and long-value
//            (LVAL) pages for memos too long to stay in their row
//
// Table definition page: type 0x02; +8 definition length; +16 row count; +40 table kind ('N'
// system, 'S' user); +41 next column number; +43 variable columns; +45 columns; +47 and +51
// indexes (0); +55 usage map and +59 free map as (page << 8 | row); +63 one 25-byte
// descriptor per column (+0 type, +5 number, +7 variable-column index, +9 row column number,
// +11 precision and +12 scale of a numeric column, +15 flags: 0x01 fixed, 0x02 may be null; +21 offset among the fixed columns, +23 size),
// then the names as a 16-bit byte length and UTF-16LE. A definition longer than its page goes on
// over further pages (type 0x02) chained through +4, each holding the next part from +8.
//
// A multi-value or attachment column (type 0x12) holds a 32-bit key in its row; its values are
// rows of a hidden table of its own ("f_<n>_<column>": the values, a counter and the key), which
// MSysComplexColumns names by the column's name and its table's definition page, together with
// the table whose columns give its kind (MSysComplexType_Text: Value; MSysComplexType_Attachment:
// FileURL, FileName, FileType, FileData, FileTimeStamp, FileFlags; MSysComplexType_DateTime:
// Value as date/time). These tables follow the user tables, as system tables.
//
// Data page: type 0x01; +4 its table's definition page ("LVAL" on long-value pages); +12 row
// count; +14 the row offsets, rows packed from the end of the page. A row: 16-bit column
// count, the fixed columns, the variable data, the end offset, the variable columns' start
// offsets last first, their count, and a bitmap with a set bit for each column that is not
// null (for a yes/no column, the value itself).
//
// Implemented: [x] yes/no, byte, integer, long, currency, single, double, date/time, text,
//              memo (in the row, or in a chain of LVAL rows), binary, OLE, GUID (16 bytes as
//              given), numeric (17 bytes: sign byte, then four 32-bit little-endian words, the
//              most significant first)  [x] table properties (their bytes only)  [x] a damaged
//              LVAL chain that loops  [x] linked tables  [x] date/time extended (42 bytes
//              of text as given)  [x] multi-value and attachment columns, with the hidden
//              tables that hold their values  [x] calculated memos  [x] compressed text
//              [x] definitions longer than a page, chained over further pages
// No indexes are written: the importer reads tables row by row and never through an index.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::test {

enum class JetType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    DateTime = 8,
    Binary = 9,
    Text = 10,
    OleObject = 11,
    Memo = 12,
    Guid = 15,
    Numeric = 16,
    Complex = 18,
    DateTimeExtended = 20,
};

// What a complex column holds.
// What a complex column holds: a list of texts, attachments, or a list of dates.
enum class JetComplex : uint8_t { MultiValue, Attachment, MultiValueDate };

struct JetValue {
    // Raw: the bytes stored as they are, in place of the column's own form (the fixed slot, cut or
    // padded with zeros, or the variable data), as a damaged file may hold them.
    enum class Kind { Null, Number, Currency, Decimal, Boolean, Text, Bytes, List, Raw };
    Kind kind { Kind::Null };
    double number { 0 }; // numbers; date/time as days since 1899-12-30
    int64_t currency { 0 }; // ten-thousandths; for a numeric column the unscaled integer
    bool boolean { false };
    std::string text; // UTF-8 (text and memo) or raw bytes (binary and OLE)
    // A long value (memo, OLE) stored in LVAL rows whose last row points back to the first, as in
    // a damaged file: a reader that follows the chain never reaches its end.
    bool loops { false };
    // A complex column's values: multi-value texts, or the attachments' file names.
    std::vector<std::string> items {};
    // A multi-value date column's values: days since 1899-12-30, the time as the fraction.
    std::vector<double> dates {};

    static JetValue null() { return {}; }
    static JetValue of(double n) { return { Kind::Number, n, 0, false, {} }; }
    static JetValue money(int64_t tenThousandths) { return { Kind::Currency, 0, tenThousandths, false, {} }; }
    static JetValue decimal(int64_t unscaled) { return { Kind::Decimal, 0, unscaled, false, {} }; }
    static JetValue yes(bool b) { return { Kind::Boolean, 0, 0, b, {} }; }
    static JetValue str(std::string s) { return { Kind::Text, 0, 0, false, std::move(s) }; }
    static JetValue bytes(std::string b) { return { Kind::Bytes, 0, 0, false, std::move(b) }; }
    static JetValue loopingBytes(std::string b) { return { Kind::Bytes, 0, 0, false, std::move(b), true }; }
    static JetValue raw(std::string b) { return { Kind::Raw, 0, 0, false, std::move(b) }; }
    static JetValue list(std::vector<std::string> items) { return { Kind::List, 0, 0, false, {}, false, std::move(items) }; }
    static JetValue dateList(std::vector<double> days) { return { Kind::List, 0, 0, false, {}, false, {}, std::move(days) }; }
    // A date/time extended value as Access stores it: days since 0001-01-01, seconds of the day
    // and ten-millionths, as "DDDDDDDDDDDDDDDDDDD:SSSSSSSSSSSSFFFFFFF:7" and a zero byte.
    static JetValue extendedDate(int64_t days, int64_t seconds, int64_t tenMillionths = 0);
};

struct JetColumn {
    std::string name;
    JetType type;
    uint8_t precision { 18 }; // numeric columns only
    uint8_t scale { 0 };
    // A calculated column (Access 2010+): extended flags 0xC0 at descriptor +16; its values
    // wrapped as 16 zero bytes, the result's length (32-bit) and the result, 23 bytes more
    // than the result, a fixed-size one in a 39-byte slot. A numeric result is a 16-bit
    // length, the scale, a sign byte and 12 bytes: the high 32 bits, then the low 64, each
    // little-endian. Yes/no results are a byte (0xFF yes) and not kept in the null bitmap.
    bool calculated { false };
    JetComplex complex { JetComplex::MultiValue }; // complex columns only
    bool autoNumber { false };                     // flag 0x04
    bool compressed { false }; // text and memo values with Unicode compression (FF FE ...)
};

struct JetTable {
    std::string name;
    uint32_t flags { 0 }; // MSysObjects.Flags: 0x80000002 system, 0x1 hidden
    std::vector<JetColumn> columns;
    std::vector<std::vector<JetValue>> rows;
    // The table's properties (MSysObjects.LvProp, read with the catalog); null by default.
    JetValue properties {};
};

// A linked table: a catalog entry without data of its own. An Access link (catalog type 6) names
// the database file that holds the data and the table's name there; an ODBC link (type 4) a
// connect text.
struct JetLink {
    std::string name;
    std::string database;    // MSysObjects.Database
    std::string foreignName; // MSysObjects.ForeignName
    bool odbc { false };
    std::string connect {};  // MSysObjects.Connect
    uint32_t flags { 0 };
};

// The bytes of a database holding the tables and then the links, in catalog order.
std::string writeJet4Database(const std::vector<JetTable>& tables, const std::vector<JetLink>& links = {});

} // namespace kelvra::test
