// Sorting and searching: key order, the robustness of the order, seeks and finds.
#include "MemdbFixture.h"

#include <cmath>
#include <limits>

using namespace kelvra;

namespace {

// A table with one field for each plain key type, and helpers to add records, build a sorted view
// and read it back in order.
class SortTest : public MemdbTest {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        addFields(t, { { "Name", FieldType::Text, FieldType::General, 20 }, { "N", FieldType::Numeric, FieldType::Decimal, 8 },
                         { "Born", FieldType::Date, 0, 12 }, { "At", FieldType::Time, 0, 8 } });
    }
    // Returns the slot the record landed in. Values left out become 0 or an empty date or time.
    int32_t add(const std::string& name, double n = 0, Date born = {}, Time at = {})
    {
        RecBuf b(t);
        setText(t, b, "Name", name);
        t.setNumber(b, "N", n);
        t.setDate(b, "Born", born.month, born.day, born.year);
        t.setTime(b, "At", at);
        EXPECT_EQ(t.addRecord(b, 0, nullptr), 1);
        return t.currentIndex();
    }
    // Builds a view in the order the table needs: create the filter, let it select everything, run
    // it to collect slots, then sort those results. The first key weighs most; in each pair 0
    // means ascending and 1 descending.
    void view(const char* name, std::vector<std::pair<const char*, int32_t>> keys)
    {
        Table::setFilterAll(t.filter(name, 1));
        t.runFilter(name);
        std::vector<SortKey> k(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            Table::setRecordSortKey(&k[i], keys[i].first, keys[i].second);
        t.sortFilter(name, k.data(), int32_t(k.size()));
    }
    // Goes from view entry to slot to text, so the result shows the view's order while the records
    // stay where they are.
    std::vector<std::string> names(const char* filter)
    {
        std::vector<std::string> out;
        for (int32_t e = 0; e < t.filterCount(filter); ++e)
            out.push_back(textAt(t, t.filterSlotAt(filter, e), "Name"));
        return out;
    }
    Table t;
};

} // namespace

TEST_F(SortTest, TextKeysIgnoreCaseAndNumericKeysFollowTheirDirection)
{
    add("c", 2);
    add("Banana", 10);
    add("apple", 2);
    // Compared by bytes, "Banana" would come first, since capitals sort before small letters.
    view("v", { { "Name", 0 } });
    EXPECT_EQ(names("v"), (std::vector<std::string> { "apple", "Banana", "c" }));
    // 10 leads in descending order. The two records with 2 tie, and the second key puts "apple"
    // before "c"; in the next view that key is descending and turns the pair round.
    view("d", { { "N", 1 }, { "Name", 0 } });
    EXPECT_EQ(names("d"), (std::vector<std::string> { "Banana", "apple", "c" }));
    view("a", { { "N", 0 }, { "Name", 1 } });
    EXPECT_EQ(names("a"), (std::vector<std::string> { "c", "apple", "Banana" }));
}

TEST_F(SortTest, KeysOnMissingFieldsAreDroppedAndNoKeyMeansNoSort)
{
    add("b");
    add("a");
    Table::setFilterAll(t.filter("v", 1));
    t.runFilter("v");
    SortKey keys[2];
    Table::setRecordSortKey(&keys[0], "Missing", 0);
    Table::setRecordSortKey(&keys[1], "Name", 0);
    EXPECT_EQ(t.sortFilter("v", keys, 2), 1);
    // The key on the missing field is removed and the one on Name moves up, so the view keeps one
    // key.
    EXPECT_EQ(t.filter("v", 0)->sortKeyCount, 1);
    EXPECT_EQ(names("v"), (std::vector<std::string> { "a", "b" }));
    // The only key passed names a missing field. Nothing is left to sort by, and the call reports
    // 0.
    EXPECT_EQ(t.sortFilter("v", keys, 1), 0);
    EXPECT_EQ(t.sortRecords(keys, 1), 0);
    EXPECT_EQ(Table::newRecordSortKeys(11), nullptr);
    EXPECT_EQ(t.newSortKeys("missing", 1), nullptr);
}

// NaN, tombstones and entries that name slots no longer in the table all get a defined place;
// the order is the same every time and never depends on how the list was ordered before.
TEST_F(SortTest, OrderIsTotalWithNanTombstonesAndStaleEntries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    t.setUser(1, AccessLevel::NoLogin, 1);
    // The index in this list is also the slot number. It holds NaNs, both zeros and a repeated 3.
    const double values[] = { 3, nan, -0.0, 1, nan, 0.0, -7, 3, 2, nan };
    for (int k = 0; k < 10; ++k)
        add("r" + std::to_string(k), values[k]);
    t.deleteRecord(7, 1); // a tombstone
    Table::setFilterAll(t.filter("v", 1));
    t.runFilter("v");
    TableFilter* f = t.filter("v", 0);
    f->results.push_back(42); // a stale entry
    // The result list was changed by hand, so the count has to be brought in line with it.
    f->count = int32_t(f->results.size());
    SortKey key;
    Table::setRecordSortKey(&key, "N", 0);
    ASSERT_EQ(t.sortFilter("v", &key, 1), 1);
    const std::vector<int32_t> once = f->results;
    // Non-live first (the tombstone, then the stale entry, in list order), NaNs, then numbers.
    const std::vector<int32_t> expected { 7, 42, 1, 4, 9, 6, 2, 5, 3, 8, 0 };
    // Slots 1, 4 and 9 hold NaN, then come -7 in slot 6, the two zeros in 2 and 5, which count as
    // equal and keep their order, 1 in slot 3, 2 in slot 8 and 3 in slot 0.
    EXPECT_EQ(once, expected);
    std::reverse(f->results.begin(), f->results.end());
    // Sorts again by the keys the view already holds, this time from the opposite starting order.
    t.sortResults(f);
    std::vector<int32_t> reversedInput = f->results;
    // Equal keys keep their earlier order, so only the groups of equals may differ.
    ASSERT_EQ(reversedInput.size(), once.size());
    // Compares values and not slots, because ties come out reversed: slots 2 and 5 may swap, yet
    // both hold zero.
    for (size_t k = 0; k < once.size(); ++k) {
        RecBuf a(t), b(t);
        // readRecord returns 0 for the stale slot 42, and the && then keeps the status byte from
        // being looked at.
        const bool liveA = t.readRecord(a, once[k]) && a.get()[0] == 1;
        const bool liveB = t.readRecord(b, reversedInput[k]) && b.get()[0] == 1;
        ASSERT_EQ(liveA, liveB);
        if (liveA) {
            double x, y;
            t.getNumber(a, "N", &x);
            t.getNumber(b, "N", &y);
            // NaN does not equal itself, so a pair of NaNs needs its own test; -0.0 and 0.0 pass
            // as equal.
            EXPECT_TRUE((std::isnan(x) && std::isnan(y)) || x == y) << k;
        }
    }
}

TEST_F(SortTest, BlockSortPutsFreeSlotsAndTombstonesFirst)
{
    t.setUser(1, AccessLevel::NoLogin, 1);
    add("d", 4);
    add("b", 2);
    add("x", 9);
    add("a", 1);
    add("y", 8);
    t.deleteRecord(2, 0); // free
    t.deleteRecord(4, 1); // tombstone
    SortKey key;
    Table::setRecordSortKey(&key, "N", 0);
    // Moves the records themselves, not a list of slots, so slot numbers noted before this call
    // are out of date.
    ASSERT_EQ(t.sortBlock(&key, 1), 1);
    // Only the group is fixed: either of the first two slots may be the free one.
    EXPECT_NE(statusAt(t, 0), RecordStatus::Live);
    EXPECT_NE(statusAt(t, 1), RecordStatus::Live);
    EXPECT_EQ(textAt(t, 2, "Name"), "a");
    EXPECT_EQ(textAt(t, 3, "Name"), "b");
    EXPECT_EQ(textAt(t, 4, "Name"), "d");
    // Five records less the freed one leaves 4, and the tombstone takes the active count down to
    // 3.
    EXPECT_EQ(t.liveCount(), 4);
    EXPECT_EQ(t.activeCount(), 3);
    // The free slot is reused by the next record; a refreshed view sees everything in place.
    add("c", 3);
    Table::setFilterAll(t.filter("v", 1));
    t.runFilter("v");
    SortKey byName;
    Table::setRecordSortKey(&byName, "Name", 0);
    t.sortFilter("v", &byName, 1);
    // "y" is the tombstone. It sorts ahead of the live records although its name would put it
    // last.
    EXPECT_EQ(names("v"), (std::vector<std::string> { "y", "a", "b", "c", "d" }));
}

TEST_F(SortTest, MemoKeysOrderByFileName)
{
    Table m;
    addFields(m, { { "Doc", FieldType::Memo, FieldType::ExternalDocument, int32_t(sizeof(BlobRef)) } });
    const char* files[] = { "b.txt", "C.txt", "a.txt" };
    for (const char* f : files) {
        RecBuf b(m);
        // All files hold the same data, so only the names can decide the order. "C.txt" comes last
        // because case is ignored.
        m.setBlob(b, "Doc", nullptr, nullptr, f, "x", 1);
        m.addRecord(b, 0, nullptr);
    }
    Table::setFilterAll(m.filter("v", 1));
    m.runFilter("v");
    SortKey key;
    Table::setRecordSortKey(&key, "Doc", 0);
    m.sortFilter("v", &key, 1);
    EXPECT_EQ(m.filterSlotAt("v", 0), 2);
    EXPECT_EQ(m.filterSlotAt("v", 1), 0);
    EXPECT_EQ(m.filterSlotAt("v", 2), 1);
}

TEST_F(SortTest, RefreshSortsAgainByTheViewsKeys)
{
    add("m");
    add("c");
    view("v", { { "Name", 0 } });
    // Added after the view was built, so it shows up only once the refresh has run the filter
    // again.
    add("a");
    EXPECT_EQ(t.refreshFilter("v"), 1);
    EXPECT_EQ(names("v"), (std::vector<std::string> { "a", "c", "m" }));
}

TEST_F(SortTest, SeeksLandOnTheFirstEntryNotBelowTheValue)
{
    for (int v : { 10, 20, 20, 30 })
        add("n" + std::to_string(v), v);
    view("up", { { "N", 0 } });
    view("down", { { "N", 1 } });
    // The views read 10, 20, 20, 30 and 30, 20, 20, 10. For 15 the ascending seek stops at
    // position 1, the first 20. The descending seek stops at 2, the last entry that is not below
    // 15. Nothing reaches 31, so both positions are -1.
    struct Case {
        double value;
        int32_t up, down; // positions, -1 for no match
    } cases[] = { { 5, 0, 3 }, { 10, 0, 3 }, { 15, 1, 2 }, { 20, 1, 2 }, { 30, 3, 0 }, { 31, -1, -1 } };
    for (const Case& c : cases) {
        // Both views go back to the start, so no result depends on where the previous seek ended.
        t.filterRewind("up");
        t.filterRewind("down");
        EXPECT_EQ(t.filterSeekAscendingNumber("up", c.value), c.up >= 0 ? 1 : 0) << c.value;
        EXPECT_EQ(t.filterPosition("up"), c.up) << c.value;
        EXPECT_EQ(t.filterSeekDescendingNumber("down", c.value), c.down >= 0 ? 1 : 0) << c.value;
        EXPECT_EQ(t.filterPosition("down"), c.down) << c.value;
    }
    Table::setFilterAll(t.filter("plain", 1));
    t.runFilter("plain");
    const double v = 10;
    // A seek relies on the view's sort key. This view was never sorted, so the call returns 0
    // although a record with 10 exists.
    EXPECT_EQ(t.filterSeekAscending("plain", &v), 0);
}

TEST_F(SortTest, SeeksOnTextDateAndTimeKeys)
{
    add("Adams", 0, Date { 1, 2, 1990 }, Time { 8, 0 });
    add("baker", 0, Date { 5, 5, 1985 }, Time { 12, 30 });
    add("Clark", 0, Date { 3, 1, 2001 }, Time { 17, 15 });
    view("n", { { "Name", 0 } });
    EXPECT_EQ(t.filterSeekAscending("n", "B"), 1);
    // Entry -1 stands for the view's current entry, the one the seek just reached.
    EXPECT_EQ(textAt(t, t.filterSlotAt("n", -1), "Name"), "baker");
    view("d", { { "Born", 0 } });
    // "baker" was born in 1985 and is passed over; "Adams", one day after the date sought, is the
    // first entry not below it.
    EXPECT_EQ(t.filterSeekAscendingDate("d", Date { 1, 1, 1990 }), 1);
    EXPECT_EQ(textAt(t, t.filterSlotAt("d", -1), "Name"), "Adams");
    view("h", { { "At", 0 } });
    EXPECT_EQ(t.filterSeekAscendingTime("h", Time { 12, 31 }), 1);
    EXPECT_EQ(textAt(t, t.filterSlotAt("h", -1), "Name"), "Clark");
    // A find needs an exact match, unlike a seek. The view stands on its last entry here, and the
    // match before it is still found.
    EXPECT_EQ(t.filterFindTime("h", "At", Time { 12, 30 }), 1);
    EXPECT_EQ(textAt(t, t.filterSlotAt("h", -1), "Name"), "baker");
    // Finds are not tied to the sort key: this view is ordered by time and searched by date.
    EXPECT_EQ(t.filterFindDate("h", "Born", Date { 3, 1, 2001 }), 1);
    EXPECT_EQ(t.filterFind("h", "N", 1.0), 0);
}

TEST_F(SortTest, FindMatchesTextIgnoringCaseAndMemosByNameOrData)
{
    add("Zed");
    add("Smith");
    EXPECT_EQ(t.find("Name", "SMITH"), 1);
    EXPECT_EQ(t.currentIndex(), 1);
    EXPECT_EQ(t.find("Name", "nobody"), 0);
    EXPECT_EQ(t.currentIndex(), 1); // the last record visited
    const double n = 0;
    // Numbers are passed by address. Both records hold 0 and the cursor was on slot 1, so landing
    // on slot 0 shows that the search starts at the first record.
    EXPECT_EQ(t.find("N", &n), 1);
    EXPECT_EQ(t.currentIndex(), 0);

    Table m;
    addFields(m, { { "Doc", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) } });
    RecBuf b(m);
    m.setBlob(b, "Doc", nullptr, nullptr, "notes.txt", "hello", 5);
    m.addRecord(b, 0, nullptr);
    // A memo matches on its file name or on its data, and case is ignored for both.
    EXPECT_EQ(m.find("Doc", "NOTES.TXT"), 1);
    EXPECT_EQ(m.find("Doc", "Hello"), 1);
    Table::setFilterAll(m.filter("v", 1));
    m.runFilter("v");
    EXPECT_EQ(m.filterLocate("v", "Doc", "notes.txt"), 0); // a view locates by data only
    EXPECT_EQ(m.filterLocate("v", "Doc", "hello"), 1);
}
