// The owner's stored password on the way into a database: verified once per opening (every
// verification costs the hash's full time and memory), verified again only when the file changed
// between the check and the opening, and a stored hash of a crafted cost refused before any
// password is asked or computed.
#include "tests/app/lifecycle/LifecycleFixture.h"

#include "platform/PasswordHash.h"

namespace kelvra::test {
namespace {

class PasswordCheckTest : public LifecycleTest {
protected:
    // Puts `hash` into the owner's "PasswordHash" of the saved database at `path`, as a crafted
    // file would hold it.
    void storeOwnerHash(const std::string& path, const std::string& hash)
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(doc.open(path), OpenResult::Opened);
        Table* users = doc.table(TableSlot::Users);
        {
            Record r(*users);
            ASSERT_EQ(users->readRecord(r, 0), 1);
            users->setText(r, "PasswordHash", hash.c_str(), int32_t(hash.size() + 1));
            ASSERT_EQ(users->updateRecord(r, 0), 1);
        }
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }

    std::string ownerHash(const std::string& path)
    {
        MemDBFile& doc = newDocument();
        std::unique_ptr<Table> users = doc.readUsersTable(path);
        if (!users)
            return {};
        Record r(*users);
        users->readRecord(r, 0);
        return textOf(*users, r, "PasswordHash");
    }
};

TEST_F(PasswordCheckTest, AProtectedDatabaseIsVerifiedOncePerOpening)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" }, "Secret7");
    openInHost(a);

    const uint64_t before = platform::passwordVerificationCount();
    m_ui.passwords = { "Secret7" };
    ASSERT_EQ(m_lifecycle->openDatabaseWithPassword(b), 1);
    ASSERT_EQ(m_lifecycle->openPendingDatabase(false), 1);
    EXPECT_EQ(m_ui.takeEvents(), Events { "password" });
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Bob" }));
    EXPECT_EQ(m_host.document().userName(), "owner");
    EXPECT_EQ(platform::passwordVerificationCount() - before, 1u);
}

// The check reads the file before it is opened; another password stored in between is verified
// at the login, and the password typed for the old one does not open it.
TEST_F(PasswordCheckTest, AFileChangedBetweenTheCheckAndTheOpeningIsVerifiedAgain)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" }, "Secret7");
    openInHost(a);

    m_ui.passwords = { "Secret7" };
    ASSERT_EQ(m_lifecycle->openDatabaseWithPassword(b), 1);
    makeDatabase(b + ".new", { "Eve" }, "Other1");
    std::filesystem::rename(b + ".new", b);
    const uint64_t before = platform::passwordVerificationCount();
    EXPECT_EQ(m_lifecycle->openPendingDatabase(false), kLoginFailed);
    EXPECT_EQ(platform::passwordVerificationCount() - before, 1u);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann" }));
    EXPECT_EQ(m_ui.takeEvents(), (Events { "password", "message 4002" }));
}

// Each of these would be computed by libsodium as the string says: t=4000000000 for hours on the
// one thread that draws the window, m=1572864 with 1.5 GB, p=4 with four lanes. The password is
// given, so code that verified first would run it: the test would not end within its time-out.
TEST_F(PasswordCheckTest, AStoredHashOfCraftedCostIsRefusedBeforeThePasswordIsAsked)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" }, "Secret7");
    const std::string made = ownerHash(b);
    const size_t params = made.find("m=");
    const size_t salt = made.find('$', params);
    ASSERT_NE(salt, std::string::npos) << made;
    openInHost(a);
    MemDBFile* before = &m_host.document();

    for (const char* crafted : { "m=8,t=4000000000,p=1", "m=1572864,t=1,p=1", "m=8,t=1,p=4" }) {
        SCOPED_TRACE(crafted);
        storeOwnerHash(b, made.substr(0, params) + crafted + made.substr(salt));
        const uint64_t verified = platform::passwordVerificationCount();
        m_ui.passwords = { "Secret7" };
        EXPECT_EQ(m_lifecycle->openDatabaseWithPassword(b), 0);
        EXPECT_EQ(m_ui.takeEvents(), Events { "message 4021" });
        EXPECT_EQ(m_ui.passwords.size(), 1u) << "the password was asked for";
        EXPECT_EQ(platform::passwordVerificationCount(), verified);
        EXPECT_EQ(m_lifecycle->pendingPath(), "");
        EXPECT_EQ(&m_host.document(), before);
        // Opened directly, the login refuses it the same way, computing nothing.
        EXPECT_EQ(m_lifecycle->openDatabase(b, "owner", "Secret7", 1), kLoginFailed);
        EXPECT_EQ(platform::passwordVerificationCount(), verified);
        EXPECT_EQ(m_ui.takeEvents(), Events { "message 4002" });
        EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann" }));
    }
}

} // namespace
} // namespace kelvra::test
