#include "tabulon/access/AccessDatabase.h"
#include "tabulon/access/AccessFields.h"

#include "core/TextEncoding.h"
#include "core/Utf8.h"

#include <mdbtools.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

namespace kelvra {

struct AccessDatabase::Handle {
    MdbHandle* mdb { nullptr };
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

struct AccessTable::State {
    MdbHandle* mdb { nullptr };
    // The table's own copy of its catalog entry: the next catalog read frees the catalog's.
    MdbCatalogEntry entry {};
    MdbTableDef* table { nullptr };
    // One bound buffer per column whose value libmdb converts for us (yes/no, text, memo).
    std::vector<std::vector<char>> bound;
    // Per column: whether it holds calculated results (Access 2010 and later).
    std::vector<bool> calculated;
    // Per column: the values of a complex column by the key its rows hold.
    std::vector<std::map<int64_t, std::string>> complex;
    ~State()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

namespace {

// Catalog flags of the tables a user never sees.
constexpr int kSystemObject = int(0x80000002u);
constexpr int kHiddenObject = 0x1;
// Catalog types of linked tables: a table of another Access database, and an ODBC source (libmdb
// names the value 4 after reports, which the catalog keeps under negative types).
constexpr int kAccessLink = MDB_LINKED_TABLE;
constexpr int kOdbcLink = 4;

bool isUserTable(const MdbCatalogEntry* entry)
{
    const int type = entry->object_type;
    return (type == MDB_TABLE || type == kAccessLink || type == kOdbcLink)
        && !(entry->flags & (kSystemObject | kHiddenObject));
}

bool isLink(const MdbCatalogEntry* entry)
{
    return entry->object_type == kAccessLink || entry->object_type == kOdbcLink;
}

// Jet 4 memos are read here, whole (libmdb cuts them at its bind size without a word, and hands
// a calculated one over still wrapped); Jet 3 memos, in the file's code page, through libmdb.
bool isBoundType(int type, bool jet3)
{
    return type == AccessType::Boolean || type == AccessType::Text || (jet3 && type == AccessType::Memo);
}

// The stored bytes of a value in the current row, when they lie in the page.
struct ValueBytes {
    const unsigned char* data { nullptr };
    size_t size { 0 };
};

ValueBytes valueBytes(MdbHandle* mdb, const MdbColumn* col)
{
    if (col->cur_value_len <= 0 || col->cur_value_start < 0 || col->cur_value_start + col->cur_value_len > MDB_PGSIZE)
        return {};
    return { mdb->pg_buf + col->cur_value_start, size_t(col->cur_value_len) };
}

uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// libmdb converts to UTF-8 unless its environment asks for another set: what is not UTF-8 then
// is taken as Windows-1252. A buffer that filled up may end in half a character.
std::string libraryText(const char* buffer, size_t capacity)
{
    std::string_view text(buffer, strnlen(buffer, capacity));
    if (encoding::isValidUtf8(text))
        return std::string(text);
    if (encoding::isValidUtf8(text.substr(0, utf8::completeLength(text))))
        return std::string(text.substr(0, utf8::completeLength(text)));
    return encoding::cp1252ToUtf8(text);
}

// A numeric value: a sign byte (0x80 negative), then a 128-bit integer as four 32-bit
// little-endian words, the most significant first; the column's scale places the point.
double numericValue(const unsigned char* p, int scale)
{
    long double value = 0;
    for (int word = 0; word < 4; ++word) {
        const unsigned char* w = p + 1 + 4 * word;
        uint32_t v = uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
        value = value * 4294967296.0L + v;
    }
    // A damaged definition may claim any scale; Access allows 0..28.
    for (int i = 0; i < std::clamp(scale, 0, 28); ++i)
        value /= 10;
    return double((p[0] & 0x80) ? -value : value);
}

// A GUID in its usual text form: the first three groups are stored little-endian.
std::string guidText(const unsigned char* p)
{
    static const int order[16] = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[p[order[i]] >> 4];
        out += digits[p[order[i]] & 0xF];
    }
    out += '}';
    return out;
}

// Text as Jet stores it: UTF-16LE, or after FF FE "compressed", one byte a character, with a
// zero byte switching between one and two bytes a character.
std::string jetText(ValueBytes b)
{
    std::string_view raw(reinterpret_cast<const char*>(b.data), b.size);
    if (b.size < 2 || b.data[0] != 0xFF || b.data[1] != 0xFE)
        return encoding::utf16ToUtf8(raw, false);
    std::string utf16;
    bool compressed = true;
    for (size_t i = 2; i < b.size;) {
        if (b.data[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            utf16 += char(b.data[i++]);
            utf16 += '\0';
        } else if (i + 1 < b.size) {
            utf16 += char(b.data[i]);
            utf16 += char(b.data[i + 1]);
            i += 2;
        } else {
            break;
        }
    }
    return encoding::utf16ToUtf8(utf16, false);
}

// A date/time extended value: 19 digits of days since 0001-01-01, ':', 12 digits of seconds
// and 7 of ten-millionths, then ":7" and a zero byte. Anything else reads as null.
void extendedDateTime(ValueBytes b, AccessCell& cell)
{
    if (!b.data || b.size < 39 || b.data[19] != ':')
        return;
    auto number = [&b](size_t from, size_t digits, int64_t& value) {
        value = 0;
        for (size_t i = from; i < from + digits; ++i) {
            if (b.data[i] < '0' || b.data[i] > '9')
                return false;
            value = value * 10 + (b.data[i] - '0');
        }
        return true;
    };
    int64_t days = 0, seconds = 0, fraction = 0;
    // 3652059 is 9999-12-31, the last day Access takes.
    if (!number(0, 19, days) || !number(20, 12, seconds) || !number(32, 7, fraction) || days > 3652059
        || seconds >= 86400)
        return;
    // Days since 1899-12-30, like a date/time (693593 days lie between the two starts); before
    // it the whole days count back and the fraction still runs forward from midnight.
    const int64_t whole = days - 693593;
    const double dayPart = (double(seconds) + double(fraction) / 1e7) / 86400.0;
    cell.null = false;
    cell.real = whole < 0 ? double(whole) - dayPart : double(whole) + dayPart;
}

// A value of a fixed-size type from its stored bytes; too few bytes read as null.
void fixedValue(int type, int scale, ValueBytes b, AccessCell& cell)
{
    auto has = [&](size_t n) { return b.data && b.size >= n; };
    switch (type) {
    case MDB_BYTE:
        if (has(1)) {
            cell.null = false;
            cell.integer = b.data[0];
        }
        break;
    case MDB_INT:
        if (has(2)) {
            cell.null = false;
            cell.integer = int16_t(uint16_t(b.data[0] | b.data[1] << 8));
        }
        break;
    case MDB_LONGINT:
        if (has(4)) {
            cell.null = false;
            cell.integer = int32_t(le32(b.data));
        }
        break;
    case MDB_MONEY:
        if (has(8)) {
            cell.null = false;
            cell.integer = int64_t(uint64_t(le32(b.data)) | uint64_t(le32(b.data + 4)) << 32);
        }
        break;
    case MDB_FLOAT:
        if (has(4)) {
            uint32_t bits = le32(b.data);
            float v = 0;
            std::memcpy(&v, &bits, 4);
            cell.null = false;
            cell.real = v;
        }
        break;
    case MDB_DOUBLE:
    case MDB_DATETIME:
        if (has(8)) {
            uint64_t bits = uint64_t(le32(b.data)) | uint64_t(le32(b.data + 4)) << 32;
            double v = 0;
            std::memcpy(&v, &bits, 8);
            cell.null = false;
            cell.real = v;
        }
        break;
    case MDB_NUMERIC:
        if (has(17)) {
            cell.null = false;
            cell.real = numericValue(b.data, scale);
        }
        break;
    case MDB_REPID:
        if (has(16)) {
            cell.null = false;
            cell.text = guidText(b.data);
        }
        break;
    case AccessType::DateTimeExtended: extendedDateTime(b, cell); break;
    default: break; // binary, OLE and the rest carry no value we import
    }
}

// The bytes of a long value (memo, OLE) from its 12-byte header: a length (the top two bits
// flags) and where the data lies: after the header (0x80), in one long-value row (0x40) or in a
// chain of them, each starting with the address of the next. At most `limit` bytes are read;
// `longer` says the value is longer than that, `damaged` that fewer bytes were there than its
// length says (a row that is not there, a chain broken off or coming round again).
std::string readLongValue(MdbHandle* mdb, const unsigned char* field, size_t fieldSize, size_t limit, bool& longer,
    bool& damaged)
{
    longer = false;
    damaged = false;
    std::string out;
    if (!field || fieldSize < 12)
        return out;
    const uint32_t head = le32(field);
    const size_t length = head & 0x3FFFFFFFu;
    const size_t wanted = std::min(length, limit);
    longer = length > limit;
    uint32_t pgRow = le32(field + 4);
    const size_t pageSize = std::min<size_t>(size_t(mdb->fmt->pg_size), MDB_PGSIZE);
    // Pages past the end are not asked for: libmdb would complain of each on stderr.
    struct stat st {};
    const size_t pages = mdb->f && mdb->f->stream && ::fstat(fileno(mdb->f->stream), &st) == 0 && pageSize > 0
        ? size_t(st.st_size) / pageSize
        : 0;
    // One long-value row, answered without the page's flag bits; false when it is not there.
    auto row = [&](uint32_t at, const unsigned char*& data, size_t& size) {
        void* buffer = nullptr;
        int start = 0;
        size_t rowSize = 0;
        if ((at >> 8) == 0 || (at >> 8) >= pages || mdb_find_pg_row(mdb, int(at), &buffer, &start, &rowSize) != 0
            || !buffer)
            return false;
        const size_t from = size_t(start) & 0x1FFF;
        if (from >= pageSize || rowSize > pageSize - from)
            return false;
        data = static_cast<const unsigned char*>(buffer) + from;
        size = rowSize;
        return true;
    };
    if (head & 0x80000000u) {
        out.assign(reinterpret_cast<const char*>(field + 12), std::min(wanted, fieldSize - 12));
    } else if (head & 0x40000000u) {
        const unsigned char* data = nullptr;
        size_t size = 0;
        if (row(pgRow, data, size))
            out.assign(reinterpret_cast<const char*>(data), std::min(wanted, size));
    } else {
        std::set<uint32_t> seen;
        while (pgRow != 0 && out.size() < wanted && seen.insert(pgRow).second) {
            const unsigned char* data = nullptr;
            size_t size = 0;
            if (!row(pgRow, data, size) || size < 4)
                break;
            pgRow = le32(data);
            out.append(reinterpret_cast<const char*>(data + 4), std::min(size - 4, wanted - out.size()));
        }
    }
    damaged = out.size() < wanted;
    return out;
}

// Access 2010 and later store the result of a calculated column wrapped: 16 bytes of their
// own, the result's length (32-bit) at +16 and the result from +20.
ValueBytes unwrapCalculated(ValueBytes b)
{
    if (!b.data || b.size < 20)
        return {};
    return { b.data + 20, std::min<size_t>(le32(b.data + 16), b.size - 20) };
}

// A calculated numeric result: a 16-bit length (of what follows it), the scale, a sign byte,
// then the integer: a leading 4-byte group when its length is not a multiple of 8, then 8-byte
// groups, the most significant first, each little-endian.
bool calculatedNumeric(ValueBytes b, double& value)
{
    if (b.size < 4)
        return false;
    size_t length = size_t(b.data[0] | b.data[1] << 8);
    length = length > 2 ? length - 2 : b.size - 4;
    length = std::min({ length, b.size - 4, size_t(16) }) / 4 * 4;
    const unsigned char* p = b.data + 4;
    long double v = 0;
    size_t at = 0;
    auto group = [&](size_t n) {
        uint64_t g = 0;
        for (size_t k = n; k-- > 0;)
            g = g << 8 | p[at + k];
        v = std::ldexp(v, int(8 * n)) + (long double)g;
        at += n;
    };
    if (length % 8)
        group(4);
    while (at < length)
        group(8);
    for (int i = 0; i < std::min(int(b.data[2]), 28); ++i)
        v /= 10;
    value = double(b.data[3] ? -v : v);
    return true;
}

void calculatedValue(int type, ValueBytes b, AccessCell& cell)
{
    if (!b.data || b.size == 0)
        return;
    switch (type) {
    case MDB_BOOL:
        cell.null = false;
        cell.integer = b.data[0] != 0;
        break;
    case MDB_TEXT:
        cell.null = false;
        cell.text = jetText(b);
        break;
    case MDB_NUMERIC:
        cell.null = !calculatedNumeric(b, cell.real);
        break;
    default: fixedValue(type, 0, b, cell); break;
    }
}

// The fixed slot of a calculated yes/no column in the current row: after the row's 16-bit
// column count, at the column's fixed offset, 39 bytes like every fixed calculated slot.
ValueBytes calculatedBooleanSlot(MdbHandle* mdb, MdbTableDef* table, const MdbColumn* col)
{
    constexpr size_t kSlot = 39;
    int start = 0;
    size_t length = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row - 1), &start, &length) != 0 || start < 0)
        return {};
    const size_t at = size_t(start) + 2 + size_t(std::max(col->fixed_offset, 0));
    if (at + kSlot > size_t(start) + length || at + kSlot > MDB_PGSIZE)
        return {};
    return { mdb->pg_buf + at, kSlot };
}

// Whether each column (in libmdb's order) is calculated: libmdb drops the extended flags
// byte that says so, so the column descriptors are read again from the definition pages.
std::vector<bool> calculatedColumns(MdbHandle* mdb, MdbTableDef* table, guint32 definitionPage)
{
    std::vector<bool> calculated(table->num_cols, false);
    if (IS_JET3(mdb))
        return calculated; // Jet 3 has no calculated columns
    const MdbFormatConstants* fmt = mdb->fmt;
    const size_t pageSize = size_t(fmt->pg_size);
    const size_t start = size_t(fmt->tab_cols_start_offset) + size_t(table->num_real_idxs) * fmt->tab_ridx_entry_size;
    const size_t needed = start + size_t(table->num_cols) * fmt->tab_col_entry_size;
    // The definition runs on over pages chained through +4; each further page adds from +8.
    std::string definition;
    guint32 page = definitionPage;
    for (int pages = 0; page != 0 && definition.size() < needed && pages < 64; ++pages) {
        if (pageSize > MDB_PGSIZE || mdb_read_pg(mdb, page) != ssize_t(pageSize))
            return calculated;
        const char* bytes = reinterpret_cast<const char*>(mdb->pg_buf);
        definition.append(bytes + (pages == 0 ? 0 : 8), pageSize - (pages == 0 ? 0 : 8));
        page = le32(mdb->pg_buf + 4);
    }
    if (definition.size() < needed)
        return calculated;
    for (guint i = 0; i < table->num_cols; ++i) {
        auto* d = reinterpret_cast<const unsigned char*>(definition.data()) + start + i * fmt->tab_col_entry_size;
        const int number = d[fmt->col_num_offset] | d[fmt->col_num_offset + 1] << 8;
        const bool isCalculated = (d[fmt->col_flags_offset + 1] & 0xC0) != 0;
        for (guint j = 0; j < table->num_cols; ++j) {
            if (static_cast<MdbColumn*>(g_ptr_array_index(table->columns, j))->col_num == number)
                calculated[j] = isCalculated;
        }
    }
    return calculated;
}

// One date of a multi-value list, as "2024-03-05", with " 14:05" when it has a time of day; a
// value no calendar holds as its number.
std::string listedDate(double value)
{
    Date date;
    Time time;
    bool dateValid = false;
    char text[48];
    if (!splitOleDate(value, date, time, dateValid) || !dateValid) {
        std::snprintf(text, sizeof text, "%.15g", value);
        return text;
    }
    if (time.hour == 0 && time.minute == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day, time.hour,
            time.minute);
    return text;
}

} // namespace

AccessDatabase::AccessDatabase(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) { }

AccessDatabase::~AccessDatabase() = default;

std::unique_ptr<AccessDatabase> AccessDatabase::open(const std::string& path)
{
    // Checked first: libmdb would look a missing name up along $MDBPATH.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!handle->mdb)
        return nullptr;
    // libmdb opens the file without close-on-exec; no child we start may inherit it.
    if (handle->mdb->f && handle->mdb->f->stream)
        ::fcntl(fileno(handle->mdb->f->stream), F_SETFD, FD_CLOEXEC);
    // Every bound column has a buffer of the bind size. Jet 4 binds texts only (255 characters,
    // at most 1020 bytes of UTF-8); Jet 3 its memos too, which are cut there.
    mdb_set_bind_size(handle->mdb, IS_JET3(handle->mdb) ? kMemoBytes : 4096);
    return std::unique_ptr<AccessDatabase>(new AccessDatabase(std::move(handle)));
}

bool AccessDatabase::userTables(std::vector<std::string>& names)
{
    names.clear();
    GPtrArray* catalog = mdb_read_catalog(m_handle->mdb, MDB_ANY);
    if (!catalog)
        return false;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (isUserTable(entry))
            names.push_back(libraryText(entry->object_name, sizeof entry->object_name));
    }
    return true;
}

bool AccessDatabase::linkOf(const std::string& name, AccessLink& link)
{
    GPtrArray* catalog = mdb_read_catalog(m_handle->mdb, MDB_ANY);
    if (!catalog)
        return false;
    bool linked = false;
    for (guint i = 0; i < catalog->len && !linked; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        linked = isUserTable(entry) && isLink(entry) && name == entry->object_name;
    }
    if (!linked)
        return false;
    // The catalog entry does not carry where the data lives: the catalog table's own row does.
    std::unique_ptr<AccessTable> objects = openTable("MSysObjects");
    if (!objects)
        return false;
    const std::vector<AccessColumn>& columns = objects->columns();
    const auto column = [&columns](const char* wanted) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == wanted)
                return int(i);
        return -1;
    };
    const int nameAt = column("Name"), typeAt = column("Type"), databaseAt = column("Database"),
              foreignAt = column("ForeignName"), connectAt = column("Connect");
    if (nameAt < 0 || typeAt < 0)
        return false;
    const auto text = [&objects](int at) { return at < 0 ? std::string() : objects->cell(size_t(at)).text; };
    while (objects->nextRow()) {
        const AccessCell type = objects->cell(size_t(typeAt));
        if (type.null || (type.integer != kAccessLink && type.integer != kOdbcLink) || text(nameAt) != name)
            continue;
        link = AccessLink {};
        link.odbc = type.integer == kOdbcLink;
        link.database = text(databaseAt);
        link.foreignName = text(foreignAt);
        link.connect = text(connectAt);
        return true;
    }
    return false;
}

std::unique_ptr<AccessTable> AccessDatabase::openTable(const std::string& name)
{
    return openTable(name, true);
}

std::unique_ptr<AccessTable> AccessDatabase::openTable(const std::string& name, bool withComplex)
{
    MdbHandle* mdb = m_handle->mdb;
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog)
        return nullptr;
    MdbCatalogEntry* found = nullptr;
    for (guint i = 0; i < catalog->len && !found; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && name == entry->object_name)
            found = entry;
    }
    if (!found)
        return nullptr;
    auto state = std::make_unique<AccessTable::State>();
    state->mdb = mdb;
    state->entry = *found;
    state->entry.props = nullptr; // owned by the catalog; the importer reads no properties
    // The catalog is read again below (for complex columns), which frees this one.
    found = nullptr;
    state->table = mdb_read_table(&state->entry);
    if (!state->table || !mdb_read_columns(state->table))
        return nullptr;
    MdbTableDef* table = state->table;
    state->calculated = calculatedColumns(mdb, table, state->entry.table_pg);
    state->bound.resize(table->num_cols);
    state->complex.resize(table->num_cols);
    std::vector<AccessColumn> columns;
    for (guint i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        AccessColumn column { libraryText(col->name, sizeof col->name), col->col_type, col->is_long_auto != 0 };
        if (col->col_type == AccessType::Complex)
            column.unreadable = !withComplex
                || !complexValues(column.name, uint32_t(state->entry.table_pg), state->complex[i]);
        columns.push_back(std::move(column));
        if (isBoundType(col->col_type, IS_JET3(mdb))) {
            state->bound[i].assign(mdb->bind_size, '\0');
            mdb_bind_column(table, int(i + 1), state->bound[i].data(), nullptr);
        }
    }
    mdb_rewind_table(table);
    auto result = std::unique_ptr<AccessTable>(new AccessTable(std::move(state)));
    result->m_columns = std::move(columns);
    return result;
}

std::string AccessDatabase::tableNameAt(uint32_t definitionPage)
{
    GPtrArray* catalog = mdb_read_catalog(m_handle->mdb, MDB_TABLE);
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && entry->table_pg == definitionPage)
            return entry->object_name;
    }
    return {};
}

bool AccessDatabase::complexValues(const std::string& column, uint32_t tablePage,
    std::map<int64_t, std::string>& values)
{
    const auto at = [](const std::vector<AccessColumn>& columns, const char* wanted) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == wanted)
                return int(i);
        return -1;
    };
    // The column's entry: its hidden table of values, and the table that gives that table's
    // kind by its columns.
    std::unique_ptr<AccessTable> directory = openTable("MSysComplexColumns", false);
    if (!directory)
        return false;
    const int nameAt = at(directory->columns(), "ColumnName"), tableAt = at(directory->columns(), "ConceptualTableID"),
              flatAt = at(directory->columns(), "FlatTableID"), kindAt = at(directory->columns(), "ComplexTypeObjectID");
    if (nameAt < 0 || tableAt < 0 || flatAt < 0 || kindAt < 0)
        return false;
    // Object ids: the low 24 bits are the definition page.
    const auto page = [](const AccessCell& id) { return id.null ? -1 : int64_t(id.integer & 0xFFFFFF); };
    int64_t flatPage = -1, kindPage = -1;
    while (flatPage < 0 && directory->nextRow()) {
        if (directory->cell(size_t(nameAt)).text == column && page(directory->cell(size_t(tableAt))) == tablePage) {
            flatPage = page(directory->cell(size_t(flatAt)));
            kindPage = page(directory->cell(size_t(kindAt)));
        }
    }
    directory.reset();
    if (flatPage < 0 || kindPage < 0)
        return false;
    std::unique_ptr<AccessTable> kind = openTable(tableNameAt(uint32_t(kindPage)), false);
    if (!kind)
        return false;
    std::vector<AccessColumn> kindColumns = kind->columns();
    kind.reset();
    // Attachments keep their file's name in FileName; a multi-value column's kind table has its
    // one column of values. Other kinds (a memo's version history) are not read.
    std::string valueName;
    if (at(kindColumns, "FileName") >= 0)
        valueName = "FileName";
    else if (kindColumns.size() == 1)
        valueName = kindColumns[0].name;
    else
        return false;
    std::unique_ptr<AccessTable> flat = openTable(tableNameAt(uint32_t(flatPage)), false);
    if (!flat)
        return false;
    const std::vector<AccessColumn>& flatColumns = flat->columns();
    const int valueAt = at(flatColumns, valueName.c_str());
    // The key back to the row: the one long column that is neither the kind's nor a counter.
    int keyAt = -1;
    for (size_t i = 0; i < flatColumns.size(); ++i) {
        if (flatColumns[i].type == AccessType::Long && !flatColumns[i].autoNumber
            && at(kindColumns, flatColumns[i].name.c_str()) < 0)
            keyAt = int(i);
    }
    if (valueAt < 0 || keyAt < 0)
        return false;
    const int valueType = flatColumns[size_t(valueAt)].type;
    while (flat->nextRow()) {
        const AccessCell key = flat->cell(size_t(keyAt));
        const AccessCell value = flat->cell(size_t(valueAt));
        if (key.null || value.null)
            continue;
        std::string text = value.text;
        if (valueType == AccessType::DateTime || valueType == AccessType::DateTimeExtended)
            text = listedDate(value.real);
        else if (valueType == AccessType::Byte || valueType == AccessType::Integer || valueType == AccessType::Long)
            text = std::to_string(value.integer);
        else if (valueType == AccessType::Single || valueType == AccessType::Double || valueType == AccessType::Numeric) {
            char number[32];
            std::snprintf(number, sizeof number, "%.15g", value.real);
            text = number;
        }
        std::string& joined = values[key.integer];
        // Bounded like a memo: a damaged file may give one key every row.
        if (joined.size() + text.size() + 2 > kMemoBytes)
            continue;
        joined += (joined.empty() ? "" : "; ") + text;
    }
    return true;
}

AccessTable::AccessTable(std::unique_ptr<State> state) : m_state(std::move(state)) { }

AccessTable::~AccessTable() = default;

bool AccessTable::nextRow()
{
    for (std::vector<char>& b : m_state->bound) {
        if (!b.empty())
            b[0] = '\0';
    }
    return mdb_fetch_row(m_state->table) != 0;
}

int64_t AccessTable::rowCount() const
{
    return int64_t(m_state->table->num_rows);
}

AccessCell AccessTable::cell(size_t column) const
{
    AccessCell cell;
    MdbTableDef* table = m_state->table;
    if (column >= table->num_cols)
        return cell;
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, column));
    const std::vector<char>& bound = m_state->bound[column];
    ValueBytes bytes = valueBytes(m_state->mdb, col);
    if (m_state->calculated[column] && col->col_type == MDB_BOOL) {
        // libmdb gives yes/no columns no slot; a calculated one has its result in a slot all
        // the same, and its bitmap bit says only whether there is one.
        bytes = bound.empty() || bound[0] != '1' ? ValueBytes {} : calculatedBooleanSlot(m_state->mdb, table, col);
    }
    if (col->col_type == MDB_MEMO && !IS_JET3(m_state->mdb)) {
        // Read here whole up to the limit: twice its bytes of stored text (two a character, or
        // one when compressed) give at least kMemoBytes of UTF-8 when there is that much.
        bool longer = false;
        std::string raw = readLongValue(m_state->mdb, bytes.data, bytes.size, 2 * AccessDatabase::kMemoBytes + 2,
            longer, cell.damaged);
        if (!bytes.data)
            return cell;
        const auto* data = reinterpret_cast<const unsigned char*>(raw.data());
        ValueBytes stored { data, raw.size() };
        if (m_state->calculated[column])
            stored = unwrapCalculated(stored);
        cell.null = false;
        cell.text = jetText(stored);
        cell.cut = longer || cell.text.size() > AccessDatabase::kMemoBytes;
        if (cell.text.size() > AccessDatabase::kMemoBytes)
            cell.text = utf8::cut(cell.text, AccessDatabase::kMemoBytes);
        return cell;
    }
    if (m_state->calculated[column]) {
        calculatedValue(col->col_type, unwrapCalculated(bytes), cell);
        return cell;
    }
    if (col->col_type == AccessType::Complex) {
        const std::map<int64_t, std::string>& values = m_state->complex[column];
        if (bytes.data && bytes.size >= 4) {
            const auto found = values.find(int32_t(le32(bytes.data)));
            if (found != values.end()) {
                cell.null = false;
                cell.text = found->second;
            }
        }
        return cell;
    }
    switch (col->col_type) {
    case MDB_BOOL:
        // Yes/no values live in the row's null bitmap and are never null.
        cell.null = false;
        cell.integer = !bound.empty() && bound[0] == '1' ? 1 : 0;
        break;
    case MDB_TEXT:
    case MDB_MEMO:
        if (col->cur_value_len > 0 && !bound.empty()) {
            cell.null = false;
            cell.text = libraryText(bound.data(), bound.size());
            // A Jet 3 memo is one byte a character: a longer one was cut at the bind size.
            cell.cut = col->col_type == MDB_MEMO && bytes.data && bytes.size >= 4
                && (le32(bytes.data) & 0x3FFFFFFFu) >= AccessDatabase::kMemoBytes;
        }
        break;
    // libmdb's two names are swapped: the byte it keeps as col_prec is the scale (the
    // definition holds the precision at +11 and the scale at +12).
    default: fixedValue(col->col_type, col->col_prec, bytes, cell); break;
    }
    return cell;
}

} // namespace kelvra
