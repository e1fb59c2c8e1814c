#pragma once
// Folder listings for the template and scene lists and the file dialog, and the emptying of the
// temp folder. Listings read the folder by its path and never change the current folder. Names
// come sorted without regard to ASCII case (ties in byte order), so lists look the same on
// every file system and every run.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

enum : int {
    kListFiles = 1,   // entries that are not folders, matching the pattern
    kListFolders = 2, // folders other than "." and ".."
    // any other kind: every entry other than "." and ".."
};

// The names in `folder` of the given kind. Kind kListFiles matches the names against `pattern`
// (shell wildcards, ASCII case folded; null, "*.*" and "graphics" stand for every name); the
// other kinds ignore it. A limit of -1 examines every entry; otherwise at most limit + 1 entries
// are examined, whether they are taken or not (with a pattern, only matching entries count).
// "." and ".." are never examined. A folder that cannot be read gives an empty list and, when
// `listed` is given, false in it.
//
// listFiles (core/ListFiles.h) answers the same names as a String list.
std::vector<std::string> listFileNames(const std::string& folder, const char* pattern, int limit, int kind,
                                       bool* listed = nullptr);

// File attribute bits of a FolderEntry.
enum : uint32_t {
    kAttrReadOnly = 0x01, // the owner may not write it
    kAttrHidden = 0x02,   // a name starting with "."
    kAttrSystem = 0x04,   // never set on Linux
    kAttrFolder = 0x10,
    kAttrArchive = 0x20,  // every entry that is not a folder
};

// An entry of a folder listing for the file dialog. Times are seconds since 1970 (64-bit);
// `created` is the birth time where the file system keeps one, else the last write time.
struct FolderEntry {
    uint32_t attributes { 0 };
    int64_t created { 0 };
    int64_t accessed { 0 };
    int64_t written { 0 };
    uint64_t size { 0 };
    std::string name; // the listed folder joined with the entry's name
};

// Clears `entries` and fills it with the entries of `folder` (only folders when `foldersOnly`).
// False when the folder cannot be read.
bool listFolders(const std::string& folder, std::vector<FolderEntry>& entries, bool foldersOnly);

// Deletes every file of the temp folder; sub-folders and their files stay. Links are removed,
// never followed.
void clearTempFolder();

} // namespace kelvra
