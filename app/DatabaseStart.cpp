// Opening, saving and closing the database as the application does it, and the database kelvra
// starts with. These are the plain forms the start-up and the commands need; the start dialog's
// choices and the Example database come with their own dialogs.
#include "app/ContactDatabase.h"
#include "app/MainApp.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "widgets/WaitCursor.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace kelvra {

namespace {

constexpr const char* kStartDatabaseName = "Contacts.kvd";

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

int exampleWorkingCopy(std::string& out)
{
    return getTempFilePath("Example.kvd", out);
}

bool samePath(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    return canonical(a) == canonical(b);
}

void MainApp::saveLastUsedFile(const char* path)
{
    std::string example;
    if (!path || !*path || (exampleWorkingCopy(example) && samePath(example, path)))
        return;
    writeSettingString("Info", "LastUsedFile", path);
}

int MainApp::loadLastUsedFile(std::string& path)
{
    path.clear();
    return readSettingString("Info", "LastUsedFile", path) && !path.empty() ? 1 : 0;
}

int MainApp::saveIfModified()
{
    if (!m_document->isOpen() || m_document->isSaved())
        return 1;
    const int answer = dialogs().askYesNo(4000, true);
    if (answer == boxAnswer::Cancel)
        return 0; // Esc keeps everything as it is, the changes included
    if (answer != boxAnswer::Yes)
        return 1;
    beginWaitCursor();
    const int saved = m_document->save();
    endWaitCursor();
    if (saved < 1) {
        dialogs().message(4003);
        return 0;
    }
    return 1;
}

void MainApp::closeDatabase()
{
    m_document->close();
    if (m_recordScene) {
        m_recordScene->clearSelection();
        m_recordScene->setRecordCount(0);
    }
}

int MainApp::openDatabaseWithPassword(const std::string& path)
{
    if (isFileLocked(path)) {
        dialogs().message(4001);
        return 0;
    }
    if (!saveIfModified())
        return 0;
    PasswordVerifier verifier;
    const int protectedFile = m_document->peekPassword(path, "owner", &verifier);
    int result = 0;
    if (protectedFile < 0) {
        dialogs().message(4002);
    } else if (protectedFile == 1) {
        std::string typed;
        if (dialogs().run(AppDialog::DatabasePassword, &typed)) {
            if (verifier.verify(typed.c_str())) {
                m_pendingPath = path;
                m_pendingPassword = typed;
                result = 1;
            } else {
                dialogs().message(4020);
            }
        }
        std::fill(typed.begin(), typed.end(), '\0');
    } else {
        m_pendingPath = path;
        m_pendingPassword.clear();
        result = 1;
    }
    if (!result)
        showRecord(-1, 1);
    return result;
}

int MainApp::openDatabase(const std::string& path, const char* user, const char* password, int select)
{
    // The new file opens beside the open one: a file that does not open (or whose login fails)
    // leaves the open database, its lock and its changes as they were.
    auto opened = std::make_unique<MemDBFile>();
    opened->applySettings(m_document->settings());
    attachHooks(*opened);
    beginWaitCursor();
    const int result = opened->open(path);
    if (result != 1) {
        endWaitCursor();
        return result;
    }
    if (!opened->login(user, password)) {
        endWaitCursor();
        return -6;
    }
    const bool wasSaved = m_document->isSaved() != 0;
    const std::string oldPath = m_document->path() != path ? m_document->path() : std::string();
    m_document->close();
    m_document = std::move(opened);
    if (!wasSaved && !oldPath.empty())
        MemDBFile::deleteIfEmpty(oldPath);
    if (m_recordScene)
        m_recordScene->clearSelection();
    showRecord(-1, select);
    endWaitCursor();
    return 1;
}

int MainApp::openStartDatabase()
{
    const int opened = openStartFile();
    // Until a right click picks the card under the mouse, the record commands and the context
    // menu act on the first record, which starts selected.
    if (opened && m_recordScene && m_recordScene->total() > 0)
        m_recordScene->selectRecord(0, 1);
    return opened;
}

int MainApp::openStartFile()
{
    std::string path;
    if (loadLastUsedFile(path) && exists(path) && !isFileLocked(path)) {
        if (m_document->peekPassword(path, "owner", nullptr) == 0 && openDatabase(path, "owner", "", 0) == 1)
            return 1;
    }
    std::string folder;
    if (!getDataFolder(folder))
        return 0;
    path = folder + kStartDatabaseName;
    if (exists(path)) {
        if (m_document->peekPassword(path, "owner", nullptr) == 0 && openDatabase(path, "owner", "", 0) == 1)
            return 1;
        return 0;
    }
    if (createContactDatabase(*m_document, path) != 1)
        return 0;
    m_document->login("owner", "");
    showRecord(-1, 0);
    return 1;
}

} // namespace kelvra
