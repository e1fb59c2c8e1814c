// The engine's operations split over threads give what one thread gives. This program is also
// built alone under ThreadSanitizer (KELVRA_TSAN) by the test command: a sort, a filter, a find, a
// summary and a recalculation each run on four threads there.
#include "MemdbFixture.h"

#include "core/table/TableThreads.h"
#include "core/table/TableWorkers.h"

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Builds the same table for one thread and again for four, puts both through the same operations
// and compares what they leave, then tests the worker pool alone. The records come from a fixed
// generator, so both runs start from equal data and a difference can only come from the splitting.
// runAll copies its results into an Outcome, which outlives the table. Thread count and thresholds
// are shared settings behind tableThreading(), so the fixture saves them before a test and puts
// them back after it.
class TableThreads : public MemdbTest {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        m_saved = tableThreading();
    }
    void TearDown() override
    {
        tableThreading() = m_saved;
        MemdbTest::TearDown();
    }
    static void useThreads(int32_t threads)
    {
        tableThreading().threads = threads;
        // Both thresholds lie far below the 20 000 records, so the table is large enough for its
        // scans and sorts to be split.
        tableThreading().minScanRecords = 1000;
        tableThreading().minSortRecords = 1000;
    }

private:
    TableThreading m_saved;
};

// 20 000 records with repeating names, some free slots and tombstones, and a Calculated field.
void fill(Table& t)
{
    FieldDef defs[5] {};
    Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 24, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&defs[1], "City", FieldType::Text, FieldType::General, 16, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&defs[2], "Amount", FieldType::Numeric, FieldType::Decimal, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&defs[3], "Visits", FieldType::Numeric, FieldType::Integer, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&defs[4], "Score", FieldType::Numeric, FieldType::Calculated, 8, "Amount * Visits + 1", 0, nullptr,
        0, 0, 0, nullptr);
    ASSERT_EQ(t.addFields(defs, 5), 5);
    t.setUser(4, AccessLevel::NoLogin, 1);
    static const char* cities[] = { "Oslo", "rome", "Lima", "ROME", "Bern", "Riga" };
    RecBuf b(t);
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned overflow wraps, so the sequence is the same on every run. The shifts below skip
        // the lowest bits, which repeat soonest in such a generator.
        x = x * 1103515245u + 12345u;
        // At most 3000 names for 20 000 records: many records tie on Name, and the second sort key
        // has to decide.
        setText(t, b, "Name", "n" + std::to_string((x >> 8) % 3000));
        setText(t, b, "City", cities[(x >> 4) % 6]);
        // The quotient runs from 0 to 124.875, so amounts lie between -40 and 84.875 and the
        // filter's "greater than 0" has records to reject.
        t.setNumber(b, "Amount", double((x >> 10) % 1000) / 8.0 - 40.0);
        t.setNumber(b, "Visits", double(i % 17));
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
    // The step is odd, so i % 2 alternates and both ways of deleting occur: record 0 with 0, 97
    // with 1, 194 with 0.
    for (int i = 0; i < 20000; i += 97)
        t.deleteRecord(i, i % 2);
}

struct Outcome {
    std::vector<int32_t> filtered, sorted;
    int32_t found, current;
    double total, maximum;
    std::vector<std::string> blockNames;
    std::vector<double> scores;
};

Outcome runAll(int32_t threads)
{
    Outcome o;
    Table t;
    fill(t);
    tableThreading().threads = threads;
    TableFilter* f = t.filter("v", 1);
    t.addTextCondition(f, "City", FilterOperator::Contains, "ROM", Connective::Required);
    t.addNumberCondition(f, "Amount", FilterOperator::Greater, 0, Connective::Required);
    t.runFilter("v");
    // The slots are copied before sortFilter, which reorders this same filter; afterwards they are
    // read again into sorted.
    for (int32_t e = 0; e < t.filterCount("v"); ++e)
        o.filtered.push_back(t.filterSlotAt("v", e));
    SortKey keys[2];
    Table::setRecordSortKey(&keys[0], "Name", 0);
    Table::setRecordSortKey(&keys[1], "Amount", 1);
    t.sortFilter("v", keys, 2);
    for (int32_t e = 0; e < t.filterCount("v"); ++e)
        o.sorted.push_back(t.filterSlotAt("v", e));
    o.found = t.find("Name", "N2999");
    o.current = t.currentIndex();
    t.summarize("none", "Total Amount", &o.total, nullptr);
    t.summarize("none", "Maximum Amount", &o.maximum, nullptr);
    t.recalcAll();
    t.sortRecords(keys, 2);
    RecBuf b(t);
    for (int32_t s = 0; s < t.slotCount(); ++s) {
        t.readRecord(b, s);
        o.blockNames.push_back(getText(t, b, "Name"));
        // Starts at 0 for each slot, so a read that leaves v alone cannot carry over the previous
        // record's score.
        double v = 0;
        t.getNumber(b, "Score", &v);
        o.scores.push_back(v);
    }
    return o;
}

} // namespace

TEST_F(TableThreads, OperationsOnFourThreadsGiveWhatOneGives)
{
    useThreads(1);
    const Outcome one = runAll(1);
    useThreads(4);
    const Outcome four = runAll(4);
    // Without this, two empty filters would compare equal and prove nothing.
    ASSERT_FALSE(one.filtered.empty());
    EXPECT_EQ(four.filtered, one.filtered);
    EXPECT_EQ(four.sorted, one.sorted);
    EXPECT_EQ(four.found, one.found);
    EXPECT_EQ(four.current, one.current);
    // Compares the bits, so a sum that differs only in its last digit, or 0 against -0, fails too.
    EXPECT_EQ(std::memcmp(&four.total, &one.total, sizeof(double)), 0) << four.total << " against " << one.total;
    EXPECT_EQ(four.maximum, one.maximum);
    EXPECT_EQ(four.blockNames, one.blockNames);
    // The sizes must agree first, because the memcmp below reads one's length from both arrays.
    ASSERT_EQ(four.scores.size(), one.scores.size());
    EXPECT_EQ(std::memcmp(four.scores.data(), one.scores.data(), one.scores.size() * sizeof(double)), 0);
}

TEST_F(TableThreads, WorkersRunEveryPartOnceAndStopWithTheirOperation)
{
    // Fewer parts than threads too: a worker that finds no part left must not hold up the job,
    // nor take a part of the next one.
    const int32_t partCounts[] = { 100, 2, 3, 7, 1, 100 };
    // Workers count at the same time, hence atomics; these cannot be moved, so the vector gets its
    // full size at once.
    std::vector<std::atomic<int>> hits(100);
    int expected[100] = {};
    {
        TableWorkers workers(4);
        for (int round = 0; round < 20; ++round) {
            for (int32_t parts : partCounts) {
                workers.run(parts, [&](int32_t part) { hits[size_t(part)].fetch_add(1); });
                // Over 20 rounds part 0 is due 120 times, as all six jobs have it, part 1 100
                // times, and parts 7 to 99 only 40 times.
                for (int32_t part = 0; part < parts; ++part)
                    ++expected[part];
            }
        }
        // A job of no parts must return without calling its body.
        workers.run(0, [&](int32_t) { FAIL(); });
    }
    for (size_t part = 0; part < hits.size(); ++part)
        EXPECT_EQ(hits[part].load(), expected[part]) << "part " << part;
    EXPECT_EQ(tableThreadsFor(999, 1000), 1);
    tableThreading().threads = 1;
    EXPECT_EQ(tableThreadsFor(1000000, 1000), 1);
    tableThreading().threads = 3;
    EXPECT_EQ(tableThreadsFor(1000000, 1000), 3);
    // Three threads are set, but two records give work to no more than two.
    EXPECT_EQ(tableThreadsFor(2, 1), 2);
}
