#pragma once
// What the database lifecycle needs of the application around it, as small interfaces the
// application implements (and tests fake): the host that holds the one open document, the user's
// answers (message boxes, the password prompt, the file dialog, the wait cursor, the fatal stop),
// and the builder that makes a database from a template file. The last used file needs no
// interface: it is a key of the user settings (see LastUsedFile.h). The program's own
// implementations are DocumentHolder (the host) and ToolkitLifecycleUi (the user's side).
//
// The lifecycle never changes the document in place when it moves to another database: it builds
// the next document aside (makeDocument), and only a document that opened or was created whole
// is handed to the host (adoptDocument). A failure leaves the host's document as it was.

#include "core/database/DatabaseHeader.h"

#include <functional>
#include <memory>
#include <string>

namespace kelvra {

class MemDBFile;
class Table;

// UI texts the lifecycle shows, by their numbers in strings.txt.
namespace LifecycleText {
inline constexpr int SaveChanges = 4000;    // question: save the changes first?
inline constexpr int FileInUse = 4001;      // the file is held by someone else, or missing
inline constexpr int NotADatabase = 4002;   // the file cannot be read (or logged into) as a database
inline constexpr int SaveFailed = 4003;     // the save did not go through; nothing was lost
inline constexpr int PathReplaced = 4036;   // the save was refused: the path names another file now
inline constexpr int CreateFailed = 4005;   // the new database file could not be made
inline constexpr int WrongPassword = 4020;
inline constexpr int DamagedUsers = 4021;   // the user table's stored password cannot be checked
inline constexpr int ExampleTemplateEmpty = 1500; // fatal: the Example database cannot be built
}

// The answer to a Yes/No question that Esc (or closing the box) can leave.
enum class Answer { Yes, No, Cancel };

// The holder of the application's one database document.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The document in place; there always is one (with no file open before the first database).
    virtual MemDBFile& document() = 0;
    // A new document with the application's settings (owner e-mail, hash cost), no file open and
    // not in place: the lifecycle opens or creates the next database in it.
    virtual std::unique_ptr<MemDBFile> makeDocument() = 0;
    // Puts `next` in place of the current document (giving it the application's hooks and the
    // window title) and hands back the one it replaced, which the lifecycle then closes.
    virtual std::unique_ptr<MemDBFile> adoptDocument(std::unique_ptr<MemDBFile> next) = 0;
    // The record view shows the document again: `recordId` -1 keeps no record, `select` 1 also
    // selects the card (the record glue's showRecord).
    virtual void showRecord(int64_t recordId, int select) = 0;
};

// The user's side: modal boxes and the pickers. Each call runs to its end before it answers.
class LifecycleUi {
public:
    virtual ~LifecycleUi() = default;

    // A notice with UI text `textId` and one OK button.
    virtual void message(int textId) = 0;
    // A Yes/No question with UI text `textId`; Esc answers Cancel.
    virtual Answer askYesNo(int textId, Answer focused) = 0;
    // The database password dialog. True with the typed password (never empty); false when the
    // user cancelled. The prompt starts empty.
    virtual bool askDatabasePassword(std::string& typed) = 0;
    // The file dialog in open mode for "Kelvra file" (*.kvd), starting in the data folder. True
    // with the chosen path.
    virtual bool chooseDatabaseFile(std::string& path) = 0;
    // The wait cursor on or off.
    virtual void setBusy(bool busy) = 0;
    // Shows UI text `textId` in an error box titled "Error" and ends the program with a non-zero
    // exit code (the application's fatalError). The real one never answers; a fake may, and the
    // lifecycle then gives up the operation.
    virtual void fatalStop(int textId) = 0;
};

// What the template builder made: the number of fields the template declares and, when it is
// above 0, the new database in a document of its own (not in place, with the application's
// database settings). 0: the template declares no field (or is missing), nothing was created;
// -1: the database file could not be created.
struct TemplateDatabase {
    int declaredFields { -1 };
    std::unique_ptr<MemDBFile> document;
};

// Builds a new database at `target` from the template file at `templatePath`: the four system
// tables with their schemas and the default owner, DATA and LISTITEM read from the template, then
// the fields "Notes" and "Image". `target` does not exist when it is called.
using CreateFromTemplate = std::function<TemplateDatabase(const std::string& templatePath, const std::string& target)>;

// A new database as the new-database wizard filled it in: the path, the header texts (mode,
// server, depot path, server user and password, owner name and e-mail, reserved texts A, B, C)
// and its working USERS, LISTITEM and DATA tables (each may be null: an empty table). The tables
// stay the caller's; they are copied.
struct NewDatabaseRequest {
    std::string path;
    DatabaseHeader header;
    const Table* users { nullptr };
    const Table* listItems { nullptr };
    const Table* data { nullptr };
};

} // namespace kelvra
