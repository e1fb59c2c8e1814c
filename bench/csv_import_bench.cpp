// Tabulon's CSV import beside SQLite loading the same file, on contact rows written as CSV
// (a header and six columns, one of them quoted with a comma inside).
//
//   csv/tabulon/N   WriteCsvTable's work: read and decode the file, split it, build the table of
//                   text columns and save it (temporary file, fsync, rename)
//   csv/sqlite/N    read the file, split it with the same splitter, and INSERT every record
//                   through one prepared statement in one transaction into a new database file
//                   (default journal and synchronous mode, so it is on disk at COMMIT)
//
// Run pinned for steadier figures: taskset -c 2 build-bench/bin/csv_import_bench
#include "bench/ContactRows.h"
#include "tabulon/Importers.h"
#include "tabulon/csv/CsvSplitter.h"
#include "tabulon/csv/CsvText.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

const std::string& benchFolder()
{
    static std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "csv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

const std::string& csvFile(int64_t n)
{
    static std::map<int64_t, std::string> files;
    std::string& path = files[n];
    if (path.empty()) {
        path = benchFolder() + "/contacts-" + std::to_string(n) + ".csv";
        std::ofstream out(path, std::ios::binary);
        out << "Name,Email,City,Phone,Amount,Note\r\n";
        for (const ContactRow& row : makeContactRows(n))
            out << row.name << ',' << row.email << ',' << row.city << ',' << row.phone << ',' << row.amount
                << ",\"Visits, " << row.visits << "\"\r\n";
    }
    return path;
}

void tabulonCsv(benchmark::State& state)
{
    const std::string& csv = csvFile(state.range(0));
    std::string output = benchFolder() + "/out.tb";
    for (auto _ : state) {
        if (!writeCsvTable(csv.c_str(), output.c_str(), true, ','))
            state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sqliteCsv(benchmark::State& state)
{
    const std::string& csv = csvFile(state.range(0));
    std::string output = benchFolder() + "/out.db";
    for (auto _ : state) {
        std::remove(output.c_str());
        std::string text;
        std::string error;
        if (!readCsvText(csv.c_str(), "", text, error)) {
            state.SkipWithError("read failed");
            break;
        }
        sqlite3* db = nullptr;
        sqlite3_open(output.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t(Name TEXT, Email TEXT, City TEXT, Phone TEXT, Amount TEXT, Note TEXT)", nullptr,
            nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
        CsvSplitter splitter(text, ',');
        std::vector<std::string> record;
        bool header = true;
        while (splitter.next(record)) {
            if (header) {
                header = false;
                continue;
            }
            for (int i = 0; i < 6 && i < int(record.size()); ++i)
                sqlite3_bind_text(insert, i + 1, record[size_t(i)].data(), int(record[size_t(i)].size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(tabulonCsv)->Name("csv/tabulon")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(sqliteCsv)->Name("csv/sqlite")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
