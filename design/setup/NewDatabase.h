#pragma once
// Building a new database document from a setup record or from a template. The document is built
// aside, in a MemDBFile of its own: the caller swaps it in only when it was created, so a failure
// leaves the database open until now open, locked and whole. The new file exists on disk (empty,
// locked by the new document) until its first save, as every newly created database does.
//
// A file already at the target path is replaced only after its lock was had: another instance
// holding that database keeps it (Linux would let anyone delete a file that is held open). A
// symbolic link at the path is removed itself, never the file it points to.

#include "core/database/MemDBFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

struct DatabaseSetup;

namespace NewDatabaseResult {
inline constexpr int Created = CreateResult::Created;
inline constexpr int Failed = CreateResult::Failed;
inline constexpr int Exists = CreateResult::Exists; // a file appeared at the path meanwhile
inline constexpr int Locked = -2;                   // the file at the path is held by someone
inline constexpr int EmptyTemplate = -7;            // the template declares no field (or is missing)
}

struct NewDatabase {
    int result { NewDatabaseResult::Failed };
    std::unique_ptr<MemDBFile> document; // set only when created
};

// Deletes the file at `path` when it can be locked (a missing path counts as done). 1 done,
// NewDatabaseResult::Locked when someone holds it, 0 when it cannot be removed.
int removeUnlockedFile(const std::string& path);

// The new database of the setup record: its USERS, LISTITEM and DATA tables, empty FILTER and
// REPORT tables, and the record's header texts and mode.
NewDatabase createDatabaseFromSetup(const DatabaseSetup& setup, const DatabaseSettings& settings);

// A new database at `path` from the template file (the Example database when its master copy is
// missing): USERS with the owner, the template's fields followed by "Notes" and "Image", and its
// value lists; owner name "owner" and the owner e-mail of the settings in the header.
// `declaredFields` (optional) receives the template's declared field count; none gives
// EmptyTemplate and no file.
NewDatabase createDatabaseFromTemplate(const std::string& templateFile, const std::string& path,
    const DatabaseSettings& settings, int32_t* declaredFields = nullptr);

} // namespace kelvra
