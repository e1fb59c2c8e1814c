#include "app/lifecycle/DatabaseLifecycle.h"

#include "app/lifecycle/LastUsedFile.h"
#include "app/lifecycle/LoginUser.h"
#include "core/DebugLog.h"
#include "core/Files.h"
#include "core/database/MemDBFile.h"
#include "core/table/Table.h"
#include "platform/PasswordHash.h"

#include <utility>

namespace kelvra {

namespace {
constexpr const char* kOwner = "owner";

// The wait cursor for as long as a change of database works; messages come after it ended.
class BusyCursor {
public:
    explicit BusyCursor(LifecycleUi& ui) : m_ui(ui) { m_ui.setBusy(true); }
    ~BusyCursor() { end(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void end()
    {
        if (m_on)
            m_ui.setBusy(false);
        m_on = false;
    }

private:
    LifecycleUi& m_ui;
    bool m_on { true };
};
} // namespace

DatabaseLifecycle::DatabaseLifecycle(DocumentHost& host, LifecycleUi& ui, CreateFromTemplate createFromTemplate,
    ExamplePaths example)
    : m_host(host)
    , m_ui(ui)
    , m_createFromTemplate(std::move(createFromTemplate))
    , m_example(std::move(example))
{
}

DatabaseLifecycle::~DatabaseLifecycle() { clearPending(); }

void DatabaseLifecycle::clearPending()
{
    m_pendingPath.clear();
    m_pendingUser.clear();
    platform::wipeSecret(m_pendingPassword);
    m_pendingVerifier = PasswordVerifier();
}

void DatabaseLifecycle::adopt(std::unique_ptr<MemDBFile> next)
{
    std::unique_ptr<MemDBFile> previous = m_host.adoptDocument(std::move(next));
    // Closing gives up the previous file's lock, and deletes the file when it was created, never
    // saved, and is still empty.
    if (previous)
        previous->close();
}

int DatabaseLifecycle::saveIfModified()
{
    MemDBFile& doc = m_host.document();
    if (!doc.isOpen() || doc.isSaved())
        return SaveAnswer::Proceed;
    switch (m_ui.askYesNo(LifecycleText::SaveChanges, Answer::Yes)) {
    case Answer::No:
        return SaveAnswer::Proceed;
    case Answer::Cancel:
        // Esc leaves the question, and with it whatever asked it.
        return SaveAnswer::Cancelled;
    case Answer::Yes:
        break;
    }
    BusyCursor busy(m_ui);
    const int saved = doc.save();
    busy.end();
    if (saved < 1) {
        // The changes are still only in memory: whatever asked must not throw them away.
        m_ui.message(doc.pathWasReplaced() ? LifecycleText::PathReplaced : LifecycleText::SaveFailed);
        return SaveAnswer::Failed;
    }
    return SaveAnswer::Proceed;
}

int DatabaseLifecycle::newDatabase(const NewDatabaseRequest& request)
{
    if (saveIfModified() != SaveAnswer::Proceed)
        return CreateResult::Failed;
    BusyCursor busy(m_ui);
    // The wizard asked before overwriting; still, a file that anyone holds open (this program's
    // open database included) is never deleted under its reader.
    if (!deleteUnheldFile(request.path)) {
        busy.end();
        m_ui.message(LifecycleText::FileInUse);
        return CreateResult::Failed;
    }
    Table filter;
    Table report;
    MemDBFile::defineFilterTable(&filter);
    MemDBFile::defineReportTable(&report);
    std::unique_ptr<MemDBFile> next = m_host.makeDocument();
    const int result = next->create(request.path, { request.users, &filter, request.listItems, &report, request.data },
        request.header);
    if (result != CreateResult::Created) {
        busy.end();
        m_ui.message(LifecycleText::CreateFailed);
        return result;
    }
    adopt(std::move(next));
    m_host.showRecord(-1, 0);
    return result;
}

int DatabaseLifecycle::openDatabaseWithPassword(const std::string& path)
{
    clearPending();
    auto refuse = [this] {
        m_host.showRecord(-1, 1);
        return 0;
    };
    // Held elsewhere or missing: said before anything is asked.
    if (path.empty() || isFileLocked(path)) {
        m_ui.message(LifecycleText::FileInUse);
        return refuse();
    }
    if (saveIfModified() != SaveAnswer::Proceed)
        return refuse();

    // The users of the closed file tell who logs in and whether a password guards the opening.
    std::unique_ptr<Table> users = m_host.document().readUsersTable(path);
    const LoginUser user = users ? findLoginUser(*users) : LoginUser {};
    if (!user.record) {
        m_ui.message(LifecycleText::NotADatabase);
        return refuse();
    }
    PasswordVerifier verifier = PasswordVerifier::fromRecord(*users, user.record, m_host.document().settings().hashCost);
    // A hash that is no Argon2id string of a bounded cost is refused before any password is
    // asked for: checking it could hold the program for hours or take gigabytes.
    if (verifier.kind() == PasswordVerifier::Kind::Damaged) {
        m_ui.message(LifecycleText::DamagedUsers);
        return refuse();
    }
    const int protectedByPassword = verifier.protects() ? 1 : 0;
    std::string typed;
    if (protectedByPassword == 1) {
        if (!m_ui.askDatabasePassword(typed)) {
            platform::wipeSecret(typed);
            return refuse();
        }
        if (!verifier.verify(typed)) {
            platform::wipeSecret(typed);
            m_ui.message(LifecycleText::WrongPassword);
            return refuse();
        }
    }
    m_pendingPath = path;
    m_pendingUser = user.name;
    m_pendingPassword = typed;
    // The opening logs in with the password just verified: it is not verified a second time
    // while the file still holds the same stored password.
    m_pendingVerifier = std::move(verifier);
    platform::wipeSecret(typed);
    return 1;
}

int DatabaseLifecycle::openAside(const std::string& path, const std::string& userName, const std::string& password,
    std::unique_ptr<MemDBFile>& out, const PasswordVerifier* checked)
{
    BusyCursor busy(m_ui);
    std::unique_ptr<MemDBFile> next = m_host.makeDocument();
    const int opened = next->open(path);
    if (opened != OpenResult::Opened)
        return opened < 0 ? opened : OpenResult::Invalid;
    // A database nobody could log into is not put in place; its file closes with `next`.
    if (next->login(userName.c_str(), password.c_str(), checked) != 1)
        return kLoginFailed;
    out = std::move(next);
    return 1;
}

int DatabaseLifecycle::openDatabase(const std::string& path, const std::string& userName, const std::string& password,
    int select)
{
    return openChecked(path, userName, password, select, nullptr);
}

int DatabaseLifecycle::openChecked(const std::string& path, const std::string& userName, const std::string& password,
    int select, const PasswordVerifier* checked)
{
    std::unique_ptr<MemDBFile> next;
    const int result = openAside(path, userName, password, next, checked);
    if (result != 1) {
        const bool held = result == OpenResult::Locked || result == OpenResult::Missing;
        m_ui.message(held ? LifecycleText::FileInUse : LifecycleText::NotADatabase);
        return result;
    }
    adopt(std::move(next));
    m_host.showRecord(-1, select);
    return 1;
}

int DatabaseLifecycle::openPendingDatabase(bool rememberAsLastUsed, int select)
{
    if (m_pendingPath.empty()) {
        clearPending();
        return 0;
    }
    const std::string path = m_pendingPath;
    const int result = openChecked(path, m_pendingUser, m_pendingPassword, select, &m_pendingVerifier);
    clearPending();
    if (result == 1 && rememberAsLastUsed)
        saveLastUsedFile(path);
    return result;
}

int DatabaseLifecycle::OnFileStartApp()
{
    if (copyExampleDatabase(m_example)) {
        std::unique_ptr<MemDBFile> next;
        const int result = openAside(m_example.workingCopy, kOwner, "", next);
        if (result == 1) {
            adopt(std::move(next));
            m_host.showRecord(-1, 0);
            return result;
        }
        // A damaged master copy is no reason to start without the Example database.
        consoleLog("The Example master copy %s does not open (%d); building it from its template\n",
            m_example.master.c_str(), result);
    } else {
        consoleLog("The Example master copy %s cannot be copied; building it from its template\n",
            m_example.master.c_str());
    }
    return buildExampleDatabase();
}

int DatabaseLifecycle::buildExampleDatabase()
{
    BusyCursor busy(m_ui);
    TemplateDatabase built;
    if (m_createFromTemplate && !m_example.workingCopy.empty() && deleteUnheldFile(m_example.workingCopy))
        built = m_createFromTemplate(m_example.templateFile, m_example.workingCopy);
    busy.end();
    if (built.declaredFields == 0) {
        m_ui.fatalStop(LifecycleText::ExampleTemplateEmpty);
        return 0;
    }
    if (built.declaredFields < 0 || !built.document || !built.document->isOpen()) {
        m_ui.message(LifecycleText::CreateFailed);
        return CreateResult::Failed;
    }
    // Saved at once, so the working copy is a whole database on disk that the Example command
    // and the start choice can open again, not an empty file.
    built.document->save();
    adopt(std::move(built.document));
    m_host.showRecord(-1, 0);
    return 1;
}

int DatabaseLifecycle::resolveStartChoice(int choice)
{
    if (choice != startDialogId::LastFile)
        return choice;
    std::string path;
    if (loadLastUsedFile(path) && openDatabaseWithPassword(path) == 1)
        return startDialogId::LastFile;
    return startDialogId::Stay;
}

bool DatabaseLifecycle::chooseDatabaseToOpen()
{
    std::string path;
    return m_ui.chooseDatabaseFile(path) && openDatabaseWithPassword(path) == 1;
}

bool DatabaseLifecycle::chooseExampleDatabase()
{
    std::string path;
    return refreshExampleDatabase(path) == 1 && openDatabaseWithPassword(path) == 1;
}

int DatabaseLifecycle::refreshExampleDatabase(std::string& out)
{
    MemDBFile& doc = m_host.document();
    if (doc.isOpen() && samePath(doc.path(), m_example.workingCopy))
        return 0;
    copyExampleDatabase(m_example);
    out = m_example.workingCopy;
    return 1;
}

int DatabaseLifecycle::saveLastUsedFile(const std::string& path) const
{
    return kelvra::saveLastUsedFile(path, m_example.workingCopy);
}

int DatabaseLifecycle::loadLastUsedFile(std::string& out) const { return kelvra::loadLastUsedFile(out); }

} // namespace kelvra
