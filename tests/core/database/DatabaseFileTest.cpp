// The database file: its byte layout, round trips, the checks on reading a damaged or hostile
// file, compressed files, and the deletion of a database that was never saved.
#include "tests/core/database/DatabaseFixture.h"

#include "core/Ferrox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace kelvra::test {
namespace {

// Reads four bytes, lowest first, as a signed number: 05 00 00 00 gives 5 and fb ff ff ff gives
// -5. The caller must make sure that b holds at least at + 4 bytes.
int32_t le32(const std::string& b, size_t at)
{
    // Built up unsigned, so that a top byte of 0x80 or more is not shifted into a sign bit. The
    // uint8_t cast stops a negative char from being sign-extended over the higher bytes.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + size_t(i)])) << (8 * i);
    return int32_t(v);
}

int64_t le64(const std::string& b, size_t at)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(uint8_t(b[at + size_t(i)])) << (8 * i);
    return int64_t(v);
}

// The inverse of le32, overwriting in place: -5 becomes fb ff ff ff. It never lengthens the
// string, so the four bytes must already exist.
void put32(std::string& b, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(uint8_t(uint32_t(value) >> (8 * i)));
}

// Tests the half-open range [from, to). An empty range counts as zero, which suits a text that
// fills its field and has no padding.
bool allZero(const std::string& b, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (b[i] != 0)
            return false;
    }
    return true;
}

// Packs bytes as one complete gzip stream in memory, so that tests can turn a plain database file
// into a compressed one.
std::string gzipped(const std::string& bytes)
{
    std::string out;
    z_stream z {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own,
    // so the result starts with 1f 8b.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    char chunk[65536];
    int rc;
    // The whole input is handed over at once, so Z_FINISH is passed from the first call. deflate
    // then has to be called again with a fresh output chunk until it reports the end of the
    // stream.
    do {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = deflate(&z, Z_FINISH);
        // avail_out is what deflate left unused, so only the filled part of the chunk is appended;
        // the last chunk is normally a partial one.
        out.append(chunk, sizeof chunk - z.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

// The sizes of a table blob: header, descriptors, records of size r, Memo bytes.
int32_t blobSize(int32_t fields, int32_t records, int32_t recordSize, int32_t memo = 0)
{
    // With the six USERS fields and one row of 501 bytes this is 84 + 7512 + 501 = 8097; a table
    // with no fields and no records is 84.
    return 84 + 1252 * fields + records * recordSize + memo;
}

using DatabaseFileTest = DatabaseTest;

// Builds the same database twice and compares the files byte for byte, then checks the bytes of
// the first against fixed offsets. Comparing the runs also catches uninitialised bytes that the
// offset checks do not look at.
TEST_F(DatabaseFileTest, NewDatabaseHasTheLayoutAndTheSameBytesEveryTime)
{
    DatabaseHeader texts;
    texts.ownerName = "Ann Owner";
    texts.ownerEmail = "ann@example.org";
    texts.reservedA = "A";
    texts.reservedB = "B";
    texts.reservedC = "C";
    texts.mode = 1;
    texts.server = "sync.example.org";
    texts.depotPath = "/depot";
    texts.serverUser = "ann";
    std::string files[2];
    int64_t ids[2] {};
    for (int run = 0; run < 2; ++run) {
        // Seeded again in each run so that both draw the same ids. With only the seed from SetUp,
        // the second run would continue the sequence and its ids would differ.
        setRandomSeed(7);
        const std::string path = m_folder + "/golden" + std::to_string(run) + ".kvd";
        MemDBFile& doc = newDocument();
        // The empty field list makes the fixture leave DATA without any fields, which is why its
        // blob is expected to be a bare 84-byte header.
        ASSERT_EQ(createDatabase(doc, path, {}, texts), 1);
        ASSERT_EQ(doc.save(), 1);
        ids[run] = doc.databaseId();
        doc.close();
        files[run] = readFile(path);
    }
    ASSERT_EQ(files[0], files[1]) << "a new database saves to different bytes from run to run";
    const std::string& b = files[0];

    // Header.
    ASSERT_GE(b.size(), 2600u);
    // The length is given because the name contains a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(b.substr(0, 6), std::string("MemDB\0", 6));
    EXPECT_TRUE(allZero(b, 6, 10));
    EXPECT_EQ(le32(b, 10), 1);
    EXPECT_EQ(le32(b, 14), 5);
    EXPECT_EQ(le64(b, 18), ids[0]);
    EXPECT_EQ(ids[0], ids[1]) << "the id comes from the seeded id sequence";
    struct TextField {
        size_t at, width;
        std::string text;
    };
    // Each entry is offset, width and expected text. The fields follow one another without gaps,
    // except that the mode byte at 391 sits between the third reserved text (371 + 20) and the
    // server at 392. The last two were not set, so their whole width must be zero.
    for (const TextField& f : std::vector<TextField> { { 26, 50, "Ann Owner" }, { 76, 255, "ann@example.org" },
             { 331, 20, "A" }, { 351, 20, "B" }, { 371, 20, "C" }, { 392, 1024, "sync.example.org" },
             { 1416, 1024, "/depot" }, { 2440, 50, "ann" }, { 2490, 20, "" }, { 2510, 50, "" } }) {
        EXPECT_EQ(b.substr(f.at, f.text.size()), f.text) << "text at " << f.at;
        // Checks from the end of the text to the end of the field: "Ann Owner" has 9 bytes, so 35
        // up to 76 must be zero.
        EXPECT_TRUE(allZero(b, f.at + f.text.size(), f.at + f.width)) << "padding of the text at " << f.at;
    }
    EXPECT_EQ(uint8_t(b[391]), 1);

    // Directory: five tables in slot order, the first right after it.
    // USERS: ID 8, Name 50, Email 255, Password 20, Access 8, PasswordHash 128 and the owner row.
    const int32_t usersRecord = 32 + 8 + 50 + 255 + 20 + 8 + 128;
    // Works out to 8097 for USERS, 2588 for each of the next three, which have two fields and no
    // records, and 84 for DATA.
    const int32_t sizes[5] = { blobSize(6, 1, usersRecord), blobSize(2, 0, 0), blobSize(2, 0, 0), blobSize(2, 0, 0),
        blobSize(0, 0, 0) };
    const char* names[5] = { "USERS", "FILTER", "LISTITEM", "REPORT", "DATA" };
    // The header's 2560 bytes plus five directory entries of 8 bytes, each an offset followed by a
    // size.
    int32_t offset = 2600;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(le32(b, 2560 + 8 * size_t(i)), offset) << names[i];
        EXPECT_EQ(le32(b, 2564 + 8 * size_t(i)), sizes[i]) << names[i];
        EXPECT_EQ(b.substr(size_t(offset), 6), std::string("MemDB\0", 6));
        EXPECT_EQ(std::string(b.c_str() + offset + 14), names[i]);
        EXPECT_EQ(le32(b, size_t(offset) + 76), sizes[i]) << "the table's own total";
        EXPECT_TRUE(allZero(b, size_t(offset) + 6, size_t(offset) + 10)) << names[i] << ": unset header bytes";
        EXPECT_TRUE(allZero(b, size_t(offset) + 80, size_t(offset) + 84)) << names[i] << ": unset header bytes";
        offset += sizes[i];
    }
    // The sum is 2600 + 8097 + 3 * 2588 + 84 = 18545 bytes.
    EXPECT_EQ(b.size(), size_t(offset)) << "nothing after the last table";

    // The owner row: live, id 1000, "owner", the e-mail setting, no password.
    const size_t owner = 2600 + 84 + 6 * 1252;
    EXPECT_EQ(uint8_t(b[owner]), 1);
    EXPECT_EQ(le64(b, owner + 32), 1000);
    EXPECT_EQ(std::string(b.c_str() + owner + 40), "owner");
    EXPECT_EQ(std::string(b.c_str() + owner + 90), "owner@example.org");
    EXPECT_TRUE(allZero(b, owner + 345, owner + 365)) << "empty password";
    EXPECT_TRUE(allZero(b, owner + 373, owner + 501)) << "empty password hash";
}

TEST_F(DatabaseFileTest, NewFileIsPrivateEmptyUntilSavedAndGoesWhenNeverSaved)
{
    MemDBFile& doc = newDocument();
    ASSERT_EQ(createDatabase(doc, m_path), 1);
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    // The mask removes the file type bits and keeps the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(doc.isSaved(), 0);
    EXPECT_EQ(doc.fileName(), "contacts.kvd");
    doc.close();
    EXPECT_FALSE(fileExists(m_path)) << "a database created and never saved leaves no empty file";

    // Creating at the same path works only because close removed the empty file; an existing one
    // would be refused.
    ASSERT_EQ(createDatabase(doc, m_path), 1);
    ASSERT_EQ(doc.save(), 1);
    EXPECT_EQ(doc.isSaved(), 1);
    doc.close();
    EXPECT_TRUE(fileExists(m_path));
}

TEST_F(DatabaseFileTest, CreateOverAnExistingFileIsRefusedAndLeavesIt)
{
    writeFile(m_path, "someone else's file");
    MemDBFile& doc = newDocument();
    EXPECT_EQ(createDatabase(doc, m_path), CreateResult::Exists);
    EXPECT_EQ(readFile(m_path), "someone else's file");
    EXPECT_EQ(doc.isOpen(), 0);
}

TEST_F(DatabaseFileTest, HeaderTextsFilterNameAndMemoDataSurviveOpenAndSave)
{
    DatabaseHeader texts;
    texts.ownerName = "Ann";
    texts.reservedA = "alpha";
    // 19 characters are the most that leave room for a closing zero in the 20-byte field.
    texts.reservedB = std::string(19, 'b');
    texts.reservedC = "gamma";
    const std::string photo(5000, '\x7f');
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path, contactFields(), texts), 1);
        addContact(*doc.table(TableSlot::Data), "Ann", "Oslo", 12.5, { 3, 4, 1980 }, { 13, 5 }, photo);
        FilterLine line {};
        writeStoredCondition(line, 0, StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo"));
        ASSERT_EQ(doc.saveFilter("Oslo people", line), 1);
        doc.setFilterName("Oslo people");
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }
    // The first round reads what the creating document wrote, the second what a loaded document
    // wrote back. Data lost between loading and saving would show only in the second.
    for (int round = 0; round < 2; ++round) {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
        EXPECT_EQ(doc.header().reservedA, "alpha");
        EXPECT_EQ(doc.header().reservedB, std::string(19, 'b'));
        EXPECT_EQ(doc.header().reservedC, "gamma");
        std::string name;
        EXPECT_EQ(doc.getFilterName(name), 1);
        EXPECT_EQ(name, "Oslo people");
        Table* data = doc.table(TableSlot::Data);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->activeCount(), 1);
        {
            // The record lives in its own block because its destructor hands the buffer back to
            // the table, which must happen before the document is closed below.
            Record r(*data);
            ASSERT_EQ(data->readRecord(r, 0), 1);
            std::string read(photo.size(), '\0');
            EXPECT_EQ(data->getBlobSize(r, "Photo"), int32_t(photo.size()));
            EXPECT_EQ(data->getBlob(r, "Photo", read.data(), int32_t(read.size())), 1);
            EXPECT_EQ(read, photo);
            Date born;
            data->getDate(r, "Born", &born);
            EXPECT_EQ(born.year, 1980);
        }
        EXPECT_EQ(doc.isSaved(), 1);
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }

    // All header texts replaced at once: the id and the filter name stay.
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    const int64_t id = doc.databaseId();
    // The texts not set here stay empty and must replace the old ones, so reservedA goes from
    // "alpha" to "".
    DatabaseHeader other;
    other.ownerName = "Bea";
    other.mode = 2;
    other.server = "example.net";
    doc.setHeaderTexts(other);
    EXPECT_EQ(doc.isSaved(), 0);
    ASSERT_EQ(doc.save(), 1);
    doc.close();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.header().ownerName, "Bea");
    EXPECT_EQ(doc.header().reservedA, "");
    EXPECT_EQ(doc.databaseMode(), 2);
    EXPECT_EQ(doc.header().server, "example.net");
    EXPECT_EQ(doc.databaseId(), id);
    EXPECT_EQ(doc.header().filterName, "Oslo people");
}

// Each case damages a valid file; opening it must answer -4, leave the file as it was and keep
// the database already open in the document.
TEST_F(DatabaseFileTest, DamagedOrHostileFilesAreRefused)
{
    makeSavedDatabase();
    const std::string good = readFile(m_path);
    const int32_t usersAt = le32(good, 2560);
    // Entry 4 of the directory, at 4 * 8 bytes, is the DATA table; entry 0 above is USERS.
    const int32_t dataAt = le32(good, 2560 + 32);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The directory cases patch offsets at 2560 + 8 * slot. Inside a table blob, +10 is the
    // version, +64 the field count and +76 the total size. A count of 1 << 30 times 1252 bytes per
    // descriptor does not fit in 32 bits, so a size computed in that width would wrap.
    const std::vector<Case> cases = {
        { "bad magic", [](std::string& b) { b[1] = 'X'; } },
        { "version 2", [](std::string& b) { put32(b, 10, 2); } },
        { "15 tables", [](std::string& b) { put32(b, 14, 15); } },
        { "-1 tables", [](std::string& b) { put32(b, 14, -1); } },
        { "mode 3", [](std::string& b) { b[391] = 3; } },
        { "server over 1024 bytes",
            [](std::string& b) {
                // The bound is inclusive, so 1025 bytes are written: the whole server field and
                // the first byte of the depot path, leaving no zero to end the text at 1024.
                for (size_t i = 392; i <= 1416; ++i)
                    b[i] = 's';
            } },
        { "depot path over 1024 bytes",
            [](std::string& b) {
                // Likewise one byte too many, running into the first byte of the server user at
                // 2440.
                for (size_t i = 1416; i <= 2440; ++i)
                    b[i] = 'd';
            } },
        { "shorter than the header", [](std::string& b) { b.resize(2000); } },
        { "empty", [](std::string& b) { b.clear(); } },
        { "directory cut off", [](std::string& b) { b.resize(2570); } },
        { "offset past the end", [](std::string& b) { put32(b, 2560 + 8, int32_t(b.size()) + 10); } },
        { "offset inside the header", [](std::string& b) { put32(b, 2560, 100); } },
        { "negative offset", [](std::string& b) { put32(b, 2560 + 16, -5); } },
        { "table cut short", [](std::string& b) { b.resize(b.size() - 10); } },
        { "table total wrong", [usersAt](std::string& b) { put32(b, size_t(usersAt) + 76, le32(b, size_t(usersAt) + 76) + 1); } },
        { "table with a huge field count", [dataAt](std::string& b) { put32(b, size_t(dataAt) + 64, 1 << 30); } },
        { "table version 2", [dataAt](std::string& b) { put32(b, size_t(dataAt) + 10, 2); } },
        { "gzip garbage", [](std::string& b) { b = std::string("\x1f\x8b\x08\x00garbage", 11); } },
        { "gzip cut short", [](std::string& b) { b = gzipped(b).substr(0, 200); } },
    };

    MemDBFile& doc = newDocument();
    const std::string other = m_folder + "/other.kvd";
    // Copied while the file is still valid. This copy stays open through the loop, to show that a
    // refused open does not disturb the current database.
    std::filesystem::copy_file(m_path, other);
    ASSERT_EQ(doc.open(other), OpenResult::Opened);
    for (const Case& c : cases) {
        // Starts from the good bytes each time, so the damages do not add up and a refusal belongs
        // to one case.
        std::string bytes = good;
        c.damage(bytes);
        writeFile(m_path, bytes);
        EXPECT_EQ(doc.open(m_path), OpenResult::Invalid) << c.what;
        EXPECT_EQ(readFile(m_path), bytes) << c.what << ": the file was changed";
        EXPECT_EQ(doc.path(), std::filesystem::canonical(other).string()) << c.what;
        EXPECT_EQ(doc.isOpen(), 1) << c.what;
        ASSERT_NE(doc.table(TableSlot::Data), nullptr);
        EXPECT_EQ(doc.table(TableSlot::Data)->activeCount(), 2) << c.what;
        // Also shows that no temporary file is left behind, which matters most for the gzip cases,
        // where expansion fails part way.
        EXPECT_EQ(folderEntries(m_folder), (std::vector<std::string> { "contacts.kvd", "other.kvd" })) << c.what;
    }
    EXPECT_EQ(doc.open(m_folder + "/missing.kvd"), OpenResult::Missing);
    // A blocking open of a pipe for reading waits until a writer appears, and none does here. The
    // open must therefore not block, or the test would hang.
    ASSERT_EQ(::mkfifo((m_folder + "/pipe.kvd").c_str(), 0600), 0);
    EXPECT_EQ(doc.open(m_folder + "/pipe.kvd"), OpenResult::Invalid) << "a named pipe is not a database";
    EXPECT_EQ(doc.readUsersTable(m_folder + "/pipe.kvd"), nullptr);
}

TEST_F(DatabaseFileTest, ServerTextOfExactly1024BytesIsAccepted)
{
    makeSavedDatabase();
    std::string bytes = readFile(m_path);
    // Stops before 1416, so exactly 1024 bytes are filled, one fewer than in the refused case.
    for (size_t i = 392; i < 1416; ++i)
        bytes[i] = 's';
    writeFile(m_path, bytes); // the depot path is empty: its first byte ends the server text
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.header().server, std::string(1024, 's'));
}

TEST_F(DatabaseFileTest, CompressedDatabaseOpensAndIsExpandedOnDisk)
{
    makeSavedDatabase();
    const std::string plain = readFile(m_path);
    writeFile(m_path, gzipped(plain));

    MemDBFile& doc = newDocument();
    // Looking at the users does not rewrite the file.
    auto users = doc.readUsersTable(m_path);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->activeCount(), 1);
    // The file still begins with the gzip signature, so it was not replaced by its expanded form.
    EXPECT_EQ(readFile(m_path).substr(0, 2), "\x1f\x8b");

    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(readFile(m_path), plain);
    EXPECT_EQ(doc.table(TableSlot::Data)->activeCount(), 2);
    EXPECT_EQ(folderEntries(m_folder), std::vector<std::string> { "contacts.kvd" });
    MemDBFile& second = newDocument();
    // Both documents are in one process, so the lock has to conflict between two opens inside it
    // and not just between processes.
    EXPECT_EQ(second.open(m_path), OpenResult::Locked) << "the expanded file is locked as well";
}

TEST_F(DatabaseFileTest, CompressionBombStopsAtTheLimit)
{
    makeSavedDatabase();
    std::string bytes = readFile(m_path);
    bytes.resize(bytes.size() + (size_t(64) << 20), '\0'); // expands far past the limit below
    const std::string bomb = gzipped(bytes);
    // The packed file itself is under the 1 MiB limit set below, so the refusal must come from the
    // expanded size, which is over 64 MiB.
    ASSERT_LT(bomb.size(), size_t(1) << 20);
    writeFile(m_path, bomb);
    MemDBFile& doc = newDocument();
    doc.setExpansionLimit(size_t(1) << 20);
    EXPECT_EQ(doc.open(m_path), OpenResult::Invalid);
    EXPECT_EQ(doc.readUsersTable(m_path), nullptr);
    EXPECT_EQ(readFile(m_path), bomb);
    EXPECT_EQ(folderEntries(m_folder), std::vector<std::string> { "contacts.kvd" });
}

TEST_F(DatabaseFileTest, FerroxCallsRoundTripAndLeaveUncompressedFilesAlone)
{
    const std::string source = m_folder + "/source.bin";
    const std::string packed = m_folder + "/packed.gz";
    const std::string unpacked = m_folder + "/unpacked.bin";
    std::string bytes;
    // The pattern repeats after 251 bytes, so it packs well, and it contains zero bytes and values
    // above 127.
    for (int i = 0; i < 300000; ++i)
        bytes += char(i * 7 % 251);
    writeFile(source, bytes);
    ASSERT_NE(iCompress(source.c_str(), packed.c_str(), nullptr), 0);
    ASSERT_EQ(iDecompress(packed.c_str(), unpacked.c_str(), nullptr), 1);
    EXPECT_EQ(readFile(unpacked), bytes);

    ::unlink(unpacked.c_str());
    // The source starts with 00 07, not a gzip signature. The call must not report success, touch
    // its input or leave an output file.
    EXPECT_NE(iDecompress(source.c_str(), unpacked.c_str(), nullptr), 1);
    EXPECT_EQ(readFile(source), bytes);
    EXPECT_FALSE(fileExists(unpacked));

    // The limit outlives this test, so it is kept and put back. The check in between is an EXPECT,
    // which does not return early and skip the restore.
    const uint64_t limit = decompressLimit();
    setDecompressLimit(1000);
    EXPECT_NE(iDecompress(packed.c_str(), unpacked.c_str(), nullptr), 1);
    setDecompressLimit(limit);
    EXPECT_FALSE(fileExists(unpacked));
    EXPECT_EQ(folderEntries(m_folder), (std::vector<std::string> { "packed.gz", "source.bin" }));
}

TEST_F(DatabaseFileTest, DeleteIfEmptyDeletesOnlyAnUnlockedEmptyFile)
{
    const std::string empty = m_folder + "/empty.kvd";
    writeFile(empty, "");
    {
        // Holds the lock through a separate descriptor until the end of the block, where it is
        // closed and the lock goes with it. The second call then finds the same empty file
        // unlocked.
        platform::UniqueFd held(platform::openFile(empty, O_RDONLY));
        ASSERT_TRUE(platform::lockFd(held.get(), platform::LockKind::Exclusive, platform::LockWait::Try));
        MemDBFile::deleteIfEmpty(empty);
        EXPECT_TRUE(fileExists(empty)) << "a locked file stays";
    }
    MemDBFile::deleteIfEmpty(empty);
    EXPECT_FALSE(fileExists(empty));
    // Now unlocked but one byte long, so only its size can keep it.
    writeFile(empty, "x");
    MemDBFile::deleteIfEmpty(empty);
    EXPECT_TRUE(fileExists(empty));
}

TEST_F(DatabaseFileTest, DatabaseWithNoTablesHasNoUsers)
{
    makeSavedDatabase();
    // Keeps just the 2560-byte header. With the count set to 0 there is no directory either, so
    // the file is complete and opens, while looking for users finds no table.
    std::string bytes = readFile(m_path).substr(0, 2560);
    put32(bytes, 14, 0);
    writeFile(m_path, bytes);
    MemDBFile& doc = newDocument();
    EXPECT_EQ(doc.readUsersTable(m_path), nullptr);
    EXPECT_EQ(doc.peekPassword(m_path, "owner", nullptr), -1);
    EXPECT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.tableCount(), 0);
}

} // namespace
} // namespace kelvra::test
