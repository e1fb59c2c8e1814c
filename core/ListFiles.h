#pragma once
// listFiles: the names of a folder's entries as a new String list (item size 259), in the order
// of listFileNames (core/FolderListing.h). Kind kListFiles lists files matching the pattern,
// kListFolders sub-folders, any other kind every entry. Null when the folder cannot be read. The
// caller deletes the list (as a String).

#include "core/FolderListing.h"
#include "core/table/String.h"

namespace kelvra {

String* listFiles(const char* folder, const char* pattern, int limit, int kind);

} // namespace kelvra
