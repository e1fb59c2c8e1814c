// The table engine beside SQLite on contact-like records (226 bytes each): adding records, and
// saving and loading the table file, with a memory stream-read of the same bytes as the floor
// that loading can approach.
//
//   add/kelvra/N        N addRecord calls into a new table, every value set by field name; the
//                       block's memory is new to the process (every page faults in)
//   add-warm/kelvra/N   the same, the block reusing the memory of the previous table
//   add/sqlite/N        N INSERTs of a prepared statement in one transaction (:memory:, no index)
//   save/kelvra/N       Table::save into a file (page cache, no fsync)
//   save/sqlite/N       backup API from the :memory: database into a file (synchronous=OFF)
//   load/kelvra/N       Table::load of that file into a new table (file in the page cache; the
//                       block memory of the previous load is reused, as when a database is
//                       closed and opened again)
//   load-cold/kelvra/N  the same into memory never touched before (every page faults in)
//   load/sqlite/N       backup API from the file into a new :memory: database
//   streamread/floor/N  copying the file's bytes from one buffer into another
//
// Run pinned for steadier figures: taskset -c 2 build-bench/bin/memdb_bench
#include "bench/ContactRows.h"
#include "core/table/RecordBlock.h"
#include "core/table/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kelvra;

namespace {

using Row = ContactRow;

// Generates each size once and keeps it for the whole run. Callers hold the returned reference
// while other sizes are added, which is sound because a std::map does not move its elements.
const std::vector<Row>& rows(int64_t n)
{
    static std::map<int64_t, std::vector<Row>> cache;
    auto& out = cache[n];
    if (out.empty())
        out = makeContactRows(n);
    return out;
}

// Gives a table the same nine columns, in the same order, as createContacts gives SQLite. It has
// to run before fillContactTable, which sets values by field name. The declared sizes add up to
// 194 bytes.
void defineContactFields(Table& t)
{
    struct Column {
        const char* name;
        int32_t type, subtype, size;
    } columns[] = {
        { "Name", FieldType::Text, FieldType::General, 50 },
        { "Email", FieldType::Text, FieldType::Email, 50 },
        { "City", FieldType::Text, FieldType::General, 30 },
        { "Phone", FieldType::Text, FieldType::Phone, 20 },
        { "Amount", FieldType::Numeric, FieldType::Currency, 8 },
        { "Visits", FieldType::Numeric, FieldType::Integer, 8 },
        { "Code", FieldType::Int64, 0, 8 },
        { "Born", FieldType::Date, 0, 12 },
        { "Call", FieldType::Time, 0, 8 },
    };
    // The 9 here, in the loop and in addFields must match the number of entries in columns; a new
    // column needs all three changed, and the SQLite table and its INSERT statements as well.
    FieldDef defs[9] {};
    for (int i = 0; i < 9; ++i)
        Table::defineField(&defs[i], columns[i].name, columns[i].type, columns[i].subtype, columns[i].size, nullptr, 0,
            nullptr, 0, 0, 0, nullptr);
    t.addFields(defs, 9);
}

// Used for results that would make a timing meaningless, such as a wrong row count. It ends the
// whole run at the first failure, so later benchmarks do not run either.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "memdb_bench: %s failed\n", what);
        std::exit(1);
    }
}

// Without a rollback journal or syncing, SQLite does no durability work that the in-memory table
// does not do either. The caller owns the connection and closes it.
sqlite3* openMemoryDb()
{
    sqlite3* db = nullptr;
    check(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite3_open");
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    return db;
}

void createContacts(sqlite3* db)
{
    check(sqlite3_exec(db,
              "CREATE TABLE contacts(name TEXT, email TEXT, city TEXT, phone TEXT, amount REAL, visits REAL,"
              " code INTEGER, born INTEGER, call INTEGER)",
              nullptr, nullptr, nullptr)
            == SQLITE_OK,
        "CREATE TABLE");
}

// Expects a prepared INSERT with nine parameters. One transaction spans all rows, so the cost of a
// commit is paid once and not per row. The text is bound without a copy, so data must outlive the
// call's steps.
void insertRows(sqlite3* db, sqlite3_stmt* ins, const std::vector<Row>& data)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Row& r : data) {
        sqlite3_bind_text(ins, 1, r.name.c_str(), int(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, r.email.c_str(), int(r.email.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, r.city.c_str(), int(r.city.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, r.phone.c_str(), int(r.phone.size()), SQLITE_STATIC);
        sqlite3_bind_double(ins, 5, r.amount);
        sqlite3_bind_double(ins, 6, r.visits);
        sqlite3_bind_int64(ins, 7, r.code);
        // Packs the date into one integer that sorts in date order: 7 March 1985 becomes 19850307.
        // The time below becomes minutes since midnight, so 9:30 is 570.
        sqlite3_bind_int(ins, 8, r.born.year * 10000 + r.born.month * 100 + r.born.day);
        sqlite3_bind_int(ins, 9, r.call.hour * 60 + r.call.minute);
        check(sqlite3_step(ins) == SQLITE_DONE, "INSERT");
        // Reset makes the statement ready to run again but keeps its bindings; every one of the
        // nine is overwritten for the next row.
        sqlite3_reset(ins);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int64_t sqliteCount(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM contacts", -1, &st, nullptr);
    sqlite3_step(st);
    int64_t n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

// Copies a whole database page by page, replacing what the destination held. The destination is
// the first argument of sqlite3_backup_init, the reverse of this function's order.
bool backup(sqlite3* from, sqlite3* to)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return false;
    // A page count of -1 copies all remaining pages in one step. The step's own result is not read
    // here, as sqlite3_backup_finish hands back an I/O or memory error from it, and finish must
    // run in any case to release the backup object.
    sqlite3_backup_step(b, -1);
    return sqlite3_backup_finish(b) == SQLITE_OK;
}

// The folder is created on the first call and its path kept, so the benchmarks and the removal at
// the end of main use the same one. The process id separates runs at the same time.
const std::string& benchFolder()
{
    static const std::string folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("memdb_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return folder;
}

// One filled table per size, shared by the save and load benchmarks.
Table& filledTable(int64_t n)
{
    static std::map<int64_t, std::unique_ptr<Table>> tables;
    // A reference to the map's own slot, so the table made below is stored for later calls. The
    // library may enter a benchmark several times, and only the first entry for a size pays for
    // the filling. Users must leave the table unchanged, since others share it.
    auto& t = tables[n];
    if (!t) {
        t = std::make_unique<Table>();
        defineContactFields(*t);
        t->setName("contacts");
        fillContactTable(*t, rows(n));
    }
    return *t;
}

// The SQLite counterpart of filledTable: built on first use for a size, then shared as the source
// of backups. The connections stay open until the process ends, so callers must not close them.
sqlite3* filledSqlite(int64_t n)
{
    static std::map<int64_t, sqlite3*> dbs;
    sqlite3*& db = dbs[n];
    if (!db) {
        db = openMemoryDb();
        createContacts(db);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
        insertRows(db, ins, rows(n));
        sqlite3_finalize(ins);
    }
    return db;
}

std::string kelvraFile(int64_t n)
{
    return benchFolder() + "/kelvra_" + std::to_string(n) + ".mdb";
}

std::string sqliteFile(int64_t n)
{
    return benchFolder() + "/sqlite_" + std::to_string(n) + ".db";
}

// Takes bytes per iteration and multiplies by the iteration count, because SetBytesProcessed
// expects the total of the run. It must therefore be called after the timed loop.
void report(benchmark::State& state, int64_t rowsDone, int64_t bytes)
{
    state.counters["rows"] = double(rowsDone);
    state.SetBytesProcessed(bytes * int64_t(state.iterations()));
}

// --- add --------------------------------------------------------------------------------------

void addKelvra(benchmark::State& state, bool cold)
{
    // The rows are generated before the loop, so only defining the fields and filling the table
    // are timed.
    const auto& data = rows(state.range(0));
    int64_t count = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Drops the block memory kept from the previous table, so the next one has to take new
            // pages. This happens with the clock stopped, and before the table exists.
            RecordBlock::trimCache();
            state.ResumeTiming();
        }
        Table t;
        defineContactFields(t);
        fillContactTable(t, data);
        // Count and size are read while the table still holds its data; freeData follows with the
        // clock stopped, so giving the memory back is not part of the figure.
        count = t.activeCount();
        bytes = t.blockSize();
        state.PauseTiming();
        t.freeData();
        state.ResumeTiming();
    }
    check(count == int64_t(data.size()), "kelvra add count");
    report(state, count, bytes);
}

void BM_AddKelvra(benchmark::State& state)
{
    addKelvra(state, true);
}

void BM_AddWarmKelvra(benchmark::State& state)
{
    addKelvra(state, false);
}

void BM_AddSqlite(benchmark::State& state)
{
    const auto& data = rows(state.range(0));
    int64_t count = 0;
    // Opening the database, creating the table and preparing the statement are kept off the clock,
    // as are counting and closing. What remains is insertRows, including its BEGIN and COMMIT.
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = openMemoryDb();
        createContacts(db);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
        state.ResumeTiming();
        insertRows(db, ins, data);
        state.PauseTiming();
        count = sqliteCount(db);
        sqlite3_finalize(ins);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    check(count == int64_t(data.size()), "sqlite add count");
    report(state, count, 0);
}

// --- save -------------------------------------------------------------------------------------

void BM_SaveKelvra(benchmark::State& state)
{
    Table& t = filledTable(state.range(0));
    const std::string path = kelvraFile(state.range(0));
    int64_t written = 0;
    for (auto _ : state) {
        // O_TRUNC makes every iteration write from an empty file. Opening and closing are inside
        // the timed part, as they are for SQLite below.
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        written = t.save(fd, 0);
        close(fd);
    }
    // Only the last iteration's result is compared, after the loop, so the check costs no measured
    // time.
    check(written == t.fileSize(), "kelvra save");
    report(state, t.activeCount(), written);
}

void BM_SaveSqlite(benchmark::State& state)
{
    sqlite3* src = filledSqlite(state.range(0));
    const std::string path = sqliteFile(state.range(0));
    for (auto _ : state) {
        std::filesystem::remove(path);
        sqlite3* dst = nullptr;
        check(sqlite3_open(path.c_str(), &dst) == SQLITE_OK, "open file db");
        sqlite3_exec(dst, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
        check(backup(src, dst), "backup to file");
        sqlite3_close(dst);
    }
    report(state, sqliteCount(src), int64_t(std::filesystem::file_size(path)));
}

// --- load -------------------------------------------------------------------------------------

void loadKelvra(benchmark::State& state, bool cold)
{
    // Writes its own input file first, so the load benchmarks also work when a filter leaves out
    // the save benchmarks.
    const int64_t n = state.range(0);
    const std::string path = kelvraFile(n);
    {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        check(filledTable(n).save(fd, 0) > 0, "kelvra save for load");
        close(fd);
    }
    // One read-only descriptor serves all iterations, so opening the file is not timed, and
    // nothing in the loop rewinds it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int64_t count = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            RecordBlock::trimCache();
            state.ResumeTiming();
        }
        Table t;
        check(t.load(fd, 0) == 1, "kelvra load");
        // The count is taken inside the loop because the table is gone after it. It is compared
        // with n once timing is over.
        count = t.activeCount();
        state.PauseTiming();
        t.freeData();
        state.ResumeTiming();
    }
    close(fd);
    check(count == n, "kelvra load count");
    report(state, count, int64_t(std::filesystem::file_size(path)));
}

void BM_LoadKelvra(benchmark::State& state)
{
    loadKelvra(state, false);
}

void BM_LoadColdKelvra(benchmark::State& state)
{
    loadKelvra(state, true);
}

void BM_LoadSqlite(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const std::string path = sqliteFile(n);
    {
        // BM_SaveSqlite uses the same path, so a file may already be there.
        std::filesystem::remove(path);
        sqlite3* dst = nullptr;
        sqlite3_open(path.c_str(), &dst);
        sqlite3_exec(dst, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
        check(backup(filledSqlite(n), dst), "sqlite save for load");
        sqlite3_close(dst);
    }
    int64_t count = 0;
    for (auto _ : state) {
        sqlite3* file = nullptr;
        // Read-only mode without the create flag makes a missing file an error instead of an empty
        // new database. Opening and closing the file connection are timed; counting the rows and
        // closing the memory database are not.
        check(sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open file db");
        sqlite3* db = openMemoryDb();
        check(backup(file, db), "backup from file");
        sqlite3_close(file);
        state.PauseTiming();
        count = sqliteCount(db);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    check(count == n, "sqlite load count");
    report(state, count, int64_t(std::filesystem::file_size(path)));
}

// --- floor ------------------------------------------------------------------------------------

void BM_StreamReadFloor(benchmark::State& state)
{
    Table& t = filledTable(state.range(0));
    const size_t bytes = size_t(t.fileSize());
    // Both vectors are written when constructed, so their pages are already mapped and the loop
    // measures copying without first-touch page faults.
    std::vector<uint8_t> source(bytes, 1);
    std::vector<uint8_t> target(bytes, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        // The copied bytes are never read, so without this and ClobberMemory the compiler could
        // drop the memcpy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    report(state, t.activeCount(), int64_t(bytes));
}

// Shared settings of all benchmarks in this group. UseRealTime bases results on wall-clock time,
// so time spent waiting in file calls counts, which CPU time would leave out.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// Benchmarks run in the order registered here. The first one to need a size pays, outside its
// timed loop, for generating the rows or filling the shared table.
BENCHMARK(BM_AddKelvra)->Name("add/kelvra")->Apply(sizes);
BENCHMARK(BM_AddWarmKelvra)->Name("add-warm/kelvra")->Apply(sizes);
BENCHMARK(BM_AddSqlite)->Name("add/sqlite")->Apply(sizes);
BENCHMARK(BM_SaveKelvra)->Name("save/kelvra")->Apply(sizes);
BENCHMARK(BM_SaveSqlite)->Name("save/sqlite")->Apply(sizes);
BENCHMARK(BM_LoadKelvra)->Name("load/kelvra")->Apply(sizes);
BENCHMARK(BM_LoadColdKelvra)->Name("load-cold/kelvra")->Apply(sizes);
BENCHMARK(BM_LoadSqlite)->Name("load/sqlite")->Apply(sizes);
BENCHMARK(BM_StreamReadFloor)->Name("streamread/floor")->Apply(sizes);

// The medians and ratios of the view benchmarks (memdb_view_bench.cpp).
void printViewBenchSummary();

// Written out instead of BENCHMARK_MAIN because work follows the run: the summary needs the
// samples collected by then, and prints nothing if no view benchmark ran.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printViewBenchSummary();
    benchmark::Shutdown();
    std::error_code ignored;
    // With an error_code, a failed removal is ignored instead of throwing. If no benchmark used
    // the folder, this call creates it and then removes it.
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
