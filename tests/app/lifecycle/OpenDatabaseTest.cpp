// Opening a database: the lock and password checks come before anything changes, the save prompt
// can stop the whole operation, and any failure leaves the database open until then in place,
// locked and whole.
#include "tests/app/lifecycle/LifecycleFixture.h"

#include <unistd.h>

namespace kelvra::test {
namespace {

using OpenDatabaseTest = LifecycleTest;

TEST_F(OpenDatabaseTest, EmptyOwnerPasswordOpensWithoutAPrompt)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob", "Cid" });
    openInHost(a);

    ASSERT_EQ(m_lifecycle->openDatabaseWithPassword(b), 1);
    EXPECT_EQ(m_ui.takeEvents(), Events {}) << "no password prompt, no question";
    EXPECT_EQ(m_lifecycle->pendingPath(), b);
    EXPECT_FALSE(m_lifecycle->hasPendingPassword());
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann" })) << "nothing changes before the opening";

    ASSERT_EQ(m_lifecycle->openPendingDatabase(true), 1);
    EXPECT_EQ(m_host.document().path(), std::filesystem::canonical(b).string());
    EXPECT_EQ(m_host.document().userName(), "owner");
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Bob", "Cid" }));
    EXPECT_TRUE(pathIsLocked(b));
    EXPECT_FALSE(pathIsLocked(a)) << "the previous database is closed";
    EXPECT_EQ(m_lifecycle->pendingPath(), "");
    EXPECT_EQ(lastUsedSetting(), b);
}

// Every way of not giving the right password leaves the open database as it was; only the right
// one (letter case included) lets the file through, and the opening then logs in with it.
TEST_F(OpenDatabaseTest, OnlyTheRightPasswordOpensAndAWrongOneLeavesTheCurrentDatabase)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" }, "Secret7");
    openInHost(a);
    MemDBFile* before = &m_host.document();
    addContact(*before->table(TableSlot::Data), "Unsaved", "Rome", 2.0);

    struct Case {
        std::optional<std::string> typed;
        int result;
        Events events;
    };
    const Case cases[] = {
        { "secret7", 0, { "password", "message 4020" } },
        { "Secret", 0, { "password", "message 4020" } },
        { "Secret7 ", 0, { "password", "message 4020" } },
        { std::nullopt, 0, { "password" } }, // cancelled: no message
        { "Secret7", 1, { "password" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("<cancel>"));
        m_ui.answers = { Answer::No }; // the unsaved record in A is not saved
        m_ui.passwords = { c.typed };
        EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), c.result);
        Events expected { "ask 4000" };
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(m_ui.takeEvents(), expected);
        EXPECT_EQ(&m_host.document(), before);
        EXPECT_EQ(before->isSaved(), 0) << "the unsaved changes are still there";
        EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann", "Unsaved" }));
        EXPECT_TRUE(pathIsLocked(a));
        EXPECT_EQ(m_lifecycle->pendingPath(), c.result == 1 ? b : "");
    }
    EXPECT_TRUE(m_lifecycle->hasPendingPassword());
    ASSERT_EQ(m_lifecycle->openPendingDatabase(false), 1);
    EXPECT_FALSE(m_lifecycle->hasPendingPassword()) << "the password is not kept";
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Bob" }));
    EXPECT_EQ(namesOnDisk(a), std::vector<std::string>({ "Ann" })) << "No kept the file as it was";
}

TEST_F(OpenDatabaseTest, FileHeldByAnotherProcessOrMissingIsRefusedBeforeAnySavePrompt)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" });
    openInHost(a);
    addContact(*m_host.document().table(TableSlot::Data), "Unsaved", "Rome", 2.0);

    {
        ForeignHolder holder(b);
        ASSERT_TRUE(holder.opened());
        EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 0);
        EXPECT_EQ(m_ui.takeEvents(), Events { "message 4001" });
    }
    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(pathOf("gone.kvd")), 0);
    EXPECT_EQ(m_ui.takeEvents(), Events { "message 4001" });
    EXPECT_EQ(m_host.document().isSaved(), 0);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann", "Unsaved" }));
    EXPECT_EQ(m_host.shown.back(), std::make_pair(int64_t(-1), 1)) << "the view is shown again";

    // The holder is gone: the same file now passes.
    m_ui.answers = { Answer::No };
    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 1);
    EXPECT_EQ(m_ui.takeEvents(), Events { "ask 4000" });
}

// The save the prompt asks for is refused when the database's path names another file since it
// was opened: the message says why, the opening stops, the other file and the changes stay.
TEST_F(OpenDatabaseTest, SavePromptOverAReplacedPathSaysWhyAndKeepsTheChanges)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    const std::string other = pathOf("other.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" });
    writeFile(other, "another user's file");
    openInHost(a);
    MemDBFile& doc = m_host.document();
    addContact(*doc.table(TableSlot::Data), "Unsaved", "Rome", 2.0);
    ASSERT_EQ(::rename(a.c_str(), pathOf("moved.kvd").c_str()), 0);
    ASSERT_EQ(::symlink(other.c_str(), a.c_str()), 0);

    m_ui.answers = { Answer::Yes };
    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 0);
    EXPECT_EQ(m_ui.takeEvents(), Events({ "ask 4000", "message 4036" }));
    EXPECT_EQ(&m_host.document(), &doc);
    EXPECT_EQ(doc.isSaved(), 0);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann", "Unsaved" }));
    EXPECT_EQ(readFile(other), "another user's file");
}

TEST_F(OpenDatabaseTest, SavePromptAnswersDecideWhetherTheOperationGoesOn)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" });
    openInHost(a);
    MemDBFile& doc = m_host.document();
    addContact(*doc.table(TableSlot::Data), "Unsaved", "Rome", 2.0);

    // Esc: the whole opening is off, nothing saved, nothing lost.
    m_ui.answers = { Answer::Cancel };
    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 0);
    EXPECT_EQ(m_ui.takeEvents(), Events { "ask 4000" });
    EXPECT_EQ(m_lifecycle->pendingPath(), "");
    EXPECT_EQ(doc.isSaved(), 0);

    // Yes, and the save fails: 4003 and the opening stops; the file and the changes stay.
    doc.setSaveFaultHook([](SaveStep step, int) { return step == SaveStep::Replace ? ENOSPC : 0; });
    m_ui.answers = { Answer::Yes };
    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 0);
    EXPECT_EQ(m_ui.takeEvents(), Events({ "ask 4000", "message 4003" }));
    EXPECT_EQ(m_lifecycle->pendingPath(), "");
    EXPECT_EQ(&m_host.document(), &doc);
    EXPECT_EQ(doc.isSaved(), 0);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann", "Unsaved" }));
    EXPECT_TRUE(pathIsLocked(a));
    doc.setSaveFaultHook(nullptr);

    // Yes, and the save goes through: the opening goes on.
    m_ui.answers = { Answer::Yes };
    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 1);
    EXPECT_EQ(m_ui.takeEvents(), Events { "ask 4000" });
    EXPECT_EQ(doc.isSaved(), 1);
    ASSERT_EQ(m_lifecycle->openPendingDatabase(true), 1);
    EXPECT_EQ(namesOnDisk(a), std::vector<std::string>({ "Ann", "Unsaved" }));
}

// Files that pass the lock check but are no database, opened while A is open with unsaved
// changes: A stays in place, locked, with its tables and changes, and a later save writes them.
TEST_F(OpenDatabaseTest, DamagedFileWhileAnotherIsOpenLeavesTheOtherOpenAndWhole)
{
    const std::string a = pathOf("a.kvd");
    makeDatabase(a, { "Ann", "Bea" });
    const std::string whole = pathOf("whole.kvd");
    makeDatabase(whole, { "Bob" });
    const std::string bytes = readFile(whole);
    const std::string noOwner = pathOf("noowner.kvd");
    {
        MemDBFile& doc = newDocument();
        Table users, filter, listItem, report, data;
        MemDBFile::defineUsersTable(&users); // no user row at all
        MemDBFile::defineFilterTable(&filter);
        MemDBFile::defineListItemTable(&listItem);
        MemDBFile::defineReportTable(&report);
        defineData(data, contactFields());
        ASSERT_EQ(doc.create(noOwner, { &users, &filter, &listItem, &report, &data }, {}), 1);
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }

    struct Case {
        const char* name;
        std::string content;
        int openResult;
    };
    const Case cases[] = {
        { "garbage.kvd", std::string(4000, 'x'), OpenResult::Invalid },
        { "empty.kvd", "", OpenResult::Invalid },
        { "half.kvd", bytes.substr(0, bytes.size() / 2), OpenResult::Invalid },
        { "header.kvd", bytes.substr(0, 2560), OpenResult::Invalid },
    };
    openInHost(a);
    MemDBFile* before = &m_host.document();
    addContact(*before->table(TableSlot::Data), "Unsaved", "Rome", 2.0);
    const std::vector<std::string> expected { "Ann", "Bea", "Unsaved" };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf(c.name);
        writeFile(path, c.content);
        // Through the checks: the save prompt, then 4002.
        m_ui.answers = { Answer::No };
        EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(path), 0);
        EXPECT_EQ(m_ui.takeEvents(), Events({ "ask 4000", "message 4002" }));
        // Damaged after the checks passed (the opening itself fails): still 4002 and nothing else.
        EXPECT_EQ(m_lifecycle->openDatabase(path, "owner", "", 1), c.openResult);
        EXPECT_EQ(m_ui.takeEvents(), Events { "message 4002" });
        EXPECT_EQ(&m_host.document(), before);
        EXPECT_EQ(namesInPlace(), expected);
        EXPECT_TRUE(pathIsLocked(a));
        EXPECT_FALSE(pathIsLocked(path)) << "the failed file is not held";
        EXPECT_EQ(readFile(path), c.content) << "the damaged file is not touched";
    }
    // A file that opens but that nobody can log into is not put in place either.
    EXPECT_EQ(m_lifecycle->openDatabase(noOwner, "owner", "", 1), kLoginFailed);
    EXPECT_EQ(m_ui.takeEvents(), Events { "message 4002" });
    EXPECT_EQ(&m_host.document(), before);
    EXPECT_FALSE(pathIsLocked(noOwner));

    EXPECT_EQ(m_host.adopted, 1) << "only the first opening put a document in place";
    ASSERT_EQ(before->save(), 1);
    before->close();
    EXPECT_EQ(namesOnDisk(a), expected) << "the save wrote the whole database, not emptied tables";
}

TEST_F(OpenDatabaseTest, OpenCommandRunsTheFileDialogThenTheChecks)
{
    const std::string b = pathOf("b.kvd");
    makeDatabase(b, { "Bob" });
    EXPECT_FALSE(m_lifecycle->chooseDatabaseToOpen());
    EXPECT_EQ(m_ui.takeEvents(), Events { "file dialog" });
    m_ui.chosenFile = b;
    EXPECT_TRUE(m_lifecycle->chooseDatabaseToOpen());
    EXPECT_EQ(m_ui.takeEvents(), Events { "file dialog" });
    EXPECT_EQ(m_lifecycle->pendingPath(), b);
}

// Renaming the owner neither locks the database away nor takes its password off: the first user
// with full access logs in instead. A database with no such user is refused at the checks.
TEST_F(OpenDatabaseTest, WithoutAnOwnerTheFirstUserWithFullAccessLogsIn)
{
    auto makeWithUsers = [this](const std::string& path, const std::vector<std::pair<const char*, double>>& people) {
        MemDBFile& doc = newDocument();
        Table users, filter, listItem, report, data;
        MemDBFile::defineUsersTable(&users);
        for (const auto& [name, access] : people) {
            Record r(users);
            users.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
            users.setNumber(r, "Access", access);
            ASSERT_EQ(users.addRecord(r, 0, nullptr), 1);
        }
        MemDBFile::defineFilterTable(&filter);
        MemDBFile::defineListItemTable(&listItem);
        MemDBFile::defineReportTable(&report);
        defineData(data, contactFields());
        ASSERT_EQ(doc.create(path, { &users, &filter, &listItem, &report, &data }, {}), 1);
        if (!people.empty() && people.back().second == 0.0) {
            ASSERT_EQ(doc.setUserPassword(people.back().first, "pw"), 1);
        }
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    };
    const std::string renamed = pathOf("renamed.kvd");
    const std::string guests = pathOf("guests.kvd");
    makeWithUsers(renamed, { { "guest", 1.0 }, { "boss", 0.0 } });
    makeWithUsers(guests, { { "guest", 1.0 } });

    m_ui.passwords = { "pw" };
    ASSERT_EQ(m_lifecycle->openDatabaseWithPassword(renamed), 1);
    EXPECT_EQ(m_ui.takeEvents(), Events { "password" }) << "the renamed owner's password still guards it";
    EXPECT_EQ(m_lifecycle->pendingUser(), "boss");
    ASSERT_EQ(m_lifecycle->openPendingDatabase(false), 1);
    EXPECT_EQ(m_host.document().userName(), "boss");
    EXPECT_EQ(m_host.document().access(), 0.0);

    EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(guests), 0);
    EXPECT_EQ(m_ui.takeEvents(), Events { "message 4002" });
    EXPECT_EQ(m_host.document().userName(), "boss");
}

} // namespace
} // namespace kelvra::test
