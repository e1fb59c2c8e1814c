#pragma once
// Shared by the database tests: a fixture that builds new databases the way the application does
// (five tables, the owner row, a DATA table of contact fields), with the id sequence fixed and the
// password hash at its cheapest, and small helpers for files and records.

#include "core/database/MemDBFile.h"
#include "core/table/BlobStore.h"
#include "core/table/RandomId.h"
#include "core/table/Table.h"
#include "tests/core/database/TestDatabase.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace kelvra::test {

struct DataField {
    const char* name;
    int32_t type;
    int32_t subtype;
    int32_t size;
    uint8_t sortIndex { 0 };
    uint8_t descending { 0 };
};

inline std::vector<DataField> contactFields()
{
    return {
        { "Name", FieldType::Text, FieldType::General, 50 },
        { "City", FieldType::Text, FieldType::General, 30 },
        { "Amount", FieldType::Numeric, FieldType::Decimal, 8 },
        { "Born", FieldType::Date, 0, 12 },
        { "Call", FieldType::Time, 0, 8 },
        { "Number", FieldType::Numeric, FieldType::AutoIncrementing, 8 },
        { "Photo", FieldType::Memo, FieldType::EmbeddedImage, 293 },
    };
}

inline void defineData(Table& data, const std::vector<DataField>& fields)
{
    std::vector<FieldDef> defs(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const DataField& f = fields[i];
        const bool autoNumber = f.subtype == FieldType::AutoIncrementing && f.type == FieldType::Numeric;
        Table::defineField(&defs[i], f.name, f.type, f.subtype, f.size, nullptr,
            autoNumber ? AutoValue::AutoNumber : AutoValue::None, nullptr, autoNumber ? 100 : 0, 1, '+', nullptr);
        defs[i].sortIndex = f.sortIndex;
        defs[i].sortDirection = f.descending;
    }
    ASSERT_EQ(data.addFields(defs.data(), int32_t(defs.size())), int32_t(defs.size()));
}

// A record buffer of one table, freed with it.
class Record {
public:
    explicit Record(const Table& t) : m_table(t), m_buf(t.newRecBuffer()) { }
    ~Record() { m_table.freeRecBuffer(m_buf); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    uint8_t* get() const { return m_buf; }
    operator uint8_t*() const { return m_buf; }

private:
    const Table& m_table;
    uint8_t* m_buf;
};

inline int64_t addContact(Table& data, const char* name, const char* city, double amount, Date born = { 1, 2, 1990 },
    Time call = { 9, 30 }, const std::string& photo = {})
{
    Record r(data);
    data.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
    data.setText(r, "City", city, int32_t(std::strlen(city) + 1));
    data.setNumber(r, "Amount", amount);
    data.setDate(r, "Born", born.month, born.day, born.year);
    data.setTime(r, "Call", call);
    if (!photo.empty())
        data.setBlob(r, "Photo", nullptr, nullptr, "photo.png", photo.data(), int32_t(photo.size()));
    int64_t id = 0;
    EXPECT_EQ(data.addRecord(r, 0, &id), 1);
    return id;
}

inline std::string textOf(const Table& t, const uint8_t* record, const char* field)
{
    std::vector<char> buffer(size_t(t.fieldSize(field)) + 1, 0);
    t.getTextField(record, field, buffer.data());
    return std::string(buffer.data());
}

// The names in the records of "__Filter__", in view order.
inline std::vector<std::string> viewNames(MemDBFile& doc)
{
    std::vector<std::string> names;
    Table* data = doc.table(TableSlot::Data);
    Record r(*data);
    for (int i = 0; i < data->filterCount(kViewName); ++i) {
        if (data->filterReadAt(kViewName, r, i))
            names.push_back(textOf(*data, r, "Name"));
    }
    return names;
}

inline std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// True when someone else holds the lock on the file that stands at the path now.
inline bool pathIsLocked(const std::string& path)
{
    for (;;) {
        platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
        if (!fd.valid())
            return false;
        if (!platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
            return true;
        // We got a lock: it only counts when that file is still the one at the path (a save may
        // have put a new file there between our open and our lock).
        struct stat a {};
        struct stat b {};
        if (::fstat(fd.get(), &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino)
            return false;
    }
}

// Writes a database file from the given tables, the way a writer without our checks does: the
// header, the directory and each table, nothing else.
inline void writeDatabaseFile(const std::string& path, const std::vector<Table*>& tables, DatabaseHeader header)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_CREAT | O_TRUNC, 0600));
    ASSERT_TRUE(fd.valid());
    std::vector<DirectoryEntry> entries;
    int64_t pos = kDatabaseHeaderSize + kDirectoryEntrySize * int64_t(tables.size());
    for (Table* t : tables) {
        const int64_t size = t->save(fd.get(), pos);
        ASSERT_GT(size, 0);
        entries.push_back({ int32_t(pos), int32_t(size) });
        pos += size;
    }
    header.tableCount = int32_t(tables.size());
    const HeaderBytes bytes = encodeDatabaseHeader(header);
    const std::vector<uint8_t> directory = encodeDirectory(entries, tables.size());
    ASSERT_EQ(::pwrite(fd.get(), bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    ASSERT_EQ(::pwrite(fd.get(), directory.data(), directory.size(), kDatabaseHeaderSize), ssize_t(directory.size()));
}

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        setRandomSeed(42);
        m_folder = Sandbox::current()->path("db");
        std::filesystem::create_directories(m_folder);
        m_path = m_folder + "/contacts.kvd";
    }
    void TearDown() override
    {
        for (auto& d : m_docs)
            d.reset();
        EXPECT_EQ(BlobStore::instance().liveCount(), 0u) << "Memo data leaked";
    }

    static DatabaseSettings cheapSettings()
    {
        DatabaseSettings s;
        s.ownerEmail = "owner@example.org";
        s.hashCost = platform::PasswordHashCost::minimum();
        return s;
    }

    MemDBFile& newDocument()
    {
        m_docs.push_back(std::make_unique<MemDBFile>());
        m_docs.back()->applySettings(cheapSettings());
        return *m_docs.back();
    }

    // A new database as the application makes one: the four system tables with their schemas,
    // the owner row, and DATA with `fields`.
    int createDatabase(MemDBFile& doc, const std::string& path, const std::vector<DataField>& fields = contactFields(),
        DatabaseHeader texts = {})
    {
        Table data;
        if (!fields.empty())
            defineData(data, fields);
        return createTestDatabase(doc, path, data, texts);
    }

    // A created and saved database at m_path, closed again.
    void makeSavedDatabase(const std::vector<std::string>& names = { "Ann", "Bob" })
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path), 1);
        for (const std::string& n : names)
            addContact(*doc.table(TableSlot::Data), n.c_str(), "Oslo", 1.0);
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }

    std::string m_folder;
    std::string m_path;
    std::vector<std::unique_ptr<MemDBFile>> m_docs;
};

} // namespace kelvra::test
