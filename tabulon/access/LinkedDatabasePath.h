#pragma once
// Where the data of a linked Access table lies on this machine. The linking database stores the
// other file's path as Access wrote it, most often a Windows path ("C:\Data\Orders.mdb",
// "\\server\share\Orders.mdb") or one relative to the linking file. Databases copied together
// keep their file names but rarely their folders, so the file is looked for:
//   1. at the stored path with "\" read as "/", when that is an absolute path here;
//   2. relative to the linking database's folder, when the stored path is relative;
//   3. under its file name in the linking database's folder.
// Only regular files count.

#include <string>

namespace kelvra {

// The path of the linked database, or "" when none of the places holds it.
std::string linkedDatabasePath(const std::string& linkingDatabase, const std::string& storedPath);

} // namespace kelvra
