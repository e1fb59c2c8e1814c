#pragma once
// DatabaseSetup: the setup record and the working copy the setup wizard edits. The wizard never
// touches the open database while it runs: it works on three tables of its own (USERS, LISTITEM,
// DATA) held in this record, and only DatabaseSetup::end applies them, when the wizard finished.
//
//   begin (mode 0, new database)   DATA holds "Notes" and "Image"; USERS the owner; LISTITEM empty
//   begin (mode 1 or 2)            the open database's DATA fields (no records), USERS and
//                                  LISTITEM with their records
//   end (result 1, mode 1)         the open USERS replaced by the working one
//   end (result 1, mode 2)         DATA restructured or its descriptors updated, LISTITEM replaced
//   end (mode 0, any other result) nothing applied; the working tables always go
//
// Unlike the setup wizard this system grew from, a new database always gets its owner (whatever
// the open database's mode), a rebuilt DATA keeps every record's id, origin and creator, keeps
// the logged-in user's access and the recycle bin's records, and a descriptor copy happens only
// when the working fields still lie as the open DATA's do (otherwise the records are rebuilt).
//
// Implemented: [x] the record, begin and end, the change logs, the fixed fields
//              [x] the four wizard openers: design/wizard/SetupWizardOpeners.h

#include "design/setup/SetupSession.h"

#include "core/database/DatabaseHeader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

class MemDBFile;
class Table;

struct DatabaseSetup {
    std::string path;           // the new database file; in memory without a length cap
    uint8_t databaseMode { 0 }; // the new database's header mode
    std::string server;
    std::string depotPath;
    std::string serverUser;
    std::string serverPassword; // stays empty: nothing fills it
    std::string ownerName;
    std::string ownerEmail;
    std::string reservedA;
    std::string reservedB;
    std::string reservedC;
    std::unique_ptr<Table> users;
    std::unique_ptr<Table> listItems;
    std::unique_ptr<Table> data;

    DatabaseSetup();
    ~DatabaseSetup();
    DatabaseSetup(const DatabaseSetup&) = delete;
    DatabaseSetup& operator=(const DatabaseSetup&) = delete;

    // The header texts and mode the new database file gets.
    DatabaseHeader headerTexts() const;

    // Clears the logs, stores the mode and builds the working copy from `document` (null: no
    // database is open).
    static void begin(DatabaseSetup& setup, SetupMode mode, MemDBFile* document);
    // Applies the working copy to `document` when `result` is exactly 1, then deletes the working
    // tables and sets the setup mode back to 0.
    static void end(DatabaseSetup& setup, int result, MemDBFile* document);
};

// The working copy of a new database started from a template: the working DATA fields and
// LISTITEM rows are replaced by the template's, followed by "Notes" and "Image". Answers the
// template's declared field count (0: nothing was read; the working copy then holds only the two
// fixed fields).
int32_t loadTemplateIntoSetup(DatabaseSetup& setup, const std::string& templateFile);

// The steps of end, by setup mode.
void replaceUsersTable(DatabaseSetup& setup, MemDBFile& document);
// 0 when DATA could not be rebuilt (memory ran short): the database then keeps its fields and
// records, and LISTITEM is not replaced either. The wait cursor shows while it works.
int applyStructureChanges(DatabaseSetup& setup, MemDBFile& document);

// The fields and sort-key wizards change the structure: only a user with full access (the owner,
// access 0) or a document without login may run them.
bool structureChangeAllowed(const MemDBFile& document);

} // namespace kelvra
