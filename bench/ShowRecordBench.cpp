// What kelvra does after every edit of a record, beside SQLite doing the same on the same rows.
//
//   show_record/kelvra/N   one record's name changed in place through the view, then
//                          MainApp::showRecord: the view "__Filter__" made again (all records),
//                          sorted by name, city and phone, the edited record found by its id and
//                          selected in the record scene (a headless application)
//   show_record/sqlite/N   UPDATE of that row's name, then SELECT id ... ORDER BY name, city,
//                          phone stepped through to the row of that id, in an in-memory database
//                          without an index (kelvra's table has none either)
//
// N is 20 000 and 100 000 contacts of the program's contact fields, the same generated values
// for both.
#include "app/ContactDatabase.h"
#include "app/MainApp.h"
#include "app/RecordBuffer.h"
#include "core/table/Table.h"
#include "platform/PasswordHash.h"
#include "scene/RecordSceneServices.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kelvra;

// Setup steps and timed steps both pass their results through here. A failure names its step and
// ends the process with status 1, so no timing is reported for work that did not happen. Unlike
// assert, it still runs in a build with NDEBUG.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "show_record_bench: %s failed\n", what);
        std::exit(1);
    }
}

struct Contact {
    std::string name, city, phone, email;
};

// Starts from a fixed seed on every call, so the two benchmarks, which each call it for
// themselves, get identical rows, and a smaller n gives the first rows of a larger one.
std::vector<Contact> contacts(int64_t n)
{
    static const char* const first[] { "Ada", "Ben", "Cleo", "Dag", "Eva", "Finn", "Greta", "Hugo", "Ida", "Jon" };
    static const char* const last[] { "Berg", "Dahl", "Lund", "Moe", "Nilsen", "Roth", "Strand", "Vik" };
    std::vector<Contact> out;
    uint32_t seed = 12345;
    for (int64_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 2^32, so the sequence is the same everywhere. From 12345
        // the first seed is 3554416254: shifted by 8, modulo 8, it gives 6 (Strand); shifted by
        // 12, modulo 10, it gives 7 (Hugo); modulo 100000 it gives 16254. Row 0 is therefore
        // "Strand Hugo 16254" in "City 15".
        seed = seed * 1103515245u + 12345u;
        Contact c;
        c.name = std::string(last[(seed >> 8) % 8]) + " " + first[(seed >> 12) % 10] + " " + std::to_string(seed % 100000);
        c.city = "City " + std::to_string((seed >> 4) % 100);
        // Phone and email are built from i instead of the seed, so they differ in every row (row 3
        // has +47 40000021). As the last sort key, the phone settles the order of rows that share
        // name and city.
        c.phone = "+47 " + std::to_string(40000000 + i * 7);
        c.email = "contact" + std::to_string(i) + "@example.org";
        out.push_back(std::move(c));
    }
    return out;
}

// Answers each dialog at once with No or 0, so a question raised during the run cannot leave the
// benchmark waiting for a user.
class NoDialogs : public AppDialogs {
public:
    void message(int) override { }
    int askYesNo(int, bool) override { return boxAnswer::No; }
    int chooseCopyFile(const std::string&, std::string&) override { return 0; }
    int recordForm(int, Table&, Table&, uint8_t*, uint8_t&) override { return 0; }
    int run(AppDialog, std::string*) override { return 0; }
};

// An unset or empty TMPDIR falls back to /tmp. The process id keeps two runs at the same time out
// of each other's files, and calling this again is harmless because create_directories accepts a
// folder that already exists.
std::string folder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvra-showbench-" + std::to_string(::getpid());
    std::filesystem::create_directories(p);
    return p;
}

// Builds the application, the database file and all n records before the timed loop, on every
// call. The library may call this several times while it settles the iteration count, so each call
// removes the file and starts from unedited rows.
void BM_ShowRecordKelvra(benchmark::State& state)
{
    const int64_t n = state.range(0);
    AppServices services;
    services.dialogs = std::make_unique<NoDialogs>();
    services.sceneServices = [] { return makeRecordSceneServices({ false, false }); };
    auto app = std::make_unique<MainApp>(std::move(services));
    app->setHeadless(true);
    DatabaseSettings cheap;
    cheap.hashCost = platform::PasswordHashCost::minimum();
    app->applyDatabaseSettings(cheap);
    const std::string path = folder() + "/show-" + std::to_string(n) + ".kvd";
    std::filesystem::remove(path);
    check(createContactDatabase(app->document(), path) == 1, "create");
    Table& data = *app->document().table(TableSlot::Data);
    for (const Contact& c : contacts(n)) {
        RecordBuffer r(data);
        // The length passed is one more than size(), so it takes in the terminating zero of
        // c_str().
        data.setText(r.get(), "Name", c.name.c_str(), int32_t(c.name.size() + 1));
        data.setText(r.get(), "City", c.city.c_str(), int32_t(c.city.size() + 1));
        data.setText(r.get(), "Phone", c.phone.c_str(), int32_t(c.phone.size() + 1));
        data.setText(r.get(), "Email", c.email.c_str(), int32_t(c.email.size() + 1));
        int64_t id = 0;
        check(data.addRecord(r.get(), 0, &id) == 1, "addRecord");
    }
    app->createRecordScene();
    // The loop reads its record through the view by name, so the view has to be made once before
    // timing starts.
    check(app->showRecord(-1, 0) == 1, "showRecord");
    RecordBuffer record(data);
    int edit = 0;
    for (auto _ : state) {
        // The record form wrote a new name at a position of the view; then the view follows.
        const int32_t position = int32_t((edit * 7919) % n);
        // The step of 7919 shares no factor with 20000 or 100000, so the positions spread over the
        // whole view: with 20000 rows they run 0, 7919, 15838, 3757. They are positions in the
        // current sort order, which changes with each edit, and not record ids.
        check(data.filterReadAt(kViewName, record.get(), position) == 1, "filterReadAt");
        const std::string name = "Edited " + std::to_string(edit++);
        data.setText(record.get(), "Name", name.c_str(), int32_t(name.size() + 1));
        check(data.filterWriteAt(kViewName, record.get(), position) == 1, "filterWriteAt");
        // The id comes from the buffer that filterReadAt filled. The position cannot serve here,
        // because the new name moves the record when the view is sorted again.
        check(app->showRecord(Table::getRecId(record.get()), 0) == 1, "showRecord");
    }
    state.counters["rows"] = double(app->recordScene()->total());
    // The application is destroyed before the file its document was created in is deleted.
    app.reset();
    std::filesystem::remove(path);
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "show_record_bench: %s: %s\n", sql, error ? error : "?");
        std::exit(1);
    }
}

// The statements are prepared and the rows inserted before timing; an iteration covers one UPDATE
// and one full run of the sorted SELECT.
void BM_ShowRecordSqlite(benchmark::State& state)
{
    const int64_t n = state.range(0);
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    exec(db, "CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT, city TEXT, phone TEXT, email TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    int64_t id = 0;
    for (const Contact& c : contacts(n)) {
        // Ids run from 1 to n in generation order, which the choice of target below relies on.
        sqlite3_bind_int64(insert, 1, ++id);
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because the
        // vector from contacts(n) lives until the loop ends and the row is stepped before the next
        // one is bound.
        sqlite3_bind_text(insert, 2, c.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, c.city.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, c.phone.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, c.email.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(insert) == SQLITE_DONE, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE contacts SET name = ? WHERE id = ?", -1, &update, nullptr);
    sqlite3_stmt* view = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT id FROM contacts ORDER BY name COLLATE NOCASE, city COLLATE NOCASE, phone COLLATE NOCASE", -1, &view,
        nullptr);
    int edit = 0;
    int64_t position = -1;
    for (auto _ : state) {
        // Adding 1 turns the remainder 0 to n - 1 into a valid id, so the UPDATE always meets an
        // existing row.
        const int64_t target = 1 + (edit * 7919) % n;
        const std::string name = "Edited " + std::to_string(edit++);
        sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, target);
        check(sqlite3_step(update) == SQLITE_DONE, "update");
        sqlite3_reset(update);
        int64_t i = 0;
        position = -1;
        // The position counts rows in sorted order and stays -1 if the id is not met. The loop
        // does not stop at the match, so the cost is the same wherever the row lands.
        while (sqlite3_step(view) == SQLITE_ROW) {
            if (sqlite3_column_int64(view, 0) == target)
                position = i;
            ++i;
        }
        sqlite3_reset(view);
        benchmark::DoNotOptimize(position);
    }
    state.counters["rows"] = double(n);
    sqlite3_finalize(update);
    sqlite3_finalize(view);
    sqlite3_close(db);
}

} // namespace

// The number given to Arg arrives as state.range(0) and is appended to the name, as in
// show_record/kelvra/20000.
BENCHMARK(BM_ShowRecordKelvra)->Name("show_record/kelvra")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowRecordSqlite)->Name("show_record/sqlite")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
