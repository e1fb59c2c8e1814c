#pragma once
// The database lifecycle: how the application moves its one document from one database to the
// next. It asks to save unsaved changes, creates a new database from the wizard's record, checks
// the lock and the owner's password before a database is opened, opens and logs in, opens the
// Example database at every start (building it from its template when its master copy is
// missing) and remembers the last used file. MainApp owns one and forwards its operations here.
//
// Every change of database is all or nothing: the next database is opened or created in a new
// document and put in place only when it opened (and logged in) or was created whole. Any failure
// leaves the database open until then in place, locked and unchanged, and says why. The previous
// document is closed only after the new one is in place; a database that was created and never
// saved leaves no empty file behind.
//
// Implemented: [x] save prompt (Esc cancels the whole operation, a failed save stops it with 4003)
//              [x] new database (the path's lock taken before an old file there is deleted)
//              [x] lock and password checks, opening with login, the pending path and password
//              [x] the Example database: master copy, or built from its template, or the fatal stop
//              [x] the last used file and the start choice "last used file"
//              The transitions, menus and dialogs themselves are the application's.

#include "app/lifecycle/ExampleDatabase.h"
#include "app/lifecycle/LifecycleServices.h"
#include "app/dialogs/StartupServices.h"
#include "core/database/UserPassword.h"

#include <string>

namespace kelvra {

// The answers of saveIfModified.
namespace SaveAnswer {
inline constexpr int Proceed = 1;    // saved, nothing to save, or the user chose not to save
inline constexpr int Failed = 0;     // the user chose to save and the save failed (4003 shown)
inline constexpr int Cancelled = -1; // the user left the question with Esc
}

// The answers of openDatabase besides 1 and the negative open results of MemDBFile.
inline constexpr int kLoginFailed = -6;

class DatabaseLifecycle {
public:
    DatabaseLifecycle(DocumentHost& host, LifecycleUi& ui, CreateFromTemplate createFromTemplate,
        ExamplePaths example = ExamplePaths::fromProgramFolders());
    ~DatabaseLifecycle();
    DatabaseLifecycle(const DatabaseLifecycle&) = delete;
    DatabaseLifecycle& operator=(const DatabaseLifecycle&) = delete;

    // When the document has a file open and unsaved changes, asks (4000, Yes focused) and saves on
    // Yes under the wait cursor. Every caller that goes on to replace the document stops unless
    // this answers Proceed.
    int saveIfModified();

    // Creates the database the wizard described and puts it in place. The save prompt runs first
    // (its Cancel or failure stop everything: 0). A file already at the path (the wizard asked
    // before overwriting) is deleted only when nobody holds it (else 4001 and 0). Answers the
    // create result (1 created; 0 or -5 failed, with 4005 shown). The new file stays empty on
    // disk until its first save.
    int newDatabase(const NewDatabaseRequest& request);

    // The checks before opening `path`: not held by anyone and present (else 4001, before any
    // save prompt), the save prompt, then the password of the user who will log in (LoginUser.h:
    // "owner", else the first user with full access; 4002 when the file is no database or has no
    // such user; 4021 when its stored password is damaged or costs more to check than the
    // program allows, before the password is asked; the password dialog when one is set, 4020 when
    // the typed one is wrong; the password is verified once per opening). 1 when
    // the file may be opened: the pending path, user and password are set. 0 otherwise, the
    // open database untouched.
    int openDatabaseWithPassword(const std::string& path);

    // Opens `path` and logs `userName` in; 1 when both went through and the database is in place
    // (the record view shown with `select`). Otherwise the database open until now stays, a
    // message says why (4001 held or missing, 4002 no database or the login refused), and the
    // answer is the negative open result, or kLoginFailed.
    int openDatabase(const std::string& path, const std::string& userName, const std::string& password, int select);

    // The opening the pending path waits for (after openDatabaseWithPassword accepted it): opens
    // it as the pending user with the pending password, which is wiped either way. With
    // `rememberAsLastUsed` a successful opening is stored as the last used file. Answers
    // openDatabase's result, or 0 when nothing is pending.
    int openPendingDatabase(bool rememberAsLastUsed, int select = 1);
    const std::string& pendingPath() const { return m_pendingPath; }
    const std::string& pendingUser() const { return m_pendingUser; }
    bool hasPendingPassword() const { return !m_pendingPassword.empty(); }

    // At every start: copies the Example master copy over the working copy and opens it. When the
    // master copy cannot be copied (or the copy does not open), builds the working copy from
    // ETemplate.txt and answers 1; a template that declares no field is the fatal stop (1500).
    // Otherwise answers openDatabase's result.
    int OnFileStartApp();

    // The start dialog's choice (startDialogId): "last used file" stays only when a last used file is stored and
    // passes openDatabaseWithPassword (the pending path is then set); otherwise it falls back to
    // staying with the open database (Example). Other choices come back unchanged.
    int resolveStartChoice(int choice);

    // Command "Open": the file dialog, then the checks. True when a file was chosen and accepted
    // (the pending path is set; the caller starts the opening transition).
    bool chooseDatabaseToOpen();
    // Command "Example database": refreshes the working copy and runs the checks on it. True when
    // it may be opened (the pending path is set); false while the working copy is the open
    // database or when the checks refused it.
    bool chooseExampleDatabase();

    // Unless the open database is the working copy (then 0): copies the master copy over the
    // working copy (a failure is not an error here), writes the working copy's path and answers 1.
    int refreshExampleDatabase(std::string& out);

    const std::string& exampleCopyPath() const { return m_example.workingCopy; }
    const std::string& exampleMasterPath() const { return m_example.master; }

    // The last used file (see LastUsedFile.h); the document's "saved" hook calls the first.
    int saveLastUsedFile(const std::string& path) const;
    int loadLastUsedFile(std::string& out) const;

private:
    // Opens and logs in, in a new document that is not in place yet; 1 with it in `out`, else the
    // negative open result or kLoginFailed. Shows nothing.
    // `checked`: the stored password `password` was verified against before (see MemDBFile::login).
    int openAside(const std::string& path, const std::string& userName, const std::string& password,
        std::unique_ptr<MemDBFile>& out, const PasswordVerifier* checked = nullptr);
    // openDatabase, logging in with a password already verified against `checked` (or null).
    int openChecked(const std::string& path, const std::string& userName, const std::string& password, int select,
        const PasswordVerifier* checked);
    int buildExampleDatabase();
    // Puts `next` in place and closes the document it replaces.
    void adopt(std::unique_ptr<MemDBFile> next);
    void clearPending();

    DocumentHost& m_host;
    LifecycleUi& m_ui;
    CreateFromTemplate m_createFromTemplate;
    ExamplePaths m_example;
    std::string m_pendingPath;
    std::string m_pendingUser;
    std::string m_pendingPassword;
    PasswordVerifier m_pendingVerifier; // what m_pendingPassword was verified against
};

} // namespace kelvra
