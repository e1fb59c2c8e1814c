// Crafted databases that claim more than they hold: a table reaching into the next one, fields
// wider than the database's tables have, a compressed file that expands into a block of free
// slots. Opening refuses them (the open database stays), or loads what is really there in memory
// that follows the records in use.
#include "tests/core/database/DatabaseFixture.h"
#include "tests/support/PeakMemory.h"

#include "platform/Compression.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::test {
namespace {

int32_t le32(const std::string& b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void put32(std::string& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// Where table `slot` starts in a database file's bytes (its directory entry).
size_t tableAt(const std::string& file, int slot)
{
    return size_t(le32(file, size_t(kDatabaseHeaderSize + kDirectoryEntrySize * slot)));
}

// The record size of the table at `at`: 32 and the data sizes of its descriptors.
int32_t recordSizeAt(const std::string& file, size_t at)
{
    int32_t size = 32;
    for (int32_t f = 0; f < le32(file, at + 64); ++f)
        size += le32(file, at + 84 + size_t(f) * 1252 + 1248);
    return size;
}

// Raises a size of a table's header (B at 68, E at 72) and its total with it.
void claimMore(std::string& file, size_t table, size_t at, int32_t more)
{
    put32(file, table + at, le32(file, table + at) + more);
    put32(file, table + 76, le32(file, table + 76) + more);
}

using DatabaseBoundsTest = DatabaseTest;

// Each table of a database claims a record or Memo bytes more than lie between it and the next
// table (for DATA, the last, more than the file holds after it, though less than the whole file):
// what it would read belongs to another table, or is not there. Refused with -4; the database open
// until then stays.
TEST_F(DatabaseBoundsTest, TablesClaimingMoreThanTheirPlaceAreRefused)
{
    makeSavedDatabase();
    const std::string good = readFile(m_path);
    struct Case {
        const char* what;
        int slot;
        bool memo; // more Memo data, else a record more
    };
    const Case cases[] = {
        { "USERS: a record more", TableSlot::Users, false },
        { "FILTER: a record more", TableSlot::Filter, false },
        { "LISTITEM: a record more", TableSlot::ListItem, false },
        { "REPORT: a record more", TableSlot::Report, false },
        { "DATA: more Memo data", TableSlot::Data, true },
    };
    MemDBFile& doc = newDocument();
    const std::string other = m_folder + "/other.kvd";
    std::filesystem::copy_file(m_path, other);
    ASSERT_EQ(doc.open(other), OpenResult::Opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        const size_t at = tableAt(bytes, c.slot);
        if (c.memo)
            claimMore(bytes, at, 72, 100);
        else
            claimMore(bytes, at, 68, recordSizeAt(bytes, at));
        ASSERT_LT(int64_t(le32(bytes, at + 76)), int64_t(bytes.size())) << "the claim stays inside the file";
        writeFile(m_path, bytes);
        EXPECT_EQ(doc.open(m_path), OpenResult::Invalid);
        EXPECT_EQ(doc.path(), std::filesystem::canonical(other).string());
        EXPECT_EQ(doc.table(TableSlot::Data)->activeCount(), 2);
    }
    writeFile(m_path, good);
    EXPECT_EQ(doc.open(m_path), OpenResult::Opened) << "the unchanged file opens";
}

// Fields as wide as the database's tables have are taken, wider ones refused before anything is
// allocated for them: the 56 KB file whose empty DATA has a Text field of 2 000 000 000 bytes
// opens nothing and costs no memory, and the database open until then stays.
TEST_F(DatabaseBoundsTest, FieldsWiderThanTheTablesHaveAreRefused)
{
    struct Case {
        const char* what;
        int slot;
        DataField field;
        int result;
    };
    const Case cases[] = {
        { "DATA Text of 2 000 000 000 bytes", TableSlot::Data, { "Name", FieldType::Text, FieldType::General, 2000000000 },
            OpenResult::Invalid },
        { "DATA Text of 256 bytes", TableSlot::Data, { "Name", FieldType::Text, FieldType::General, 256 },
            OpenResult::Invalid },
        { "DATA Text of 255 bytes", TableSlot::Data, { "Name", FieldType::Text, FieldType::General, 255 },
            OpenResult::Opened },
        { "DATA Numeric of 2 000 000 000 bytes", TableSlot::Data,
            { "Amount", FieldType::Numeric, FieldType::Decimal, 2000000000 }, OpenResult::Invalid },
        { "DATA Memo of 293 bytes", TableSlot::Data, { "Photo", FieldType::Memo, FieldType::EmbeddedImage, 293 },
            OpenResult::Opened },
        { "LISTITEM Text of 101 bytes", TableSlot::ListItem, { "ListItem", FieldType::Text, FieldType::General, 101 },
            OpenResult::Invalid },
        { "LISTITEM Text of 100 bytes", TableSlot::ListItem, { "ListItem", FieldType::Text, FieldType::General, 100 },
            OpenResult::Opened },
    };
    makeSavedDatabase();
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table users, filter, listItem, report, data;
        MemDBFile::defineUsersTable(&users);
        doc.addOwnerUser(&users);
        MemDBFile::defineFilterTable(&filter);
        MemDBFile::defineReportTable(&report);
        if (c.slot == TableSlot::ListItem)
            defineData(listItem, { { "FieldName", FieldType::Text, FieldType::General, 50 }, c.field });
        else
            MemDBFile::defineListItemTable(&listItem);
        defineData(data, c.slot == TableSlot::Data ? std::vector<DataField> { c.field } : contactFields());
        const char* names[] = { "USERS", "FILTER", "LISTITEM", "REPORT", "DATA" };
        Table* tables[] = { &users, &filter, &listItem, &report, &data };
        for (int i = 0; i < 5; ++i)
            tables[i]->setName(names[i]);
        DatabaseHeader header;
        header.ownerName = "Owner";
        const std::string crafted = m_folder + "/crafted.kvd";
        writeDatabaseFile(crafted, { &users, &filter, &listItem, &report, &data }, header);
        struct stat st {};
        ASSERT_EQ(::stat(crafted.c_str(), &st), 0);
        EXPECT_LT(st.st_size, 64 << 10);

        MemDBFile probe;
        const MeasuredRun run = runMeasured([&] { return probe.open(crafted); });
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, c.result);
        EXPECT_LT(run.peakGrowth, int64_t(16) << 20) << "bytes at the peak";
        EXPECT_EQ(doc.table(TableSlot::Data)->activeCount(), 2);
        ::unlink(crafted.c_str());
    }
}

// A compressed database of a few hundred kilobytes whose DATA block expands to 160 MB of free
// slots, one record at its end: it opens with that record, in memory under twice the data plus the
// slice the loader reads through, and the expanded file takes next to no disk.
TEST_F(DatabaseBoundsTest, CompressedFreeSlotsTakeNoMemoryNorDisk)
{
    makeSavedDatabase({ "Ann" });
    std::string bytes = readFile(m_path);
    const size_t at = tableAt(bytes, TableSlot::Data);
    const int32_t record = recordSizeAt(bytes, at);
    const size_t blockAt = at + 84 + size_t(le32(bytes, at + 64)) * 1252;
    ASSERT_EQ(le32(bytes, at + 68), record);
    ASSERT_EQ(le32(bytes, at + 72), 0) << "no Memo data: the record is the table's last byte";
    const std::string ann = bytes.substr(blockAt, size_t(record));
    const int64_t slots = int64_t(160) * 1000 * 1000 / record;
    claimMore(bytes, at, 68, int32_t((slots - 1) * record));
    put32(bytes, size_t(kDatabaseHeaderSize + kDirectoryEntrySize * TableSlot::Data + 4), le32(bytes, at + 76));

    // The expanded form, written with a hole for the free slots, then compressed into the path.
    const std::string plainPath = m_folder + "/plain.bin";
    {
        platform::UniqueFd plain(platform::openFile(plainPath, O_RDWR | O_CREAT | O_TRUNC, 0600));
        ASSERT_TRUE(plain.valid());
        ASSERT_TRUE(platform::writeAll(plain.get(), bytes.data(), blockAt));
        ASSERT_EQ(::pwrite(plain.get(), ann.data(), ann.size(), off_t(blockAt + size_t((slots - 1) * record))),
            ssize_t(ann.size()));
        platform::UniqueFd packed(platform::openFile(m_path, O_RDWR | O_CREAT | O_TRUNC, 0600));
        ASSERT_TRUE(platform::gzipFd(plain.get(), packed.get()));
    }
    ::unlink(plainPath.c_str());
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_LT(st.st_size, 1 << 20);

    const MeasuredRun run = runMeasured([&] {
        MemDBFile doc;
        doc.applySettings(cheapSettings());
        if (doc.open(m_path) != OpenResult::Opened)
            return 0;
        Table* data = doc.table(TableSlot::Data);
        Record r(*data);
        return data->liveCount() == 1 && data->readRecord(r, 0) && textOf(*data, r, "Name") == "Ann" ? 1 : 2;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 1);
    EXPECT_LT(run.peakGrowth, 2 * int64_t(record) + (int64_t(16) << 20)) << "bytes at the peak";
    // The child left the expanded file in place of the compressed one: all holes but the records.
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_GT(st.st_size, int64_t(160) * 1000 * 1000 - record);
    EXPECT_LT(int64_t(st.st_blocks) * 512, int64_t(4) << 20);
}

} // namespace
} // namespace kelvra::test
