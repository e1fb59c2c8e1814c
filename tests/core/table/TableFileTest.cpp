/*
 * Saves tables to files and loads them back, checking the exact bytes written, the records that
 * return, and how refused saves and damaged input leave both tables and targets. Anonymous memory
 * files carry the descriptor-based cases, while sandbox paths serve those about naming, locking
 * and replacement. Small builders make the tables, and one comparison helper checks a loaded table
 * against its source slot by slot. The damage tests start from one valid small image and patch
 * words at fixed offsets, so their constants must follow the layout that the golden test spells
 * out byte by byte. Loads return 1 for success, 0 for a refusal and -1 for an unsupported version.
 */
#include "MemdbFixture.h"
#include "tests/support/Sandbox.h"

#include "core/table/TableFileLimits.h"
#include "platform/FileIo.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;

namespace {

// Adds nothing to MemdbTest; it gives these tests its setup under a suite name of their own.
class TableFile : public MemdbTest { };

// An anonymous in-memory file holding the given bytes.
platform::UniqueFd memFile(const std::string& bytes)
{
    // The name is only a label for a memfd, so many files called "table" can exist at once without
    // colliding.
    platform::UniqueFd fd(memfd_create("table", MFD_CLOEXEC));
    EXPECT_TRUE(fd.valid());
    EXPECT_TRUE(platform::writeAll(fd.get(), bytes.data(), bytes.size()));
    return fd;
}

// Reads the whole file whatever the current offset is: lseek to the end gives the length, and
// pread takes its own position. The descriptor must therefore be seekable. The file offset is left
// at the end.
std::string fileBytes(int fd)
{
    off_t end = lseek(fd, 0, SEEK_END);
    std::string s(size_t(end), '\0');
    EXPECT_EQ(pread(fd, s.data(), s.size(), 0), ssize_t(s.size()));
    return s;
}

// Saves into a fresh file at position 0. A save that is refused before it writes leaves that file
// empty, so the caller gets an empty string and can tell the reason from the result.
std::string saveToBytes(Table& t, int64_t* result = nullptr)
{
    platform::UniqueFd fd(memfd_create("save", MFD_CLOEXEC));
    int64_t r = t.save(fd.get(), 0);
    if (result)
        *result = r;
    return fileBytes(fd.get());
}

// pos is where the table starts inside bytes; whatever stands before it is left for the loader to
// skip. The file closes on return, so later reads of Memo values cannot depend on it.
int32_t loadFromBytes(Table& t, const std::string& bytes, int64_t pos = 0)
{
    platform::UniqueFd fd = memFile(bytes);
    return t.load(fd.get(), pos);
}

// Byte-image builder for the golden test.
struct Image {
    std::string bytes;
    void u8(uint8_t v) { bytes.push_back(char(v)); }
    // Lowest byte first, whatever the host's order: 1252 is 0x4E4 and becomes E4 04 00 00. The
    // cast to unsigned makes the shifts well defined for negative values, so -1 gives four FF
    // bytes.
    void i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(uint8_t(uint32_t(v) >> (8 * i)));
    }
    void i64(int64_t v)
    {
        for (int i = 0; i < 8; ++i)
            u8(uint8_t(uint64_t(v) >> (8 * i)));
    }
    void f64(double v)
    {
        // Copies the bit pattern instead of converting the number, so the double's eight bytes go
        // out in the same low-to-high order as an integer's.
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        i64(int64_t(bits));
    }
    void text(const std::string& s, size_t size)
    {
        std::string padded = s;
        // Fixed-width text: shorter strings are filled with zero bytes, longer ones are cut. A
        // string of exactly size bytes ends up without a terminator.
        padded.resize(size, '\0');
        bytes += padded;
    }
    void zeros(size_t n) { bytes.append(n, '\0'); }
};

// Appends one descriptor of 1252 bytes with default settings. The widths must add up exactly: the
// type stands at 1 + 8 + 50 = 59 and the data size at 1248, which are the offsets the damage tests
// patch.
void fieldImage(Image& img, int64_t id, const char* name, int32_t type, int32_t subtype, int32_t size)
{
    img.u8(1);
    img.i64(id);
    img.text(name, 50);
    img.i32(type);
    img.i32(subtype);
    img.zeros(524); // formula
    img.u8(0); // auto kind
    img.zeros(255); // default text
    img.f64(0);
    img.f64(0);
    img.u8(0); // operator
    img.zeros(50); // value list
    img.u8(0); // show on preview
    img.i32(0); // display order
    // These five words are -1 in a field with default settings, unlike their neighbours, which are
    // zero.
    for (int i = 0; i < 5; ++i)
        img.i32(-1);
    img.u8(0); // hide on form
    img.u8(0); // sort index
    img.u8(0); // sort direction
    img.zeros(50); // companion
    img.zeros(255); // fly text
    img.u8(0); // must have data
    img.i32(size);
}

// Every field kind, a tombstone, Memo values of 0, 1 and 100 000 bytes.
void makeFullTable(Table& t)
{
    // Each row gives name, type, subtype and data size. A failed ASSERT here returns from this
    // helper only, not from the test that called it.
    ASSERT_EQ(addFields(t, {
                               { "General", 1, 2, 40 },
                               { "Email", 1, 3, 60 },
                               { "Web", 1, 4, 60 },
                               { "Phone", 1, 5, 20 },
                               { "Check", 1, 6, 2 },
                               { "Sep", 1, 7, 1 },
                               { "Integer", 8, 9, 8 },
                               { "Decimal", 8, 10, 8 },
                               { "Percent", 8, 11, 8 },
                               { "Calc", 8, 12, 8 },
                               { "Summary", 8, 13, 8 },
                               { "Auto", 8, 14, 8 },
                               { "Money", 8, 15, 8 },
                               { "Memo", 16, 17, 293 },
                               { "Doc", 16, 19, 293 },
                               { "Image", 16, 22, 300 },
                               { "Born", 22, 0, 12 },
                               { "Call", 23, 0, 8 },
                               { "Code", 24, 0, 8 },
                           }),
        19);
    t.setName("people");
    t.setUser(77, 0.0, 1);
    const std::string big(100000, 'B');
    for (int i = 0; i < 4; ++i) {
        // A new buffer for each record, so a Memo value set for one record cannot carry over into
        // the next.
        RecBuf b(t);
        setText(t, b, "General", "name " + std::to_string(i));
        setText(t, b, "Email", "p" + std::to_string(i) + "@example.org");
        t.setNumber(b, "Decimal", i + 0.25);
        t.setInt64(b, "Code", -1000 - i);
        t.setDate(b, "Born", 3, 14, 1990 + i);
        t.setTimeValue(b, "Call", 9 + i, 30);
        Date d { 1, 2, 2003 };
        Time tm { 4, 5 };
        if (i == 0)
            t.setBlob(b, "Memo", &d, &tm, "one.txt", "x", 1);
        if (i == 1)
            t.setBlob(b, "Doc", &d, &tm, "big.bin", big.data(), int32_t(big.size()));
        if (i == 3)
            t.setBlob(b, "Image", &d, &tm, "/tmp/pic.png", "PNGDATA", 7);
        // The second argument lands in the byte at offset 14 of the record header, so each record
        // gets a different value there for the header comparison to check.
        ASSERT_EQ(t.addRecord(b, uint8_t(i), nullptr), 1);
    }
    // Slot 2 is the record without any Memo value, so the values of 1, 100000 and 7 bytes all stay
    // in live records.
    ASSERT_EQ(t.deleteRecord(2, 1), 1); // tombstone
}

// Compares two tables slot by slot instead of through the cursor, so a tombstone and its position
// count too. The shape checks are fatal because the loops below use one table's slots and field
// offsets for both.
void expectSameRecords(Table& a, Table& b)
{
    ASSERT_EQ(a.fieldCount(), b.fieldCount());
    ASSERT_EQ(a.recordSize(), b.recordSize());
    ASSERT_EQ(a.slotCount(), b.slotCount());
    EXPECT_EQ(a.liveCount(), b.liveCount());
    EXPECT_EQ(a.activeCount(), b.activeCount());
    // Goes through all kMaxFields descriptors, including the unused ones, and compares raw bytes,
    // so leftovers in an unused entry would fail as well.
    for (int i = 0; i < kMaxFields; ++i)
        ASSERT_EQ(std::memcmp(&a.fieldDefs()[i], &b.fieldDefs()[i], sizeof(FieldDef)), 0) << "descriptor " << i;
    for (int32_t s = 0; s < a.slotCount(); ++s) {
        RecBuf ra(a), rb(b);
        a.readRecord(ra, s);
        b.readRecord(rb, s);
        FieldDef d;
        for (int32_t more = a.firstField(&d); more; more = a.nextField(&d)) {
            // A Memo field is compared by its content, because the reference in the record holds a
            // handle word that belongs to the table in memory and may differ between the two.
            if (d.type == FieldType::Memo) {
                EXPECT_EQ(blobText(a, ra, d.name), blobText(b, rb, d.name)) << d.name << " slot " << s;
                char na[260], nb[260];
                EXPECT_EQ(a.getBlobName(ra, d.name, na), b.getBlobName(rb, d.name, nb));
            } else {
                int32_t off = a.fieldOffset(d.name);
                EXPECT_EQ(std::memcmp(ra.get() + off, rb.get() + off, size_t(d.dataSize)), 0) << d.name;
            }
        }
        // The first 32 bytes of a record are its header; the fields start right after it.
        EXPECT_EQ(std::memcmp(ra.get(), rb.get(), 32), 0) << "header of slot " << s;
    }
}

} // namespace

TEST_F(TableFile, GoldenImageOfASmallTable)
{
    Table t;
    ASSERT_EQ(addFields(t, { { "Name", 1, 2, 10 }, { "Doc", 16, 19, 293 } }), 2);
    t.setName("golden");
    const Date d { 12, 31, 1999 };
    const Time tm { 23, 59 };
    const char* memos[3] = { "0123456789", nullptr, "abcde" };
    for (int i = 0; i < 3; ++i) {
        RecBuf b(t);
        setText(t, b, "Name", "r" + std::to_string(i));
        if (memos[i])
            t.setBlob(b, "Doc", &d, &tm, "doc.txt", memos[i], int32_t(std::strlen(memos[i])));
        ASSERT_EQ(t.addRecord(b, uint8_t(10 + i), nullptr), 1);
    }
    // A record is its 32-byte header plus the field sizes with no padding: 335 bytes. The whole
    // file is then 84 + 2504 + 1005 + 15 = 3608 bytes.
    const int32_t R = 32 + 10 + 293;
    const int32_t total = 84 + 2 * 1252 + 3 * R + 15;
    EXPECT_EQ(t.fileSize(), total);

    int64_t result = 0;
    std::string saved = saveToBytes(t, &result);
    EXPECT_EQ(result, total);

    // The expected header: 10 + 4 + 50 + 4 + 4 + 4 + 4 + 4 = 84 bytes. It puts the version at 10,
    // the field count at 64, the block size at 68, the Memo size at 72 and the total at 76.
    Image img;
    img.text("MemDB", 10);
    img.i32(1);
    img.text("golden", 50);
    img.i32(2);
    img.i32(3 * R);
    img.i32(15);
    img.i32(total);
    img.zeros(4);
    // Field ids are given by the table, so they are read back from it instead of being written
    // down here. The record ids below are handled the same way.
    fieldImage(img, t.field("Name")->id, "Name", 1, 2, 10);
    fieldImage(img, t.field("Doc")->id, "Doc", 16, 19, 293);
    const int32_t memoStart = 84 + 2 * 1252 + 3 * R;
    // Memo values follow the record block in record order without gaps: 3593 for the first and
    // 3603 for the third. The record without a value takes no room and has -1.
    const int32_t offsets[3] = { memoStart, -1, memoStart + 10 };
    for (int i = 0; i < 3; ++i) {
        RecBuf b(t);
        t.readRecord(b, i);
        img.u8(1);
        img.u8(0);
        img.i64(Table::getRecId(b));
        img.i32(-1);
        img.u8(uint8_t(10 + i));
        img.u8(1);
        img.i64(-1);
        img.i64(-1);
        img.text("r" + std::to_string(i), 10);
        if (memos[i]) {
            img.u8(1);
            img.i32(12);
            img.i32(31);
            img.i32(1999);
            img.i32(23);
            img.i32(59);
            img.text("doc.txt", 260);
            img.i32(0); // the handle word never reaches a file
            img.i32(int32_t(std::strlen(memos[i])));
        } else {
            // An empty reference is 289 zero bytes, but its offset word below is still -1 and not
            // 0.
            img.zeros(1 + 12 + 8 + 260 + 4 + 4);
        }
        img.i32(offsets[i]);
    }
    img.bytes += "0123456789abcde";
    // The sizes must agree before the loop indexes both strings; the loop then names the first
    // byte that differs, which a comparison of whole strings would not.
    ASSERT_EQ(saved.size(), img.bytes.size());
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(uint8_t(saved[i]), uint8_t(img.bytes[i])) << "byte " << i;
}

TEST_F(TableFile, RoundTripKeepsEveryKindTombstonesAndMemoData)
{
    Table t;
    makeFullTable(t);
    std::string bytes = saveToBytes(t);
    EXPECT_EQ(int64_t(bytes.size()), t.fileSize());
    EXPECT_EQ(t.isSaved(), 1);

    Table back;
    ASSERT_EQ(loadFromBytes(back, bytes), 1);
    EXPECT_STREQ(back.tableName(), "people");
    EXPECT_EQ(back.isSaved(), 1);
    // A load leaves no current record, so the cursor has to be moved before anything that works on
    // the current one.
    EXPECT_EQ(back.currentIndex(), -1);
    EXPECT_EQ(statusAt(back, 2), RecordStatus::Tombstone);
    EXPECT_EQ(back.activeCount(), 3);
    expectSameRecords(t, back);
    RecBuf b(back);
    back.readRecord(b, 1);
    EXPECT_EQ(back.getBlobSize(b, "Doc"), 100000);
    // The source file was closed when the loader helper returned, so these bytes come from the
    // loaded table itself.
    EXPECT_EQ(blobText(back, b, "Doc"), std::string(100000, 'B'));

    // The same table always saves to the same bytes.
    EXPECT_EQ(saveToBytes(back), bytes);
    EXPECT_EQ(saveToBytes(t), bytes);
}

TEST_F(TableFile, EmptyTablesAndTheFieldLimit)
{
    Table none;
    none.setName("none");
    std::string bytes = saveToBytes(none);
    // A named table without fields is its header alone and still loads.
    EXPECT_EQ(bytes.size(), 84u);
    Table back;
    EXPECT_EQ(loadFromBytes(back, bytes), 1);
    EXPECT_EQ(back.fieldCount(), 0);

    Table wide;
    wide.setName("wide");
    std::vector<std::string> names;
    std::vector<FieldSpec> specs;
    // All names are in place before a c_str() is taken. A growing vector moves its strings, which
    // could leave pointers taken earlier dangling.
    for (int i = 0; i < 200; ++i)
        names.push_back("F" + std::to_string(i));
    for (int i = 0; i < 200; ++i)
        specs.push_back({ names[size_t(i)].c_str(), i % 2 ? 8 : 1, i % 2 ? 10 : 2, 8 });
    // 200 fields is the largest count a file may declare; the damage cases show that 201 is
    // refused.
    ASSERT_EQ(addFields(wide, specs), 200);
    bytes = saveToBytes(wide);
    EXPECT_EQ(bytes.size(), 84u + 200 * 1252);
    // F198 is an even index, so it is one of the text fields, and it lies close to the end of the
    // widest record.
    addNamed(wide, "F198", "last");
    bytes = saveToBytes(wide);
    Table wideBack;
    ASSERT_EQ(loadFromBytes(wideBack, bytes), 1);
    EXPECT_EQ(wideBack.fieldCount(), 200);
    EXPECT_EQ(textAt(wideBack, 0, "F198"), "last");
}

TEST_F(TableFile, SaveAndLoadAtAPositionInsideALargerFile)
{
    Table t;
    makeFullTable(t);
    std::string before(2560, 'H');
    platform::UniqueFd fd = memFile(before);
    int64_t written = t.save(fd.get(), 2560);
    ASSERT_GT(written, 0);
    std::string after(1000, 'T');
    // written is a length, not an end position, so the tail starts directly after the table. The
    // load has to succeed with these extra bytes behind it, which means it cannot require the file
    // to end with the table.
    ASSERT_EQ(pwrite(fd.get(), after.data(), after.size(), 2560 + written), ssize_t(after.size()));

    Table back;
    ASSERT_EQ(back.load(fd.get(), 2560), 1);
    expectSameRecords(t, back);
    // The save must not touch what stands before its position.
    EXPECT_EQ(fileBytes(fd.get()).substr(0, 2560), before);
}

TEST_F(TableFile, LoadIntoAReadOnlyTableKeepsItsSessionState)
{
    Table t;
    makeFullTable(t);
    std::string bytes = saveToBytes(t);
    Table back;
    addFields(back, { { "Old", 1, 2, 5 } });
    addNamed(back, "Old", "gone");
    // The source was saved under user 77 and level 0.0, so finding 12 and 2.0 after the load shows
    // that session values stay with the receiving table while fields and records are replaced.
    back.setUser(12, 2.0, 1);
    ASSERT_EQ(loadFromBytes(back, bytes), 1);
    EXPECT_EQ(back.accessLevel(), 2.0);
    EXPECT_EQ(back.userId(), 12);
    EXPECT_FALSE(back.hasField("Old"));
    expectSameRecords(t, back);
}

TEST_F(TableFile, SaveRefusedWhileMarkedOrUnnamed)
{
    Table t;
    addFields(t, { { "A", 1, 2, 8 } });
    addNamed(t, "A", "x");
    int64_t r = 0;
    std::string bytes = saveToBytes(t, &r);
    // A missing name gives 0, while a marked record gives -1 further down; callers can tell the
    // two refusals apart.
    EXPECT_EQ(r, 0); // no name
    EXPECT_TRUE(bytes.empty());

    std::string path = Sandbox::current()->path("t.mdb");
    t.setName("t");
    ASSERT_GT(t.saveToFile(path.c_str()), 0);
    std::string good = kelvra::test::readFile(path);
    // markCurrent works on the current record, so the cursor is put on one first.
    t.moveFirst();
    t.markCurrent(nullptr);
    // The table now differs from the file, so a save that went through in spite of the mark would
    // show in the comparison.
    addNamed(t, "A", "more");
    EXPECT_EQ(t.saveToFile(path.c_str()), -1);
    EXPECT_EQ(kelvra::test::readFile(path), good);
}

TEST_F(TableFile, SaveToFileNamesTheTableAndReplacesTheTargetWhole)
{
    std::string path = Sandbox::current()->path("short.mdb");
    Table t;
    addFields(t, { { "A", 1, 2, 8 } });
    addNamed(t, "A", "x");
    ASSERT_GT(t.saveToFile(path.c_str()), 0);
    // The name field holds 50 bytes with its terminator. A path that fits becomes the name as a
    // whole; otherwise the file name alone is used. Which case applies depends on how long the
    // sandbox path is.
    if (path.size() < 50)
        EXPECT_EQ(std::string(t.tableName()), path);
    else
        EXPECT_STREQ(t.tableName(), "short.mdb");

    // The file name alone is 124 characters, so even that is cut to the 49 that leave room for the
    // terminator. The table also takes this name although the save before had given it one.
    std::string longPath = Sandbox::current()->path(std::string(120, 'n') + ".mdb");
    ASSERT_GT(t.saveToFile(longPath.c_str()), 0);
    EXPECT_EQ(std::strlen(t.tableName()), 49u);

    Table back;
    ASSERT_EQ(back.loadFromFile(path.c_str()), 1);
    EXPECT_EQ(textAt(back, 0, "A"), "x");
    EXPECT_EQ(back.loadFromFile(Sandbox::current()->path("missing").c_str()), 0);
}

TEST_F(TableFile, SaveToFileLeavesATargetLockedByAnotherHolder)
{
    std::string path = Sandbox::current()->path("locked.mdb");
    kelvra::test::writeFile(path, "old");
    // The holder is another descriptor in the same process, so the test relies on locks that
    // conflict between descriptors and not just between processes. It must stay open until the
    // save has returned.
    platform::UniqueFd holder(platform::openFile(path, O_RDWR));
    ASSERT_TRUE(platform::lockFd(holder.get(), platform::LockKind::Exclusive, platform::LockWait::Try));
    Table t;
    t.setName("t");
    EXPECT_EQ(t.saveToFile(path.c_str()), 0);
    EXPECT_EQ(kelvra::test::readFile(path), "old");
}

TEST_F(TableFile, SaveRefusesPositionsBeyondTheFormatsSignedWords)
{
    // Memo positions are signed 32-bit words: a table whose data would start past 2 GiB cannot
    // be described, and is refused rather than written with wrapped numbers.
    Table t;
    addFields(t, { { "A", 1, 2, 8 }, { "M", 16, 17, 293 } });
    RecBuf b(t);
    t.setBlob(b, "M", nullptr, nullptr, "", "data", 4);
    t.addRecord(b, 0, nullptr);
    t.setName("far");
    platform::UniqueFd fd(memfd_create("far", MFD_CLOEXEC));
    // The 84-byte header would still fit below the limit, but the Memo data starts 84 + 2504 + 333
    // = 2921 bytes after the position, beyond INT32_MAX.
    EXPECT_EQ(t.save(fd.get(), int64_t(INT32_MAX) - 100), 0);
    // The refusal comes before the first write: the file has not grown at all.
    EXPECT_EQ(lseek(fd.get(), 0, SEEK_END), 0);
}

// --- Damaged files ------------------------------------------------------------------------------

namespace {

// A valid file of two fields (Name Text 10, Doc Memo) and two records with Memo data of 4 and 3
// bytes, saved at position pos of a file: its bytes from pos on.
std::string smallFile(int64_t pos = 0)
{
    Table t;
    addFields(t, { { "Name", 1, 2, 10 }, { "Doc", 16, 19, 293 } });
    t.setName("small");
    const char* memos[2] = { "abcd", "xyz" };
    for (int i = 0; i < 2; ++i) {
        RecBuf b(t);
        setText(t, b, "Name", "n" + std::to_string(i));
        t.setBlob(b, "Doc", nullptr, nullptr, "d", memos[i], int32_t(std::strlen(memos[i])));
        t.addRecord(b, 0, nullptr);
    }
    // Saved at pos instead of being moved there later, because the Memo positions in the records
    // depend on where the table stands. The gap before pos is cut off again below.
    platform::UniqueFd fd(memfd_create("small", MFD_CLOEXEC));
    EXPECT_GT(t.save(fd.get(), pos), 0);
    return fileBytes(fd.get()).substr(size_t(pos));
}

// With these, a record is 335 bytes, the record block starts at 2588 and the Doc reference starts
// 42 bytes into a record. Inside that reference the handle is at 281, the size at 285 and the
// offset at 289.
constexpr int32_t kR = 32 + 10 + 293;
constexpr size_t kRecords = 84 + 2 * 1252;
constexpr size_t kDocOffset = 32 + 10;

// Uses memcpy because the words are not aligned, the version at offset 10 for one. The bytes are
// in host order, so these two helpers match the format on a little-endian machine.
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
// Changes a header count and keeps the total consistent with it.
void setCount(std::string& s, size_t at, int32_t v)
{
    // Without the matching total, the load would be refused for its total and the count itself
    // would never be put to the test.
    int64_t delta = int64_t(v) - get32(s, at);
    // The word at 64 counts descriptors of 1252 bytes; the other two counts are in bytes already.
    // Going from 2 to 201 fields adds 199 * 1252 = 249148 to the total.
    if (at == 64)
        delta *= 1252;
    put32(s, at, v);
    put32(s, 76, int32_t(get32(s, 76) + delta));
}

struct Corruption {
    const char* what;
    // A plain function pointer, so the lambdas in the table of cases cannot capture anything.
    void (*damage)(std::string&);
    int32_t result;
};

// A table with content of its own, to see that a refused load leaves it as it was.
void makeBystander(Table& t)
{
    addFields(t, { { "Keep", 1, 2, 12 }, { "KeepDoc", 16, 17, 293 } });
    RecBuf b(t);
    setText(t, b, "Keep", "unchanged");
    t.setBlob(b, "KeepDoc", nullptr, nullptr, "k", "kept", 4);
    t.addRecord(b, 0, nullptr);
    t.setName("bystander");
}

// Checks name, field count, text and Memo data, so a load that replaced just part of the table
// before refusing would be noticed.
void expectBystander(Table& t)
{
    EXPECT_STREQ(t.tableName(), "bystander");
    EXPECT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(textAt(t, 0, "Keep"), "unchanged");
    RecBuf b(t);
    t.readRecord(b, 0);
    EXPECT_EQ(blobText(t, b, "KeepDoc"), "kept");
}

} // namespace

TEST_F(TableFile, DamagedFilesAreRefusedAndTheTableStaysAsItWas)
{
    // Each case breaks one rule of a 3265-byte file. Version 2 gives -1 only while the total is
    // right; with a wrong total the answer is 0. The case of 671 block bytes also appends a byte,
    // so that the length agrees and only the uneven block is left to refuse. The huge Memo size is
    // low enough that the adjusted total still fits in 32 bits.
    const Corruption cases[] = {
        { "empty", [](std::string& s) { s.clear(); }, 0 },
        { "cut inside the header", [](std::string& s) { s.resize(83); }, 0 },
        { "header only", [](std::string& s) { s.resize(84); }, 0 },
        { "cut inside the descriptors", [](std::string& s) { s.resize(84 + 1300); }, 0 },
        { "cut inside the records", [](std::string& s) { s.resize(kRecords + kR); }, 0 },
        { "one byte short", [](std::string& s) { s.pop_back(); }, 0 },
        { "wrong magic", [](std::string& s) { s[1] = 'X'; }, 0 },
        { "magic without its terminator", [](std::string& s) { s[5] = '!'; }, 0 },
        { "total one more", [](std::string& s) { put32(s, 76, get32(s, 76) + 1); }, 0 },
        { "total one less", [](std::string& s) { put32(s, 76, get32(s, 76) - 1); }, 0 },
        { "version 2", [](std::string& s) { put32(s, 10, 2); }, -1 },
        { "version 2 with a wrong total", [](std::string& s) { put32(s, 10, 2); put32(s, 76, 5); }, 0 },
        { "201 fields", [](std::string& s) { setCount(s, 64, 201); }, 0 },
        { "negative field count", [](std::string& s) { setCount(s, 64, -1); }, 0 },
        { "negative block size", [](std::string& s) { setCount(s, 68, -kR); }, 0 },
        { "block past the end of the file", [](std::string& s) { setCount(s, 68, 3 * kR); }, 0 },
        { "block not a whole number of records",
            [](std::string& s) { setCount(s, 68, 2 * kR + 1); s.push_back('\0'); }, 0 },
        { "negative memo size", [](std::string& s) { setCount(s, 72, -7); }, 0 },
        { "huge memo size", [](std::string& s) { setCount(s, 72, 0x7FFF0000); }, 0 },
        { "memo data but no records", [](std::string& s) { setCount(s, 68, 0); }, 0 },
        { "descriptor with data size 0", [](std::string& s) { put32(s, 84 + 1248, 0); }, 0 },
        { "data size overflowing 32 bits", [](std::string& s) { put32(s, 84 + 1248, 0x7FFFFFF0); }, 0 },
        { "memo field of 100 bytes",
            [](std::string& s) { put32(s, 84 + 1252 + 1248, 100); }, 0 },
        { "name without terminator", [](std::string& s) { std::memset(s.data() + 84 + 9, 'n', 50); }, 0 },
        { "unused descriptor", [](std::string& s) { s[84] = 0; }, 0 },
    };
    // A table of its own file, and one that follows other content in a larger file (where the
    // end of the table is not the end of what the file holds before it).
    for (int64_t pos : { int64_t(0), int64_t(2560) }) {
        // With 2560 bytes in front, a table cut by one byte still sits in a file of 5824 bytes.
        // Comparing its 3265 bytes with the length of the whole file would miss the cut.
        const std::string prefix(size_t(pos), 'H');
        const std::string good = smallFile(pos);
        for (const Corruption& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(pos));
            std::string bad = good;
            c.damage(bad);
            Table t;
            makeBystander(t);
            EXPECT_EQ(loadFromBytes(t, prefix + bad, pos), c.result);
            expectBystander(t);
        }
        // Cut by one byte at any point of its Memo region: refused, never loaded with its Memo
        // values emptied.
        for (size_t cut = good.size() - 7; cut < good.size(); ++cut) {
            SCOPED_TRACE("cut to " + std::to_string(cut) + " at " + std::to_string(pos));
            Table t;
            makeBystander(t);
            EXPECT_EQ(loadFromBytes(t, prefix + good.substr(0, cut), pos), 0);
            expectBystander(t);
        }
        // The counterpart: the undamaged bytes load at the same position, so the refusals above
        // come from the damage and not from the setup.
        Table t;
        ASSERT_EQ(loadFromBytes(t, prefix + good, pos), 1);
        RecBuf b(t);
        t.readRecord(b, 1);
        EXPECT_EQ(blobText(t, b, "Doc"), "xyz");
    }
}

namespace {
// Lowers the table file's size thresholds for one test.
class LimitsGuard {
public:
    // The limits are shared by the whole process. The old values are copied before the threshold
    // is changed, and the destructor puts them back even when a failed assertion leaves the test
    // early.
    explicit LimitsGuard(size_t staging) : m_saved(tableFileLimits()) { tableFileLimits().stagingBytes = staging; }
    ~LimitsGuard() { tableFileLimits() = m_saved; }

private:
    TableFileLimits m_saved;
};

// Records of a Name and a Memo, every third one with data of a size that cycles through sizes
// around `step`.
void fillMemoTable(Table& t, int32_t records, int32_t step)
{
    ASSERT_EQ(addFields(t, { { "Name", 1, 2, 10 }, { "Doc", 16, 19, 293 } }), 2);
    t.setName("sizes");
    RecBuf b(t);
    std::string data;
    for (int32_t i = 0; i < records; ++i) {
        // The buffer is reused, so without this the records that set no Memo value would still
        // carry the one before.
        t.clearRecBuffer(b);
        setText(t, b, "Name", std::to_string(i));
        if (i % 3 == 0) {
            // Spreads the sizes over 1 to 2 * step: for i = 3 and step 100, 23757 % 200 + 1 gives
            // 158. The product stays within 32 bits for the record counts used here.
            const int32_t size = 1 + (i * 7919) % (2 * step);
            data.assign(size_t(size), char('a' + i % 26));
            // A capital first letter marks where each value begins, so data read a byte too early
            // or too late does not compare equal.
            data[0] = char('A' + i % 26);
            ASSERT_EQ(t.setBlob(b, "Doc", nullptr, nullptr, ("f" + std::to_string(i)).c_str(), data.data(), size), 1);
        }
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
}
} // namespace

// The writer stages the block in 4 MiB pieces when the records hold Memo values, and the reader
// reads it in slices: a block of several pieces comes back whole.
TEST_F(TableFile, RoundTripOfARecordBlockOverTheStagingSize)
{
    Table t;
    fillMemoTable(t, 16000, 100); // 16000 x 335 bytes: 5.1 MiB
    // The fatal assertions in the helper end only the helper, so the test has to stop by itself.
    if (HasFatalFailure())
        return;
    // Guards the purpose of the test: if the staging size grew past the block, the round trip
    // would pass without ever using several pieces.
    ASSERT_GT(t.blockSize(), int64_t(tableFileLimits().stagingBytes));
    const std::string bytes = saveToBytes(t);
    Table back;
    ASSERT_EQ(loadFromBytes(back, bytes), 1);
    expectSameRecords(t, back);
}

// Memo values larger than the staging buffer go out on their own; the reader reads runs of
// values that follow each other in one scattered read, more values than one system call takes
// too. Every value comes back byte for byte, at a position too, and a file cut by one byte is
// refused.
TEST_F(TableFile, RoundTripAcrossTheMemoThresholds)
{
    // A threshold of 4096 bytes puts the values of up to 12000 bytes on both sides of it without
    // needing a file of many megabytes.
    const LimitsGuard small(4096);
    struct Case {
        int32_t records, step;
    };
    // About 600 KiB of values of 1 to 12000 bytes; then 1667 values of 1 to 4 bytes, more than
    // the 1024 pieces one scattered read takes.
    for (Case c : { Case { 300, 6000 }, Case { 5000, 2 } }) {
        SCOPED_TRACE(c.records);
        Table t;
        fillMemoTable(t, c.records, c.step);
        if (HasFatalFailure())
            return;
        // 777 is an odd position, so nothing in the table falls on an aligned file offset.
        for (int64_t pos : { int64_t(0), int64_t(777) }) {
            platform::UniqueFd fd(memfd_create("sizes", MFD_CLOEXEC));
            ASSERT_GT(t.save(fd.get(), pos), 0);
            Table back;
            ASSERT_EQ(back.load(fd.get(), pos), 1);
            expectSameRecords(t, back);
            std::string bytes = fileBytes(fd.get());
            // The last byte belongs to the last Memo value, so header, descriptors and records are
            // all still complete in the cut file.
            bytes.pop_back();
            Table cut;
            EXPECT_EQ(loadFromBytes(cut, bytes, pos), 0);
            EXPECT_EQ(cut.fieldCount(), 0);
        }
    }
}

TEST_F(TableFile, LoadFromFileRefusesAFileLockedByAnotherHolder)
{
    const std::string path = Sandbox::current()->path("held.mdb");
    {
        Table t;
        makeFullTable(t);
        ASSERT_GT(t.saveToFile(path.c_str()), 0);
    }
    platform::UniqueFd holder(platform::openFile(path, O_RDWR));
    ASSERT_TRUE(platform::lockFd(holder.get(), platform::LockKind::Exclusive, platform::LockWait::Try));
    Table t;
    makeBystander(t);
    EXPECT_EQ(t.loadFromFile(path.c_str()), 0);
    expectBystander(t);
    // Assigning an empty descriptor closes the old one and with it gives up the lock. The same
    // path then loads, so it was the lock that caused the refusal.
    holder = platform::UniqueFd();
    Table back;
    EXPECT_EQ(back.loadFromFile(path.c_str()), 1);
    EXPECT_EQ(back.activeCount(), 3);
}

// A save whose writes fail (here: the file size limit of a child process) reports failure, leaves
// the old file whole and leaves no temporary file beside it.
TEST_F(TableFile, FailedSaveToFileKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const std::string folder = Sandbox::current()->path("limited");
    // A folder of its own, so the listing at the end shows just what the saves left there.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/big.mdb";
    std::string old;
    {
        Table t;
        addFields(t, { { "A", 1, 2, 8 } });
        addNamed(t, "A", "old");
        ASSERT_GT(t.saveToFile(path.c_str()), 0);
        old = kelvra::test::readFile(path);
    }
    Table t;
    makeFullTable(t); // about 110 KB
    // Empties the stdio buffers before the fork, so that pending output is not copied into the
    // child and printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default, this signal kills a process that writes past its limit. Ignored, it lets the
        // write fail with an error, which the save can then report.
        signal(SIGXFSZ, SIG_IGN);
        // 65536 bytes, less than the 100000 bytes of the Doc value alone, so the save is bound to
        // fail partway. The limit is set in the child because a lowered hard limit cannot normally
        // be raised again.
        const rlimit limit { 64 * 1024, 64 * 1024 };
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips exit handlers and destructors, so the child does not clean up or report on
        // behalf of the parent. The exit code is its only answer: 0 means the save returned 0.
        _exit(t.saveToFile(path.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to judge, so that counts as a failure here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report its failure";
    EXPECT_EQ(kelvra::test::readFile(path), old);
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        }
        closedir(dir);
    }
    EXPECT_EQ(names, std::vector<std::string> { "big.mdb" });
}

TEST_F(TableFile, LoadClearsMemoValuesOutsideTheMemoRegion)
{
    const std::string good = smallFile();
    const size_t ref0 = kRecords + kDocOffset;
    const size_t ref1 = kRecords + kR + kDocOffset;
    // Each case patches the size or the offset in the first record's Doc reference. The valid data
    // lies from 3258 up to 3265, so a size of 100 would run to 3358. Unlike the structural damage
    // above, these still load with result 1.
    struct { const char* what; size_t at; int32_t value; } cases[] = {
        { "offset inside the header", ref0 + 289, 10 },
        { "offset inside the records", ref0 + 289, int32_t(kRecords + 5) },
        { "offset past the end", ref0 + 289, int32_t(good.size()) },
        { "size past the end", ref0 + 285, 100 },
        { "negative offset", ref0 + 289, -1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        put32(bad, c.at, c.value);
        Table t;
        ASSERT_EQ(loadFromBytes(t, bad), 1);
        RecBuf b(t);
        t.readRecord(b, 0);
        // Only the bad reference is emptied; the record's text and the next record's Memo value
        // stay as they were.
        EXPECT_EQ(t.getBlobSize(b, "Doc"), 0);
        EXPECT_EQ(textAt(t, 0, "Name"), "n0");
        t.readRecord(b, 1);
        EXPECT_EQ(blobText(t, b, "Doc"), "xyz");
    }
    (void)ref1;
}

TEST_F(TableFile, LoadIgnoresHandleWordsStatusesAndMarksFromTheFile)
{
    std::string bad = smallFile();
    const size_t ref0 = kRecords + kDocOffset;
    // A handle word that would name live data of this process if it were trusted.
    Table other;
    addFields(other, { { "M", 16, 17, 293 } });
    RecBuf ob(other);
    other.setBlob(ob, "M", nullptr, nullptr, "", "secret", 6);
    other.addRecord(ob, 0, nullptr);
    uint32_t handle;
    // M is the first field, so its reference starts right after the 32-byte record header, and the
    // handle stands 281 bytes into it.
    std::memcpy(&handle, ob.get() + 32 + 281, 4);
    std::memcpy(bad.data() + ref0 + 281, &handle, 4);
    bad[kRecords + kR + 1] = 1; // marked
    // Copied after the edits above, so this image carries the foreign handle and the mark as well
    // as the unknown status.
    std::string unknownStatus = bad;
    unknownStatus[kRecords] = 7;

    Table t;
    ASSERT_EQ(loadFromBytes(t, bad), 1);
    RecBuf b(t);
    t.readRecord(b, 0);
    // The value is found through the file's size and offset; had the handle been used, this would
    // read "secret".
    EXPECT_EQ(blobText(t, b, "Doc"), "abcd");
    EXPECT_EQ(t.markedCount(), 0);
    // Deletes the very record whose mark byte was set in the file.
    EXPECT_EQ(t.deleteRecord(1, 0), 1);
    t.setName("again");
    // Drops the loaded table's Memo data. If it had taken over the handle, the data of the other
    // table would go with it, which is why that table is read afterwards.
    t.deleteAll();
    other.readRecord(ob, 0);
    EXPECT_EQ(blobText(other, ob, "M"), "secret");

    // A status no writer gives makes a free slot, and free slots are not kept.
    Table u;
    ASSERT_EQ(loadFromBytes(u, unknownStatus), 1);
    // The record with status 7 is gone and the second one has moved up to slot 0, so slot numbers
    // can change across a load.
    EXPECT_EQ(u.slotCount(), 1);
    EXPECT_EQ(u.liveCount(), 1);
    EXPECT_EQ(statusAt(u, 0), 1);
    EXPECT_EQ(textAt(u, 0, "Name"), "n1");
}

TEST_F(TableFile, RandomMutationsNeverCrashAndLoadConsistently)
{
    const std::string good = smallFile();
    // A fixed seed gives the same mutations on each run of a build, so a failing round can be
    // repeated.
    std::mt19937_64 rng(20261217);
    platform::UniqueFd fd(memfd_create("mut", MFD_CLOEXEC));
    Table t; // one table: a refused load must leave it usable for the next
    int loaded = 0;
    for (int round = 0; round < 10000; ++round) {
        std::string bad = good;
        int flips = 1 + int(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            // Half of the flips hit the header and descriptors' interesting words, half anywhere.
            size_t at = rng() % 2 ? rng() % bad.size() : std::vector<size_t> { 10, 64, 68, 72, 76, 84 + 1248, 84 + 1252 + 59,
                                                               kRecords, kRecords + kDocOffset + 285, kRecords + kDocOffset + 289 }[rng() % 10]
                    + rng() % 4;
            // The new byte can equal the old one, so some rounds change less than flips suggests,
            // or nothing.
            bad[at % bad.size()] = char(rng());
        }
        // Comes after the flips, which index by the full length. The new length runs from 0 to one
        // less than the full size, so the empty file is among the inputs.
        if (rng() % 8 == 0)
            bad.resize(rng() % bad.size());
        // One file serves all rounds. Without emptying it, a shortened image would be followed by
        // the rest of a longer one from an earlier round.
        ASSERT_EQ(ftruncate(fd.get(), 0), 0);
        ASSERT_EQ(pwrite(fd.get(), bad.data(), bad.size(), 0), ssize_t(bad.size()));
        int32_t r = t.load(fd.get(), 0);
        ASSERT_TRUE(r == -1 || r == 0 || r == 1);
        if (r != 1)
            continue;
        ++loaded;
        ASSERT_LE(t.liveCount(), t.slotCount());
        // Whatever was mutated, a table that loads has a block that is filled exactly by its
        // slots.
        ASSERT_EQ(int64_t(t.slotCount()) * t.recordSize(), t.blockSize());
        RecBuf b(t);
        for (int32_t more = t.moveFirst(); more; more = t.moveNext()) {
            // Index -1 reads the record the cursor is on, which moveFirst and moveNext have just
            // set.
            ASSERT_EQ(t.readRecord(b, -1), 1);
            FieldDef d;
            for (int32_t f = t.firstField(&d); f; f = t.nextField(&d)) {
                // The text itself is not checked, since a mutation may have changed it. Reading it
                // makes the table follow each size and handle it has accepted.
                if (d.type == FieldType::Memo)
                    blobText(t, b, d.name);
            }
        }
    }
    // The checks inside the loop run only for loads that succeed, so too few of them would let the
    // test pass without having examined much.
    EXPECT_GT(loaded, 100);
}
