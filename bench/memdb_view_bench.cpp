// Views, order and formulas of the table engine beside SQLite (:memory:, no index) doing the
// same on the same contact-like records, and beside two floors every scan meets: a read of the
// whole record block, and a strided read of one cache line per record (what a one-field scan
// touches). Part of memdb_bench (its main runs these too, then prints the summary table).
//
//   streamread-block/floor/N/T  summing the block's bytes as 64-bit words, on T threads
//   strided/floor/N/T           one 8-byte word of every record (City's first bytes), on T threads
//   filter_equal/.../N[/T]      City = "City 42" (1% of the records), case folded
//   filter_contains/.../N[/T]   Name contains "ra Ross"
//   filter_range/.../N[/T]      100 <= Amount < 200, two required conditions
//   filter_date/.../N[/T]       Born later than 1/1/1990
//   sort_1key/.../N[/T]         the all-records view by Name (SQLite: ORDER BY name COLLATE
//                               NOCASE, fully stepped)
//   sort_2key/.../N[/T]         by City, then Amount descending
//   find/.../N[/T]              the first record whose Name equals that of the record at 90%
//   summary_total, summary_max, summary_min/.../N[/T]
//                               the Total / Maximum / Minimum of Amount (SQLite: SELECT sum(),
//                               max(), min())
//   recalc/.../N[/T]            Calc = Amount * 2 + Visits computed and stored in every record
//                               (SQLite: the same UPDATE)
//
// T is the engine's thread count (1 is the single-thread path). Every benchmark builds its data
// and runs its operation once before timing; what an iteration needs set up (a sort's input back
// in slot order) is done outside the timed region, which is measured by hand (manual time). Each
// runs 5 repetitions of at least 0.3 s: the tables at the end give medians, the spread of the
// repetitions, and the ratios taken from the medians ("x sqlite": SQLite's time over ours;
// "x floor": ours over the strided floor on as many threads).
//
// Run pinned, on as many cores as the largest T:   taskset -c 2-5 build-bench/bin/memdb_bench
#include "bench/ContactRows.h"
#include "core/table/Table.h"
#include "core/table/TableThreads.h"
#include "core/table/TableWorkers.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using Row = ContactRow;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "memdb_view_bench: %s failed\n", what);
        std::exit(1);
    }
}

struct Dataset {
    std::vector<Row> rows;
    std::unique_ptr<Table> table;
    sqlite3* db { nullptr };
    std::string probeName; // the name of the record at 90%
};

Dataset& dataset(int64_t n)
{
    static std::map<int64_t, std::unique_ptr<Dataset>> cache;
    auto& d = cache[n];
    if (d)
        return *d;
    d = std::make_unique<Dataset>();
    d->rows = makeContactRows(n);
    d->probeName = d->rows[size_t(n * 9 / 10)].name;

    d->table = std::make_unique<Table>();
    Table& t = *d->table;
    struct Column {
        const char* name;
        int32_t type, subtype, size;
        const char* formula;
    } columns[] = {
        { "Name", FieldType::Text, FieldType::General, 50, nullptr },
        { "Email", FieldType::Text, FieldType::Email, 50, nullptr },
        { "City", FieldType::Text, FieldType::General, 30, nullptr },
        { "Phone", FieldType::Text, FieldType::Phone, 20, nullptr },
        { "Amount", FieldType::Numeric, FieldType::Currency, 8, nullptr },
        { "Visits", FieldType::Numeric, FieldType::Integer, 8, nullptr },
        { "Code", FieldType::Int64, 0, 8, nullptr },
        { "Born", FieldType::Date, 0, 12, nullptr },
        { "Call", FieldType::Time, 0, 8, nullptr },
        { "Sum", FieldType::Numeric, FieldType::Summary, 8, "Total Amount" },
        { "Calc", FieldType::Numeric, FieldType::Calculated, 8, "Amount * 2 + Visits" },
    };
    FieldDef defs[11] {};
    for (int i = 0; i < 11; ++i)
        Table::defineField(&defs[i], columns[i].name, columns[i].type, columns[i].subtype, columns[i].size, columns[i].formula,
            0, nullptr, 0, 0, 0, nullptr);
    check(t.addFields(defs, 11) == 11, "fields");
    fillContactTable(t, d->rows);

    check(sqlite3_open(":memory:", &d->db) == SQLITE_OK, "sqlite3_open");
    sqlite3_exec(d->db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    check(sqlite3_exec(d->db,
              "CREATE TABLE contacts(name TEXT, email TEXT, city TEXT, phone TEXT, amount REAL, visits REAL,"
              " code INTEGER, born INTEGER, call INTEGER, sum REAL, calc REAL)",
              nullptr, nullptr, nullptr)
            == SQLITE_OK,
        "CREATE TABLE");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(d->db, "INSERT INTO contacts VALUES(?,?,?,?,?,?,?,?,?,0,0)", -1, &ins, nullptr);
    sqlite3_exec(d->db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Row& r : d->rows) {
        sqlite3_bind_text(ins, 1, r.name.c_str(), int(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, r.email.c_str(), int(r.email.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, r.city.c_str(), int(r.city.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, r.phone.c_str(), int(r.phone.size()), SQLITE_STATIC);
        sqlite3_bind_double(ins, 5, r.amount);
        sqlite3_bind_double(ins, 6, r.visits);
        sqlite3_bind_int64(ins, 7, r.code);
        sqlite3_bind_int(ins, 8, r.born.year * 10000 + r.born.month * 100 + r.born.day);
        sqlite3_bind_int(ins, 9, r.call.hour * 60 + r.call.minute);
        check(sqlite3_step(ins) == SQLITE_DONE, "INSERT");
        sqlite3_reset(ins);
    }
    sqlite3_exec(d->db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(ins);
    return *d;
}

// Seconds per iteration of every repetition of each "<operation>/<engine>/<N>[/<T>]".
std::map<std::string, std::vector<double>>& samples()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}

double median(const std::string& key)
{
    auto it = samples().find(key);
    if (it == samples().end() || it->second.empty())
        return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string key(const char* op, const char* engine, int64_t n, int64_t threads = 0)
{
    std::string k = op;
    k += '/';
    k += engine;
    k += '/';
    k += std::to_string(n);
    if (threads) {
        k += '/';
        k += std::to_string(threads);
    }
    return k;
}

// The engine's thread count for one benchmark (0 for SQLite's lines, which have no T).
int64_t threadsOf(const benchmark::State& state)
{
    return state.range(1);
}

// Runs setup (untimed) and body once as a warm-up, then once per iteration with only body
// timed; keeps the repetition's time per iteration and sets the ratio counters from the medians.
template <typename Setup, typename Body>
void timed(benchmark::State& state, const char* op, const char* engine, Setup setup, Body body)
{
    const int64_t n = state.range(0);
    const int64_t threads = threadsOf(state);
    tableThreading().threads = int32_t(std::max<int64_t>(threads, 1));
    setup();
    int64_t rows = body();
    double total = 0;
    int64_t iterations = 0;
    for (auto _ : state) {
        setup();
        const auto start = std::chrono::steady_clock::now();
        rows = body();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++iterations;
    }
    const std::string k = key(op, engine, n, threads);
    samples()[k].push_back(iterations ? total / double(iterations) : 0);
    state.counters["rows"] = double(rows);
    if (std::strcmp(engine, "kelvra") == 0) {
        const double ours = median(k);
        const double sqlite = median(key(op, "sqlite", n));
        const double floor = median(key("strided", "floor", n, threads));
        if (sqlite > 0 && ours > 0)
            state.counters["sqlite_x"] = sqlite / ours;
        if (floor > 0)
            state.counters["floor_x"] = ours / floor;
    }
}

template <typename Body> void timed(benchmark::State& state, const char* op, const char* engine, Body body)
{
    timed(state, op, engine, [] {}, body);
}

// A prepared statement stepped to its end, its rowids kept in a list as a filter keeps its slots
// (the list keeps its capacity from one run to the next, as a filter's does).
class SqliteQuery {
public:
    SqliteQuery(sqlite3* db, const char* sql) { check(sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) == SQLITE_OK, sql); }
    ~SqliteQuery() { sqlite3_finalize(m_st); }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;
    int64_t run(const std::vector<std::pair<int, std::string>>& texts, const std::vector<std::pair<int, double>>& numbers)
    {
        sqlite3_reset(m_st);
        for (const auto& t : texts)
            sqlite3_bind_text(m_st, t.first, t.second.c_str(), int(t.second.size()), SQLITE_STATIC);
        for (const auto& v : numbers)
            sqlite3_bind_double(m_st, v.first, v.second);
        m_rows.clear();
        while (sqlite3_step(m_st) == SQLITE_ROW)
            m_rows.push_back(sqlite3_column_int64(m_st, 0));
        benchmark::DoNotOptimize(m_rows.data());
        return int64_t(m_rows.size());
    }

private:
    sqlite3_stmt* m_st { nullptr };
    std::vector<int64_t> m_rows;
};

// --- floors -------------------------------------------------------------------------------------

// Calls read(first, end) for parts of [0, n) on the workers' threads; the parts' results summed.
// The floors keep their threads from one iteration to the next: they measure the memory, not
// the start of threads.
template <typename Read> uint64_t onThreads(TableWorkers& workers, int64_t n, Read read)
{
    const int32_t parts = workers.threads();
    if (parts <= 1)
        return read(0, n);
    std::vector<uint64_t> sums(size_t(parts), 0);
    workers.run(parts, [&](int32_t part) {
        int64_t first, end;
        partRange(n, parts, part, first, end);
        sums[size_t(part)] = read(first, end);
    });
    uint64_t total = 0;
    for (uint64_t v : sums)
        total += v;
    return total;
}

// The table's own record block (the same bytes and pages every scan walks), read once whole.
void BM_BlockFloor(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    const size_t bytes = size_t(d.table->blockSize());
    const auto* block = reinterpret_cast<const uint8_t*>(d.table->blockData());
    TableWorkers workers(int32_t(threadsOf(state)));
    timed(state, "streamread-block", "floor", [&] {
        const uint64_t sum = onThreads(workers, int64_t(bytes / 32), [&](int64_t first, int64_t end) {
            uint64_t a = 0, b = 0, c = 0, e = 0;
            for (int64_t i = first; i < end; ++i) {
                uint64_t w[4];
                std::memcpy(w, block + size_t(i) * 32, sizeof w);
                a += w[0];
                b += w[1];
                c += w[2];
                e += w[3];
            }
            return a + b + c + e;
        });
        benchmark::DoNotOptimize(sum);
        return int64_t(d.table->activeCount());
    });
    state.SetBytesProcessed(int64_t(bytes) * int64_t(state.iterations()));
}

// One word of every record: the cache line a scan of one field must fetch, and no more (fetched
// ahead, as the engine's scans do).
void BM_StridedFloor(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    const size_t size = size_t(d.table->recordSize());
    const int64_t records = d.table->slotCount();
    const size_t at = size_t(d.table->fieldOffset("City"));
    const auto* block = reinterpret_cast<const uint8_t*>(d.table->blockData());
    TableWorkers workers(int32_t(threadsOf(state)));
    timed(state, "strided", "floor", [&] {
        const uint64_t sum = onThreads(workers, records, [&](int64_t first, int64_t end) {
            uint64_t a = 0;
            const uint8_t* rec = block + size * size_t(first) + at;
            for (int64_t i = first; i < end; ++i, rec += size) {
                if (i + 48 < end)
                    __builtin_prefetch(rec + size * 48);
                uint64_t w;
                std::memcpy(&w, rec, sizeof w);
                a += w;
            }
            return a;
        });
        benchmark::DoNotOptimize(sum);
        return records;
    });
}

// --- filters ------------------------------------------------------------------------------------

// The result counts of the engine's filters, checked against SQLite's.
std::map<std::string, int64_t>& counts()
{
    static std::map<std::string, int64_t> c;
    return c;
}

template <typename AddConditions>
void filterKelvra(benchmark::State& state, const char* op, AddConditions add, int64_t expected)
{
    Dataset& d = dataset(state.range(0));
    Table& t = *d.table;
    t.deleteFilter("bench");
    add(t, t.filter("bench", 1));
    timed(state, op, "kelvra", [&] { return int64_t(t.runFilter("bench")); });
    if (expected >= 0)
        check(t.filterCount("bench") == expected, op);
    counts()[key(op, "count", state.range(0))] = t.filterCount("bench");
}

void filterSqlite(benchmark::State& state, const char* op, const char* sql,
    const std::vector<std::pair<int, std::string>>& texts, const std::vector<std::pair<int, double>>& numbers)
{
    Dataset& d = dataset(state.range(0));
    int64_t rows = 0;
    SqliteQuery q(d.db, sql);
    timed(state, op, "sqlite", [&] { return rows = q.run(texts, numbers); });
    auto ours = counts().find(key(op, "count", state.range(0)));
    check(ours == counts().end() || ours->second == rows, "same count as SQLite");
}

void BM_FilterEqualKelvra(benchmark::State& state)
{
    filterKelvra(state, "filter_equal", [](Table& t, TableFilter* f) {
        t.addTextCondition(f, "City", FilterOperator::Equal, "city 42", Connective::Required);
    }, -1);
}
void BM_FilterEqualSqlite(benchmark::State& state)
{
    filterSqlite(state, "filter_equal", "SELECT rowid FROM contacts WHERE city = ? COLLATE NOCASE", { { 1, "city 42" } }, {});
}

void BM_FilterContainsKelvra(benchmark::State& state)
{
    filterKelvra(state, "filter_contains", [](Table& t, TableFilter* f) {
        t.addTextCondition(f, "Name", FilterOperator::Contains, "ra Ross", Connective::Required);
    }, -1);
}
void BM_FilterContainsSqlite(benchmark::State& state)
{
    filterSqlite(state, "filter_contains", "SELECT rowid FROM contacts WHERE name LIKE '%ra Ross%'", {}, {});
}

void BM_FilterRangeKelvra(benchmark::State& state)
{
    filterKelvra(state, "filter_range", [](Table& t, TableFilter* f) {
        t.addNumberCondition(f, "Amount", FilterOperator::GreaterOrEqual, 100, Connective::Required);
        t.addNumberCondition(f, "Amount", FilterOperator::Less, 200, Connective::Required);
    }, -1);
}
void BM_FilterRangeSqlite(benchmark::State& state)
{
    filterSqlite(state, "filter_range", "SELECT rowid FROM contacts WHERE amount >= ? AND amount < ?", {},
        { { 1, 100.0 }, { 2, 200.0 } });
}

void BM_FilterDateKelvra(benchmark::State& state)
{
    filterKelvra(state, "filter_date", [](Table& t, TableFilter* f) {
        t.addDateCondition(f, "Born", FilterOperator::Greater, 1, 1, 1990, Connective::Required);
    }, -1);
}
void BM_FilterDateSqlite(benchmark::State& state)
{
    filterSqlite(state, "filter_date", "SELECT rowid FROM contacts WHERE born > 19900101", {}, {});
}

// --- sorts --------------------------------------------------------------------------------------

void sortKelvra(benchmark::State& state, const char* op, std::vector<std::pair<const char*, int32_t>> keys)
{
    Dataset& d = dataset(state.range(0));
    Table& t = *d.table;
    t.deleteFilter("all");
    Table::setFilterAll(t.filter("all", 1));
    std::vector<SortKey> k(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        Table::setRecordSortKey(&k[i], keys[i].first, keys[i].second);
    // Back to slot order before each iteration: every iteration sorts the same input.
    timed(state, op, "kelvra", [&] { t.runFilter("all"); }, [&] {
        t.sortFilter("all", k.data(), int32_t(k.size()));
        return int64_t(t.filterCount("all"));
    });
}

void sortSqlite(benchmark::State& state, const char* op, const char* sql)
{
    Dataset& d = dataset(state.range(0));
    SqliteQuery q(d.db, sql);
    timed(state, op, "sqlite", [&] { return q.run({}, {}); });
}

void BM_Sort1Kelvra(benchmark::State& state)
{
    sortKelvra(state, "sort_1key", { { "Name", 0 } });
}
void BM_Sort1Sqlite(benchmark::State& state)
{
    sortSqlite(state, "sort_1key", "SELECT rowid FROM contacts ORDER BY name COLLATE NOCASE");
}
void BM_Sort2Kelvra(benchmark::State& state)
{
    sortKelvra(state, "sort_2key", { { "City", 0 }, { "Amount", 1 } });
}
void BM_Sort2Sqlite(benchmark::State& state)
{
    sortSqlite(state, "sort_2key", "SELECT rowid FROM contacts ORDER BY city COLLATE NOCASE, amount DESC");
}

// --- find ---------------------------------------------------------------------------------------

void BM_FindKelvra(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    timed(state, "find", "kelvra", [&] {
        check(d.table->find("Name", d.probeName.c_str()) == 1, "find");
        return int64_t(1);
    });
}
void BM_FindSqlite(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    SqliteQuery q(d.db, "SELECT rowid FROM contacts WHERE name = ? COLLATE NOCASE LIMIT 1");
    timed(state, "find", "sqlite", [&] { return q.run({ { 1, d.probeName } }, {}); });
}

// --- summaries and recalculation ----------------------------------------------------------------

// The aggregate alone on both sides (no summary field is written).
void summaryKelvra(benchmark::State& state, const char* op, const char* text)
{
    Dataset& d = dataset(state.range(0));
    double v = 0;
    timed(state, op, "kelvra", [&] {
        check(d.table->summarize("", text, &v, nullptr) == 1, op);
        return int64_t(d.table->activeCount());
    });
    benchmark::DoNotOptimize(v);
}

void summarySqlite(benchmark::State& state, const char* op, const char* aggregate)
{
    Dataset& d = dataset(state.range(0));
    sqlite3_stmt* agg = nullptr;
    check(sqlite3_prepare_v2(d.db, aggregate, -1, &agg, nullptr) == SQLITE_OK, aggregate);
    double v = 0;
    timed(state, op, "sqlite", [&] {
        check(sqlite3_step(agg) == SQLITE_ROW, aggregate);
        v = sqlite3_column_double(agg, 0);
        sqlite3_reset(agg);
        return int64_t(1);
    });
    benchmark::DoNotOptimize(v);
    sqlite3_finalize(agg);
}

void BM_TotalKelvra(benchmark::State& state)
{
    summaryKelvra(state, "summary_total", "Total Amount");
}
void BM_TotalSqlite(benchmark::State& state)
{
    summarySqlite(state, "summary_total", "SELECT sum(amount) FROM contacts");
}
void BM_MaxKelvra(benchmark::State& state)
{
    summaryKelvra(state, "summary_max", "Maximum Amount");
}
void BM_MaxSqlite(benchmark::State& state)
{
    summarySqlite(state, "summary_max", "SELECT max(amount) FROM contacts");
}
void BM_MinKelvra(benchmark::State& state)
{
    summaryKelvra(state, "summary_min", "Minimum Amount");
}
void BM_MinSqlite(benchmark::State& state)
{
    summarySqlite(state, "summary_min", "SELECT min(amount) FROM contacts");
}

void BM_RecalcKelvra(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    timed(state, "recalc", "kelvra", [&] {
        d.table->recalcAll();
        return int64_t(d.table->activeCount());
    });
}
void BM_RecalcSqlite(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(d.db, "UPDATE contacts SET calc = amount * 2 + visits", -1, &upd, nullptr);
    timed(state, "recalc", "sqlite", [&] {
        sqlite3_step(upd);
        sqlite3_reset(upd);
        return int64_t(sqlite3_changes(d.db));
    });
    sqlite3_finalize(upd);
}

const int64_t kSizes[] = { 10000, 100000, 1000000 };
const int64_t kThreads[] = { 1, 4 };

void common(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true);
}
// SQLite's lines: N only (their T is 0).
void sqliteSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : kSizes)
        b->Args({ n, 0 });
    common(b);
}
// The engine's lines and the floors: N and T.
void threadedSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : kSizes) {
        for (int64_t t : kThreads)
            b->Args({ n, t });
    }
    common(b);
}

const char* const kOperations[] = { "filter_equal", "filter_contains", "filter_range", "filter_date", "sort_1key",
    "sort_2key", "find", "summary_total", "summary_max", "summary_min", "recalc" };

} // namespace

// The medians of every line, and the ratios between them, as one table per size.
void printViewBenchSummary()
{
    if (samples().empty())
        return;
    std::printf("\nMedians of 5 repetitions in ms (spread: slowest over fastest repetition)\n");
    for (int64_t n : kSizes) {
        if (median(key("strided", "floor", n, 1)) == 0 && median(key("recalc", "sqlite", n)) == 0)
            continue;
        std::printf("\nN = %lld   floors: block %.3f / %.3f, strided %.3f / %.3f (1 / 4 threads)\n", (long long)n,
            median(key("streamread-block", "floor", n, 1)) * 1e3, median(key("streamread-block", "floor", n, 4)) * 1e3,
            median(key("strided", "floor", n, 1)) * 1e3, median(key("strided", "floor", n, 4)) * 1e3);
        std::printf("%-16s %10s %10s %10s %9s %9s %9s %9s %7s\n", "operation", "sqlite", "kelvra/1", "kelvra/4",
            "x sqlite1", "x sqlite4", "x floor1", "x floor4", "spread");
        for (const char* op : kOperations) {
            const double sqlite = median(key(op, "sqlite", n));
            const double one = median(key(op, "kelvra", n, 1));
            const double four = median(key(op, "kelvra", n, 4));
            double spread = 1;
            for (const std::string& k : { key(op, "sqlite", n), key(op, "kelvra", n, 1), key(op, "kelvra", n, 4) }) {
                auto it = samples().find(k);
                if (it == samples().end() || it->second.empty())
                    continue;
                const auto [lo, hi] = std::minmax_element(it->second.begin(), it->second.end());
                if (*lo > 0)
                    spread = std::max(spread, *hi / *lo);
            }
            const double floor1 = median(key("strided", "floor", n, 1));
            const double floor4 = median(key("strided", "floor", n, 4));
            std::printf("%-16s %10.3f %10.3f %10.3f %9.1f %9.1f %9.2f %9.2f %7.2f\n", op, sqlite * 1e3, one * 1e3,
                four * 1e3, one > 0 ? sqlite / one : 0, four > 0 ? sqlite / four : 0, floor1 > 0 ? one / floor1 : 0,
                floor4 > 0 ? four / floor4 : 0, spread);
        }
    }
}

BENCHMARK(BM_BlockFloor)->Name("streamread-block/floor")->Apply(threadedSizes);
BENCHMARK(BM_StridedFloor)->Name("strided/floor")->Apply(threadedSizes);
BENCHMARK(BM_FilterEqualSqlite)->Name("filter_equal/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_FilterEqualKelvra)->Name("filter_equal/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_FilterContainsSqlite)->Name("filter_contains/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_FilterContainsKelvra)->Name("filter_contains/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_FilterRangeSqlite)->Name("filter_range/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_FilterRangeKelvra)->Name("filter_range/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_FilterDateSqlite)->Name("filter_date/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_FilterDateKelvra)->Name("filter_date/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_Sort1Sqlite)->Name("sort_1key/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_Sort1Kelvra)->Name("sort_1key/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_Sort2Sqlite)->Name("sort_2key/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_Sort2Kelvra)->Name("sort_2key/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_FindSqlite)->Name("find/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_FindKelvra)->Name("find/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_TotalSqlite)->Name("summary_total/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_TotalKelvra)->Name("summary_total/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_MaxSqlite)->Name("summary_max/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_MaxKelvra)->Name("summary_max/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_MinSqlite)->Name("summary_min/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_MinKelvra)->Name("summary_min/kelvra")->Apply(threadedSizes);
BENCHMARK(BM_RecalcSqlite)->Name("recalc/sqlite")->Apply(sqliteSizes);
BENCHMARK(BM_RecalcKelvra)->Name("recalc/kelvra")->Apply(threadedSizes);
