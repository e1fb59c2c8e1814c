#pragma once
// Where a file goes that the user named by typing into a box (a new database, an export). A bare
// name, without any "/", would otherwise land in whatever folder the program was started from,
// where nobody looks for it and no file dialog of ours starts; it goes into the folder the program
// keeps that kind of file in instead, and gets the kind's extension unless it already ends in one
// of the kind's extensions (any letter case), so that the file dialogs that list the kind show it.
// A name that starts with "~/" is read from the home folder, as the file dialog reads it. Any other
// name that holds a folder stays exactly as typed: the user said where.
//
// Implemented: [x] bare names placed and given an extension  [x] "~/" names  [x] names with a
//              folder kept

#include <initializer_list>
#include <string>

namespace kelvra {

// True when `typed` names a folder of its own ("/" anywhere, or "~" alone).
bool namesFolder(const std::string& typed);

// The path of the file `typed` names: a bare name goes into `folder` (with or without a trailing
// "/") with extensions[0] added unless it ends in one of `extensions` (given without the dot);
// "" stays "".
std::string placeNamedFile(const std::string& typed, const std::string& folder,
    std::initializer_list<const char*> extensions);

} // namespace kelvra
