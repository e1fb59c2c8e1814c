// Views, order and formulas of the table engine beside SQLite (:memory:, no index) doing the
// same on the same contact-like records, and beside a memory stream-read of the record block,
// the floor every scan meets. Part of memdb_bench (its main runs these too).
//
//   streamread-block/floor/N   summing the block's bytes as 64-bit words (a pure read)
//   filter_equal/.../N         City = "City 42" (1% of the records), case folded
//   filter_contains/.../N      Name contains "ra Ross"
//   filter_range/.../N         100 <= Amount < 200, two required conditions
//   filter_date/.../N          Born later than 1/1/1990
//   sort_1key/.../N            the all-records view by Name (SQLite: ORDER BY name COLLATE
//                              NOCASE, fully stepped)
//   sort_2key/.../N            by City, then Amount descending
//   find/.../N                 the first record whose Name equals that of the record at 90%
//   summary_total, summary_max, summary_min/.../N
//                              the Total / Maximum / Minimum of Amount stored into every
//                              record's summary field (SQLite: SELECT sum() then UPDATE)
//   recalc/.../N               Calc = Amount * 2 + Visits in every record
//
// Each sqlite line carries "kelvra_x": SQLite's time over ours (how many times faster we are);
// each kelvra line of a scan carries "floor_x": our time over the floor's.
#include "bench/ContactRows.h"
#include "core/table/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// Seconds per iteration of the last run of each "<operation>/<engine>/<N>", for the ratios.
std::map<std::string, double>& timings()
{
    static std::map<std::string, double> t;
    return t;
}

std::string key(const char* op, const char* engine, int64_t n)
{
    return std::string(op) + "/" + engine + "/" + std::to_string(n);
}

// Runs body once per iteration, keeps the time per iteration, and sets the ratio counters.
template <typename Body> void timed(benchmark::State& state, const char* op, const char* engine, Body body)
{
    const int64_t n = state.range(0);
    double total = 0;
    int64_t iterations = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rows = body(state);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
    }
    const double perIteration = iterations ? total / double(iterations) : 0;
    timings()[key(op, engine, n)] = perIteration;
    state.counters["rows"] = double(rows);
    if (std::strcmp(engine, "sqlite") == 0) {
        auto ours = timings().find(key(op, "kelvra", n));
        if (ours != timings().end() && ours->second > 0)
            state.counters["kelvra_x"] = perIteration / ours->second;
    } else if (std::strcmp(engine, "kelvra") == 0) {
        auto floor = timings().find(key("streamread-block", "floor", n));
        if (floor != timings().end() && floor->second > 0)
            state.counters["floor_x"] = perIteration / floor->second;
    }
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

// --- floor --------------------------------------------------------------------------------------

// The table's own record block (the same bytes and pages every scan walks), read once whole.
void BM_BlockFloor(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    const size_t bytes = size_t(d.table->blockSize());
    const auto* block = reinterpret_cast<const uint8_t*>(d.table->blockData());
    timed(state, "streamread-block", "floor", [&](benchmark::State&) {
        uint64_t a = 0, b = 0, c = 0, e = 0;
        const size_t words = bytes / 8;
        for (size_t i = 0; i + 4 <= words; i += 4) {
            uint64_t w[4];
            std::memcpy(w, block + i * 8, sizeof w);
            a += w[0];
            b += w[1];
            c += w[2];
            e += w[3];
        }
        benchmark::DoNotOptimize(a + b + c + e);
        return int64_t(d.table->activeCount());
    });
    state.SetBytesProcessed(int64_t(bytes) * int64_t(state.iterations()));
}

// --- filters ------------------------------------------------------------------------------------

template <typename AddConditions>
void filterKelvra(benchmark::State& state, const char* op, AddConditions add, int64_t expected)
{
    Dataset& d = dataset(state.range(0));
    Table& t = *d.table;
    t.deleteFilter("bench");
    add(t, t.filter("bench", 1));
    timed(state, op, "kelvra", [&](benchmark::State&) { return int64_t(t.runFilter("bench")); });
    if (expected >= 0)
        check(t.filterCount("bench") == expected, op);
    timings()[key(op, "count", state.range(0))] = t.filterCount("bench");
    state.SetBytesProcessed(t.blockSize() * int64_t(state.iterations()));
}

void filterSqlite(benchmark::State& state, const char* op, const char* sql,
    const std::vector<std::pair<int, std::string>>& texts, const std::vector<std::pair<int, double>>& numbers)
{
    Dataset& d = dataset(state.range(0));
    int64_t rows = 0;
    SqliteQuery q(d.db, sql);
    timed(state, op, "sqlite", [&](benchmark::State&) { return rows = q.run(texts, numbers); });
    auto ours = timings().find(key(op, "count", state.range(0)));
    check(ours == timings().end() || int64_t(ours->second) == rows, "same count as SQLite");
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
    timed(state, op, "kelvra", [&](benchmark::State& s) {
        s.PauseTiming();
        t.runFilter("all"); // back to slot order: every iteration sorts the same input
        s.ResumeTiming();
        t.sortFilter("all", k.data(), int32_t(k.size()));
        return int64_t(t.filterCount("all"));
    });
}

void sortSqlite(benchmark::State& state, const char* op, const char* sql)
{
    Dataset& d = dataset(state.range(0));
    SqliteQuery q(d.db, sql);
    timed(state, op, "sqlite", [&](benchmark::State&) { return q.run({}, {}); });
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
    timed(state, "find", "kelvra", [&](benchmark::State&) {
        check(d.table->find("Name", d.probeName.c_str()) == 1, "find");
        return int64_t(1);
    });
}
void BM_FindSqlite(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    SqliteQuery q(d.db, "SELECT rowid FROM contacts WHERE name = ? COLLATE NOCASE LIMIT 1");
    timed(state, "find", "sqlite", [&](benchmark::State&) { return q.run({ { 1, d.probeName } }, {}); });
}

// --- summaries and recalculation ----------------------------------------------------------------

void summaryKelvra(benchmark::State& state, const char* op, const char* text)
{
    Dataset& d = dataset(state.range(0));
    double v = 0;
    timed(state, op, "kelvra", [&](benchmark::State&) {
        check(d.table->summarize("Sum", text, &v, nullptr) == 1, op);
        return int64_t(d.table->activeCount());
    });
    benchmark::DoNotOptimize(v);
    state.SetBytesProcessed(d.table->blockSize() * int64_t(state.iterations()));
}

void summarySqlite(benchmark::State& state, const char* op, const char* aggregate)
{
    Dataset& d = dataset(state.range(0));
    sqlite3_stmt* agg = nullptr;
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(d.db, aggregate, -1, &agg, nullptr);
    sqlite3_prepare_v2(d.db, "UPDATE contacts SET sum = ?", -1, &upd, nullptr);
    timed(state, op, "sqlite", [&](benchmark::State&) {
        sqlite3_step(agg);
        const double v = sqlite3_column_double(agg, 0);
        sqlite3_reset(agg);
        sqlite3_bind_double(upd, 1, v);
        sqlite3_step(upd);
        sqlite3_reset(upd);
        return int64_t(sqlite3_changes(d.db));
    });
    sqlite3_finalize(agg);
    sqlite3_finalize(upd);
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
    timed(state, "recalc", "kelvra", [&](benchmark::State&) {
        d.table->recalcAll();
        return int64_t(d.table->activeCount());
    });
}
void BM_RecalcSqlite(benchmark::State& state)
{
    Dataset& d = dataset(state.range(0));
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(d.db, "UPDATE contacts SET calc = amount * 2 + visits", -1, &upd, nullptr);
    timed(state, "recalc", "sqlite", [&](benchmark::State&) {
        sqlite3_step(upd);
        sqlite3_reset(upd);
        return int64_t(sqlite3_changes(d.db));
    });
    sqlite3_finalize(upd);
}

void viewSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_BlockFloor)->Name("streamread-block/floor")->Apply(viewSizes);
BENCHMARK(BM_FilterEqualKelvra)->Name("filter_equal/kelvra")->Apply(viewSizes);
BENCHMARK(BM_FilterEqualSqlite)->Name("filter_equal/sqlite")->Apply(viewSizes);
BENCHMARK(BM_FilterContainsKelvra)->Name("filter_contains/kelvra")->Apply(viewSizes);
BENCHMARK(BM_FilterContainsSqlite)->Name("filter_contains/sqlite")->Apply(viewSizes);
BENCHMARK(BM_FilterRangeKelvra)->Name("filter_range/kelvra")->Apply(viewSizes);
BENCHMARK(BM_FilterRangeSqlite)->Name("filter_range/sqlite")->Apply(viewSizes);
BENCHMARK(BM_FilterDateKelvra)->Name("filter_date/kelvra")->Apply(viewSizes);
BENCHMARK(BM_FilterDateSqlite)->Name("filter_date/sqlite")->Apply(viewSizes);
BENCHMARK(BM_Sort1Kelvra)->Name("sort_1key/kelvra")->Apply(viewSizes);
BENCHMARK(BM_Sort1Sqlite)->Name("sort_1key/sqlite")->Apply(viewSizes);
BENCHMARK(BM_Sort2Kelvra)->Name("sort_2key/kelvra")->Apply(viewSizes);
BENCHMARK(BM_Sort2Sqlite)->Name("sort_2key/sqlite")->Apply(viewSizes);
BENCHMARK(BM_FindKelvra)->Name("find/kelvra")->Apply(viewSizes);
BENCHMARK(BM_FindSqlite)->Name("find/sqlite")->Apply(viewSizes);
BENCHMARK(BM_TotalKelvra)->Name("summary_total/kelvra")->Apply(viewSizes);
BENCHMARK(BM_TotalSqlite)->Name("summary_total/sqlite")->Apply(viewSizes);
BENCHMARK(BM_MaxKelvra)->Name("summary_max/kelvra")->Apply(viewSizes);
BENCHMARK(BM_MaxSqlite)->Name("summary_max/sqlite")->Apply(viewSizes);
BENCHMARK(BM_MinKelvra)->Name("summary_min/kelvra")->Apply(viewSizes);
BENCHMARK(BM_MinSqlite)->Name("summary_min/sqlite")->Apply(viewSizes);
BENCHMARK(BM_RecalcKelvra)->Name("recalc/kelvra")->Apply(viewSizes);
BENCHMARK(BM_RecalcSqlite)->Name("recalc/sqlite")->Apply(viewSizes);
