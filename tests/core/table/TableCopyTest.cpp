// Table copy and record import by field id.
#include "MemdbFixture.h"

#include "platform/Clock.h"

using namespace kelvra;

namespace {

using CopyTest = MemdbTest;

// Gives the destination field `to` the id of the source field `from`.
void pairFields(Table& src, const char* from, Table& dst, const char* to)
{
    // Import matches fields by id and not by name, so this must run before importRecords. Both
    // names must exist, because the result of field() is used unchecked.
    dst.field(to)->id = src.field(from)->id;
}

} // namespace

TEST_F(CopyTest, CopyWithRecordsOwnsItsMemoData)
{
    // Held by pointer so that it can be destroyed before the copy is read.
    auto source = std::make_unique<Table>();
    addFields(*source, { { "Name", FieldType::Text, FieldType::General, 10 },
                           { "Doc", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) } });
    source->setName("people");
    source->setUser(3, AccessLevel::NoLogin, 1);
    for (const char* n : { "a", "b", "c" }) {
        RecBuf b(*source);
        setText(*source, b, "Name", n);
        source->setBlob(b, "Doc", nullptr, nullptr, "f.txt", n, 1);
        source->addRecord(b, 0, nullptr);
    }
    // With 1 the deleted record stays in its slot; with 0 the slot becomes free. The copy's counts
    // below follow from this: 3 slots, 2 live records (a and the kept b), 1 active (a).
    source->deleteRecord(1, 1); // kept
    source->deleteRecord(2, 0); // free

    Table copy;
    ASSERT_EQ(copy.copyFrom(source.get(), 1), 1);
    // From here the Memo texts can only come from data the copy owns. Had the copy shared the
    // source's data, the reads below would fail.
    source.reset();
    EXPECT_STREQ(copy.tableName(), "people");
    EXPECT_EQ(copy.slotCount(), 3);
    EXPECT_EQ(copy.liveCount(), 2);
    EXPECT_EQ(copy.activeCount(), 1);
    EXPECT_EQ(copy.userId(), 3);
    RecBuf b(copy);
    copy.readRecord(b, 0);
    EXPECT_EQ(blobText(copy, b, "Doc"), "a");
    // The kept deleted record brings its Memo data along too.
    copy.readRecord(b, 1);
    EXPECT_EQ(blobText(copy, b, "Doc"), "b");
    EXPECT_EQ(copy.copyFrom(&copy, 1), 0); // a table with records takes no copy
}

TEST_F(CopyTest, CopyWithoutRecordsTakesTheFieldsOnly)
{
    Table source;
    addFields(source, { { "A", FieldType::Text, FieldType::General, 10 }, { "B", FieldType::Numeric, FieldType::Integer, 8 } });
    source.setName("src");
    addNamed(source, "A", "x");
    Table copy;
    // A null source is refused and leaves the table fit for the real copy on the next line.
    EXPECT_EQ(copy.copyFrom(nullptr, 0), 0);
    ASSERT_EQ(copy.copyFrom(&source, 0), 1);
    EXPECT_EQ(copy.fieldCount(), 2);
    // EXPECT_EQ takes its arguments by reference, and id sits at an unaligned offset in FieldDef,
    // so both ids are copied into locals first.
    const int64_t copiedId = copy.field("B")->id, sourceId = source.field("B")->id;
    EXPECT_EQ(copiedId, sourceId);
    EXPECT_EQ(copy.slotCount(), 0);
    // Without records the name is not taken over, unlike in the copy with records above.
    EXPECT_STREQ(copy.tableName(), "");
    EXPECT_EQ(copy.recordSize(), source.recordSize());
}

TEST_F(CopyTest, ImportConvertsValuesBetweenFieldsOfTheSameId)
{
    platform::setFakeWallClockSeconds(1700000000); // parsing falls back to today for an unreadable date
    Table src, dst;
    addFields(src, { { "Price", FieldType::Text, FieldType::General, 10 }, { "Count", FieldType::Numeric, FieldType::Integer, 8 },
                       { "Doc", FieldType::Memo, FieldType::ExternalDocument, int32_t(sizeof(BlobRef)) },
                       { "Born", FieldType::Date, 0, 12 }, { "At", FieldType::Time, 0, 8 },
                       { "Code", FieldType::Int64, 0, 8 }, { "Long", FieldType::Text, FieldType::General, 12 },
                       { "Copy", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) },
                       { "Unpaired", FieldType::Text, FieldType::General, 5 } });
    addFields(dst, { { "PriceN", FieldType::Numeric, FieldType::Decimal, 8 }, { "CountT", FieldType::Text, FieldType::General, 10 },
                       { "DocName", FieldType::Text, FieldType::General, 40 }, { "BornT", FieldType::Text, FieldType::General, 20 },
                       { "AtT", FieldType::Text, FieldType::General, 20 }, { "CodeI", FieldType::Int64, 0, 8 },
                       { "Short", FieldType::Text, FieldType::General, 4 },
                       { "CopyM", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) },
                       { "Extra", FieldType::Numeric, FieldType::Integer, 8 } });
    // Each pair has different names and, in most cases, different types, so a value that arrives
    // shows both the match by id and the conversion. "Unpaired" and "Extra" are left without a
    // partner on purpose.
    pairFields(src, "Price", dst, "PriceN");
    pairFields(src, "Count", dst, "CountT");
    pairFields(src, "Doc", dst, "DocName");
    pairFields(src, "Born", dst, "BornT");
    pairFields(src, "At", dst, "AtT");
    pairFields(src, "Code", dst, "CodeI");
    pairFields(src, "Long", dst, "Short");
    pairFields(src, "Copy", dst, "CopyM");

    src.setUser(1, AccessLevel::NoLogin, 1);
    RecBuf b(src);
    setText(src, b, "Price", "12.5");
    src.setNumber(b, "Count", 3);
    src.setBlob(b, "Doc", nullptr, nullptr, "/home/u/report.pdf", "%PDF", 4);
    src.setDate(b, "Born", 1, 2, 2024);
    src.setTimeValue(b, "At", 13, 5);
    src.setInt64(b, "Code", -77);
    setText(src, b, "Long", "abcdefghij");
    src.setBlob(b, "Copy", nullptr, nullptr, "c.txt", "copied", 6);
    setText(src, b, "Unpaired", "zz");
    ASSERT_EQ(src.addRecord(b, 0, nullptr), 1);
    int64_t keptId = 0;
    // A second buffer, so that b still holds the first record when its id is compared at the end.
    RecBuf k(src);
    setText(src, k, "Price", "1");
    src.addRecord(k, 0, &keptId);
    src.deleteRecord(1, 1); // kept: stays out of the import

    // A user other than the source's user 1, so the creator and modifier checked below tell whose
    // id the new record carries.
    dst.setUser(42, AccessLevel::NoLogin, 0);
    ASSERT_EQ(Table::importRecords(&dst, &src), 1);
    ASSERT_EQ(dst.activeCount(), 1);
    RecBuf r(dst);
    dst.readRecord(r, 0);
    double d = 0;
    dst.getNumber(r, "PriceN", &d);
    EXPECT_EQ(d, 12.5);
    // A number becomes text with two decimals, even from an Integer field: 3 gives "3.00".
    EXPECT_EQ(getText(dst, r, "CountT"), "3.00");
    // A Memo field turned into text gives its file name, not its content "%PDF". Between two Memo
    // fields the content itself is copied, as "CopyM" shows.
    EXPECT_EQ(getText(dst, r, "DocName"), "/home/u/report.pdf");
    EXPECT_EQ(getText(dst, r, "BornT"), "1/2/2024");
    // Times are written on the 12-hour clock: 13:05 becomes "1:05 pm".
    EXPECT_EQ(getText(dst, r, "AtT"), "1:05 pm");
    int64_t code = 0;
    dst.getInt64(r, "CodeI", &code);
    EXPECT_EQ(code, -77);
    EXPECT_EQ(getText(dst, r, "Short"), "abc"); // cut, with a NUL in the last byte
    EXPECT_EQ(blobText(dst, r, "CopyM"), "copied");
    dst.getNumber(r, "Extra", &d);
    // d held 12.5 from the read above, so the 0 really comes from the field: one without a partner
    // stays at zero.
    EXPECT_EQ(d, 0);
    RecordHeader h;
    dst.readRecordHeader(&h, r, 0);
    // Copied into locals for the same reason as the field ids: the header's members are unaligned
    // and EXPECT_EQ binds references.
    const uint8_t status = h.status;
    const int64_t creator = h.creator, modifier = h.modifier, id = h.id;
    EXPECT_EQ(status, RecordStatus::Live);
    EXPECT_EQ(creator, 42);
    EXPECT_EQ(modifier, 42);
    // The imported record gets an id of its own, so ids from the source cannot be used to find it
    // in the destination.
    EXPECT_NE(id, src.getRecId(b));
    EXPECT_EQ(dst.locateById(keptId), 0);
    EXPECT_EQ(src.currentIndex(), 1); // the source is left at its last record
}

TEST_F(CopyTest, ImportIntoReadOnlyTableAddsNothingAndLeaksNothing)
{
    Table src, dst;
    addFields(src, { { "Doc", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) } });
    // The copy takes over the field ids, so the two tables are already paired for the import.
    ASSERT_EQ(dst.copyFrom(&src, 0), 1);
    RecBuf b(src);
    src.setBlob(b, "Doc", nullptr, nullptr, "a", "data", 4);
    src.addRecord(b, 0, nullptr);
    dst.setUser(1, AccessLevel::ReadOnly, 0);
    // The result is 1 although nothing was added, so it does not tell whether records arrived; the
    // slot count does. Memo data prepared for the refused record must be released as well, which
    // the fixture checks in TearDown.
    EXPECT_EQ(Table::importRecords(&dst, &src), 1);
    EXPECT_EQ(dst.slotCount(), 0);
}

TEST_F(CopyTest, TextToDateAndTimeParse)
{
    Table src, dst;
    addFields(src, { { "D", FieldType::Text, FieldType::General, 20 }, { "T", FieldType::Text, FieldType::General, 20 } });
    addFields(dst, { { "D", FieldType::Date, 0, 12 }, { "T", FieldType::Time, 0, 8 } });
    // The names are equal here, yet the ids are still set, since the import goes by them alone.
    pairFields(src, "D", dst, "D");
    pairFields(src, "T", dst, "T");
    RecBuf b(src);
    // The month comes first: 14 could not be one, so the result cannot be right by chance.
    setText(src, b, "D", "3/14/2020");
    // Digits without a colon are accepted, the last two being the minutes: "930" is 9:30.
    setText(src, b, "T", "930");
    src.addRecord(b, 0, nullptr);
    Table::importRecords(&dst, &src);
    RecBuf r(dst);
    dst.readRecord(r, 0);
    Date d;
    Time t;
    dst.getDate(r, "D", &d);
    dst.getTime(r, "T", &t);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.year, 2020);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 30);
}
