// Creating a database from the wizard's record: the save prompt first, the path's lock before an
// old file there goes, the new document put in place only once it was created, and no empty file
// left behind by a database that was never saved.
#include "tests/app/lifecycle/LifecycleFixture.h"

#include <sys/stat.h>

namespace kelvra::test {
namespace {

class NewDatabaseTest : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        MemDBFile::defineUsersTable(&m_users);
        m_host.document().addOwnerUser(&m_users);
        MemDBFile::defineListItemTable(&m_listItems);
        defineData(m_data, contactFields());
    }

    NewDatabaseRequest request(const std::string& path)
    {
        NewDatabaseRequest r;
        r.path = path;
        r.header.ownerName = "Clara";
        r.header.ownerEmail = "clara@example.org";
        r.header.reservedB = "B";
        r.users = &m_users;
        r.listItems = &m_listItems;
        r.data = &m_data;
        return r;
    }

    static int64_t sizeOf(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
    }

    Table m_users;
    Table m_listItems;
    Table m_data;
};

TEST_F(NewDatabaseTest, CreatesTheWizardsDatabaseAndPutsItInPlace)
{
    const std::string x = pathOf("x.kvd");
    ASSERT_EQ(m_lifecycle->newDatabase(request(x)), CreateResult::Created);
    EXPECT_EQ(m_ui.takeEvents(), Events {});
    MemDBFile& doc = m_host.document();
    EXPECT_EQ(doc.path(), std::filesystem::canonical(x).string());
    EXPECT_EQ(doc.header().ownerName, "Clara");
    EXPECT_EQ(doc.header().reservedB, "B");
    EXPECT_EQ(doc.table(TableSlot::Data)->fieldCount(), int32_t(contactFields().size()));
    EXPECT_TRUE(doc.table(TableSlot::Filter)->hasField("FilterLine"));
    EXPECT_TRUE(doc.table(TableSlot::Report)->hasField("ReportStruct"));
    EXPECT_EQ(doc.hasPassword("owner"), 0);
    EXPECT_EQ(sizeOf(x), 0) << "the new file stays empty until its first save";
    EXPECT_TRUE(pathIsLocked(x));
    EXPECT_EQ(m_host.shown.back(), std::make_pair(int64_t(-1), 0));
}

TEST_F(NewDatabaseTest, TwoNeverSavedNewDatabasesLeaveNoEmptyFileBehind)
{
    const std::string x = pathOf("x.kvd");
    const std::string y = pathOf("y.kvd");
    const std::string z = pathOf("z.kvd");
    ASSERT_EQ(m_lifecycle->newDatabase(request(x)), CreateResult::Created);
    // The new database counts as unsaved: the user is asked, says No, and its empty file goes.
    m_ui.answers = { Answer::No };
    ASSERT_EQ(m_lifecycle->newDatabase(request(y)), CreateResult::Created);
    EXPECT_EQ(m_ui.takeEvents(), Events { "ask 4000" });
    EXPECT_FALSE(fileExists(x));
    EXPECT_EQ(sizeOf(y), 0);

    // A saved one stays, whatever the answer to the next prompt.
    addContact(*m_host.document().table(TableSlot::Data), "Ann", "Oslo", 1.0);
    ASSERT_EQ(m_host.document().save(), 1);
    ASSERT_EQ(m_lifecycle->newDatabase(request(z)), CreateResult::Created);
    EXPECT_EQ(m_ui.takeEvents(), Events {});
    EXPECT_EQ(namesOnDisk(y), std::vector<std::string>({ "Ann" }));
    EXPECT_EQ(folderEntries(m_folder), std::vector<std::string>({ "y.kvd", "z.kvd" }));
}

TEST_F(NewDatabaseTest, EscOnTheSavePromptCreatesNothing)
{
    const std::string a = pathOf("a.kvd");
    const std::string x = pathOf("x.kvd");
    makeDatabase(a, { "Ann" });
    openInHost(a);
    addContact(*m_host.document().table(TableSlot::Data), "Unsaved", "Rome", 2.0);
    m_ui.answers = { Answer::Cancel };
    EXPECT_EQ(m_lifecycle->newDatabase(request(x)), CreateResult::Failed);
    EXPECT_EQ(m_ui.takeEvents(), Events { "ask 4000" });
    EXPECT_FALSE(fileExists(x));
    EXPECT_EQ(m_host.document().isSaved(), 0);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann", "Unsaved" }));
}

// An old file at the new path goes only when nobody holds it: not while another process or this
// program's own open database has it.
TEST_F(NewDatabaseTest, AnOldFileAtThePathIsDeletedOnlyWhenNobodyHoldsIt)
{
    const std::string a = pathOf("a.kvd");
    const std::string old = pathOf("old.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(old, { "Olga" });
    openInHost(a);
    MemDBFile* before = &m_host.document();
    {
        ForeignHolder holder(old);
        ASSERT_TRUE(holder.opened());
        EXPECT_EQ(m_lifecycle->newDatabase(request(old)), CreateResult::Failed);
        EXPECT_EQ(m_ui.takeEvents(), Events { "message 4001" });
    }
    EXPECT_EQ(namesOnDisk(old), std::vector<std::string>({ "Olga" }));
    EXPECT_EQ(m_lifecycle->newDatabase(request(a)), CreateResult::Failed);
    EXPECT_EQ(m_ui.takeEvents(), Events { "message 4001" });
    EXPECT_EQ(&m_host.document(), before);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann" }));
    EXPECT_TRUE(pathIsLocked(a));

    // Nobody holds it now: it is replaced by the new, empty database.
    ASSERT_EQ(m_lifecycle->newDatabase(request(old)), CreateResult::Created);
    EXPECT_EQ(sizeOf(old), 0);
    EXPECT_FALSE(pathIsLocked(a));
}

TEST_F(NewDatabaseTest, AFailedCreateKeepsTheOpenDatabase)
{
    const std::string a = pathOf("a.kvd");
    makeDatabase(a, { "Ann" });
    openInHost(a);
    MemDBFile* before = &m_host.document();
    // A folder that does not exist.
    EXPECT_NE(m_lifecycle->newDatabase(request(pathOf("missing/x.kvd"))), CreateResult::Created);
    EXPECT_EQ(m_ui.takeEvents(), Events { "message 4005" });
    EXPECT_EQ(&m_host.document(), before);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann" }));
    EXPECT_TRUE(pathIsLocked(a));
}

} // namespace
} // namespace kelvra::test
