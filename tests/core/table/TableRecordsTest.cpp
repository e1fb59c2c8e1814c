/*
 * Exercises a table's record slots from first add to pack: the header a record gets, how deletes
 * free a slot or leave a tombstone, and who owns the memo values. Records travel through RecBuf
 * buffers, so a change reaches a slot only when a buffer is added, put or updated. The access and
 * mode given to setUser last until the next setUser call, so tests fill a table first and restrict
 * it afterwards. BlobStore is shared by all tables, which is why memo checks compare its count
 * with a baseline taken beforehand. Where the fixture's three fields do not suit, a test builds
 * its own table.
 */
#include "MemdbFixture.h"

#include "core/table/TableFileLimits.h"

#include "platform/Clock.h"

#include <cstring>
#include <random>

using namespace kelvra;

namespace {

// Gives each test a fresh table with one text, one memo and one numeric field.
class TableRecords : public MemdbTest {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        // addFields returns the number of fields it added. A fatal failure here keeps the test
        // body from running on a half-built table.
        ASSERT_EQ(addFields(t, { { "Name", FieldType::Text, FieldType::General, 20 },
                                   { "Notes", FieldType::Memo, FieldType::MultiLineText, 293 },
                                   { "Amount", FieldType::Numeric, FieldType::Decimal, 8 } }),
            3);
    }
    Table t;
};

// Reads a value in native byte order. It copies instead of casting because header offsets such as
// 2 and 10 are not aligned for the types stored there.
template <typename T> T at(const uint8_t* p, size_t off)
{
    T v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}

} // namespace

TEST_F(TableRecords, AddRecordStampsTheHeader)
{
    // A user id with eight different bytes shows up a truncated or shifted header write.
    t.setUser(0x1122334455667788, 0.0, 0);
    RecBuf b(t);
    int64_t id = 0;
    ASSERT_EQ(t.addRecord(b, 9, &id), 1);
    EXPECT_EQ(t.currentIndex(), 0);
    EXPECT_EQ(t.slotCount(), 1);
    RecBuf r(t);
    ASSERT_EQ(t.readRecord(r, 0), 1);
    const uint8_t* p = r.get();
    // The first 32 bytes of a record are its header: status at 0 (1 is live), record id at 2 to 9,
    // the second argument of addRecord at 14, the user who added it at 16 and the user who last
    // changed it at 24. Code that moves any of these breaks the offsets used here.
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(at<int64_t>(p, 2), id);
    EXPECT_EQ(at<uint32_t>(p, 10), 0xFFFFFFFFu);
    EXPECT_EQ(p[14], 9);
    EXPECT_EQ(p[15], 1);
    EXPECT_EQ(at<int64_t>(p, 16), 0x1122334455667788);
    EXPECT_EQ(at<int64_t>(p, 24), 0x1122334455667788);
    EXPECT_EQ(t.isSaved(), 0);

    t.setUser(5, 0.0, 0);
    // The update comes from user 5 with byte 15 cleared in the buffer. Only the last-changed user
    // may follow: the adding user and the id stay, and byte 15 reads 1 again.
    r.get()[15] = 0;
    ASSERT_EQ(t.updateRecord(r, 0), 1);
    RecBuf u(t);
    t.readRecord(u, 0);
    EXPECT_EQ(at<int64_t>(u.get(), 16), 0x1122334455667788);
    EXPECT_EQ(at<int64_t>(u.get(), 24), 5);
    EXPECT_EQ(u.get()[15], 1);
    EXPECT_EQ(at<int64_t>(u.get(), 2), id);
}

TEST_F(TableRecords, RecordIdsFollowOneSeededSequence)
{
    // Ids come from one static generator, not one per table, so seeding it again with the same
    // number replays the same ids in the same order.
    setRandomSeed(7);
    int64_t a = Table::newRecordId();
    int64_t b = Table::newRecordId();
    setRandomSeed(7);
    EXPECT_EQ(Table::newRecordId(), a);
    EXPECT_EQ(Table::newRecordId(), b);
    EXPECT_NE(a, b);
}

// One row of the delete table: the state before the call, then what deleteRecord returns and what
// is left in a table of two records.
struct DeleteCase {
    const char* what;
    int32_t mode;
    int32_t keep;
    bool marked;
    // -1.0 lets the delete through and 2.0 makes the table read-only.
    double access;
    // 1 means deleted, 0 refused by access, -1 refused because the record is marked.
    int32_t result;
    uint8_t status;
    // The live count includes tombstones and the active count does not, so a tombstone among two
    // records gives 2 and 1.
    int32_t live, active;
    bool memoKept;
};

TEST_F(TableRecords, DeleteFollowsModeKeepMarksAndAccess)
{
    // A tombstone needs both database mode and keep. With either one alone the slot is freed and
    // its memo goes with it.
    const DeleteCase cases[] = {
        { "plain", 0, 0, false, -1.0, 1, 0, 1, 1, false },
        { "keep outside database mode", 0, 1, false, -1.0, 1, 0, 1, 1, false },
        { "database mode without keep", 1, 0, false, -1.0, 1, 0, 1, 1, false },
        { "tombstone", 1, 1, false, -1.0, 1, 0xFF, 2, 1, true },
        { "marked", 1, 1, true, -1.0, -1, 1, 2, 2, true },
        { "read-only", 0, 0, false, 2.0, 0, 1, 2, 2, true },
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Table tt;
        addFields(tt, { { "Name", 1, 2, 20 }, { "Notes", 16, 17, 293 } });
        // Taken before the records exist, so the expected counts below hold whatever other tables
        // have stored.
        const size_t blobs = BlobStore::instance().liveCount();
        for (int i = 0; i < 2; ++i) {
            RecBuf b(tt);
            tt.setBlob(b, "Notes", nullptr, nullptr, "n", "memo", 4);
            tt.addRecord(b, 0, nullptr);
        }
        // Marking works on the current record, so the cursor goes to slot 0 first, the slot
        // deleted below.
        if (c.marked) {
            tt.moveFirst();
            tt.markCurrent(nullptr);
        }
        // Must follow the adds: under the read-only row's access addRecord would be refused and
        // there would be nothing to delete.
        tt.setUser(1, c.access, c.mode);
        EXPECT_EQ(tt.deleteRecord(0, c.keep), c.result);
        EXPECT_EQ(statusAt(tt, 0), c.status);
        EXPECT_EQ(tt.liveCount(), c.live);
        EXPECT_EQ(tt.activeCount(), c.active);
        // Two records hold one memo each. A freed slot releases its own, leaving one; a tombstone
        // or a refused delete leaves both.
        EXPECT_EQ(BlobStore::instance().liveCount(), blobs + (c.memoKept ? 2 : 1));
        if (c.memoKept) {
            RecBuf r(tt);
            tt.readRecord(r, 0);
            EXPECT_EQ(blobText(tt, r, "Notes"), "memo");
        }
    }
}

TEST_F(TableRecords, DeletingATombstoneAgainOutsideDatabaseModeFreesIt)
{
    t.setUser(1, -1.0, 1);
    addNamed(t, "Name", "a");
    addNamed(t, "Name", "b");
    // Slot 0 becomes a tombstone: out of the active count, yet moveFirst still stops on it.
    ASSERT_EQ(t.deleteRecord(0, 1), 1);
    EXPECT_EQ(t.activeCount(), 1);
    EXPECT_EQ(t.moveFirst(), 1);
    EXPECT_EQ(t.currentIndex(), 0);
    // Keep stays 1 in the next delete; only the mode changes, and that alone turns the result from
    // a tombstone into a free slot. The live count drops from 2 to 1, while the active count had
    // already dropped and stays at 1.
    t.setUser(1, -1.0, 0);
    ASSERT_EQ(t.deleteRecord(0, 1), 1);
    EXPECT_EQ(statusAt(t, 0), 0);
    EXPECT_EQ(t.liveCount(), 1);
    EXPECT_EQ(t.activeCount(), 1);
    EXPECT_EQ(t.deleteRecord(0, 0), 0); // a free slot holds nothing to delete
}

TEST_F(TableRecords, NewRecordsReuseTheFirstFreeSlotOnlyWhenAsked)
{
    for (int32_t reuse : { 1, 0 }) {
        Table tt;
        addFields(tt, { { "Name", 1, 2, 20 } });
        tt.setReuseFreeSlots(reuse);
        for (int i = 0; i < 5; ++i)
            addNamed(tt, "Name", std::to_string(i));
        // Slots 0 to 4 are in use and 2 is freed. With reuse the new record lands in 2 and the
        // slot count stays 5; without it the record is appended as slot 5 and the count becomes 6.
        tt.deleteRecord(2, 0);
        int32_t slot = addNamed(tt, "Name", "new");
        EXPECT_EQ(slot, reuse ? 2 : 5);
        EXPECT_EQ(tt.slotCount(), reuse ? 5 : 6);
    }
}

TEST_F(TableRecords, SlotChoiceMatchesAFullScanUnderRandomDeletes)
{
    // The fixed seed gives the same series of adds and deletes on each run, so a failing step can
    // be reproduced.
    std::mt19937 rng(1);
    // The model: one flag for each slot, true while the slot holds a record.
    std::vector<bool> used;
    Table tt;
    addFields(tt, { { "N", 8, 9, 8 } });
    RecBuf b(tt);
    for (int step = 0; step < 20000; ++step) {
        // About one step in three deletes. The first step has to add, since there is no slot to
        // pick from and the modulo below would divide by zero.
        if (!used.empty() && rng() % 3 == 0) {
            int32_t s = int32_t(rng() % used.size());
            int32_t r = tt.deleteRecord(s, 0);
            // The random slot may already be free, and then the delete must return 0 and change
            // nothing.
            EXPECT_EQ(r, used[size_t(s)] ? 1 : 0);
            used[size_t(s)] = false;
        } else {
            // The lowest free slot is the one expected. With flags 1,0,1,0 that is 1; with 1,1,1
            // find returns the end, so the index is 3 and the record is appended.
            size_t expect = std::find(used.begin(), used.end(), false) - used.begin();
            ASSERT_EQ(tt.addRecord(b, 0, nullptr), 1);
            ASSERT_EQ(size_t(tt.currentIndex()), expect);
            if (expect == used.size())
                used.push_back(true);
            else
                used[expect] = true;
        }
    }
    EXPECT_EQ(tt.liveCount(), int32_t(std::count(used.begin(), used.end(), true)));
}

TEST_F(TableRecords, PackKeepsLiveAndTombstonesInOrder)
{
    t.setUser(1, -1.0, 1);
    for (const char* n : { "live", "free1", "tomb", "free2" })
        addNamed(t, "Name", n);
    // Slots 1 and 3 are freed and slot 2 becomes a tombstone. Pack closes the gaps without
    // reordering, so "tomb" moves from slot 2 to slot 1 and keeps its status.
    t.deleteRecord(1, 0);
    t.deleteRecord(2, 1);
    t.deleteRecord(3, 0);
    ASSERT_EQ(t.pack(), 1);
    EXPECT_EQ(t.slotCount(), 2);
    // Slot numbers change while packing, so the table drops its cursor, and slot indexes a caller
    // kept from before no longer apply.
    EXPECT_EQ(t.currentIndex(), -1);
    EXPECT_EQ(textAt(t, 0, "Name"), "live");
    EXPECT_EQ(textAt(t, 1, "Name"), "tomb");
    EXPECT_EQ(statusAt(t, 1), 0xFF);
    EXPECT_EQ(t.activeCount(), 1);
    EXPECT_EQ(t.liveCount(), 2);
}

TEST_F(TableRecords, MarkedRecordsBlockDeleteAndPack)
{
    addNamed(t, "Name", "a");
    addNamed(t, "Name", "b");
    t.moveFirst();
    // A value no slot can have, so the 0 below proves that markCurrent wrote the index.
    int32_t idx = -5;
    ASSERT_EQ(t.markCurrent(&idx), 1);
    EXPECT_EQ(idx, 0);
    // Marks do not nest: a second mark on the same record returns 0 and the count stays at 1.
    EXPECT_EQ(t.markCurrent(&idx), 0);
    EXPECT_EQ(t.markedCount(), 1);
    EXPECT_EQ(t.deleteRecord(0, 0), -1);
    EXPECT_EQ(t.pack(), -1);
    EXPECT_EQ(t.unmarkRecord(0), 1);
    // Unmarking a record that has no mark still returns 1 and does not take the count below zero.
    EXPECT_EQ(t.unmarkRecord(0), 1);
    EXPECT_EQ(t.markedCount(), 0);
    EXPECT_EQ(t.deleteRecord(0, 0), 1);
    // Deleting the current record does not move the cursor. It stays on the freed slot, so code
    // that uses the current index after a delete must expect no record there.
    EXPECT_EQ(t.currentIndex(), 0);
    EXPECT_EQ(t.markCurrent(&idx), 0); // the current slot is free now
    EXPECT_EQ(t.markedCount(), 0);
}

TEST_F(TableRecords, NavigationVisitsLiveAndTombstones)
{
    t.setUser(1, -1.0, 1);
    for (const char* n : { "a", "b", "c", "d" })
        addNamed(t, "Name", n);
    // Slot 0 is freed and slot 2 becomes a tombstone, so a walk skips 0 but still visits 2.
    t.deleteRecord(0, 0);
    t.deleteRecord(2, 1);
    std::vector<int32_t> seen;
    // The move calls return 0 when there is no further record, which ends the loop.
    for (int32_t more = t.moveFirst(); more; more = t.moveNext())
        seen.push_back(t.currentIndex());
    EXPECT_EQ(seen, (std::vector<int32_t> { 1, 2, 3 }));
    ASSERT_EQ(t.moveFirst(), 1);
    // Slot 1 is the first one in use. A failed step back returns 0 and leaves the cursor there
    // instead of moving it onto the free slot 0.
    EXPECT_EQ(t.movePrev(), 0);
    EXPECT_EQ(t.currentIndex(), 1);
    EXPECT_EQ(t.moveLast(), 1);
    EXPECT_EQ(t.currentIndex(), 3);

    RecBuf b(t);
    t.readRecord(b, 2);
    int64_t tombId = Table::getRecId(b);
    EXPECT_EQ(t.locateById(tombId), 0); // only live records are found by id
    t.readRecord(b, 3);
    EXPECT_EQ(t.locateById(Table::getRecId(b)), 1);
    EXPECT_EQ(t.currentIndex(), 3);
}

TEST_F(TableRecords, SetTextCutsToTheFieldAndPadsWithZeros)
{
    Table tt;
    addFields(tt, { { "Short", 1, 2, 50 }, { "Long", 1, 2, 100 }, { "Utf", 1, 2, 4 } });
    RecBuf b(tt);
    std::string sixty(60, 'x');
    ASSERT_EQ(setText(tt, b, "Short", sixty), 1);
    ASSERT_EQ(setText(tt, b, "Long", sixty), 1);
    const uint8_t* p = b.get() + tt.fieldOffset("Short");
    // Text that fills the field takes all 50 bytes with no terminator, so raw field bytes must be
    // read with a length and not as a C string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 50), std::string(50, 'x'));
    // The bytes after shorter text must be zero, 60 to 99 here, or leftovers of a longer earlier
    // value would remain in the record.
    const uint8_t* q = b.get() + tt.fieldOffset("Long");
    for (int i = 60; i < 100; ++i)
        ASSERT_EQ(q[i], 0);
    // "abcé": é takes bytes 4-5 and does not fit a 4-byte field whole
    ASSERT_EQ(setText(tt, b, "Utf", "abc\xC3\xA9"), 1);
    EXPECT_EQ(getText(tt, b, "Utf"), "abc");
    EXPECT_EQ(tt.setText(b, "Missing", "x", 2), 0);
}

TEST_F(TableRecords, TypedSettersNeverWritePastASmallField)
{
    Table tt;
    // A descriptor can only get this small through insertFieldDefs (or an old file): addFields
    // and load refuse it.
    FieldDef d[2] = { makeField({ "Tiny", FieldType::Numeric, 9, 4 }), makeField({ "After", 1, 2, 8 }) };
    ASSERT_EQ(tt.insertFieldDefs(d, 2), 2);
    RecBuf b(tt);
    // Marks the neighbouring field: a setter that wrote a whole eight-byte value into the
    // four-byte field would run on into this text.
    setText(tt, b, "After", "guard");
    EXPECT_EQ(tt.setNumber(b, "Tiny", 1.5), 0);
    EXPECT_EQ(tt.setInt64(b, "Tiny", 7), 0);
    EXPECT_EQ(tt.setDate(b, "Tiny", 1, 2, 2024), 0);
    EXPECT_EQ(tt.setTimeValue(b, "Tiny", 1, 2), 0);
    EXPECT_EQ(getText(tt, b, "After"), "guard");
    // Raw bytes never go over a Memo value's handle either.
    EXPECT_EQ(t.setText(RecBuf(t), "Notes", "x", 2), 0);
    EXPECT_EQ(t.setNumber(RecBuf(t), "Notes", 1.0), 0);
}

TEST_F(TableRecords, TypedValuesRoundTrip)
{
    Table tt;
    addFields(tt, { { "N", 8, 10, 8 }, { "I", 24, 0, 8 }, { "D", 22, 0, 12 }, { "T", 23, 0, 8 } });
    RecBuf b(tt);
    tt.setNumber(b, "N", 2.5);
    tt.setInt64(b, "I", -9);
    // The arguments are month, day, year. A leap day is a value that careless date arithmetic
    // would lose.
    tt.setDate(b, "D", 2, 29, 2024);
    tt.setTimeValue(b, "T", 13, 5);
    double n = 0;
    int64_t i = 0;
    Date d;
    Time tm;
    EXPECT_EQ(tt.getNumber(b, "N", &n), 1);
    EXPECT_EQ(tt.getInt64(b, "I", &i), 1);
    EXPECT_EQ(tt.getDate(b, "D", &d), 1);
    EXPECT_EQ(tt.getTime(b, "T", &tm), 1);
    EXPECT_EQ(n, 2.5);
    EXPECT_EQ(i, -9);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(tm.minute, 5);
    // The getter checks the field's type, so the bytes of a date are never handed back as a
    // number.
    EXPECT_EQ(tt.getNumber(b, "D", &n), 0); // another type
}

TEST_F(TableRecords, GetBlobNeverReadsPastTheStoredSize)
{
    RecBuf b(t);
    ASSERT_EQ(t.setBlob(b, "Notes", nullptr, nullptr, "a.txt", "abcd", 4), 1);
    char out[64];
    // The filler makes each byte getBlob writes visible. Four bytes are stored and 64 offered, so
    // bytes 4 and 5 must still be '#'.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(t.getBlob(b, "Notes", out, int32_t(sizeof out)), 1);
    EXPECT_EQ(std::string(out, 6), "abcd##");
    EXPECT_EQ(t.getBlobSize(b, "Notes"), 4);
    // getBlobName takes no length, so the caller has to supply a buffer of this full size.
    char name[kBlobFileNameSize];
    EXPECT_EQ(t.getBlobName(b, "Notes", name), 1);
    EXPECT_STREQ(name, "a.txt");
}

TEST_F(TableRecords, SetBlobStampsTodayAndClearsWithLengthZero)
{
    // A fixed clock makes the stamped date predictable. At noon UTC the year is 2024 even twelve
    // hours to the west.
    platform::setFakeWallClockSeconds(1704067200 + 12 * 3600); // 2024-01-01 12:00 UTC
    RecBuf b(t);
    ASSERT_EQ(t.setBlob(b, "Notes", nullptr, nullptr, "f", "x", 1), 1);
    Date d;
    ASSERT_EQ(t.getBlobDate(b, "Notes", &d), 1);
    EXPECT_EQ(d.year, 2024);
    // Length zero clears the value even though a data pointer is given. The next clear finds the
    // field empty and returns 0.
    EXPECT_EQ(t.setBlob(b, "Notes", nullptr, nullptr, "f", "x", 0), 1);
    EXPECT_EQ(t.getBlobSize(b, "Notes"), 0);
    EXPECT_EQ(t.setBlob(b, "Notes", nullptr, nullptr, "f", nullptr, 0), 0); // nothing to clear
    EXPECT_EQ(t.setBlob(b, "Notes", nullptr, nullptr, std::string(260, 'p').c_str(), "x", 1), 0);
}

TEST_F(TableRecords, MemoOwnershipThroughEditsCopiesAndDeletes)
{
    BlobStore& store = BlobStore::instance();
    // Each step below compares with this count: one stored memo is base + 1, so a leak shows as
    // one too many and an early release as one too few.
    const size_t base = store.liveCount();
    {
        RecBuf b(t);
        t.setBlob(b, "Notes", nullptr, nullptr, "one", "first", 5);
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
    // Adding the record hands the memo to the slot, and the buffer that went out of scope must not
    // have released it.
    EXPECT_EQ(store.liveCount(), base + 1);

    // A cancelled edit: a new value set on a buffer read from the slot, then the buffer dropped.
    {
        RecBuf b(t);
        t.readRecord(b, 0);
        // The buffer now has a value of its own beside the one it shares with the slot. Dropping
        // the buffer may release only "second".
        t.setBlob(b, "Notes", nullptr, nullptr, "two", "second", 6);
    }
    EXPECT_EQ(store.liveCount(), base + 1);
    {
        RecBuf r(t);
        t.readRecord(r, 0);
        EXPECT_EQ(blobText(t, r, "Notes"), "first");
    }

    // A committed edit releases the old value.
    {
        RecBuf b(t);
        t.readRecord(b, 0);
        t.setBlob(b, "Notes", nullptr, nullptr, "two", "second", 6);
        ASSERT_EQ(t.updateRecord(b, 0), 1);
    }
    EXPECT_EQ(store.liveCount(), base + 1);

    // A buffer read from a slot and put back over that same slot keeps its data.
    {
        RecBuf b(t);
        t.readRecord(b, 0);
        // The old and the new value are the same one here. Releasing the slot's old memo without
        // checking for that would destroy the data being stored.
        ASSERT_EQ(t.putRecord(b, 0), 1);
        ASSERT_EQ(t.writeRecordRaw(b, 0), 1);
        RecBuf r(t);
        t.readRecord(r, 0);
        EXPECT_EQ(blobText(t, r, "Notes"), "second");
    }
    EXPECT_EQ(store.liveCount(), base + 1);

    // Putting it into a new slot gives that slot its own copy.
    {
        RecBuf b(t);
        t.readRecord(b, 0);
        // Slot -1 asks for a new slot. Two slots sharing one value would break as soon as either
        // was deleted, so the memo is copied; deleting slot 0 then leaves slot 1 readable.
        ASSERT_EQ(t.putRecord(b, -1), 1);
        EXPECT_EQ(store.liveCount(), base + 2);
        t.deleteRecord(0, 0);
        RecBuf r(t);
        t.readRecord(r, 1);
        EXPECT_EQ(blobText(t, r, "Notes"), "second");
    }
    EXPECT_EQ(store.liveCount(), base + 1);

    // Clones own copies; freeRecBlobs on a buffer read from a slot leaves the slot alone.
    {
        RecBuf b(t);
        t.readRecord(b, 1);
        uint8_t* clone = t.cloneRecBuffer(b);
        EXPECT_EQ(store.liveCount(), base + 2);
        EXPECT_EQ(blobText(t, clone, "Notes"), "second");
        // A null field name frees the memos of all memo fields. This comes before freeRecBuffer,
        // because the handles are found in the buffer itself.
        t.freeRecBlobs(clone, nullptr);
        EXPECT_EQ(store.liveCount(), base + 1);
        t.freeRecBuffer(clone);
        t.freeRecBlobs(b, "Notes");
        RecBuf r(t);
        t.readRecord(r, 1);
        EXPECT_EQ(blobText(t, r, "Notes"), "second");
    }

    // A tombstone keeps its data until packing can no longer drop it; deleteAll frees it.
    t.setUser(1, -1.0, 1);
    ASSERT_EQ(t.deleteRecord(1, 1), 1);
    ASSERT_EQ(t.pack(), 1);
    EXPECT_EQ(store.liveCount(), base + 1);
    // deleteAll obeys the access level too, so write access has to be restored before the call
    // that really empties the table.
    t.setUser(1, 2.0, 1);
    t.deleteAll(); // read-only: nothing happens
    EXPECT_EQ(t.liveCount(), 1);
    t.setUser(1, -1.0, 1);
    t.deleteAll();
    EXPECT_EQ(store.liveCount(), base);
}

TEST_F(TableRecords, SlotArgumentsOutsideTheBlockAreRefused)
{
    addNamed(t, "Name", "a");
    RecBuf b(t);
    // With one record, slot 0 is the only valid index, and 1 is already one past the end.
    EXPECT_EQ(t.readRecord(b, 1), 0);
    EXPECT_EQ(t.readRecord(b, -7), 0);
    EXPECT_EQ(t.writeRecordRaw(b, 5), 0);
    EXPECT_EQ(t.putRecord(b, 5), 0);
    EXPECT_EQ(t.updateRecord(b, 99), 0);
    // Without a current record readRecord has no slot for -1 and moveNext has no place to continue
    // from. In putRecord the same -1 asks for a new slot.
    t.clearCurrent();
    EXPECT_EQ(t.readRecord(b, -1), 0);
    EXPECT_EQ(t.moveNext(), 0);
}

TEST_F(TableRecords, ReadOnlyTablesRefuseRecordChanges)
{
    addNamed(t, "Name", "a");
    t.setUser(1, 2.0, 0);
    RecBuf b(t);
    EXPECT_EQ(t.addRecord(b, 0, nullptr), 0);
    // Reading is still allowed, so the update below gets a valid record and can only fail because
    // of the access level.
    t.readRecord(b, 0);
    EXPECT_EQ(t.updateRecord(b, 0), 0);
    EXPECT_EQ(t.deleteRecord(0, 0), 0);
    EXPECT_EQ(t.liveCount(), 1);
}

TEST_F(TableRecords, ManySlotsGrowWithoutQuadraticCost)
{
    // The block grows geometrically: a few dozen reallocations for 300 000 records, where growth
    // by a fixed step would need thousands.
    Table tt;
    addFields(tt, { { "N", 8, 9, 8 } });
    RecBuf b(tt);
    // The counter covers the blocks of all tables, so only the difference counts.
    const uint64_t before = RecordBlock::growthCount();
    for (int i = 0; i < 300000; ++i) {
        tt.setNumber(b, "N", i);
        tt.addRecord(b, 0, nullptr);
    }
    EXPECT_EQ(tt.slotCount(), 300000);
    const uint64_t growths = RecordBlock::growthCount() - before;
    // The lower bound shows that growth is counted at all. For scale, doubling from 16 records
    // passes 300000 after 15 steps.
    EXPECT_GE(growths, 5u);
    EXPECT_LE(growths, 40u);
    RecBuf r(tt);
    double v = 0;
    // The last record still holds its number, so records written late in the growth are intact.
    tt.readRecord(r, 299999);
    tt.getNumber(r, "N", &v);
    EXPECT_EQ(v, 299999);
}

// A new record that gets no slot, because memory is short or because the block is as large as a
// table file can hold, is refused with 0: the caller can tell the user, the records already there
// stay, and the table takes new records again once there is room.
TEST_F(TableRecords, ANewRecordWithoutASlotIsRefusedAndTheTableGoesOn)
{
    struct Case {
        const char* what;
        // 0 makes the very first allocation fail, and 16 fills the first block so that the next
        // record has to grow it.
        int32_t before; // records added first
        bool limitBlock; // the block may hold only `before` records
    };
    const Case cases[] = {
        { "no memory for the first block", 0, false },
        { "no memory to grow the block", 16, false },
        { "the block at the most a file holds", 10, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table n;
        ASSERT_EQ(addFields(n, { { "N", FieldType::Numeric, FieldType::Integer, 8 } }), 1);
        RecBuf b(n);
        for (int32_t i = 0; i < c.before; ++i) {
            n.setNumber(b, "N", i);
            ASSERT_EQ(n.addRecord(b, 0, nullptr), 1);
        }
        // The limits are shared by all tables, so they are saved here and put back before the next
        // row.
        const TableFileLimits saved = tableFileLimits();
        if (c.limitBlock)
            tableFileLimits().maxBlockBytes = size_t(c.before) * size_t(n.recordSize());
        else
            setGmallocFailAfter(0);
        n.setNumber(b, "N", 99);
        const int32_t savedFlag = n.isSaved();
        // A refused add must not leave a half-stamped header in the caller's buffer, so all of its
        // bytes are compared afterwards.
        const std::string before(reinterpret_cast<const char*>(b.get()), size_t(n.recordSize()));
        int64_t id = 7;
        // Results are kept and checked later: a fatal assertion at this point would leave the test
        // with the failing allocator or the lowered limit still in force.
        const int32_t added = n.addRecord(b, 0, &id);
        const int32_t put = n.putRecord(b, -1);
        setGmallocFailAfter(-1);
        tableFileLimits() = saved;

        EXPECT_EQ(added, 0);
        EXPECT_EQ(put, 0);
        // The id is written only on success, so the caller's 7 survives.
        EXPECT_EQ(id, 7);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.get()), size_t(n.recordSize())), before);
        EXPECT_EQ(n.slotCount(), c.before);
        EXPECT_EQ(n.liveCount(), c.before);
        // A refused record changes nothing, so the table must not count as modified because of it.
        EXPECT_EQ(n.isSaved(), savedFlag);
        for (int32_t i = 0; i < c.before; ++i) {
            double v = -1;
            ASSERT_EQ(n.readRecord(b, i), 1);
            n.getNumber(b, "N", &v);
            EXPECT_EQ(v, i);
        }
        // The loop above read old records into this buffer, so the new value has to be set again.
        n.setNumber(b, "N", 99);
        ASSERT_EQ(n.addRecord(b, 0, nullptr), 1);
        EXPECT_EQ(n.liveCount(), c.before + 1);
    }
}

// The first block of a table of wide records holds one record, not a fixed number of them: a
// record of a megabyte does not take sixteen. The second record makes the block grow.
TEST_F(TableRecords, TheFirstBlockOfWideRecordsHoldsOneRecord)
{
    // A mapping kept from an earlier block would give the first block room to spare.
    RecordBlock::trimCache();
    Table wide;
    ASSERT_EQ(addFields(wide, { { "Wide", FieldType::Text, FieldType::General, 1 << 20 } }), 1);
    RecBuf b(wide);
    ASSERT_EQ(wide.addRecord(b, 0, nullptr), 1);
    // Taken after the first add, so the first allocation does not count. A first block with room
    // for sixteen records would take the second one without growing.
    const uint64_t grown = RecordBlock::growthCount();
    ASSERT_EQ(wide.addRecord(b, 0, nullptr), 1);
    EXPECT_EQ(RecordBlock::growthCount(), grown + 1);
    EXPECT_EQ(wide.liveCount(), 2);
}

TEST_F(TableRecords, BlocksReusingReleasedMemoryStartClean)
{
    // Large blocks reuse the mapping of a table that went away: no old byte may show through.
    {
        // The inner scope destroys this table before the next one is built, which releases its
        // large block full of 'J' bytes for reuse.
        Table old;
        addFields(old, { { "Junk", 1, 2, 64 } });
        RecBuf b(old);
        setText(old, b, "Junk", std::string(63, 'J'));
        for (int i = 0; i < 40000; ++i)
            old.addRecord(b, 0, nullptr);
    }
    Table fresh;
    addFields(fresh, { { "N", 8, 9, 8 } });
    RecBuf b(fresh);
    for (int i = 0; i < 40000; ++i) {
        fresh.setNumber(b, "N", i);
        fresh.addRecord(b, 0, nullptr);
    }
    // Adding a field to a filled table makes its records wider, and the new bytes of each old
    // record must read as empty text.
    ASSERT_EQ(addFields(fresh, { { "Added", 1, 2, 16 } }), 1);
    // Created after the field was added, so that it has the new record size; the earlier buffer
    // was made for the narrower record.
    RecBuf r(fresh);
    // Samples 41 of the 40000 records, spread from the first to slot 39880.
    for (int i = 0; i < 40000; i += 997) {
        ASSERT_EQ(fresh.readRecord(r, i), 1);
        double v = -1;
        fresh.getNumber(r, "N", &v);
        EXPECT_EQ(v, i);
        EXPECT_EQ(getText(fresh, r, "Added"), "");
    }
    EXPECT_EQ(fresh.liveCount(), 40000);
}
