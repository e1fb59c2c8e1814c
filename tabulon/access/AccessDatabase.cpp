#include "tabulon/access/AccessDatabase.h"

#include "core/TextEncoding.h"
#include "core/Utf8.h"

#include <mdbtools.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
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

bool isBoundType(int type)
{
    return type == AccessType::Boolean || type == AccessType::Text || type == AccessType::Memo;
}

// The raw bytes of a fixed-size value in the current row, when they lie in the page.
const unsigned char* rawValue(MdbHandle* mdb, const MdbColumn* col, int size)
{
    if (col->cur_value_len < size || col->cur_value_start < 0 || col->cur_value_start + size > MDB_PGSIZE)
        return nullptr;
    return mdb->pg_buf + col->cur_value_start;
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
    mdb_set_bind_size(handle->mdb, kMemoBytes);
    return std::unique_ptr<AccessDatabase>(new AccessDatabase(std::move(handle)));
}

bool AccessDatabase::userTables(std::vector<std::string>& names)
{
    names.clear();
    GPtrArray* catalog = mdb_read_catalog(m_handle->mdb, MDB_TABLE);
    if (!catalog)
        return false;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type != MDB_TABLE || (entry->flags & (kSystemObject | kHiddenObject)))
            continue;
        names.push_back(libraryText(entry->object_name, sizeof entry->object_name));
    }
    return true;
}

std::unique_ptr<AccessTable> AccessDatabase::openTable(const std::string& name)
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
    state->table = mdb_read_table(&state->entry);
    if (!state->table || !mdb_read_columns(state->table))
        return nullptr;
    MdbTableDef* table = state->table;
    state->bound.resize(table->num_cols);
    std::vector<AccessColumn> columns;
    for (guint i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        columns.push_back({ libraryText(col->name, sizeof col->name), col->col_type });
        if (isBoundType(col->col_type)) {
            state->bound[i].assign(mdb->bind_size, '\0');
            mdb_bind_column(table, int(i + 1), state->bound[i].data(), nullptr);
        }
    }
    mdb_rewind_table(table);
    auto result = std::unique_ptr<AccessTable>(new AccessTable(std::move(state)));
    result->m_columns = std::move(columns);
    return result;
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

AccessCell AccessTable::cell(size_t column) const
{
    AccessCell cell;
    MdbTableDef* table = m_state->table;
    if (column >= table->num_cols)
        return cell;
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, column));
    MdbHandle* mdb = m_state->mdb;
    const std::vector<char>& bound = m_state->bound[column];
    switch (col->col_type) {
    case MDB_BOOL:
        // Yes/no values live in the row's null bitmap and are never null.
        cell.null = false;
        cell.integer = !bound.empty() && bound[0] == '1' ? 1 : 0;
        break;
    case MDB_BYTE:
        if (const unsigned char* p = rawValue(mdb, col, 1)) {
            cell.null = false;
            cell.integer = mdb_get_byte(const_cast<unsigned char*>(p), 0);
        }
        break;
    case MDB_INT:
        if (const unsigned char* p = rawValue(mdb, col, 2)) {
            cell.null = false;
            cell.integer = int16_t(mdb_get_int16(const_cast<unsigned char*>(p), 0));
        }
        break;
    case MDB_LONGINT:
        if (const unsigned char* p = rawValue(mdb, col, 4)) {
            cell.null = false;
            cell.integer = int32_t(mdb_get_int32(const_cast<unsigned char*>(p), 0));
        }
        break;
    case MDB_MONEY:
        if (const unsigned char* p = rawValue(mdb, col, 8)) {
            int64_t v = 0;
            std::memcpy(&v, p, 8); // little-endian, as the file stores it
            cell.null = false;
            cell.integer = v;
        }
        break;
    case MDB_FLOAT:
        if (const unsigned char* p = rawValue(mdb, col, 4)) {
            cell.null = false;
            cell.real = mdb_get_single(const_cast<unsigned char*>(p), 0);
        }
        break;
    case MDB_DOUBLE:
    case MDB_DATETIME:
        if (const unsigned char* p = rawValue(mdb, col, 8)) {
            cell.null = false;
            cell.real = mdb_get_double(const_cast<unsigned char*>(p), 0);
        }
        break;
    case MDB_TEXT:
    case MDB_MEMO:
        if (col->cur_value_len > 0 && !bound.empty()) {
            cell.null = false;
            cell.text = libraryText(bound.data(), bound.size());
        }
        break;
    case MDB_NUMERIC:
        if (const unsigned char* p = rawValue(mdb, col, 17)) {
            cell.null = false;
            // libmdb's two names are swapped: the byte it keeps as col_prec is the scale
            // (the definition holds the precision at +11 and the scale at +12).
            cell.real = numericValue(p, col->col_prec);
        }
        break;
    case MDB_REPID:
        if (const unsigned char* p = rawValue(mdb, col, 16)) {
            cell.null = false;
            cell.text = guidText(p);
        }
        break;
    default: break; // binary, OLE and the rest carry no value we import
    }
    return cell;
}

} // namespace kelvra
