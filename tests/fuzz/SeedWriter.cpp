// Writes the seed corpus of the fuzz targets with Kelvra's own writers: tables saved by the table
// engine, databases made by the database document, pictures in every format the decoders read.
// The seeds live in tests/fuzz/corpus/; remake them after a change of a file format with
//   cmake --build build --target fuzz_seed_writer && build/bin/fuzz_seed_writer tests/fuzz/corpus
#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "platform/FileIo.h"
#include "tests/media/ImageFixtures.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kelvra;

namespace {

using kelvra::test::Px;

bool save(const std::string& path, const std::string& bytes)
{
    if (!platform::saveFileAtomically(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

FieldDef field(const char* name, int32_t type, int32_t subtype, int32_t size)
{
    FieldDef d {};
    Table::defineField(&d, name, type, subtype, size, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    return d;
}

// A table of contacts: text, number, date, time, 64-bit and Memo fields; some records carry
// Memo data, one is deleted, so the file has every region the loader checks.
// Contacts of every field kind; every second record with a memo when asked, record 1 deleted.
bool fillTable(Table& t, int records, bool withMemo)
{
    std::vector<FieldDef> defs {
        field("Name", FieldType::Text, FieldType::General, 40),
        field("Mail", FieldType::Text, FieldType::Email, 60),
        field("Amount", FieldType::Numeric, FieldType::Currency, 8),
        field("Born", FieldType::Date, 0, FieldType::minimumDataSize(FieldType::Date)),
        field("At", FieldType::Time, 0, FieldType::minimumDataSize(FieldType::Time)),
        field("Key", FieldType::Int64, 0, 8),
    };
    if (withMemo)
        defs.push_back(field("Notes", FieldType::Memo, FieldType::MultiLineText, FieldType::minimumDataSize(FieldType::Memo)));
    if (t.addFields(defs.data(), int32_t(defs.size())) <= 0 || t.fieldCount() != int32_t(defs.size()))
        return false;
    t.setName("seed");
    uint8_t* b = t.newRecBuffer();
    for (int i = 0; i < records; ++i) {
        t.clearRecBuffer(b);
        std::string name = "Contact " + std::to_string(i);
        t.setText(b, "Name", name.c_str(), int32_t(name.size() + 1));
        t.setText(b, "Mail", "someone@example.org", 20);
        t.setNumber(b, "Amount", 12.5 * i);
        t.setDate(b, "Born", 1 + i % 12, 1 + i % 28, 1960 + i);
        t.setTimeValue(b, "At", i % 24, i % 60);
        t.setInt64(b, "Key", int64_t(i) * 1000003);
        if (withMemo && i % 2 == 0) {
            std::string note = "Note " + std::to_string(i) + std::string(size_t(i) * 7, 'n');
            t.setBlob(b, "Notes", nullptr, nullptr, "note.txt", note.data(), int32_t(note.size()));
        }
        t.addRecord(b, 0, nullptr);
    }
    t.freeRecBuffer(b);
    if (records > 2)
        t.deleteRecord(1, 0);
    return true;
}

bool writeTable(const std::string& path, int records, bool withMemo)
{
    Table t;
    if (!fillTable(t, records, withMemo))
        return false;
    platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_CREAT | O_TRUNC, 0644));
    return fd.valid() && t.save(fd.get(), 0) > 0;
}

// A new database as the application makes one: the four system tables, the owner row and a
// DATA table of contacts.
bool writeDatabase(const std::string& path)
{
    ::unlink(path.c_str());
    MemDBFile doc;
    DatabaseSettings settings;
    settings.hashCost = platform::PasswordHashCost::minimum();
    doc.applySettings(settings);
    Table users, filter, listItem, report, data;
    MemDBFile::defineUsersTable(&users);
    doc.addOwnerUser(&users);
    MemDBFile::defineFilterTable(&filter);
    MemDBFile::defineListItemTable(&listItem);
    MemDBFile::defineReportTable(&report);
    if (!fillTable(data, 4, true))
        return false;
    DatabaseHeader texts;
    texts.ownerName = "Owner";
    // A new database that was never saved is removed at close: save it first.
    const int created = doc.create(path, { &users, &filter, &listItem, &report, &data }, texts) == 1 ? doc.save() : 0;
    doc.close();
    if (created != 1)
        std::fprintf(stderr, "cannot write %s (%d)\n", path.c_str(), created);
    return created == 1;
}

std::string bytesOf(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

int32_t get32(const std::string& s, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

void put32(std::string& s, size_t at, int32_t v)
{
    std::memcpy(s.data() + at, &v, 4);
}

// Crafted tables that claim more than they hold, made from the seeds above: free slots among
// the records, Memo values of every record pointing at the first one's bytes, and Memo data
// claimed past the end of the table.
bool writeCraftedTables(const std::string& folder)
{
    const std::string memo = bytesOf(folder + "/memo.mdb");
    const int32_t fields = memo.empty() ? 0 : get32(memo, 64);
    if (fields <= 0)
        return false;
    int32_t recordSize = 32;
    size_t memoAt = 0;
    for (int32_t f = 0; f < fields; ++f) {
        const size_t def = 84 + size_t(f) * 1252;
        if (get32(memo, def + 59) == FieldType::Memo)
            memoAt = size_t(recordSize);
        recordSize += get32(memo, def + 1248);
    }
    const size_t block = 84 + size_t(fields) * 1252;
    const int32_t records = get32(memo, 68) / recordSize;

    std::string freeSlots = memo;
    for (int32_t r = 1; r < records; r += 2)
        freeSlots[block + size_t(r) * size_t(recordSize)] = 0;

    std::string shared = memo;
    const size_t first = block + memoAt;
    for (int32_t r = 1; r < records; ++r) {
        const size_t ref = block + size_t(r) * size_t(recordSize) + memoAt;
        shared[ref] = 1;
        put32(shared, ref + 285, get32(memo, first + 285));
        put32(shared, ref + 289, get32(memo, first + 289));
    }

    std::string claimed = memo;
    put32(claimed, 72, get32(claimed, 72) + 1000);
    put32(claimed, 76, get32(claimed, 76) + 1000);

    return save(folder + "/free-slots.mdb", freeSlots) && save(folder + "/shared-memo.mdb", shared)
        && save(folder + "/memo-claimed-past-the-end.mdb", claimed);
}

// Crafted databases: a DATA whose first field claims 2 000 000 000 bytes, and a FILTER
// table claiming a record of the table after it.
bool writeCraftedDatabases(const std::string& folder)
{
    const std::string good = bytesOf(folder + "/contacts.kdb");
    if (good.size() < 2600)
        return false;
    std::string wide = good;
    const size_t data = size_t(get32(good, 2560 + 8 * 4));
    put32(wide, data + 84 + 1248, 2000000000);

    std::string filter = good;
    const size_t at = size_t(get32(good, 2560 + 8));
    int32_t recordSize = 32;
    for (int32_t f = 0; f < get32(good, at + 64); ++f)
        recordSize += get32(good, at + 84 + size_t(f) * 1252 + 1248);
    put32(filter, at + 68, get32(filter, at + 68) + recordSize);
    put32(filter, at + 76, get32(filter, at + 76) + recordSize);
    return save(folder + "/data-text-of-2e9-bytes.kdb", wide) && save(folder + "/filter-claims-the-next-table.kdb", filter);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <corpus folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string tables = root + "/table_file";
    const std::string images = root + "/image_decoder";
    const std::string databases = root + "/database_file";
    ::mkdir(root.c_str(), 0755);
    ::mkdir(databases.c_str(), 0755);
    ::mkdir(tables.c_str(), 0755);
    ::mkdir(images.c_str(), 0755);

    bool ok = writeTable(tables + "/empty.mdb", 0, false) && writeTable(tables + "/plain.mdb", 5, false)
        && writeTable(tables + "/memo.mdb", 6, true) && writeCraftedTables(tables);
    ok = ok && writeDatabase(databases + "/contacts.kdb") && writeCraftedDatabases(databases);

    const Px R { 255, 0, 0, 255 }, G { 0, 255, 0, 255 }, B { 0, 0, 255, 255 }, W { 255, 255, 255, 255 };
    const Px K { 0, 0, 0, 255 }, Y { 255, 255, 0, 128 };
    const std::vector<Px> six { R, G, B, W, K, Y };
    std::vector<Px> square;
    for (int i = 0; i < 64; ++i)
        square.push_back(six[size_t(i % 6)]);
    std::vector<uint8_t> indices;
    for (int i = 0; i < 64; ++i)
        indices.push_back(uint8_t(i % 6));
    ok = ok && save(images + "/six.png", kelvra::test::pngBytes(3, 2, six))
        && save(images + "/square.jpg", kelvra::test::jpegBytes(8, 8, square))
        && save(images + "/six.gif", kelvra::test::gifBytes(3, 2, six, { 0, 1, 2, 3, 4, 5 }, -1))
        && save(images + "/interlaced.gif", kelvra::test::gifBytes(8, 8, six, indices, 2, true))
        && save(images + "/six24.bmp", kelvra::test::bmpBytes(3, 2, 24, six))
        && save(images + "/six32-top-down.bmp", kelvra::test::bmpBytes(3, -2, 32, six))
        && save(images + "/six8.bmp", kelvra::test::bmpBytes(3, 2, 8, {}, six, { 0, 1, 2, 3, 4, 5 }))
        // Once made the decoder allocate 256 MiB and spend seconds: an 8192 x 8192 screen and
        // frame over one byte of image data. It must be refused at once.
        && save(images + "/huge-frame-tiny-data.gif",
            std::string("GIF89a") + std::string("\x00\x20\x00\x20\x80\x00\x00", 7) + std::string("\x00\x00\x00\xFF\xFF\xFF", 6)
                + std::string(",\x00\x00\x00\x00\x00\x20\x00\x20\x00", 10) + std::string("\x02\x01\x44\x00;", 5));
    return ok ? 0 : 1;
}
