// The user dialog at the level of its logic, over a working USERS table as the setup wizard holds
// it: the access radios it offers, the order of its checks, and what OK writes into the record
// buffer (the password only as its hash).

#include "tests/design/dialogs/DialogTestSupport.h"

#include "core/database/UserPassword.h"
#include "design/users/UserDialog.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A test fills the users table, loads record with a row or leaves it blank, opens the dialog on
// that buffer and sends it notifications directly. The dialog compares names and e-mails against
// the table but writes its result into record alone, so the table keeps the same rows however
// often a dialog is accepted. Messages are collected by number instead of being shown.
class UserDialogTest : public DialogTest {
protected:
    // The table's fields must be defined before the buffer is made, because the buffer's size
    // follows from them.
    void SetUp() override
    {
        DialogTest::SetUp();
        MemDBFile::defineUsersTable(&users);
        record = users.newRecBuffer();
    }
    // The dialog works on record, so the buffer is freed after the base class has done its own
    // clean-up.
    void TearDown() override
    {
        DialogTest::TearDown();
        users.freeRecBuffer(record);
    }

    // Adds a row the way the tests need it: text lengths count the terminating zero, and the
    // access level is 0 for the owner, 1 for an editor and 2 for a reader. The minimum hash cost
    // keeps the tests quick. An empty password makes a user who has none yet.
    void addUser(const char* name, const char* email, const char* password, double access)
    {
        uint8_t* r = users.newRecBuffer();
        users.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
        users.setText(r, "Email", email, int32_t(std::strlen(email) + 1));
        ASSERT_TRUE(storePassword(users, r, password, platform::PasswordHashCost::minimum()));
        users.setNumber(r, "Access", access);
        ASSERT_EQ(users.addRecord(r, 0, nullptr), 1);
        users.freeRecBuffer(r);
    }
    // The record buffer holds the live row with that name.
    void readUser(const char* name)
    {
        // Every slot is read into the shared buffer, so the loop must stop at the match to leave
        // that row there. The status byte is checked too, so that a row that isn't live is not
        // taken for the user.
        for (int32_t slot = 0; slot < users.slotCount(); ++slot) {
            users.readRecord(record, slot);
            char n[51] {};
            users.getTextField(record, "Name", n);
            if (record[0] == RecordStatus::Live && std::string(n) == name)
                return;
        }
        FAIL() << name;
    }
    // existing tells the dialog whether record already holds a user to edit or is to receive a new
    // one. Each call puts a new dialog into the fixture, so a test goes on with the reference it
    // gets here and not with an earlier one.
    UserDialog& openOn(bool existing)
    {
        open(std::make_unique<UserDialog>(users, record, existing, platform::PasswordHashCost::minimum(),
                 [this](Window*, int id) { messages.push_back(id); }),
            450, 350);
        return *static_cast<UserDialog*>(dialog.get());
    }
    void fill(UserDialog& u, const char* name, const char* email, const char* email2, const char* password, const char* password2)
    {
        u.nameBox().setText(name);
        u.emailBox().setText(email);
        u.repeatEmailBox().setText(email2);
        u.passwordBox().setText(password);
        u.repeatPasswordBox().setText(password2);
    }
    std::string stored(const char* field) { return userText(field); }
    std::string userText(const char* field)
    {
        // Large enough for the longest e-mail the box takes, 254 characters, and its terminating
        // zero.
        char text[256] {};
        users.getTextField(record, field, text);
        return text;
    }
    double access()
    {
        // Starts at -1 so that a failed read can't pass for 0, the owner's level.
        double a = -1;
        users.getNumber(record, "Access", &a);
        return a;
    }

    Table users;
    uint8_t* record { nullptr };
    std::vector<int> messages;
};

TEST_F(UserDialogTest, ANewUserBesideAnOwnerStartsAsEditorWithoutTheOwnersLevel)
{
    // With an owner in the table that level is taken, so its radio is disabled and the editor's is
    // preset.
    addUser("owner", "boss@example.org", "", 0);
    UserDialog& u = openOn(false);
    EXPECT_FALSE(u.ownerRadio().isEnabled());
    EXPECT_TRUE(u.editorRadio().getCheck());
    EXPECT_FALSE(u.ownerRadio().getCheck());
    EXPECT_EQ(u.description().text(), "T280");
    EXPECT_EQ(WindowManager::focus(), &u.nameBox());
    EXPECT_EQ(u.nameBox().maxLength(), 49);
    EXPECT_EQ(u.emailBox().maxLength(), 254);
    EXPECT_EQ(u.passwordBox().maxLength(), 19);
    expectControlsInside();
    // The reader's radio: its description follows.
    u.editorRadio().setCheck(0);
    u.readerRadio().setCheck(1);
    notify(userDialogId::ReaderAccess);
    EXPECT_EQ(u.description().text(), "T281");
    fill(u, "ann", "ann@example.org", "ann@example.org", "secret1", "secret1");
    notify(msg::IdOk);
    ASSERT_TRUE(u.ended());
    EXPECT_EQ(u.result(), 1);
    EXPECT_EQ(userText("Name"), "ann");
    EXPECT_EQ(userText("Email"), "ann@example.org");
    EXPECT_EQ(access(), 2);
    // Stored as its hash only.
    EXPECT_NE(userText("Password"), "secret1");
    EXPECT_EQ(userText("PasswordHash").find("secret1"), std::string::npos);
    // Reads the verifier back from the record buffer, as a login would need it: it must be of the
    // hash kind, accept the typed password and reject a different one.
    const PasswordVerifier v = PasswordVerifier::fromRecord(users, record);
    EXPECT_EQ(v.kind(), PasswordVerifier::Kind::Hash);
    EXPECT_TRUE(v.verify("secret1"));
    EXPECT_FALSE(v.verify("secret2"));
}

// With no rows in the table the owner's level is free and is preset, so OK without touching the
// radios stores 0.
TEST_F(UserDialogTest, TheFirstUserMayBeTheOwner)
{
    UserDialog& u = openOn(false);
    EXPECT_TRUE(u.ownerRadio().isEnabled());
    EXPECT_TRUE(u.ownerRadio().getCheck());
    EXPECT_EQ(u.description().text(), "T279");
    fill(u, "me", "me@example.org", "me@example.org", "pw", "pw");
    notify(msg::IdOk);
    EXPECT_TRUE(u.ended());
    EXPECT_EQ(access(), 0);
}

// The first check that fails is the one shown; the record buffer stays as it was.
TEST_F(UserDialogTest, ChecksRunInOrderAndTheFirstFailureIsShown)
{
    addUser("owner", "boss@example.org", "", 0);
    addUser("bob", "bob@example.org", "bobpw", 1);
    // Most rows are wrong in several ways at once, so the message shows which check comes first.
    // The first has a taken name, two different passwords and two different e-mails and must give
    // 286. Further down, differing passwords (282) win over differing e-mails (283), which is
    // reported when nothing else is wrong.
    const struct {
        const char* name;
        const char* email;
        const char* email2;
        const char* password;
        const char* password2;
        // The one message expected, or 0 when the input must be accepted.
        int message;
    } cases[] = {
        { "bob", "new@example.org", "x", "pw", "other", 286 },
        { "carl", "bob@example.org", "x", "pw", "other", 287 },
        { "", "carl@example.org", "x", "", "other", 284 },
        { "carl", "", "x", "", "other", 285 },
        { "carl", "carl@example.org", "x", "", "", 291 },
        { "carl", "carl@example.org", "x", "pw", "other", 282 },
        { "carl", "carl@example.org", "x", "pw", "pw", 283 },
        { "Bob", "Bob@example.org", "Bob@example.org", "pw", "pw", 0 }, // compared exactly
        // Another user's password is no reason to refuse one.
        { "dora", "dora@example.org", "dora@example.org", "bobpw", "bobpw", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.email);
        messages.clear();
        // An accepted case writes its user into the buffer; clearing it lets the check for an
        // empty name below prove that a refused case wrote nothing.
        std::memset(record, 0, size_t(users.recordSize()));
        UserDialog& u = openOn(false);
        fill(u, c.name, c.email, c.email2, c.password, c.password2);
        notify(msg::IdOk);
        if (c.message) {
            EXPECT_EQ(messages, (std::vector<int> { c.message }));
            EXPECT_FALSE(u.ended());
            EXPECT_EQ(userText("Name"), "");
            EXPECT_EQ(u.passwordBox().text(), c.password) << "the values stay";
        } else {
            // The streamed text is evaluated when the check fails, and then messages has a first
            // element.
            EXPECT_TRUE(messages.empty()) << messages[0];
            EXPECT_TRUE(u.ended());
        }
    }
}

// Opens the dialog three times on the same stored row. readUser reloads record before each
// opening, which undoes what an earlier OK wrote there; the table row itself still has the old
// password.
TEST_F(UserDialogTest, AnExistingUserKeepsHisNameAndPasswordUnlessChanged)
{
    addUser("owner", "boss@example.org", "", 0);
    addUser("bob", "bob@example.org", "bobpw", 1);
    readUser("bob");
    UserDialog& u = openOn(true);
    EXPECT_EQ(u.nameBox().text(), "bob");
    EXPECT_EQ(u.emailBox().text(), "bob@example.org");
    EXPECT_EQ(u.repeatEmailBox().text(), "bob@example.org");
    // A stored password is never shown.
    EXPECT_EQ(u.passwordBox().text(), "");
    EXPECT_EQ(u.repeatPasswordBox().text(), "");
    EXPECT_TRUE(u.editorRadio().getCheck());
    EXPECT_FALSE(u.ownerRadio().isEnabled());
    // Nothing changed: his own name and e-mail are no reason to refuse, the password stays.
    notify(msg::IdOk);
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(u.ended());
    // Both password boxes were left empty, which for a user who has a password means keep it: the
    // old hash still verifies.
    EXPECT_TRUE(PasswordVerifier::fromRecord(users, record).verify("bobpw"));

    // Another user's e-mail address is refused even though his own name matches.
    readUser("bob");
    UserDialog& again = openOn(true);
    again.emailBox().setText("boss@example.org");
    again.repeatEmailBox().setText("boss@example.org");
    notify(msg::IdOk);
    EXPECT_EQ(messages, (std::vector<int> { 287 }));

    // A new password replaces the old one.
    messages.clear();
    readUser("bob");
    UserDialog& third = openOn(true);
    third.passwordBox().setText("newpw");
    third.repeatPasswordBox().setText("newpw");
    notify(msg::IdOk);
    EXPECT_TRUE(third.ended());
    EXPECT_TRUE(PasswordVerifier::fromRecord(users, record).verify("newpw"));
}

TEST_F(UserDialogTest, TheOwnerCannotBeRenamedAndAUserWithoutPasswordMustGetOne)
{
    addUser("owner", "boss@example.org", "", 0);
    readUser("owner");
    UserDialog& u = openOn(true);
    EXPECT_FALSE(u.nameBox().isEnabled());
    EXPECT_TRUE(u.ownerRadio().getCheck());
    // Empty password boxes are refused here, unlike for a user with a stored password, because
    // there is none to keep. The dialog stays open, so the same reference is used for the second
    // try.
    notify(msg::IdOk);
    EXPECT_EQ(messages, (std::vector<int> { 291 }));
    u.passwordBox().setText("pw");
    u.repeatPasswordBox().setText("pw");
    notify(msg::IdOk);
    EXPECT_TRUE(u.ended());
    EXPECT_EQ(userText("Name"), "owner");
    EXPECT_EQ(access(), 0);
}

TEST_F(UserDialogTest, CancelChangesNothing)
{
    addUser("bob", "bob@example.org", "bobpw", 1);
    readUser("bob");
    // A copy of the whole record, so the comparison at the end covers every byte, the password
    // hash and status included, and not just the fields that were edited.
    std::vector<uint8_t> before(record, record + users.recordSize());
    UserDialog& u = openOn(true);
    fill(u, "robert", "r@example.org", "r@example.org", "x", "x");
    notify(msg::IdCancel);
    EXPECT_TRUE(u.ended());
    EXPECT_EQ(u.result(), 0);
    EXPECT_EQ(std::vector<uint8_t>(record, record + users.recordSize()), before);
}

} // namespace
