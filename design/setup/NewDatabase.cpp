/*
 * Builds a database document from prepared tables, taken from a setup record or filled from a
 * template. Both routes end in createWith, which first clears the target path and then creates the
 * file with five tables. The template is read before that step, so one without fields leaves a
 * file already at the path alone.
 */
#include "design/setup/NewDatabase.h"

#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/DefaultDataFields.h"
#include "design/templates/DatabaseTemplate.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

NewDatabase createWith(const std::string& path, const Table* users, const Table* listItems, const Table* data,
    const DatabaseHeader& texts, const DatabaseSettings& settings)
{
    NewDatabase out;
    // Anything but 1 goes back to the caller as the result, with no document attached.
    out.result = removeUnlockedFile(path);
    if (out.result != 1)
        return out;
    Table filter;
    Table report;
    MemDBFile::defineFilterTable(&filter);
    MemDBFile::defineReportTable(&report);
    auto document = std::make_unique<MemDBFile>();
    document->applySettings(settings);
    out.result = document->create(path, { users, &filter, listItems, &report, data }, texts);
    // On any other result the local pointer destroys the document on return.
    if (out.result == NewDatabaseResult::Created)
        out.document = std::move(document);
    return out;
}

} // namespace

int removeUnlockedFile(const std::string& path)
{
    struct stat st {};
    // Unlike stat, lstat describes a symbolic link itself, which the link branch below depends on.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 1 : 0;
    if (S_ISDIR(st.st_mode))
        return 0;
    if (S_ISLNK(st.st_mode))
        return ::unlink(path.c_str()) == 0 ? 1 : 0;
    if (!S_ISREG(st.st_mode))
        return 0;
    // The path may have changed since lstat: O_NOFOLLOW refuses a link put there meanwhile, and
    // O_NONBLOCK keeps a FIFO from stalling the open.
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    if (!fd.valid())
        return errno == ENOENT ? 1 : 0;
    if (!platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return NewDatabaseResult::Locked;
    // Unlinked while we hold the lock, and only the file we hold: a save may have renamed another
    // over it meanwhile.
    struct stat held {};
    struct stat now {};
    // Inode numbers are unique only within one file system, so the device must match too.
    if (::fstat(fd.get(), &held) != 0 || ::lstat(path.c_str(), &now) != 0 || held.st_ino != now.st_ino
        || held.st_dev != now.st_dev)
        return 0;
    return ::unlink(path.c_str()) == 0 ? 1 : 0;
}

NewDatabase createDatabaseFromSetup(const DatabaseSetup& setup, const DatabaseSettings& settings)
{
    // The setup keeps ownership of its tables, so this has to run before DatabaseSetup::end, which
    // resets them to null.
    return createWith(setup.path, setup.users.get(), setup.listItems.get(), setup.data.get(), setup.headerTexts(),
        settings);
}

NewDatabase createDatabaseFromTemplate(const std::string& templateFile, const std::string& path,
    const DatabaseSettings& settings, int32_t* declaredFields)
{
    Table users;
    Table listItems;
    Table data;
    users.setName("USERS");
    MemDBFile::defineUsersTable(&users);
    // This document only supplies the settings for the owner row and is dropped on return;
    // createWith makes the one that is handed out.
    MemDBFile owner;
    owner.applySettings(settings);
    owner.addOwnerUser(&users);
    MemDBFile::defineListItemTable(&listItems);

    const int32_t declared = readDatabaseTemplate(templateFile, &data, &listItems);
    if (declaredFields)
        *declaredFields = declared;
    if (declared <= 0)
        return { NewDatabaseResult::EmptyTemplate, nullptr };
    addDefaultDataFields(&data);

    DatabaseHeader texts;
    texts.ownerName = "owner";
    texts.ownerEmail = settings.ownerEmail;
    return createWith(path, &users, &listItems, &data, texts, settings);
}

} // namespace kelvra
