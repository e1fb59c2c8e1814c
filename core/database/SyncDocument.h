#pragma once
// The table work of the server exchange. Every function here runs on the document's thread:
// the exchange thread hands it over (SyncSession.h) and only moves the files these write and read.
//
// Fields are matched by name wherever two tables meet: a field added in the middle of the shared
// structure must not shift the values of every field after it. A received field of a type or
// size this database does not have yet takes its new form with each value converted, and a field
// only this database has keeps its values.
//
// Implemented: [x] the structure and user files to upload (passwords only as hashes)
//              [x] the user check against the server's user file (by hash, never a clear password)
//              [x] merging the inbox files (AfterReceived): users, structure, records by id
//              [x] the records to send and what they were, for clearing exactly those marks

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class MemDBFile;
class Table;

// The DATA records one send took, as they were then. A record's changed mark is cleared only
// while the record is still exactly so: one changed again during the exchange is sent next time.
struct SentRecords {
    int32_t recordSize { 0 };
    std::vector<int64_t> ids;
    std::vector<uint8_t> bytes; // recordSize bytes per id, in the order of ids
};

// One file of the user's inbox on the server, fetched and expanded into the work folder.
struct InboxFile {
    int32_t number { 0 };
    std::string localPath;
    std::string serverPath;
    bool merged { false }; // it loaded: after a successful merge it is removed from the server
};

using SyncSay = std::function<void(const std::string& text)>;

namespace sync {

// Writes the user file (USERS with its rows, legacy clear passwords replaced by their hashes,
// deleted rows left out) and the fields file (the structure of DATA, no records), and lists the
// depot folders of the users. 1, or the new-structure codes -23, -24, -27, -28, -29, -31.
int saveStructureFiles(MemDBFile& document, const std::string& usersPath, const std::string& fieldsPath,
    std::vector<std::string>& userFolders);

// 1 when the server's user file has a live row of the logged-in user with the same id and the
// same password (the same hash); -9 when not; -7 / -8 when the file cannot be loaded.
int checkServerUser(const MemDBFile& document, const std::string& usersPath);

// Loads the user and fields files and the inbox files (in the given order), copies the inbox
// records into a table of the fields file's structure and merges it with AfterReceived. The
// result of AfterReceived; -3, -4, -7, -8 for files that cannot be loaded; -12 when no inbox
// file gave a record.
int mergeReceived(MemDBFile& document, const std::string& usersPath, const std::string& fieldsPath,
    std::vector<InboxFile>& inbox, const SyncSay& say);

// Writes the records to send (changed, not of local origin, deleted ones included) into a file of
// DATA's structure, lists the depot folders of every other user and notes what was sent.
// 1, -13 when nothing is to be sent, or the send codes -18, -19, -20, -21.
int saveSendFile(MemDBFile& document, const std::string& dataPath, std::vector<std::string>& recipientFolders,
    SentRecords& sent);

// Appends the records of `from` to `into`, each with its header, the values of equally named
// fields converted to the target's form. True when a record was appended.
bool copyRecordsByName(const Table& from, Table& into);

} // namespace sync

// Takes what arrived into the document: USERS becomes the received users (when the file holds
// any), DATA gains the received fields and the received records by id (a live one replaces or
// is appended unless the local record has unsent changes; a deleted one deletes). 1, or 0 when
// the document has no USERS or DATA.
int AfterReceived(MemDBFile& document, const Table& users, const Table& data, const SyncSay& say);

} // namespace kelvra
