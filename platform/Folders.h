#pragma once
// Where Kelvra's files live on a Linux desktop: the XDG base folders and user folders, the
// executable's own folder, the program data folder and the private runtime folder that holds
// the instance locks and the temporary files.
//
// Implemented: [x] XDG_CONFIG_HOME / XDG_DATA_HOME / XDG_CACHE_HOME with their defaults
//              [x] documents and desktop from user-dirs.dirs   [x] executable folder (/proc/self/exe)
//              [x] program data folder (KELVRA_DATA_DIR, build tree, <prefix>/share/kelvra)
//              [x] private 0700 folders checked for owner and mode
//
// Folder answers end with "/" unless said otherwise. Nothing here changes the current folder.

#include <string>
#include <sys/types.h>

namespace kelvra {

namespace platform {

// $HOME, else the password database's home of the effective user; "" when neither is known.
std::string homeFolder();

// The XDG base folders, without trailing "/". A variable that is unset, empty or not an
// absolute path counts as unset, as the XDG base directory rules say.
std::string configHome(); // $XDG_CONFIG_HOME, else ~/.config
std::string dataHome();   // $XDG_DATA_HOME, else ~/.local/share
std::string cacheHome();  // $XDG_CACHE_HOME, else ~/.cache

// The user's documents and desktop folders, without trailing "/": XDG_DOCUMENTS_DIR and
// XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents and ~/Desktop.
std::string documentsFolder();
std::string desktopFolder();

// The running executable's path and folder (from /proc/self/exe); "" when it cannot be read.
std::string executablePath();
std::string executableFolder();

// The program data folder (Resources, Graphics, Templates, Help, Music), ending with "/":
// $KELVRA_DATA_DIR when set; else the executable's folder when it holds "Resources/" (a build
// tree); else <prefix>/share/kelvra/ when the executable lives in <prefix>/bin. "" when none of
// these exists.
std::string programDataFolder();
// The same rule for an executable living in `executableFolder` (ending with "/"), without the
// variable.
std::string programDataFolderFor(const std::string& executableFolder);

// Makes a folder and its missing parents; new folders get `mode`. True when it is a folder now.
bool makeFolders(const std::string& path, mode_t mode);

// Makes `path` (and missing parents, 0700) and checks that it is a real folder owned by us that
// nobody else can enter. A folder of ours with group or world bits gets mode 0700; a symbolic
// link, a foreign owner or a mode that cannot be mended is refused with a message in `error`.
bool ensurePrivateFolder(const std::string& path, std::string* error = nullptr);

// The private runtime folder: $XDG_RUNTIME_DIR/kelvra/, made and checked by
// ensurePrivateFolder(); when that cannot be had (no XDG_RUNTIME_DIR, a file in its place,
// another user's folder), $XDG_CACHE_HOME/kelvra/run/, and standard error says why once. False
// (and `out` unchanged, `error` saying why) when neither can be had.
bool privateRuntimeFolder(std::string& out, std::string* error = nullptr);

} // namespace platform

} // namespace kelvra
