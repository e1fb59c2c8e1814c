#pragma once
// MemDBFile: the database document. It owns the tables of the open database file (USERS, FILTER,
// LISTITEM, REPORT, DATA), holds the file open and locked from open or create to close, knows who
// is logged in, keeps the view "__Filter__" the record scene shows, the stored filters, the
// recycle bin, the record clipboard and the report settings. The file layout is in
// DatabaseHeader.h.
//
// The lock is an flock on the descriptor the document holds. A save writes a temporary file in
// the database's own folder, locks it, renames it over the database and keeps its descriptor, so
// the path is locked at every moment; any failure leaves the old file and its lock as they were.
// The rename replaces only the locked file: when the path names anything else by then (another
// file, a symbolic link), the save is refused and nothing is written.
//
// Implemented: [x] create, open (gzip-compressed files expanded under the lock), save, save a
//                  copy, close, readUsersTable, peekPassword, deleteIfEmpty
//              [x] tables and schemas, default owner, login, hashed passwords
//              [x] "__Filter__", stored filters, recycle bin, clipboard, report settings
//              [x] the server exchange (MemDBSync.cpp): startSync on a thread of its own that hands
//                  all table work back to the document's thread through pumpSync
//              The window title itself and the last-used-file setting are the application's
//              (it answers the hooks).

#include "core/Ferrox.h"
#include "core/database/DatabaseHeader.h"
#include "core/database/FilterLine.h"
#include "core/database/UserPassword.h"
#include "platform/FileIo.h"
#include "platform/PasswordHash.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvra {

class Table;
struct TableLoadBounds;
class SyncSession;
struct SentRecords;

inline constexpr int kDocumentSlots = 15;
inline constexpr int kDatabaseTables = 5;
inline constexpr const char* kViewName = "__Filter__";
inline constexpr size_t kPrintSettingsSize = 21382;
// The longest Text field of DATA: what the setup wizard and the templates allow.
inline constexpr int32_t kLongestDataText = 255;

// Slots of the five tables of a database of this system, in file order.
namespace TableSlot {
inline constexpr int Users = 0;
inline constexpr int Filter = 1;
inline constexpr int ListItem = 2;
inline constexpr int Report = 3;
inline constexpr int Data = 4;
}

namespace OpenResult {
inline constexpr int Opened = 1;
inline constexpr int Locked = -2;  // exists, but cannot be opened for exclusive read and write
inline constexpr int Missing = -3;
inline constexpr int Invalid = -4; // not a valid database file
}

namespace CreateResult {
inline constexpr int Created = 1;
inline constexpr int Failed = 0;
inline constexpr int Exists = -5;
}

// The default owner row and the password hash cost come from the user settings.
struct DatabaseSettings {
    std::string ownerEmail { "owner@localhost" };
    platform::PasswordHashCost hashCost { platform::PasswordHashCost::interactive() };

    // Section "Database": "OwnerEmail", "PasswordHashPasses", "PasswordHashMemoryKiB".
    static DatabaseSettings fromUserSettings();
};

// What the document tells the application.
struct DocumentHooks {
    std::function<void(const std::string& fileName)> titleChanged; // "%s - %s" with the app title
    std::function<void(const std::string& path)> saved;           // remember as the last used file
};

// Test seam: a save asks before each step; a non-zero answer is taken as that step's errno.
enum class SaveStep { Table, Header, Replace };
using SaveFaultHook = std::function<int(SaveStep step, int index)>;

class MemDBFile {
public:
    MemDBFile();
    ~MemDBFile();
    MemDBFile(const MemDBFile&) = delete;
    MemDBFile& operator=(const MemDBFile&) = delete;

    void applySettings(const DatabaseSettings& settings) { m_settings = settings; }
    const DatabaseSettings& settings() const { return m_settings; }
    void setHooks(DocumentHooks hooks) { m_hooks = std::move(hooks); }
    // The most bytes a compressed database may expand to (default: the format's 2 GiB - 1).
    void setExpansionLimit(uint64_t limit) { m_expansionLimit = limit; }
    void setSaveFaultHook(SaveFaultHook hook) { m_saveFault = std::move(hook); }

    // ==== The file ==============================================================================
    // The five sources (USERS, FILTER, LISTITEM, REPORT, DATA) are copied with their records;
    // each may be null. The header texts come from `texts` (its table count and id are ignored).
    int create(const std::string& path, const std::array<const Table*, kDatabaseTables>& sources,
        const DatabaseHeader& texts);
    int open(const std::string& path);
    // Replaces the file held locked, and only that file: a save refused because the path names
    // another file now (pathWasReplaced) writes nothing.
    int save();
    // A database that could not be saved because its path was replaced still gives its copy.
    int saveCopyAs(const std::string& target);
    // True after a save() or saveCopyAs() refused because the database's path no longer named the
    // file held open: another file, or a link to one, was put in its place.
    bool pathWasReplaced() const { return m_pathReplaced; }
    void close();
    int isOpen() const { return m_file.valid() ? 1 : 0; }
    int isSaved() const;

    // What a table of slot `slot` may hold when it is read from a file: the longest Text field
    // of its schema (for a table file of its own, such as one the server sends).
    static TableLoadBounds tableBounds(int slot);
    // A database that is not open: its USERS table (owned by the caller), null on any failure.
    std::unique_ptr<Table> readUsersTable(const std::string& path) const;
    // -1 the file cannot be read; 1 the live user of that exact name has a password (its
    // verifier is handed out, never the password); 0 no such user, or no password.
    int peekPassword(const std::string& path, const std::string& userName, PasswordVerifier* out) const;
    // Deletes the file when it is not locked by anyone and zero bytes long.
    static void deleteIfEmpty(const std::string& path);
    void setMessageCallback(FerroxCallback callback) { m_messageCallback = callback; }
    void updateTitle();

    const std::string& path() const { return m_path; }
    const std::string& fileName() const { return m_fileName; }
    const DatabaseHeader& header() const { return m_header; }
    int64_t databaseId() const { return m_header.databaseId; }
    uint8_t databaseMode() const { return m_header.mode; }
    void markChanged() { m_saved = 0; }
    // Replaces the mode and every header text at once (the id, the table count and the current
    // filter name stay) and marks the document changed.
    void setHeaderTexts(const DatabaseHeader& texts);

    // ==== Tables ==================================================================================
    void resetTables();
    Table* table(int n) const;
    Table* tableByName(const char* name) const;
    int setTable(Table* table, int n);
    int tableCount() const { return m_tableCount; }
    static void defineFilterTable(Table* table);
    static void defineListItemTable(Table* table);
    static void defineUsersTable(Table* table);
    // A USERS table of an older file gains the "PasswordHash" field (its rows kept); a table that
    // has it stays as it is.
    static void addPasswordHashField(Table* users);
    static void defineReportTable(Table* table);
    void addOwnerUser(Table* users) const;

    // ==== Users and login ==========================================================================
    // `checked`: the stored password that `password` was already verified against (read before
    // the file was opened); while the user's row still holds that one, it is not verified again.
    int login(const char* name, const char* password, const PasswordVerifier* checked = nullptr);
    double access() const { return m_access; }
    int64_t userId() const { return m_userId; }
    const std::string& userName() const { return m_userName; }
    // 1 when the live user of that name has a password (it takes the place of reading it back).
    int hasPassword(const char* name) const;
    // Stores the hash of a new password ("" removes it); 1 when a live row took it.
    int setUserPassword(const char* name, const char* password);

    // ==== The view "__Filter__" and stored filters ================================================
    void applyCurrentFilter();
    void viewAll();
    void viewFromConditions(const FilterLine& conditions, int count);
    int sortView();
    int runFilterQuery(Table* table, const char* viewName, const FilterLine& conditions, int count);
    int setFilterName(const char* name);
    int getFilterName(std::string& out) const;
    int loadFilter(const char* name, FilterLine& out);
    int saveFilter(const char* name, const FilterLine& conditions);
    int renameFilter(const char* oldName, const char* newName);
    void deleteFilter(const char* name);
    void validateFilterName();

    // ==== Recycle bin and record clipboard =========================================================
    void createRecycleBin();
    void freeRecycleBin();
    int addToRecycleBin(const uint8_t* record);
    int recycleBinCount() const;
    Table* recycleBin() const { return m_recycleBin.get(); }
    int restoreFromRecycleBin(int index, int64_t* newId);
    int copyRecord(const uint8_t* record);
    int hasCopiedRecord() const { return m_copiedRecord ? 1 : 0; }
    void freeCopiedRecord();
    int64_t pasteRecord();

    // ==== Report settings: REPORT row 0, "ReportStruct" =============================================
    int loadReportSettings(uint8_t* out) const; // kPrintSettingsSize bytes
    int saveReportSettings(const uint8_t* settings);

    // ==== Server exchange (MemDBSync.cpp) =============================================================
    // Starts an exchange with the server the header names: 1 when it started, or at once in
    // database mode 0; 0 when one still runs or it could not start (with its message).
    int startSync();
    // The document's side of a running exchange: delivers its messages to the message callback
    // and runs the table work it handed over, waiting up to waitMs for either. The owner calls it
    // from its loop while an exchange runs. 1 while it runs, 0 once it ended.
    int pumpSync(uint64_t waitMs = 0);
    int isSyncRunning() const;
    // Ends a running exchange at once and waits for its thread (open, create, close,
    // resetTables and the destructor do this first: the thread never outlives the tables it
    // works for).
    void stopSync();
    // Non-zero makes the next exchanges upload the structure and the users first.
    void setStructureUpload(int32_t flag) { m_structureUpload = flag; }
    int32_t structureUpload() const { return m_structureUpload; }
    // Clears the changed marks of the sent DATA records that are still as they were sent (a
    // deleted one goes for good); records changed since keep their mark. 1, or 0 without DATA.
    int clearSentMarks(const SentRecords& sent);
    FerroxCallback messageCallback() const { return m_messageCallback; }

private:
    struct LoadedDatabase;
    int readDatabase(int fd, bool usersOnly, LoadedDatabase& out) const;
    platform::UniqueFd openLocked(const std::string& path, int* result) const;
    int writeDatabase(platform::AtomicFile& file);
    std::vector<int32_t> savedFlags() const;
    void restoreSavedFlags(const std::vector<int32_t>& flags);
    void refreshView();
    bool upgradeLegacyPasswords();
    int addConditions(Table* table, const char* viewName, const FilterLine& conditions, int count);
    // Walks a table's live rows in slot order (deletion markers never answer) until `visit`
    // answers true; the record is read in place. Answers the slot found, or -1.
    static int32_t findLiveRow(const Table& table, const std::function<bool(const uint8_t* record)>& visit);
    // The slot of the first live row whose "Name" is exactly `name`, or -1.
    static int32_t findUser(const Table& users, const char* name);
    void deleteSlotTables();

    platform::UniqueFd m_file;
    std::array<Table*, kDocumentSlots> m_tables {};
    std::string m_path;
    int32_t m_tableCount { 0 };
    DatabaseHeader m_header;
    double m_access { -1.0 };
    int64_t m_userId { -1 };
    std::string m_userName;
    int32_t m_saved { 1 };
    bool m_pathReplaced { false };
    FerroxCallback m_messageCallback { nullptr };
    std::string m_fileName;
    std::unique_ptr<Table> m_recycleBin;
    uint8_t* m_copiedRecord { nullptr };
    Table* m_copiedFrom { nullptr };

    DatabaseSettings m_settings;
    DocumentHooks m_hooks;
    uint64_t m_expansionLimit { INT32_MAX };
    SaveFaultHook m_saveFault;
    int32_t m_structureUpload { 0 };
    std::unique_ptr<SyncSession> m_sync;
};

} // namespace kelvra
