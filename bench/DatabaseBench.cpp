// The database document beside SQLite and beside the disk itself.
//
//   save/kelvra        MemDBFile::save of a database of 50 000 contacts of about 1.3 KB and 400
//                      pictures of 100 KB (about 105 MB): temporary file, fsync, rename, fsync
//                      of the folder
//   save/sqlite        the same rows and pictures into a new SQLite file database in one
//                      transaction, synchronous=FULL
//   save/floor         one write of the same number of bytes into a new file, then fsync (the
//                      old file removed outside the timing)
//   open/kelvra        MemDBFile::open of that database (file in the page cache)
//   open/sqlite        opening the SQLite file and stepping through every row and picture
//   rebuild/kelvra     the view "__Filter__" on 20 000 contacts made again as after every edit:
//                      a stored filter of three conditions, three sort keys, locate by id
//   rebuild/sqlite     SELECT ... WHERE (the same three) ORDER BY (the same three) stepped
//                      through, then the row of that id, in an in-memory database
//
// Files go to $TMPDIR (else /tmp), which should be a real disk for the save figures.
#include "bench/ContactRows.h"
#include "core/database/MemDBFile.h"
#include "core/table/Table.h"
#include "platform/FileIo.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kelvra;

// The pictures alone make 400 x 102400 = 40 960 000 bytes. kViewRecords should not exceed
// kSaveRecords: fillSqlite repeats its rows beyond that count, while the Kelvra side goes on
// making new ones, and the two would no longer hold the same data.
constexpr int64_t kSaveRecords = 50000;
constexpr int kPictures = 400;
constexpr size_t kPictureSize = 100 * 1024;
constexpr int64_t kViewRecords = 20000;

// Ends the whole run at the first failed step, so no figure is printed for work that was not done.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "database_bench: %s failed\n", what);
        std::exit(1);
    }
}

// The folder is made on the first call and its path kept for the rest of the run. An empty TMPDIR
// counts as unset, and the process id keeps two runs at the same time out of each other's files.
const std::string& folder()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvra-dbbench-" + std::to_string(::getpid());
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}

struct Cleanup {
    ~Cleanup() { std::filesystem::remove_all(folder()); }
} g_cleanup;

// The text is exactly 700 characters for any i: the loop passes that length and substr cuts the
// rest. With its terminating zero it takes 701 bytes, which fits the 760 of the Notes field.
std::string notesOf(int64_t i)
{
    std::string s = "Notes of contact " + std::to_string(i) + ": ";
    while (s.size() < 700)
        s += "met at the fair, call back in spring; ";
    return s.substr(0, 700);
}

// The bytes depend on i alone, so both databases get the same pictures. Each byte is the top one
// of the generator's state, because the low bits of such a generator repeat after a short cycle.
std::vector<uint8_t> pictureOf(int i)
{
    std::vector<uint8_t> p(kPictureSize);
    uint32_t x = uint32_t(i) * 2654435761u + 1;
    for (auto& b : p) {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return p;
}

// DATA: the contact fields, a 760-byte note, a picture, and sort keys City, Amount (descending),
// Name.
void defineData(Table& t)
{
    // A sortIndex of 1 to 3 gives the key's rank and 0 leaves the field out of the sorting. The
    // ORDER BY in BM_RebuildSqlite repeats this order, so a change here needs the same change
    // there.
    struct Column {
        const char* name;
        int32_t type, subtype, size;
        uint8_t sortIndex, descending;
    } columns[] = {
        { "Name", FieldType::Text, FieldType::General, 50, 3, 0 },
        { "Email", FieldType::Text, FieldType::Email, 50, 0, 0 },
        { "City", FieldType::Text, FieldType::General, 30, 1, 0 },
        { "Phone", FieldType::Text, FieldType::Phone, 20, 0, 0 },
        { "Amount", FieldType::Numeric, FieldType::Currency, 8, 2, 1 },
        { "Visits", FieldType::Numeric, FieldType::Integer, 8, 0, 0 },
        { "Code", FieldType::Int64, 0, 8, 0, 0 },
        { "Born", FieldType::Date, 0, 12, 0, 0 },
        { "Call", FieldType::Time, 0, 8, 0, 0 },
        { "Notes", FieldType::Text, FieldType::General, 760, 0, 0 },
        { "Picture", FieldType::Memo, FieldType::EmbeddedImage, 293, 0, 0 },
    };
    constexpr int n = int(sizeof columns / sizeof columns[0]);
    FieldDef defs[n] {};
    for (int i = 0; i < n; ++i) {
        Table::defineField(&defs[i], columns[i].name, columns[i].type, columns[i].subtype, columns[i].size, nullptr, 0,
            nullptr, 0, 0, '+', nullptr);
        defs[i].sortIndex = columns[i].sortIndex;
        defs[i].sortDirection = columns[i].descending;
    }
    check(t.addFields(defs, n) == n, "addFields");
}

// Works in two passes: the contact fields are added as records first, then each record is read
// back, given its notes and perhaps a picture, and written again. Notes and pictures are numbered
// by slot, as fillSqlite numbers them by row.
void fillData(Table& data, int64_t n, int pictures)
{
    const auto rows = makeContactRows(n);
    fillContactTable(data, rows);
    uint8_t* r = data.newRecBuffer();
    // Spreads the pictures evenly: 50000 / 400 puts one on every 125th slot, the last on 49875.
    // With pictures above 0, n must be at least as large, or the step would be 0 and the remainder
    // below would divide by it.
    const int64_t every = pictures > 0 ? n / pictures : n + 1;
    for (int32_t s = 0; s < data.slotCount(); ++s) {
        check(data.readRecord(r, s) == 1, "readRecord");
        const std::string notes = notesOf(s);
        data.setText(r, "Notes", notes.c_str(), int32_t(notes.size() + 1));
        // The second test stops extra pictures when n does not divide evenly. It also covers
        // pictures == 0, where slot 0 passes the first test but 0 < 0 fails.
        if (s % every == 0 && s / every < pictures) {
            const auto p = pictureOf(int(s / every));
            data.setBlobData(r, "Picture", nullptr, nullptr, "picture.jpg", p.data(), int32_t(p.size()));
        }
        check(data.updateRecord(r, s) == 1, "updateRecord");
    }
    data.freeRecBuffer(r);
}

// A new database at path with n contacts; left open in doc.
void makeDatabase(MemDBFile& doc, const std::string& path, int64_t n, int pictures)
{
    std::filesystem::remove(path);
    DatabaseSettings settings;
    // The lowest hash cost keeps password hashing from weighing on the benchmark.
    settings.hashCost = platform::PasswordHashCost::minimum();
    doc.applySettings(settings);
    doc.resetTables();
    Table users, filter, listItem, report, data;
    MemDBFile::defineUsersTable(&users);
    doc.addOwnerUser(&users);
    MemDBFile::defineFilterTable(&filter);
    MemDBFile::defineListItemTable(&listItem);
    MemDBFile::defineReportTable(&report);
    defineData(data);
    fillData(data, n, pictures);
    check(doc.create(path, { &users, &filter, &listItem, &report, &data }, DatabaseHeader {}) == 1, "create");
}

// --- SQLite peers -------------------------------------------------------------------------------

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "database_bench: %s: %s\n", sql, error ? error : "?");
        std::exit(1);
    }
}

// The column order is shared knowledge: fillSqlite binds by position from 1 and BM_OpenSqlite
// reads by position from 0, so notes is 11 there and 10 here. As INTEGER PRIMARY KEY, id is the
// table's own row key and needs no separate index for the lookup.
constexpr const char* kCreateSql = "CREATE TABLE contacts(id INTEGER PRIMARY KEY, name TEXT, email TEXT, city TEXT, "
                                   "phone TEXT, amount REAL, visits REAL, code INTEGER, born INTEGER, call INTEGER, "
                                   "notes TEXT, picname TEXT, picture BLOB)";

// Packs a date into a number that sorts by time: 1 January 1950 becomes 19500101, the bound used
// in the rebuild query.
int64_t dateKey(const Date& d) { return int64_t(d.year) * 10000 + d.month * 100 + d.day; }

void fillSqlite(sqlite3* db, int64_t n, int pictures)
{
    // Made once and kept for later calls. A smaller n takes the first rows, which equal
    // makeContactRows(n) because the seed is fixed. Being static, the strings also outlive the
    // statement, as the SQLITE_STATIC binds below require.
    static const auto rows = makeContactRows(kSaveRecords);
    exec(db, kCreateSql);
    // One transaction around all the inserts; without it SQLite would commit, and under
    // synchronous=FULL sync, after each row.
    exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    const int64_t every = pictures > 0 ? n / pictures : n + 1;
    std::vector<uint8_t> picture;
    for (int64_t i = 0; i < n; ++i) {
        const ContactRow& r = rows[size_t(i % kSaveRecords)];
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_text(st, 2, r.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, r.email.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, r.city.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, r.phone.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 6, r.amount);
        sqlite3_bind_double(st, 7, r.visits);
        sqlite3_bind_int64(st, 8, r.code);
        sqlite3_bind_int64(st, 9, dateKey(r.born));
        // The time is stored as minutes since midnight, so 14:30 becomes 870.
        sqlite3_bind_int64(st, 10, r.call.hour * 60 + r.call.minute);
        const std::string notes = notesOf(i);
        // This string ends with the loop pass, so SQLite is told to take its own copy.
        sqlite3_bind_text(st, 11, notes.c_str(), -1, SQLITE_TRANSIENT);
        if (i % every == 0 && i / every < pictures) {
            picture = pictureOf(int(i / every));
            sqlite3_bind_text(st, 12, "picture.jpg", -1, SQLITE_STATIC);
            // Bound without a copy: the vector lives outside the loop and is not changed before
            // the step that reads it.
            sqlite3_bind_blob(st, 13, picture.data(), int(picture.size()), SQLITE_STATIC);
        } else {
            // sqlite3_reset keeps the bindings, so without these nulls a row would store the
            // picture of an earlier one again.
            sqlite3_bind_null(st, 12);
            sqlite3_bind_null(st, 13);
        }
        check(sqlite3_step(st) == SQLITE_DONE, "INSERT");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
}

// --- Save and open --------------------------------------------------------------------------------

const std::string& savedDatabase()
{
    static const std::string path = [] {
        std::string p = folder() + "/save.kvd";
        MemDBFile doc;
        makeDatabase(doc, p, kSaveRecords, kPictures);
        check(doc.save() == 1, "save");
        return p;
    }();
    return path;
}

void BM_SaveKelvra(benchmark::State& state)
{
    MemDBFile doc;
    makeDatabase(doc, folder() + "/save-kelvra.kvd", kSaveRecords, kPictures);
    // The first save stays outside the timing, so each timed one meets a file that is already
    // there.
    check(doc.save() == 1, "save");
    int64_t bytes = 0;
    for (auto _ : state) {
        check(doc.save() == 1, "save");
        bytes = int64_t(std::filesystem::file_size(doc.path()));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_SaveSqlite(benchmark::State& state)
{
    const std::string path = folder() + "/save.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        // Without the removal the second pass would fail at CREATE TABLE, since the table would
        // already exist. It is kept out of the timing.
        std::filesystem::remove(path);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
        exec(db, "PRAGMA synchronous=FULL");
        fillSqlite(db, kSaveRecords, kPictures);
        sqlite3_close(db);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void BM_SaveFloor(benchmark::State& state)
{
    // Takes its size from the real saved database, so the figure stays comparable when the record
    // or picture counts change.
    const int64_t bytes = int64_t(std::filesystem::file_size(savedDatabase()));
    std::vector<uint8_t> data(size_t(bytes), 0x5a);
    const std::string path = folder() + "/floor.bin";
    for (auto _ : state) {
        // A new file each time, as a save writes one (emptying an old one costs time of its own).
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
        // O_EXCL makes the open fail if the old file is still there, so an overwrite cannot be
        // timed by mistake.
        platform::UniqueFd fd(platform::openFile(path, O_WRONLY | O_CREAT | O_EXCL, 0600));
        check(platform::writeAll(fd.get(), data.data(), data.size()), "write");
        check(::fsync(fd.get()) == 0, "fsync");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_OpenKelvra(benchmark::State& state)
{
    const std::string& path = savedDatabase();
    for (auto _ : state) {
        MemDBFile doc;
        check(doc.open(path) == OpenResult::Opened, "open");
        benchmark::DoNotOptimize(doc.table(TableSlot::Data)->activeCount());
        // Only the opening is measured; the clock stands still while the document is closed.
        state.PauseTiming();
        doc.close();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}

void BM_OpenSqlite(benchmark::State& state)
{
    const std::string path = folder() + "/open.sqlite";
    {
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Filling the file is not timed here and its contents need not survive a crash, so the
        // syncs are left out to shorten the set-up.
        exec(db, "PRAGMA synchronous=OFF");
        fillSqlite(db, kSaveRecords, kPictures);
        sqlite3_close(db);
    }
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM contacts", -1, &st, nullptr);
        int64_t n = 0;
        size_t blobBytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            // A null picture counts as 0 bytes, so the sum covers just the rows that have one.
            blobBytes += size_t(sqlite3_column_bytes(st, 12));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 10));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // Proves that the scan reached all 50000 rows and all 40 960 000 picture bytes before its
        // time is accepted.
        check(n == kSaveRecords && blobBytes == kPictures * kPictureSize, "SELECT *");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}

// --- The view rebuild ------------------------------------------------------------------------------

void BM_RebuildKelvra(benchmark::State& state)
{
    MemDBFile doc;
    makeDatabase(doc, folder() + "/view.kvd", kViewRecords, 0);
    // The three conditions match the WHERE clause in BM_RebuildSqlite, and both sides have to be
    // changed together. The filter is stored under a name and then made current, so that
    // applyCurrentFilter works from the stored one.
    FilterLine line {};
    writeStoredCondition(line, 0, StoredCondition::numberCondition("Amount", FilterOperator::GreaterOrEqual, 100));
    writeStoredCondition(line, 1, StoredCondition::dateCondition("Born", FilterOperator::Greater, { 1, 1, 1950 }));
    writeStoredCondition(line, 2, StoredCondition::textCondition("Name", FilterOperator::Contains, "e"));
    check(doc.saveFilter("Busy", line) == 1, "saveFilter");
    doc.setFilterName("Busy");
    Table* data = doc.table(TableSlot::Data);
    // Slot 777 counts from 0 and corresponds to id 778 in SQLite, where ids are the row index plus
    // 1. The id is read once, before the timing starts.
    const int64_t id = Table::getRecId(data->blockData() + size_t(data->recordSize()) * 777);
    int32_t count = 0;
    for (auto _ : state) {
        doc.applyCurrentFilter();
        check(doc.sortView() == 1, "sortView");
        benchmark::DoNotOptimize(data->filterLocateById(kViewName, id));
        count = data->filterCount(kViewName);
    }
    // Both rebuild benchmarks report their row count, which shows whether the two filters picked
    // equally many contacts.
    state.counters["rows"] = count;
}

void BM_RebuildSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    fillSqlite(db, kViewRecords, 0);
    sqlite3_stmt* view = nullptr;
    // Prepared once outside the loop, so parsing and planning are not part of the time. LIKE
    // ignores the case of ASCII letters, and NOCASE does the same for the two text keys.
    sqlite3_prepare_v2(db,
        "SELECT id FROM contacts WHERE amount >= 100 AND born > 19500101 AND name LIKE '%e%' "
        "ORDER BY city COLLATE NOCASE, amount DESC, name COLLATE NOCASE",
        -1, &view, nullptr);
    sqlite3_stmt* locate = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM contacts WHERE id = ?", -1, &locate, nullptr);
    int32_t count = 0;
    for (auto _ : state) {
        // The ids are collected into a new list on each pass, so SQLite's side also ends with a
        // finished view and not just a scan.
        std::vector<int64_t> ids;
        while (sqlite3_step(view) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(view, 0));
        sqlite3_reset(view);
        sqlite3_bind_int64(locate, 1, 778);
        benchmark::DoNotOptimize(sqlite3_step(locate));
        // The statement has to be reset before the next pass, since SQLite refuses to bind to one
        // that is still in the middle of a run.
        sqlite3_reset(locate);
        count = int32_t(ids.size());
    }
    state.counters["rows"] = count;
    sqlite3_finalize(view);
    sqlite3_finalize(locate);
    sqlite3_close(db);
}

} // namespace

// Save and open go by wall-clock time, because waiting for the disk uses no processor time and
// would vanish from the figure. The two rebuilds work in memory and keep the default processor
// time.
BENCHMARK(BM_SaveKelvra)->Name("save/kelvra")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveSqlite)->Name("save/sqlite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFloor)->Name("save/floor")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenKelvra)->Name("open/kelvra")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSqlite)->Name("open/sqlite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildKelvra)->Name("rebuild/kelvra")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildSqlite)->Name("rebuild/sqlite")->Unit(benchmark::kMillisecond);

// Supplies main, which runs the benchmarks registered above; --benchmark_filter picks some by
// name, such as "save/" for the three save figures.
BENCHMARK_MAIN();
