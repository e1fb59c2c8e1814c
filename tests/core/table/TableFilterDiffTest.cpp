// Filters and sorts checked against SQLite over the same random records: for every operator and
// key kind SQL can express, the engine's result list must equal SQLite's
// SELECT rowid ... WHERE ... ORDER BY ... (rowid = slot + 1).
#include "MemdbFixture.h"

#include "core/table/LatinFold.h"
#include "core/table/TableThreads.h"

#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// The text "without case" as the engine compares it, for SQLite: fold(x).
void foldFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    // An SQL NULL stays NULL through the fold, so a comparison or LIKE on it is NULL and does not
    // select the row.
    const auto* text = sqlite3_value_text(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // The byte count is asked for after the text, because sqlite3_value_text may convert the value
    // and the count must be that of the converted bytes.
    const size_t n = size_t(sqlite3_value_bytes(argv[0]));
    std::string folded(n, '\0');
    // The fold can shorten the text, as a two-byte accented letter becomes one plain letter, so
    // the string is cut to the length foldInto returns.
    folded.resize(latinfold::foldInto(text, n, reinterpret_cast<unsigned char*>(folded.data())));
    // SQLITE_TRANSIENT makes SQLite take its own copy before folded goes out of scope.
    sqlite3_result_text(context, folded.c_str(), int(folded.size()), SQLITE_TRANSIENT);
}

// What a slot of the engine's table should hold. The tests compute their expectations from these
// values and never from the engine's own reads.
struct Rec {
    uint8_t status; // 1 live, 0xFF kept, 0 free
    std::string t1, t2;
    double n;
    int64_t i;
    Date d;
    Time h;
    std::string mname; // the Memo's file name
    bool mhas; // whether the Memo holds data
    std::string mdata;
};

constexpr int kT1Size = 6;
// Generated values are at most one byte shorter than their field, which leaves room for the
// terminator.
constexpr int kT2Size = 20; // wide enough for the 16-byte equality test
// So few letters make equal values and sort ties frequent. Both cases exercise the fold, and % and
// _ are LIKE wildcards that must match as plain characters. There must be no quote here, since
// quoted() does not escape one.
const char kAlphabet[] = "aAbB_%c";

// A seed repeats the same sequence of draws, which is why failures print it. Adding, dropping or
// moving a draw changes everything generated after it for that seed.
struct Rng {
    std::mt19937_64 g;
    explicit Rng(uint64_t seed) : g(seed) { }
    int upTo(int n) { return int(g() % uint64_t(n)); } // 0..n-1
    std::string text(int maxLen)
    {
        std::string s;
        int len = upTo(maxLen + 1);
        // sizeof counts the terminating NUL, so one is taken off to keep it out of the values.
        for (int k = 0; k < len; ++k)
            s += kAlphabet[upTo(int(sizeof kAlphabet) - 1)];
        return s;
    }
    double number()
    {
        // 0 and -0.0 are equal but differ in their bits, which matters to the summary test. 1e9
        // and -1e-9 are far enough apart for a sum to depend on the order of addition.
        static const double values[] = { -2.5, -1, 0, -0.0, 0.5, 1, 2, 3, 1e9, -1e-9 };
        return values[upTo(10)];
    }
    int64_t int64()
    {
        // The two extremes catch a comparison done by subtraction, which would overflow.
        static const int64_t values[] = { INT64_MIN, -3, -1, 0, 1, 2, 7, INT64_MAX };
        return values[upTo(8)];
    }
    Date date()
    {
        // One date in six is all zero. The others have month 1 to 3 or 12 to 14 and day 1 to 3 or
        // 29 to 31, so dates outside the calendar, such as month 13, occur too.
        if (upTo(6) == 0)
            return Date {};
        return Date { 1 + upTo(3) + (upTo(10) == 0 ? 11 : 0), 1 + upTo(3) + (upTo(10) == 0 ? 28 : 0), 1999 + upTo(3) };
    }
    Time time()
    {
        // Hours are 0 to 2 or 22 to 24 and minutes 0, 30 or 60, so some times lie outside the
        // clock.
        return Time { upTo(3) + (upTo(8) == 0 ? 22 : 0), 30 * upTo(3) };
    }
    // A Memo value: nothing, a file name alone, or data with or without a name.
    void memo(Rec& r)
    {
        // Of six shapes, 0 is nothing, 1 a name alone and 2 to 5 data. The drawn name may itself
        // be empty.
        const int shape = upTo(6);
        r.mname = shape == 0 ? "" : text(8);
        r.mhas = shape >= 2;
        r.mdata = r.mhas ? text(30) : "";
        // Data that is present is never empty, so mhas alone decides between a NULL and a text in
        // SQLite.
        if (r.mhas && r.mdata.empty())
            r.mdata = "a";
    }
};

int64_t dateKey(const Date& d)
{
    // Orders dates by year, month, day in one integer: 3 December 2000 gives 20001203. Months up
    // to 14 and days up to 31 stay below 100, so they never spill into the next part, and the
    // all-zero date gives 0.
    return int64_t(d.year) * 10000 + d.month * 100 + d.day;
}
int64_t timeKey(const Time& t)
{
    // With a minute of 60 the order still holds: 1:60 gives 160, below 2:00 at 200.
    return int64_t(t.hour) * 100 + t.minute;
}

std::string quoted(const std::string& s)
{
    return "'" + s + "'"; // the alphabet holds no quote
}
// Makes LIKE take the text literally: a_% becomes a\_\%. The patterns in textSql must name the
// backslash as their ESCAPE character for this to work.
std::string likeEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}
std::string num(double v)
{
    char b[64];
    // Seventeen significant digits bring a double back unchanged when SQLite parses the literal.
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Knows operators 1 to 6 only. Callers must handle the others first, because any other number
// would come out as >=.
const char* sqlOp(int32_t op)
{
    switch (op) {
    case 1:
        return "=";
    case 2:
        return "<>";
    case 3:
        return "<";
    case 4:
        return ">";
    case 5:
        return "<=";
    default:
        return ">=";
    }
}

// Holds the same records three times: in the engine's table, in recs and in SQLite. They are
// matched by position, so slot k is recs[k] and rowid k + 1.
struct Fixture {
    Table table;
    std::vector<Rec> recs;
    sqlite3* db { nullptr };

    ~Fixture()
    {
        if (db)
            sqlite3_close(db);
    }

    // Call it once on a new fixture. An ASSERT in here leaves only this function, so the caller
    // must check HasFatalFailure before it uses the table or the database.
    void build(Rng& rng, int n)
    {
        addFields(table,
            { { "T1", FieldType::Text, FieldType::General, kT1Size }, { "T2", FieldType::Text, FieldType::General, kT2Size },
                { "N", FieldType::Numeric, FieldType::Decimal, 8 }, { "I", FieldType::Int64, 0, 8 },
                { "D", FieldType::Date, 0, 12 }, { "H", FieldType::Time, 0, 8 },
                { "M", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) } });
        table.setUser(5, AccessLevel::NoLogin, 1);
        RecBuf b(table);
        for (int k = 0; k < n; ++k) {
            Rec r { 1, rng.text(kT1Size - 1), rng.text(kT2Size - 1), rng.number(), rng.int64(), rng.date(), rng.time(),
                "", false, "" };
            rng.memo(r);
            // The buffer is reused, and the branch for a Memo without data writes just the file
            // name. Without clearing, the previous record's data would remain behind that name.
            table.clearRecBuffer(b);
            setText(table, b, "T1", r.t1);
            setText(table, b, "T2", r.t2);
            table.setNumber(b, "N", r.n);
            table.setInt64(b, "I", r.i);
            table.setDate(b, "D", r.d.month, r.d.day, r.d.year);
            table.setTime(b, "H", r.h);
            if (r.mhas) {
                ASSERT_EQ(table.setBlob(b, "M", nullptr, nullptr, r.mname.c_str(), r.mdata.data(), int32_t(r.mdata.size())), 1);
            } else {
                // A name without data, as a file can hold it.
                BlobRef* ref = reinterpret_cast<BlobRef*>(table.fieldValueAt("M", nullptr, b));
                ASSERT_NE(ref, nullptr);
                std::memcpy(ref->fileName, r.mname.c_str(), r.mname.size() + 1);
            }
            ASSERT_EQ(table.addRecord(b, 0, nullptr), 1);
            // Appended only after the record was added, which keeps the index in recs equal to the
            // slot.
            recs.push_back(r);
        }
        // Some tombstones (which views keep) and some free slots (which they never list).
        for (int k = 0; k < n / 8; ++k) {
            int slot = rng.upTo(n);
            bool keep = rng.upTo(2) == 0;
            // The same slot can be drawn again. A free one is skipped, while a kept one may be
            // kept once more or freed for good.
            if (recs[size_t(slot)].status == 0)
                continue;
            ASSERT_EQ(table.deleteRecord(slot, keep ? 1 : 0), 1);
            recs[size_t(slot)].status = keep ? (recs[size_t(slot)].status == 1 ? 0xFF : 0xFF) : 0;
        }
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The generated conditions and sort terms call fold, so it must be registered before the
        // first query.
        ASSERT_EQ(sqlite3_create_function(db, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
                      nullptr, nullptr),
            SQLITE_OK);
        // Dates and times are stored as an ordered key and a validity flag, because ordering tests
        // compare the key while the tests for empty look at validity.
        exec("CREATE TABLE t(status INTEGER, t1 TEXT, t2 TEXT, n REAL, i INTEGER, dk INTEGER, dvalid INTEGER,"
             " tk INTEGER, tvalid INTEGER, mname TEXT, mdata TEXT)");
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t(rowid,status,t1,t2,n,i,dk,dvalid,tk,tvalid,mname,mdata)"
                                         " VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
                      -1, &st, nullptr),
            SQLITE_OK);
        for (size_t k = 0; k < recs.size(); ++k) {
            const Rec& r = recs[k];
            // A free slot gets no row, but the rowids after it do not move up, so rowid - 1
            // remains the slot.
            if (r.status == 0)
                continue;
            sqlite3_bind_int64(st, 1, int64_t(k) + 1);
            sqlite3_bind_int(st, 2, r.status);
            sqlite3_bind_text(st, 3, r.t1.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, r.t2.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 5, r.n);
            sqlite3_bind_int64(st, 6, r.i);
            sqlite3_bind_int64(st, 7, dateKey(r.d));
            sqlite3_bind_int(st, 8, Date::isValid(r.d));
            sqlite3_bind_int64(st, 9, timeKey(r.h));
            sqlite3_bind_int(st, 10, Time::isValid(r.h));
            sqlite3_bind_text(st, 11, r.mname.c_str(), -1, SQLITE_TRANSIENT);
            if (r.mhas)
                sqlite3_bind_text(st, 12, r.mdata.c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, 12);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            // A statement that has been stepped must be reset before it can be bound again. Old
            // bindings survive the reset, but all twelve are set anew for the next row.
            sqlite3_reset(st);
        }
        // sqlite3_close refuses to close a connection that still has an unfinalized statement.
        sqlite3_finalize(st);
    }

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << sql;
    }

    // Runs a query whose first column is a rowid and returns slots, one less than each rowid. A
    // NULL would read as 0 and come out as slot -1, so aggregates over possibly no rows need a
    // HAVING clause.
    std::vector<int32_t> query(const std::string& sql)
    {
        std::vector<int32_t> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << "\n" << sql;
        // st stays null when the SQL does not compile; the failure is then reported above and the
        // list is empty.
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out.push_back(int32_t(sqlite3_column_int64(st, 0) - 1));
        sqlite3_finalize(st);
        return out;
    }
};

// The SQL of a text test (operators 1-14) on column c whose value is compared over n characters.
std::string textSql(const std::string& c, const std::string& n, int32_t op, const std::string& text)
{
    const std::string lit = quoted(text), esc = quoted(likeEscaped(text));
    switch (op) {
    case 7:
    case 8:
        // An empty search text is contained in nothing for the engine, while LIKE '%%' would match
        // every text. The result is therefore written as a constant, 0 for the test and 1 for its
        // negation.
        if (text.empty())
            return op == 7 ? "0" : "1";
        // Both sides are folded because SQLite's own LIKE ignores case for ASCII letters only. For
        // a_ the pattern is '%' || fold('a\_') || '%', and || binds tighter than LIKE.
        return std::string(op == 7 ? "" : "NOT ") + "(fold(" + c + ") LIKE '%' || fold(" + esc + ") || '%' ESCAPE '\\')";
    case 9:
        return c + " = ''";
    case 10:
        return c + " <> ''";
    case 11:
    case 12:
        if (text.empty())
            return op == 11 ? "0" : "1";
        return std::string(op == 11 ? "" : "NOT ") + "(fold(" + c + ") LIKE fold(" + esc + ") || '%' ESCAPE '\\')";
    case 13:
    case 14:
        if (text.empty())
            return op == 13 ? "0" : "1";
        return std::string(op == 13 ? "" : "NOT ") + "(fold(" + c + ") LIKE '%' || fold(" + esc + ") ESCAPE '\\')";
    default:
        // Both sides are cut to n characters before folding, so a longer condition text loses its
        // tail: with n = 6, aAbB_%c is compared as aAbB_%.
        return "(fold(substr(" + c + ",1," + n + ")) " + sqlOp(op) + " fold(substr(" + lit + ",1," + n + ")))";
    }
}

// The operator a negated text operator denies, or 0.
int32_t denied(int32_t op)
{
    switch (op) {
    case 2:
        return 1;
    case 8:
        return 7;
    // Empty counts as the negation of not empty, so a Memo is empty only if neither its data nor,
    // in the required pass, its name has text.
    case 9:
        return 10;
    case 12:
        return 11;
    case 14:
        return 13;
    default:
        return 0;
    }
}

// A Memo value is its data (mdata, NULL when it holds none) and, in the required pass, its file
// name: a test holds for either, a negated test when the test it denies holds for neither.
std::string memoSql(int32_t op, const std::string& text, int32_t connective)
{
    const int32_t d = denied(op);
    // The positive test is built first and negated as a whole. Not containing "ab" becomes NOT
    // (name contains it OR data contains it); negating each part separately would accept a record
    // when just one of them lacks the text.
    const int32_t p = d ? d : op;
    // The NULL check makes this part false, not NULL, when there is no data; NOT NULL is still
    // NULL and would lose the row from a negated test. The width is the data's own length, so data
    // "ab" equals the condition text "abb".
    std::string any = "(mdata IS NOT NULL AND " + textSql("mdata", "length(mdata)", p, text) + ")";
    if (connective == Connective::Required)
        any = "(" + textSql("mname", "260", p, text) + " OR " + any + ")";
    return d ? "(NOT " + any + ")" : any;
}

// Adds one random condition to the filter and gives the SQL that says the same.
std::string addRandomCondition(Table& t, TableFilter* f, Rng& rng, int32_t connective)
{
    // Kinds 0 and 1 are the Text fields, 2 to 5 Numeric, Int64, Date and Time, and 6 the Memo.
    const int kind = rng.upTo(7);
    if (kind <= 1) {
        const char* field = kind == 0 ? "T1" : "T2";
        const char* col = kind == 0 ? "t1" : "t2";
        const int size = kind == 0 ? kT1Size : kT2Size;
        const int32_t op = 1 + rng.upTo(14);
        // Sometimes longer than the field: comparisons then look at the field's bytes only.
        const std::string text = rng.text(rng.upTo(4) == 0 ? size + 3 : 4);
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(t.addTextCondition(f, field, op, text.c_str(), connective), 1);
        return textSql(col, std::to_string(size), op, text);
    }
    if (kind == 6) {
        const int32_t op = 1 + rng.upTo(14);
        const std::string text = rng.text(rng.upTo(4) == 0 ? 12 : 4);
        EXPECT_EQ(t.addTextCondition(f, "M", op, text.c_str(), connective), 1);
        return memoSql(op, text, connective);
    }
    // The text searches, 7, 8 and 11 to 14, are left out, since they apply to text only.
    static const int32_t ops[] = { 1, 2, 3, 4, 5, 6, 9, 10 };
    const int32_t op = ops[rng.upTo(8)];
    std::string col, lit, validCol;
    switch (kind) {
    case 2: {
        double v = rng.number();
        EXPECT_EQ(t.addNumberCondition(f, "N", op, v, connective), 1);
        col = "n";
        lit = num(v);
        break;
    }
    case 3: {
        int64_t v = rng.int64();
        EXPECT_EQ(t.addInt64Condition(f, "I", op, v, connective), 1);
        col = "i";
        lit = std::to_string(v);
        break;
    }
    case 4: {
        Date v = rng.date();
        EXPECT_EQ(t.addDateCondition(f, "D", op, v.month, v.day, v.year, connective), 1);
        col = "dk";
        lit = std::to_string(dateKey(v));
        validCol = "dvalid";
        break;
    }
    default: {
        Time v = rng.time();
        EXPECT_EQ(t.addTimeCondition(f, "H", op, v.hour, v.minute, connective), 1);
        col = "tk";
        lit = std::to_string(timeKey(v));
        validCol = "tvalid";
        break;
    }
    }
    // Empty ignores the drawn value. For numbers it means 0, for dates and times not valid: a date
    // with month 14 is empty here, though its key still takes part in the ordering operators.
    if (op == 9)
        return validCol.empty() ? "(" + col + " = 0)" : "(" + validCol + " = 0)";
    if (op == 10)
        return validCol.empty() ? "(" + col + " <> 0)" : "(" + validCol + " = 1)";
    return "(" + col + " " + sqlOp(op) + " " + lit + ")";
}

// The parts must not be empty, as "()" is not SQL. The outer brackets keep an AND list together
// when it is joined to an OR list.
std::string joined(const std::vector<std::string>& parts, const char* glue)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : glue) + p;
    return "(" + out + ")";
}

// An ORDER BY term and a sort key of the same random kind. A text key also adds its bytes to
// `ties`, the terms that order records equal without case in every key.
std::string randomKey(Rng& rng, SortKey& key, std::string& ties)
{
    // The three arrays run in parallel, with the text fields first, so that k < 3 means a key that
    // also needs a tie term.
    static const char* fields[] = { "T1", "T2", "M", "N", "I", "D", "H" };
    static const char* cols[] = { "fold(t1)", "fold(t2)", "fold(mname)", "n", "i", "dk", "tk" };
    static const char* bytes[] = { "t1", "t2", "mname" };
    const int k = rng.upTo(7);
    const int dir = rng.upTo(2);
    Table::setRecordSortKey(&key, fields[k], dir);
    // Byte order may decide only after all keys have compared equal, so these terms are collected
    // apart and the caller appends them after the last key.
    if (k < 3)
        ties += std::string(", CASE WHEN status = 1 THEN ") + bytes[k] + " END" + (dir ? " DESC" : " ASC");
    // The CASE gives NULL for a record that is not live, so tombstones tie on every key and the
    // closing rowid term leaves them in slot order.
    return std::string("CASE WHEN status = 1 THEN ") + cols[k] + " END" + (dir ? " DESC" : " ASC");
}


} // namespace

// Every case runs on one thread and on four, with the engine splitting even the smallest table.
class FilterDiffTest : public MemdbTest, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        // These settings are shared beyond this test, so they are saved here and put back in
        // TearDown.
        m_saved = tableThreading();
        tableThreading().threads = GetParam();
        tableThreading().minScanRecords = 1;
        tableThreading().minSortRecords = 1;
    }
    void TearDown() override
    {
        tableThreading() = m_saved;
        MemdbTest::TearDown();
    }

    // Starting threads is slow under the sanitizers: the split runs take every fourth seed.
    uint64_t seedStep() const { return GetParam() == 1 ? 1 : 4; }

private:
    TableThreading m_saved;
};

INSTANTIATE_TEST_SUITE_P(Threads, FilterDiffTest, testing::Values(1, 4),
    [](const testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param) + "Threads"; });

TEST_P(FilterDiffTest, ResultListsEqualSqliteForEveryOperator)
{
    // One thread runs all 200 seeds; four threads run 1, 5, 9 and so on, 50 in all.
    for (uint64_t seed = 1; seed <= 200; seed += seedStep()) {
        Rng rng(seed);
        Fixture fx;
        fx.build(rng, 10 + rng.upTo(60));
        if (HasFatalFailure())
            return;
        for (int run = 0; run < 4; ++run) {
            char name[kNameSize];
            ASSERT_EQ(fx.table.newFilterName(name), 1);
            TableFilter* f = fx.table.filter(name, 1);
            ASSERT_NE(f, nullptr);
            std::vector<std::string> suff, req;
            const int shape = rng.upTo(3); // all required, all sufficient, mixed
            const int n = 1 + rng.upTo(4);
            for (int c = 0; c < n; ++c) {
                // 1 is a required condition and 0 a sufficient one.
                const int32_t conn = shape == 0 ? 1 : shape == 1 ? 0 : rng.upTo(2);
                (conn ? req : suff).push_back(addRandomCondition(fx.table, f, rng, conn));
            }
            std::string where;
            // A record passes when any sufficient condition holds or when all required ones do.
            // With sufficient conditions alone, a record that meets none fails.
            if (!suff.empty() && !req.empty())
                where = joined(suff, " OR ") + " OR " + joined(req, " AND ");
            else if (!suff.empty())
                where = joined(suff, " OR ");
            else
                where = joined(req, " AND ");
            const int32_t count = fx.table.runFilter(name);
            std::vector<int32_t> ours;
            for (int32_t e = 0; e < fx.table.filterCount(name); ++e)
                ours.push_back(fx.table.filterSlotAt(name, e));
            // A filter lists its records in slot order until it is sorted. Tombstones are rows as
            // well, so the conditions are checked on them too.
            const std::vector<int32_t> theirs = fx.query("SELECT rowid FROM t WHERE " + where + " ORDER BY rowid");
            ASSERT_EQ(count, int32_t(theirs.size())) << "seed " << seed << " where " << where;
            ASSERT_EQ(ours, theirs) << "seed " << seed << " where " << where;

            // Then sort that list by one to three random keys.
            SortKey keys[3];
            const int nk = 1 + rng.upTo(3);
            // False sorts before true, so tombstones come ahead of the live records whatever the
            // direction of the keys.
            std::string order = "status = 1";
            std::string ties;
            for (int k = 0; k < nk; ++k)
                order += ", " + randomKey(rng, keys[k], ties);
            order += ties;
            fx.table.sortFilter(name, keys, nk);
            std::vector<int32_t> sorted;
            for (int32_t e = 0; e < fx.table.filterCount(name); ++e)
                sorted.push_back(fx.table.filterSlotAt(name, e));
            // The closing rowid requires records that are equal in every term to keep their slot
            // order.
            const std::vector<int32_t> expected
                = fx.query("SELECT rowid FROM t WHERE " + where + " ORDER BY " + order + ", rowid");
            ASSERT_EQ(sorted, expected) << "seed " << seed << " order " << order;
            fx.table.deleteFilter(name);
        }
    }
}

TEST_P(FilterDiffTest, BlockSortEqualsSqliteOrderBy)
{
    for (uint64_t seed = 1000; seed < 1100; seed += seedStep()) {
        Rng rng(seed);
        Fixture fx;
        fx.build(rng, 5 + rng.upTo(80));
        if (HasFatalFailure())
            return;
        SortKey keys[3];
        const int nk = 1 + rng.upTo(3);
        std::string order = "status = 1";
        std::string ties;
        for (int k = 0; k < nk; ++k)
            order += ", " + randomKey(rng, keys[k], ties);
        order += ties;
        ASSERT_EQ(fx.table.sortRecords(keys, nk), 1);
        // Live records in key order after every slot that is not live.
        const std::vector<int32_t> expected = fx.query("SELECT rowid FROM t WHERE status = 1 ORDER BY " + order + ", rowid");
        // With 20 slots of which 15 are live, slots 0 to 4 must not be live and the first sorted
        // record stands in slot 5.
        const int32_t nonLive = fx.table.slotCount() - int32_t(expected.size());
        for (int32_t s = 0; s < nonLive; ++s)
            EXPECT_NE(statusAt(fx.table, s), RecordStatus::Live);
        for (size_t k = 0; k < expected.size(); ++k) {
            // The sort moved the records in the table, but recs and the rowids still use the old
            // slots. Contents are therefore compared, not slot numbers.
            const Rec& want = fx.recs[size_t(expected[k])];
            const int32_t slot = nonLive + int32_t(k);
            ASSERT_EQ(textAt(fx.table, slot, "T1"), want.t1) << "seed " << seed << " order " << order;
            ASSERT_EQ(textAt(fx.table, slot, "T2"), want.t2) << "seed " << seed;
            RecBuf b(fx.table);
            fx.table.readRecord(b, slot);
            int64_t i = 0;
            fx.table.getInt64(b, "I", &i);
            ASSERT_EQ(i, want.i) << "seed " << seed;
        }
    }
}

// Lists of thousands of entries, where a sort split over threads meets many entries per bucket.
TEST_P(FilterDiffTest, LargeListSortsEqualSqlite)
{
    for (uint64_t seed = 3000; seed < 3006; ++seed) {
        Rng rng(seed);
        Fixture fx;
        fx.build(rng, 4200 + rng.upTo(2000));
        if (HasFatalFailure())
            return;
        // Such a filter lists every record in use, tombstones included, which is why the query
        // below has no WHERE.
        Table::setFilterAll(fx.table.filter("all", 1));
        fx.table.runFilter("all");
        SortKey keys[3];
        const int nk = 1 + rng.upTo(3);
        std::string order = "status = 1";
        std::string ties;
        for (int k = 0; k < nk; ++k)
            order += ", " + randomKey(rng, keys[k], ties);
        order += ties;
        ASSERT_EQ(fx.table.sortFilter("all", keys, nk), 1);
        std::vector<int32_t> sorted;
        for (int32_t e = 0; e < fx.table.filterCount("all"); ++e)
            sorted.push_back(fx.table.filterSlotAt("all", e));
        const std::vector<int32_t> expected = fx.query("SELECT rowid FROM t ORDER BY " + order + ", rowid");
        ASSERT_EQ(sorted, expected) << "seed " << seed << " order " << order;
    }
}

// find lands on the first record in use holding the value (or, finding none, on the last record
// in use); a summary is the fold of the values in slot order, bit for bit, whatever the threads.
TEST_P(FilterDiffTest, FindAndSummariesEqualSqliteAndOnePass)
{
    for (uint64_t seed = 2000; seed < 2060; seed += seedStep()) {
        Rng rng(seed);
        Fixture fx;
        fx.build(rng, 5 + rng.upTo(80));
        if (HasFatalFailure())
            return;
        for (int probe = 0; probe < 4; ++probe) {
            // Three probes take a value from a random record, perhaps one whose slot is now free;
            // the last uses letters outside the alphabet and so finds nothing.
            const std::string text = probe == 3 ? "zz" : fx.recs[size_t(rng.upTo(int(fx.recs.size())))].t1;
            // min over no rows still returns one row holding NULL. HAVING drops it, so an empty
            // list means that nothing was found.
            const std::vector<int32_t> first = fx.query("SELECT min(rowid) FROM t WHERE fold(t1) = fold(" + quoted(text)
                + ") HAVING count(*) > 0");
            const std::vector<int32_t> last = fx.query("SELECT max(rowid) FROM t");
            const int32_t found = fx.table.find("T1", text.c_str());
            ASSERT_EQ(found, first.empty() ? 0 : 1) << "seed " << seed << " \"" << text << "\"";
            EXPECT_EQ(fx.table.currentIndex(), first.empty() ? last.at(0) : first.at(0)) << "seed " << seed;
            const int64_t code = fx.recs[size_t(rng.upTo(int(fx.recs.size())))].i;
            const std::vector<int32_t> firstCode
                = fx.query("SELECT min(rowid) FROM t WHERE i = " + std::to_string(code) + " HAVING count(*) > 0");
            ASSERT_EQ(fx.table.find("I", &code), firstCode.empty() ? 0 : 1) << "seed " << seed;
            EXPECT_EQ(fx.table.currentIndex(), firstCode.empty() ? last.at(0) : firstCode.at(0)) << "seed " << seed;
        }
        for (const char* kind : { "Total", "Maximum", "Minimum" }) {
            double expected = 0;
            bool any = false;
            for (const Rec& r : fx.recs) {
                if (r.status == 0)
                    continue;
                if (!any) {
                    // The fold starts from the first value, not from 0: 0 + -0.0 is 0, which would
                    // lose the sign of a lone -0.0.
                    expected = r.n;
                    any = true;
                } else if (kind[0] == 'T') {
                    // Slot order matters: 1e9 + -1e-9 rounds back to 1e9, so partial sums joined
                    // in another grouping could end in different bits.
                    expected += r.n;
                } else if (kind[1] == 'a' ? r.n > expected : r.n < expected) {
                    // The comparison is strict, so of 0 and -0.0 the one met first stays.
                    expected = r.n;
                }
            }
            double got = -1;
            ASSERT_EQ(fx.table.summarize("no such field", (std::string(kind) + " N").c_str(), &got, nullptr), 1);
            // Comparing bytes tells 0 from -0.0, which == would not.
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "seed " << seed << " " << kind << ": " << got
                                                                    << " against " << expected;
            // SQLite confirms just the maximum and minimum, whose values do not depend on the
            // order of addition. Here == is right, since either zero may come back.
            if (kind[0] != 'T') {
                sqlite3_stmt* st = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(fx.db, kind[1] == 'a' ? "SELECT max(n) FROM t" : "SELECT min(n) FROM t", -1, &st, nullptr),
                    SQLITE_OK);
                ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
                EXPECT_EQ(got, sqlite3_column_double(st, 0)) << "seed " << seed << " " << kind;
                sqlite3_finalize(st);
            }
        }
    }
}

TEST_P(FilterDiffTest, FiftyThousandMatchesAreAllListed)
{
    Table t;
    addFields(t, { { "City", FieldType::Text, FieldType::General, 10 }, { "N", FieldType::Numeric, FieldType::Integer, 8 } });
    RecBuf b(t);
    const int total = 60000;
    for (int k = 0; k < total; ++k) {
        // Every sixth record is Oslo, which leaves 50000 of the 60000 as Rome.
        setText(t, b, "City", k % 6 == 5 ? "Oslo" : "Rome");
        t.setNumber(b, "N", k);
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
    TableFilter* f = t.filter("rome", 1);
    ASSERT_EQ(t.addTextCondition(f, "City", FilterOperator::Equal, "ROME", Connective::Required), 1);
    ASSERT_EQ(t.runFilter("rome"), 50000);
    ASSERT_EQ(t.filterLast("rome"), 1);
    // Entry -1 means the current one, which filterLast has set. The last record, 59999, is Oslo
    // because 59999 % 6 is 5, so the last match is slot 59998.
    EXPECT_EQ(t.filterSlotAt("rome", -1), total - 2);
    ASSERT_EQ(t.filterReadAt("rome", b, 49999), 1);
    EXPECT_EQ(getText(t, b, "City"), "Rome");
}
