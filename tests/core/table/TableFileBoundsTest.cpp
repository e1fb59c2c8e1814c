// Crafted table files that claim more than they hold: blocks reaching past the table's extent
// into what follows it in the file, Memo values sharing their bytes, and block sizes made of free
// slots. The loader must refuse them, or load what is really there, in memory that follows the
// records in use.
#include "MemdbFixture.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/Sandbox.h"

#include "core/table/MemDBHeader.h"
#include "core/table/TableFileLimits.h"
#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace kelvra;

namespace {

class TableFileBounds : public MemdbTest { };

constexpr int64_t kHeader = 84;
constexpr int64_t kDescriptor = 1252;
// What precedes the table in the file: larger than any claim below, so every claim stays inside
// the whole file's length while it passes the table's own end.
constexpr int64_t kBefore = 4096;

std::string fileBytes(int fd)
{
    const off_t end = lseek(fd, 0, SEEK_END);
    std::string s(size_t(end), '\0');
    EXPECT_EQ(pread(fd, s.data(), s.size(), 0), ssize_t(s.size()));
    return s;
}

void put32(std::string& s, size_t at, int32_t v)
{
    std::memcpy(s.data() + at, &v, 4);
}
int32_t get32(const std::string& s, size_t at)
{
    int32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
// Raises a header size (B at 68, E at 72) and the total with it.
void claimMore(std::string& table, size_t at, int32_t more)
{
    put32(table, at, get32(table, at) + more);
    put32(table, 76, get32(table, 76) + more);
}

// The bytes of `t` saved at position `pos` of a file: the table's own bytes, from pos on.
std::string savedAt(Table& t, int64_t pos)
{
    platform::UniqueFd fd(memfd_create("saved", MFD_CLOEXEC));
    EXPECT_GT(t.save(fd.get(), pos), 0);
    return fileBytes(fd.get()).substr(size_t(pos));
}

// Two records of a Text field; with `memo`, each with Memo data ("abcd" and "xyz").
constexpr int32_t kTextOnlyRecord = 32 + 10;
constexpr int32_t kMemoRecord = 32 + 10 + 293;
constexpr size_t kMemoInRecord = 32 + 10;
std::string smallTable(int64_t pos, bool memo, int records = 2)
{
    Table t;
    if (memo)
        addFields(t, { { "Name", 1, 2, 10 }, { "Doc", 16, 19, 293 } });
    else
        addFields(t, { { "Name", 1, 2, 10 } });
    t.setName("small");
    const char* memos[2] = { "abcd", "xyz" };
    for (int i = 0; i < records; ++i) {
        RecBuf b(t);
        setText(t, b, "Name", "n" + std::to_string(i));
        if (memo)
            t.setBlob(b, "Doc", nullptr, nullptr, "d", memos[i], int32_t(std::strlen(memos[i])));
        t.addRecord(b, 0, nullptr);
    }
    return savedAt(t, pos);
}

// Where the BlobRef of record `r` of a Memo table of two fields lies in the table's bytes.
size_t refAt(int r)
{
    return size_t(kHeader + 2 * kDescriptor + int64_t(r) * kMemoRecord) + kMemoInRecord;
}

// A table with content of its own, to see that a refused load leaves it as it was.
void makeBystander(Table& t)
{
    addFields(t, { { "Keep", 1, 2, 12 } });
    addNamed(t, "Keep", "unchanged");
    t.setName("bystander");
}

// A block of the table claims bytes past its end. `after` receives what the file holds right
// after the table, made so that a loader reading past the end would find a well-formed block
// there and load it.
struct Overclaim {
    const char* what;
    bool memo;
    int records;
    void (*claim)(std::string& table, std::string& after, int64_t pos);
    int32_t result; // 0: refused; 1: loaded with record 1's Memo value emptied
};

const Overclaim kOverclaims[] = {
    { "a field descriptor more", false, 0,
        [](std::string& t, std::string& after, int64_t) {
            // The next descriptor would be a copy of the first, under another name.
            after = t.substr(size_t(kHeader), size_t(kDescriptor));
            std::memcpy(after.data() + 9, "Extra", 6);
            put32(t, 64, 2);
            put32(t, 76, get32(t, 76) + int32_t(kDescriptor));
        },
        0 },
    { "a record more", false, 2,
        [](std::string& t, std::string& after, int64_t) {
            after = t.substr(size_t(kHeader + kDescriptor), size_t(kTextOnlyRecord));
            claimMore(t, 68, kTextOnlyRecord);
        },
        0 },
    { "more Memo data", true, 2,
        [](std::string& t, std::string& after, int64_t) {
            after.assign(100, 'm');
            claimMore(t, 72, 100);
        },
        0 },
    { "a Memo value running past the table", true, 2,
        [](std::string& t, std::string& after, int64_t) {
            after.assign(50, 'm');
            put32(t, refAt(1) + 285, get32(t, refAt(1) + 285) + 50);
        },
        1 },
    { "a Memo value starting past the table", true, 2,
        [](std::string& t, std::string& after, int64_t pos) {
            after = "xyz";
            put32(t, refAt(1) + 289, int32_t(pos + int64_t(t.size())));
        },
        1 },
};

} // namespace

// Each block the loader reads (descriptors, records, Memo region, Memo values) claims more bytes
// than remain of the table after its position, but fewer than the whole file holds: inside a
// larger file (where the owner gives the table's end and a well-formed block follows it), and at
// the end of a file with other content before it. Refused, or the value cleared and the rest
// loaded; never anything of what lies outside the table.
TEST_F(TableFileBounds, BlocksClaimingMoreThanRemainsOfTheTableAreNotRead)
{
    for (bool inside : { true, false }) {
        for (const Overclaim& c : kOverclaims) {
            SCOPED_TRACE(std::string(c.what) + (inside ? " inside a larger file" : " at the end of its file"));
            std::string table = smallTable(kBefore, c.memo, c.records);
            const int64_t end = kBefore + int64_t(table.size());
            std::string after;
            c.claim(table, after, kBefore);
            std::string file = std::string(size_t(kBefore), 'H') + table;
            if (inside)
                file += after + std::string(5000, 'T');

            platform::UniqueFd fd(memfd_create("bounds", MFD_CLOEXEC));
            ASSERT_TRUE(platform::writeAll(fd.get(), file.data(), file.size()));
            Table t;
            makeBystander(t);
            const TableLoadBounds bounds { inside ? end : -1, INT32_MAX };
            ASSERT_EQ(t.load(fd.get(), kBefore, bounds), c.result);
            if (c.result == 0) {
                EXPECT_STREQ(t.tableName(), "bystander");
                EXPECT_EQ(t.fieldCount(), 1);
                EXPECT_EQ(textAt(t, 0, "Keep"), "unchanged");
                continue;
            }
            ASSERT_EQ(t.slotCount(), 2);
            RecBuf b(t);
            t.readRecord(b, 0);
            EXPECT_EQ(blobText(t, b, "Doc"), "abcd");
            t.readRecord(b, 1);
            EXPECT_EQ(t.getBlobSize(b, "Doc"), 0);
            EXPECT_EQ(getText(t, b, "Name"), "n1");
        }
    }
}

// The same table, unchanged, loads whole at both places: the cases above fail for their claim.
TEST_F(TableFileBounds, TheUnchangedTablesLoadAtBothPlaces)
{
    for (bool memo : { false, true }) {
        const std::string table = smallTable(kBefore, memo);
        const std::string file = std::string(size_t(kBefore), 'H') + table + std::string(5000, 'T');
        platform::UniqueFd fd(memfd_create("bounds", MFD_CLOEXEC));
        ASSERT_TRUE(platform::writeAll(fd.get(), file.data(), file.size()));
        Table t;
        ASSERT_EQ(t.load(fd.get(), kBefore, { kBefore + int64_t(table.size()), INT32_MAX }), 1);
        EXPECT_EQ(t.liveCount(), 2);
        if (memo) {
            RecBuf b(t);
            t.readRecord(b, 1);
            EXPECT_EQ(blobText(t, b, "Doc"), "xyz");
        }
    }
}

// Memo values of many records pointing at the same bytes, or into the bytes of a value before
// them: a small file would fill memory many times over. The first value keeps its data, the rest
// are cleared: the Memo data in memory never exceeds what the file stores.
TEST_F(TableFileBounds, MemoValuesSharingTheirBytesAreReadOnce)
{
    Table source;
    addFields(source, { { "Name", 1, 2, 10 }, { "Doc", 16, 19, 293 } });
    source.setName("shared");
    const std::string data(65536, 'd');
    constexpr int kRecords = 300;
    for (int i = 0; i < kRecords; ++i) {
        RecBuf b(source);
        setText(source, b, "Name", std::to_string(i));
        if (i < 2)
            source.setBlob(b, "Doc", nullptr, nullptr, "d", data.data(), i == 0 ? 65536 : 8);
        source.addRecord(b, 0, nullptr);
    }
    std::string table = savedAt(source, 0);
    // Every later record claims record 0's data; record 1 claims bytes inside it.
    const int32_t firstOffset = get32(table, refAt(0) + 289);
    put32(table, refAt(1) + 289, firstOffset + 100);
    for (int r = 2; r < kRecords; ++r) {
        table[refAt(r)] = 1;
        put32(table, refAt(r) + 285, 65536);
        put32(table, refAt(r) + 289, firstOffset);
    }
    platform::UniqueFd fd(memfd_create("shared", MFD_CLOEXEC));
    ASSERT_TRUE(platform::writeAll(fd.get(), table.data(), table.size()));
    Table t;
    ASSERT_EQ(t.load(fd.get(), 0), 1);
    EXPECT_EQ(t.liveCount(), kRecords);
    EXPECT_EQ(t.blobTotal(), 65536);
    RecBuf b(t);
    t.readRecord(b, 0);
    EXPECT_EQ(blobText(t, b, "Doc"), data);
    for (int r : { 1, 2, kRecords - 1 }) {
        t.readRecord(b, r);
        EXPECT_EQ(t.getBlobSize(b, "Doc"), 0) << r;
        EXPECT_EQ(getText(t, b, "Name"), std::to_string(r));
    }
}

// A block of 1.26 GB of free slots with one record at its end, in a file that takes no disk for
// them (a hole): the table loads its one record in memory under twice the data, plus the slice
// the reader works through; free slots never become memory.
TEST_F(TableFileBounds, FreeSlotsOfAHugeBlockTakeNoMemory)
{
    Table source;
    addFields(source, { { "Name", 1, 2, 200 }, { "Doc", 16, 19, 293 } });
    source.setName("holes");
    addNamed(source, "Name", "the only record");
    std::string table = savedAt(source, 0);
    const int64_t record = source.recordSize();
    const int64_t slots = int64_t(1260) * 1000 * 1000 / record;
    const std::string last = table.substr(size_t(kHeader + 2 * kDescriptor), size_t(record));
    table.resize(size_t(kHeader + 2 * kDescriptor));
    put32(table, 68, int32_t(slots * record));
    put32(table, 76, int32_t(kHeader + 2 * kDescriptor + slots * record));

    const std::string path = kelvra::test::Sandbox::current()->path("holes.mdb");
    platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_CREAT | O_TRUNC, 0600));
    ASSERT_TRUE(fd.valid());
    ASSERT_TRUE(platform::writeAll(fd.get(), table.data(), table.size()));
    const int64_t lastAt = kHeader + 2 * kDescriptor + (slots - 1) * record;
    ASSERT_EQ(pwrite(fd.get(), last.data(), last.size(), lastAt), ssize_t(last.size()));

    const kelvra::test::MeasuredRun run = kelvra::test::runMeasured([&] {
        Table t;
        if (t.load(fd.get(), 0) != 1)
            return 0;
        return t.liveCount() == 1 && t.slotCount() == 1 && textAt(t, 0, "Name") == "the only record" ? 1 : 2;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 1);
    const int64_t slice = int64_t(tableFileLimits().stagingBytes / 2);
    EXPECT_LT(run.peakGrowth, 2 * record + slice + (int64_t(16) << 20)) << "bytes at the peak";
}
