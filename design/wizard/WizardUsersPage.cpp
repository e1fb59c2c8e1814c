// The setup wizard's users page: the records of the working USERS, each shown as its name and its
// access level, added, edited and deleted through the user dialog. A database holds at most five
// users, and at least one of them must have full access (the owner's level) when the page is left.
// The user "owner" cannot be deleted: every database is opened as its owner, and without that
// record it could never be opened again.
#include "design/wizard/DatabaseSetupWizard.h"

#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/users/UserRecords.h"
#include "design/wizard/WizardTexts.h"
#include "widgets/UiText.h"

#include <vector>

namespace kelvra {

namespace {

constexpr const char* kAllView = "All";

// A zeroed record buffer of one table, freed with it.
class UserRecord {
public:
    explicit UserRecord(const Table& users) : m_users(users), m_buffer(users.newRecBuffer()) { }
    ~UserRecord()
    {
        if (m_buffer)
            m_users.freeRecBuffer(m_buffer);
    }
    UserRecord(const UserRecord&) = delete;
    UserRecord& operator=(const UserRecord&) = delete;
    uint8_t* get() const { return m_buffer; }

private:
    const Table& m_users;
    uint8_t* m_buffer;
};

// A view of every record of USERS, for reading and writing by list position; gone with it.
class AllUsersView {
public:
    explicit AllUsersView(Table& users) : m_users(users)
    {
        m_users.deleteFilter(kAllView);
        Table::setFilterAll(m_users.filter(kAllView, 1));
        m_count = m_users.runFilter(kAllView);
    }
    ~AllUsersView() { m_users.deleteFilter(kAllView); }
    AllUsersView(const AllUsersView&) = delete;
    AllUsersView& operator=(const AllUsersView&) = delete;
    int32_t count() const { return m_count; }

private:
    Table& m_users;
    int32_t m_count { 0 };
};

} // namespace

void DatabaseSetupWizard::onUsersMessage(int32_t id, intptr_t code)
{
    switch (id) {
    case wizardId::Users:
        if (code == msg::Clicked) {
            m_editUser.enable(1);
            m_deleteUser.enable(1);
        }
        break;
    case wizardId::AddUser:
        addUser();
        break;
    case wizardId::EditUser:
        editUser();
        break;
    case wizardId::DeleteUser:
        deleteUser();
        break;
    default:
        break;
    }
}

void DatabaseSetupWizard::fillUserList()
{
    clearList(m_users);
    m_editUser.enable(0);
    m_deleteUser.enable(0);
    if (!m_setup.users)
        return;
    Table& users = *m_setup.users;
    UserRecord record(users);
    if (!record.get())
        return;
    AllUsersView view(users);
    m_users.setBatchMode(1);
    for (int32_t i = 0; i < view.count(); ++i) {
        if (!users.filterReadAt(kAllView, record.get(), i))
            continue;
        double access = -1;
        users.getNumber(record.get(), "Access", &access);
        const int level = access == 0 ? wizardText::OwnerAccess
            : access == 1             ? wizardText::EditorAccess
                                      : wizardText::ReaderAccess;
        const std::string row = userText(users, record.get(), "Name") + " [ " + uiText(level) + " ]";
        m_users.addString(row.c_str());
    }
    m_users.setBatchMode(0);
    m_users.onLayout();
}

int32_t DatabaseSetupWizard::readSelectedUser(uint8_t* record)
{
    const int32_t selected = m_users.getCurSel();
    if (selected < 0 || !m_setup.users)
        return -1;
    AllUsersView view(*m_setup.users);
    if (selected >= view.count() || !m_setup.users->filterReadAt(kAllView, record, selected))
        return -1;
    return selected;
}

void DatabaseSetupWizard::addUser()
{
    if (!m_setup.users)
        return;
    Table& users = *m_setup.users;
    if (users.activeCount() >= kWizardUsersMax) {
        messageText(wizardText::TooManyUsers, filledText(wizardText::TooManyUsers, long(kWizardUsersMax)));
        return;
    }
    UserRecord record(users);
    if (!record.get())
        return;
    if (m_services.userDialog(users, record.get(), true) == 1)
        users.addRecord(record.get(), 0, nullptr);
    fillUserList();
}

void DatabaseSetupWizard::editUser()
{
    if (!m_setup.users)
        return;
    Table& users = *m_setup.users;
    UserRecord record(users);
    if (!record.get())
        return;
    const int32_t position = readSelectedUser(record.get());
    if (position < 0)
        return;
    if (m_services.userDialog(users, record.get(), false) != 1)
        return;
    {
        AllUsersView view(users);
        users.filterWriteAt(kAllView, record.get(), position);
    }
    fillUserList();
}

void DatabaseSetupWizard::deleteUser()
{
    if (!m_setup.users)
        return;
    Table& users = *m_setup.users;
    UserRecord record(users);
    if (!record.get())
        return;
    const int32_t position = readSelectedUser(record.get());
    if (position < 0)
        return;
    if (userText(users, record.get(), "Name") == kOwnerUserName) {
        message(wizardText::OwnerNotDeletable);
        return;
    }
    if (!ask(wizardText::DeleteUserQuestion))
        return;
    {
        AllUsersView view(users);
        users.filterDeleteAt(kAllView, position, 0);
    }
    users.pack();
    fillUserList();
}

bool DatabaseSetupWizard::hasOwnerLevelUser()
{
    return m_setup.users && kelvra::hasOwnerLevelUser(*m_setup.users);
}

} // namespace kelvra
