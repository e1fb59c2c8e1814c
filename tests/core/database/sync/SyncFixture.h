#pragma once
// Shared by the tests of the server exchange: one shared database as its owner hands it out
// (users alice, bob and carol with passwords; DATA with Name, City, Phone and a Notes memo),
// a copy of it per user, and the depot either on a real OpenSSH server the test starts
// (SshServer) or in a folder. An exchange runs the way the program drives one: startSync, then
// pumpSync from the loop until it ends.

#include "core/database/MemDBFile.h"
#include "core/database/SyncSession.h"
#include "core/table/BlobStore.h"
#include "core/table/RandomId.h"
#include "core/table/Table.h"
#include "platform/Clock.h"
#include "platform/RemoteStore.h"
#include "tests/core/database/DatabaseFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SshServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::test {

inline std::vector<std::string>& syncMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

inline int collectSyncMessage(const char* text, int kind, int, int)
{
    EXPECT_EQ(kind, 3);
    syncMessages().push_back(text ? text : "");
    return 1;
}

// True when a message of the last exchange holds `part`.
inline bool sawMessage(const std::string& part)
{
    for (const std::string& m : syncMessages()) {
        if (m.find(part) != std::string::npos)
            return true;
    }
    return false;
}

inline std::string allMessages()
{
    std::string all;
    for (const std::string& m : syncMessages())
        all += "  " + m + "\n";
    return all;
}

enum class Transport { Sftp, Folder };

inline std::string transportName(const testing::TestParamInfo<Transport>& info)
{
    return info.param == Transport::Sftp ? "Sftp" : "Folder";
}

inline constexpr int64_t kAliceId = 2001;
inline constexpr int64_t kBobId = 2002;
inline constexpr int64_t kCarolId = 2003;

class SyncFixture {
public:
    void setUpSync(Transport transport)
    {
        m_transport = transport;
        // A proxy named in the environment must not take the loopback connections elsewhere.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        setRandomSeed(7);
        syncMessages().clear();
        m_root = Sandbox::current()->path("depot");
        if (transport == Transport::Sftp) {
            m_server = std::make_unique<SshServer>(Sandbox::current()->path("sshd"));
            ASSERT_TRUE(m_server->ok()) << m_server->error();
            m_server->installClientFiles();
        }
        makeSharedDatabase();
    }

    void tearDownSync()
    {
        m_docs.clear();
        platform::setTransferObserver(nullptr);
        platform::useRealClocks();
        m_server.reset();
        EXPECT_EQ(BlobStore::instance().liveCount(), 0u) << "Memo data leaked";
    }

    static DatabaseSettings cheapSettings()
    {
        DatabaseSettings s;
        s.hashCost = platform::PasswordHashCost::minimum();
        return s;
    }

    DatabaseHeader sharedHeader() const
    {
        DatabaseHeader h;
        h.ownerName = "Owner";
        h.mode = m_transport == Transport::Sftp ? 1 : 2;
        h.server = m_server ? m_server->address() : "";
        h.serverUser = m_server ? m_server->userName() : "";
        h.depotPath = m_root;
        return h;
    }

    static std::vector<DataField> sharedFields()
    {
        return {
            { "Name", FieldType::Text, FieldType::General, 40 },
            { "City", FieldType::Text, FieldType::General, 40 },
            { "Phone", FieldType::Text, FieldType::General, 30 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 293 },
        };
    }

    static void addUser(Table& users, int64_t id, const char* name)
    {
        Record r(users);
        users.setInt64(r, "ID", id);
        users.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
        users.setNumber(r, "Access", 0.0);
        ASSERT_EQ(users.addRecord(r, 0, nullptr), 1);
    }

    // The shared database file every user starts from (a copy of it).
    void makeSharedDatabase()
    {
        m_shared = Sandbox::current()->path("shared.kvd");
        MemDBFile doc;
        doc.applySettings(cheapSettings());
        Table data;
        defineData(data, sharedFields());
        ASSERT_EQ(createTestDatabase(doc, m_shared, data, sharedHeader()), 1);
        Table* users = doc.table(TableSlot::Users);
        addUser(*users, kAliceId, "alice");
        addUser(*users, kBobId, "bob");
        addUser(*users, kCarolId, "carol");
        ASSERT_EQ(doc.setUserPassword("alice", "a-secret"), 1);
        ASSERT_EQ(doc.setUserPassword("bob", "b-secret"), 1);
        ASSERT_EQ(doc.setUserPassword("carol", "c-secret"), 1);
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }

    // The user's own copy of the shared database (made on first use), opened and logged in.
    MemDBFile& openAs(const std::string& user, const char* password)
    {
        const std::string path = Sandbox::current()->path(user + ".kvd");
        if (!std::filesystem::exists(path))
            std::filesystem::copy_file(m_shared, path);
        m_docs.push_back(std::make_unique<MemDBFile>());
        MemDBFile& doc = *m_docs.back();
        doc.applySettings(cheapSettings());
        doc.setMessageCallback(collectSyncMessage);
        EXPECT_EQ(doc.open(path), OpenResult::Opened);
        EXPECT_EQ(doc.login(user.c_str(), password), 1);
        return doc;
    }

    // One exchange from start to end, pumped as the program's loop does.
    static void exchange(MemDBFile& doc)
    {
        syncMessages().clear();
        ASSERT_EQ(doc.startSync(), 1) << allMessages();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (doc.pumpSync(50)) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the exchange did not end";
        }
    }

    // ---- Records of DATA by id ----
    static Table& dataOf(MemDBFile& doc) { return *doc.tableByName("DATA"); }

    static int64_t addPerson(MemDBFile& doc, const char* name, const char* city, const char* phone = "",
        const std::string& notes = {})
    {
        Table& data = dataOf(doc);
        Record r(data);
        data.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
        data.setText(r, "City", city, int32_t(std::strlen(city) + 1));
        data.setText(r, "Phone", phone, int32_t(std::strlen(phone) + 1));
        if (!notes.empty())
            data.setBlob(r, "Notes", nullptr, nullptr, "", notes.data(), int32_t(notes.size()));
        int64_t id = 0;
        EXPECT_EQ(data.addRecord(r, 0, &id), 1);
        return id;
    }

    // The slot of the record with this id, live or deleted but kept; -1 when there is none.
    static int32_t slotOf(MemDBFile& doc, int64_t id)
    {
        Table& data = dataOf(doc);
        for (int32_t s = 0; s < data.slotCount(); ++s) {
            const uint8_t* r = data.blockData() + size_t(s) * size_t(data.recordSize());
            if ((r[0] == RecordStatus::Live || r[0] == RecordStatus::Tombstone) && Table::getRecId(r) == id)
                return s;
        }
        return -1;
    }

    static void setField(MemDBFile& doc, int64_t id, const char* field, const char* value)
    {
        Table& data = dataOf(doc);
        const int32_t slot = slotOf(doc, id);
        ASSERT_GE(slot, 0);
        Record r(data);
        ASSERT_EQ(data.readRecord(r, slot), 1);
        data.setText(r, field, value, int32_t(std::strlen(value) + 1));
        ASSERT_EQ(data.updateRecord(r, slot), 1);
    }

    static void deletePerson(MemDBFile& doc, int64_t id)
    {
        const int32_t slot = slotOf(doc, id);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(dataOf(doc).deleteRecord(slot, 1), 1);
    }

    // The text of a field of a live record; "<none>" when there is no live record of that id.
    static std::string valueOf(MemDBFile& doc, int64_t id, const char* field)
    {
        Table& data = dataOf(doc);
        const int32_t slot = slotOf(doc, id);
        if (slot < 0 || data.blockData()[size_t(slot) * size_t(data.recordSize())] != RecordStatus::Live)
            return "<none>";
        Record r(data);
        data.readRecord(r, slot);
        return textOf(data, r, field);
    }

    static std::string notesOf(MemDBFile& doc, int64_t id)
    {
        Table& data = dataOf(doc);
        const int32_t slot = slotOf(doc, id);
        if (slot < 0)
            return "<none>";
        Record r(data);
        data.readRecord(r, slot);
        std::string out(size_t(std::max(0, data.getBlobSize(r, "Notes"))), '\0');
        if (!out.empty())
            data.getBlob(r, "Notes", out.data(), int32_t(out.size()));
        return out;
    }

    // The changed mark of a record (-1 when there is none).
    static int changedMark(MemDBFile& doc, int64_t id)
    {
        Table& data = dataOf(doc);
        const int32_t slot = slotOf(doc, id);
        if (slot < 0)
            return -1;
        return data.blockData()[size_t(slot) * size_t(data.recordSize()) + offsetof(RecordHeader, changed)];
    }

    std::string inbox(const std::string& user) const { return m_root + "/" + user; }
    // The inbox files ("<n>.tb") waiting for a user, sorted.
    std::vector<std::string> inboxFiles(const std::string& user) const
    {
        std::vector<std::string> files;
        for (const std::string& name : folderEntries(inbox(user))) {
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".tb") == 0 && name[0] != '.')
                files.push_back(name);
        }
        return files;
    }
    // Every entry of a user's folder that is neither an inbox file nor the counter.
    std::vector<std::string> strayFiles(const std::string& user) const
    {
        std::vector<std::string> stray;
        for (const std::string& name : folderEntries(inbox(user))) {
            const bool inboxFile = name.size() > 3 && name.compare(name.size() - 3, 3, ".tb") == 0 && name[0] != '.';
            if (!inboxFile && name != "last.num")
                stray.push_back(name);
        }
        return stray;
    }

    int32_t counterOf(const std::string& user) const
    {
        const std::string bytes = readFile(inbox(user) + "/last.num");
        if (bytes.size() != 4)
            return -1;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(bytes[size_t(i)])) << (8 * i);
        return int32_t(v);
    }

    void setCounter(const std::string& user, int32_t n) const
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[size_t(i)] = char(uint32_t(n) >> (8 * i));
        writeFile(inbox(user) + "/last.num", bytes);
    }

    Transport m_transport { Transport::Folder };
    std::unique_ptr<SshServer> m_server;
    std::string m_root;
    std::string m_shared;
    std::vector<std::unique_ptr<MemDBFile>> m_docs;
};

class SyncTest : public testing::TestWithParam<Transport>, public SyncFixture {
protected:
    void SetUp() override { setUpSync(GetParam()); }
    void TearDown() override { tearDownSync(); }
};

} // namespace kelvra::test
