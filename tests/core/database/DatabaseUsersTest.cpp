// Users of a database: the default owner, login, passwords stored as hashes, legacy clear
// passwords from older files, and the password peek before opening.
#include "tests/core/database/DatabaseFixture.h"

namespace kelvra::test {
namespace {

// Checks how user rows guard a database, from setting a password through saving, peeking, opening
// and logging in. Tests meet at the file under m_path: one document writes and closes it, then
// another reads it back, because a document that is still open keeps the file locked and a peek
// from elsewhere would fail. The fixture's helper builds a normal database and swaps its USERS
// table for one in the older layout, so the same calls can be run against clear passwords. Several
// tests also search the raw file bytes, since a correct login alone would not show that a clear
// password is gone.
class DatabaseUsersTest : public DatabaseTest {
protected:
    // A database whose USERS rows are written as an older program wrote them: no "PasswordHash"
    // field, passwords in clear.
    // `alter` changes the table before it is written.
    void makeLegacyDatabase(const std::vector<std::pair<std::string, std::string>>& users,
        const std::function<void(Table&)>& alter = {})
    {
        // A complete current database is made first because its header and its other tables are
        // reused below; only USERS is replaced.
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path), 1);
        auto legacy = std::make_unique<Table>();
        // Five fields and no PasswordHash: that absence is what makes the table an old one.
        // Password is a plain text field declared with size 20, so test passwords have to stay
        // short.
        FieldDef defs[5] {};
        Table::defineField(&defs[0], "ID", FieldType::Int64, 0, 8, nullptr, 0, nullptr, 0, 0, '+', nullptr);
        Table::defineField(&defs[1], "Name", FieldType::Text, FieldType::General, 50, nullptr, 0, nullptr, 0, 0, '+', nullptr);
        Table::defineField(&defs[2], "Email", FieldType::Text, FieldType::General, 255, nullptr, 0, nullptr, 0, 0, '+', nullptr);
        Table::defineField(&defs[3], "Password", FieldType::Text, FieldType::General, 20, nullptr, 0, nullptr, 0, 0, '+', nullptr);
        Table::defineField(&defs[4], "Access", FieldType::Numeric, FieldType::Integer, 8, nullptr, 0, nullptr, 0, 0, '+', nullptr);
        ASSERT_EQ(legacy->addFields(defs, 5), 5);
        // Ids count up from 1000 in list order, so the first user given gets 1000, the id the
        // default owner also has in a new database.
        int64_t id = 1000;
        for (const auto& [name, password] : users) {
            Record r(*legacy);
            legacy->setInt64(r, "ID", id++);
            // The length passed includes the terminating zero: "owner" has 5 characters and is
            // passed as 6.
            legacy->setText(r, "Name", name.c_str(), int32_t(name.size() + 1));
            legacy->setText(r, "Password", password.c_str(), int32_t(password.size() + 1));
            legacy->setNumber(r, "Access", 0);
            ASSERT_EQ(legacy->addRecord(r, 0, nullptr), 1);
        }
        legacy->setName("USERS");
        // Runs once every row is in place, so the callback can address users by slot: the first in
        // the list is slot 0, the second slot 1.
        if (alter)
            alter(*legacy);
        // Written by hand: a save of ours would hash the clear passwords.
        std::vector<Table*> tables { legacy.get() };
        // Starts at 1 because the legacy table already fills place 0. The added pointers still
        // belong to doc, so the file must be written before doc is closed.
        for (int i = 1; i < kDatabaseTables; ++i)
            tables.push_back(doc.table(i));
        // The new file is written beside the database and renamed over it only after doc has
        // closed, so no document is holding the path when its contents change.
        writeDatabaseFile(m_path + ".new", tables, doc.header());
        doc.close();
        std::filesystem::rename(m_path + ".new", m_path);
    }

    static int32_t userSlot(Table& users, const char* name)
    {
        Record r(users);
        for (int32_t s = 0; s < users.slotCount(); ++s) {
            if (users.readRecord(r, s) && r.get()[0] == RecordStatus::Live && textOf(users, r, "Name") == name)
                return s;
        }
        return -1;
    }
};

TEST_F(DatabaseUsersTest, OwnerLogsInAndOnlyDataTakesTheLogin)
{
    MemDBFile& doc = newDocument();
    ASSERT_EQ(createDatabase(doc, m_path), 1);
    // Before any login both access and user id read -1, which keeps "nobody" distinct from the
    // owner's access of 0.
    EXPECT_EQ(doc.access(), -1.0);
    EXPECT_EQ(doc.userId(), -1);
    ASSERT_EQ(doc.login("owner", ""), 1);
    EXPECT_EQ(doc.userId(), 1000);
    EXPECT_EQ(doc.access(), 0.0);
    EXPECT_EQ(doc.table(TableSlot::Data)->userId(), 1000);
    // The login id is handed to the DATA table, while USERS must not carry it.
    EXPECT_NE(doc.table(TableSlot::Users)->userId(), 1000);
    EXPECT_EQ(doc.hasPassword("owner"), 0);
    Table* users = doc.table(TableSlot::Users);
    Record r(*users);
    ASSERT_EQ(users->readRecord(r, 0), 1);
    EXPECT_EQ(textOf(*users, r, "Email"), "owner@example.org");
}

// All cases run on one document and the successful one comes first, so the failures after it also
// prove that a refused login drops the earlier one: the id goes from 1000 back to -1.
TEST_F(DatabaseUsersTest, LoginCases)
{
    MemDBFile& doc = newDocument();
    ASSERT_EQ(createDatabase(doc, m_path), 1);
    ASSERT_EQ(doc.setUserPassword("owner", "Secret1"), 1);
    struct Case {
        const char* name;
        const char* password;
        int result;
    };
    const Case cases[] = {
        { "owner", "Secret1", 1 },
        { "owner", "secret1", 0 },
        { "owner", "Secret", 0 },
        { "owner", "Secret1 ", 0 },
        { "owner", "", 0 },
        { "Owner", "Secret1", 0 },
        { "nobody", "Secret1", 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.login(c.name, c.password), c.result) << c.name << " / " << c.password;
        EXPECT_EQ(doc.userId(), c.result ? 1000 : -1) << c.name << " / " << c.password;
        EXPECT_EQ(doc.access(), c.result ? 0.0 : -1.0) << c.name << " / " << c.password;
    }
    // Removing the password: only the empty one logs in.
    ASSERT_EQ(doc.setUserPassword("owner", ""), 1);
    EXPECT_EQ(doc.login("owner", "Secret1"), 0);
    EXPECT_EQ(doc.login("owner", ""), 1);
}

TEST_F(DatabaseUsersTest, PasswordIsStoredOnlyAsAHash)
{
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path), 1);
        ASSERT_EQ(doc.setUserPassword("owner", "Tr0ub4dor"), 1);
        // Setting a password changes the document in memory and marks it unsaved; the file gets it
        // at the save below.
        EXPECT_EQ(doc.isSaved(), 0);
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }
    const std::string bytes = readFile(m_path);
    EXPECT_EQ(bytes.find("Tr0ub4dor"), std::string::npos);
    // Finding the hash prefix shows that a password was really written, so the missing clear text
    // above is not just the result of an empty row.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);

    MemDBFile& doc = newDocument();
    PasswordVerifier verifier;
    ASSERT_EQ(doc.peekPassword(m_path, "owner", &verifier), 1);
    EXPECT_EQ(verifier.kind(), PasswordVerifier::Kind::Hash);
    EXPECT_TRUE(verifier.verify("Tr0ub4dor"));
    EXPECT_FALSE(verifier.verify("tr0ub4dor"));
    // Peek has three answers: 1 when the user has a password, 0 when there is none to ask for,
    // which includes an unknown name, and -1 when the file cannot be read.
    EXPECT_EQ(doc.peekPassword(m_path, "nobody", nullptr), 0);
    EXPECT_EQ(doc.peekPassword(m_folder + "/missing.kvd", "owner", nullptr), -1);
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.hasPassword("owner"), 1);
    EXPECT_EQ(doc.login("owner", "Tr0ub4dor"), 1);
}

// A deleted row is a deletion marker in the file; it must never answer for a user.
TEST_F(DatabaseUsersTest, DeletedOwnerRowNeverAnswers)
{
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path), 1);
        ASSERT_EQ(doc.setUserPassword("owner", "Guarded"), 1);
        Table* users = doc.table(TableSlot::Users);
        // A second owner row without a password, kept as a deletion marker after the live one.
        {
            Record r(*users);
            ASSERT_EQ(users->readRecord(r, 0), 1);
            // The record read from slot 0 serves as a template: with both password fields emptied
            // it is added as a new row in slot 1, and the protected row in slot 0 stays as it was.
            users->setText(r, "Password", "", 1);
            users->setText(r, "PasswordHash", "", 1);
            ASSERT_EQ(users->addRecord(r, 0, nullptr), 1);
            users->setSessionState(1, 1000, 0.0); // a database mode that keeps deletion markers
            ASSERT_EQ(users->deleteRecord(1, 1), 1);
            ASSERT_EQ(users->readRecord(r, 1), 1);
            ASSERT_EQ(r.get()[0], RecordStatus::Tombstone);
        }
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }
    MemDBFile& doc = newDocument();
    // Both rows are named "owner". An answer of 0 here would mean the marker without a password
    // was used instead of the live row.
    ASSERT_EQ(doc.peekPassword(m_path, "owner", nullptr), 1);
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.login("owner", ""), 0) << "the deleted row without a password answered";
    EXPECT_EQ(doc.login("owner", "Guarded"), 1);
}

TEST_F(DatabaseUsersTest, LegacyClearPasswordOpensAndIsHashedAtTheNextSave)
{
    makeLegacyDatabase({ { "owner", "Old-Pass" }, { "guest", "" } });
    // Confirms the clear text is in the file to begin with; without this, its absence after the
    // save would prove nothing.
    ASSERT_NE(readFile(m_path).find("Old-Pass"), std::string::npos);

    MemDBFile& doc = newDocument();
    PasswordVerifier verifier;
    ASSERT_EQ(doc.peekPassword(m_path, "owner", &verifier), 1);
    EXPECT_EQ(verifier.kind(), PasswordVerifier::Kind::Legacy);
    EXPECT_TRUE(verifier.verify("Old-Pass"));
    EXPECT_FALSE(verifier.verify("old-pass"));
    EXPECT_FALSE(verifier.verify("Old-Pass-and-more"));
    EXPECT_EQ(doc.peekPassword(m_path, "guest", nullptr), 0);

    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_NE(readFile(m_path).find("Old-Pass"), std::string::npos) << "opening alone rewrites nothing";
    EXPECT_EQ(doc.login("owner", "Old-Pass"), 1);
    ASSERT_EQ(doc.save(), 1);
    doc.close();

    const std::string bytes = readFile(m_path);
    EXPECT_EQ(bytes.find("Old-Pass"), std::string::npos) << "the clear password is still in the file";
    // A fresh document repeats the peek into the same verifier, whose kind must now change from
    // Legacy to Hash.
    MemDBFile& after = newDocument();
    ASSERT_EQ(after.peekPassword(m_path, "owner", &verifier), 1);
    EXPECT_EQ(verifier.kind(), PasswordVerifier::Kind::Hash);
    // An empty legacy password stays "no password" through the upgrade and is not turned into a
    // hash of the empty string.
    EXPECT_EQ(after.peekPassword(m_path, "guest", nullptr), 0);
    ASSERT_EQ(after.open(m_path), OpenResult::Opened);
    EXPECT_EQ(after.login("owner", "Old-Pass"), 1);
    EXPECT_EQ(after.login("owner", "Old-pass"), 0);
    EXPECT_EQ(after.login("guest", ""), 1);
}

// A user deleted in a database mode that keeps deletion markers stays in the file as a marker;
// a slot an older program left free may still hold a row's bytes. Neither may carry a clear
// password past the save that upgrades the file.
TEST_F(DatabaseUsersTest, NoClearPasswordOfAnyRowSurvivesTheUpgradeSave)
{
    int32_t passwordOffset = -1;
    // The rows land in slots 0, 1 and 2. Ghost in slot 1 is deleted into a marker here, while
    // stale in slot 2 is still live and is changed later in the file bytes.
    makeLegacyDatabase({ { "owner", "Old-Pass" }, { "ghost", "Ghost-Pw-2" }, { "stale", "Free-Pw-3" } }, [&](Table& users) {
        users.setSessionState(1, 1000, 0.0);
        ASSERT_EQ(users.deleteRecord(1, 1), 1);
        passwordOffset = users.fieldOffset("Password");
    });
    // Offset 0 holds the row's status byte, so a real field lies above it; -1 would mean the
    // callback did not get that far.
    ASSERT_GT(passwordOffset, 0);
    // The third row's slot marked free in the file, its bytes left as they were.
    {
        std::string bytes = readFile(m_path);
        const size_t at = bytes.find("Free-Pw-3");
        ASSERT_NE(at, std::string::npos);
        // Stepping back from the password text by the field's offset reaches the first byte of the
        // row, its status. For example, with text found at 9000 and an offset of 300, byte 8700 is
        // changed.
        bytes[at - size_t(passwordOffset)] = char(RecordStatus::Free);
        writeFile(m_path, bytes);
    }
    const std::string before = readFile(m_path);
    for (const char* clear : { "Old-Pass", "Ghost-Pw-2", "Free-Pw-3" })
        ASSERT_NE(before.find(clear), std::string::npos) << clear;

    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
        {
            Table* users = doc.table(TableSlot::Users);
            Record r(*users);
            ASSERT_EQ(users->readRecord(r, 1), 1);
            ASSERT_EQ(r.get()[0], RecordStatus::Tombstone) << "the deleted user is kept as a marker";
        }
        ASSERT_EQ(doc.login("owner", "Old-Pass"), 1);
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }
    const std::string bytes = readFile(m_path);
    for (const char* clear : { "Old-Pass", "Ghost-Pw-2", "Free-Pw-3" })
        EXPECT_EQ(bytes.find(clear), std::string::npos) << clear << " is still in the saved file";

    MemDBFile& after = newDocument();
    // Reads USERS straight from the file without opening the database, so the rows can be checked
    // as they were saved.
    std::unique_ptr<Table> users = after.readUsersTable(m_path);
    ASSERT_NE(users, nullptr);
    std::vector<std::pair<std::string, uint8_t>> rows;
    Record r(*users);
    for (int32_t s = 0; s < users->slotCount(); ++s)
        if (users->readRecord(r, s))
            rows.push_back({ textOf(*users, r, "Name"), r.get()[0] });
    // Stale is absent because a free slot gives no record, while ghost keeps its name and its
    // marker status even though its password is gone.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, uint8_t>> { { "owner", RecordStatus::Live }, { "ghost", RecordStatus::Tombstone } }));
    ASSERT_EQ(after.open(m_path), OpenResult::Opened);
    EXPECT_EQ(after.login("owner", "Old-Pass"), 1);
    EXPECT_EQ(after.login("ghost", "Ghost-Pw-2"), 0);
}

// A hash of a cost far above the program's is never computed: the row stays protected and no
// password opens it.
TEST_F(DatabaseUsersTest, AHashAboveTheCeilingIsDamagedAndNeverComputed)
{
    // Starts from a genuine hash and replaces only the cost parameters: the text before "m=" is
    // kept, new values go in, and the rest resumes at the next '$'. The pass count of 4000000000
    // still fits in 32 unsigned bits, so the cost itself is what has to be refused.
    const std::string crafted = [] {
        const std::string made = platform::hashPassword("Secret7", platform::PasswordHashCost::minimum());
        const size_t params = made.find("m=");
        return made.substr(0, params) + "m=8,t=4000000000,p=1" + made.substr(made.find('$', params));
    }();
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path), 1);
        {
            Table* users = doc.table(TableSlot::Users);
            Record r(*users);
            ASSERT_EQ(users->readRecord(r, 0), 1);
            // The row is edited directly because setUserPassword would compute a proper hash of
            // its own.
            users->setText(r, "PasswordHash", crafted.c_str(), int32_t(crafted.size() + 1));
            users->setText(r, "Password", kPasswordSentinel, int32_t(sizeof kPasswordSentinel));
            ASSERT_EQ(users->updateRecord(r, 0), 1);
        }
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }
    // Taken after the crafted hash was made, so the equal count at the end covers just the peek,
    // verify, open and login calls in between.
    const uint64_t before = platform::passwordVerificationCount();
    MemDBFile& doc = newDocument();
    PasswordVerifier verifier;
    ASSERT_EQ(doc.peekPassword(m_path, "owner", &verifier), 1);
    EXPECT_EQ(verifier.kind(), PasswordVerifier::Kind::Damaged);
    EXPECT_FALSE(verifier.verify("Secret7"));
    // The empty password is tried too: a damaged hash must not be treated as if the user had no
    // password.
    EXPECT_FALSE(verifier.verify(""));
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.hasPassword("owner"), 1);
    EXPECT_EQ(doc.login("owner", "Secret7"), 0);
    EXPECT_EQ(doc.login("owner", "Secret7", &verifier), 0) << "a damaged row is never taken as checked";
    EXPECT_EQ(doc.login("owner", ""), 0);
    EXPECT_EQ(platform::passwordVerificationCount(), before);
}

// The stored password is four bytes, with é as the single Windows-1252 byte E9, while login
// receives UTF-8, where é is the two bytes C3 A9. The second login, after the save, shows that the
// upgraded row still accepts the UTF-8 form.
TEST_F(DatabaseUsersTest, LegacyPasswordInWindowsCodePageIsReadAsSuch)
{
    makeLegacyDatabase({ { "owner", "caf\xe9" } });
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(doc.login("owner", "caf\xc3\xa9"), 1);
    ASSERT_EQ(doc.save(), 1);
    EXPECT_EQ(doc.login("owner", "caf\xc3\xa9"), 1);
}

TEST_F(DatabaseUsersTest, SettingsGiveTheOwnerEmailAndTheHashCost)
{
    writeFile(Sandbox::current()->path("home/.config/kelvra/Kelvra.ini"),
        "[Database]\nOwnerEmail=me@example.net\nPasswordHashPasses=3\nPasswordHashMemoryKiB=8192\n");
    DatabaseSettings s = DatabaseSettings::fromUserSettings();
    EXPECT_EQ(s.ownerEmail, "me@example.net");
    EXPECT_EQ(s.hashCost.passes, 3u);
    // The setting is in KiB and the cost in bytes: 8192 becomes 8388608.
    EXPECT_EQ(s.hashCost.memoryBytes, size_t(8192) * 1024);
}

} // namespace
} // namespace kelvra::test
