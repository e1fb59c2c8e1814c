#pragma once
// The program's places on disk. Per-user folders follow the XDG base folders; the program
// folder is where the program data lives (beside the executable in a build tree, else
// <prefix>/share/kelvra). Folder results that end in "/" keep that ending; in-memory paths
// have no length cap. Functions answer 1 on success and 0 on failure, leaving `out` unchanged
// on failure.
//
// Where each folder lives:
//   documents  XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
//   desktop    XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop
//   data       documents + "/Kelvra/Data/"                 (made 0700 when missing)
//   exports    documents + "/"                              (made 0700 when missing): exported
//              files are for other programs, so they go where the user keeps documents
//   sync       documents + "/Kelvra/Sync/"                 (made 0700 when missing)
//   settings   $XDG_CONFIG_HOME/kelvra/                     (made 0700 when missing)
//   updater    $XDG_CACHE_HOME/kelvra/nimbrel/              (kept at 0700: downloads land there)
//   temp       tmp/ in the private runtime folder           (kept at 0700; emptied at exit by
//              the application through clearTempFolder(), see core/FolderListing.h)
//   program    $KELVRA_DATA_DIR, the executable's folder when it holds Resources/, else
//              <prefix>/share/kelvra/; never made
// Nothing here changes the process's current folder.

#include <string>

namespace kelvra {

int getDocumentsFolder(std::string& out);  // no trailing "/"
int getDesktopFolder(std::string& out);    // no trailing "/"
int getDataFolder(std::string& out);       // ends with "/", created when missing
int getExportFolder(std::string& out);     // ends with "/", created when missing
int getSyncFolder(std::string& out);       // ends with "/", created when missing
int getSettingsFolder(std::string& out);   // ends with "/", created when missing
int getUpdaterFolder(std::string& out);    // ends with "/", created when missing
int getTempFolder(std::string& out);       // ends with "/"; 1 when it exists or was made
int getSettingsIniPath(std::string& out);  // the user settings file "Kelvra.ini"; answers 1

int getModuleFolder(std::string& out);     // the program folder, ends with "/"
int getAppFolder(std::string& out);        // the same; 0 when it cannot be found or entered
int getAppSubPath(const std::string& name, std::string& out);
int getGraphicsFolder(std::string& out);   // program folder + "Graphics", no trailing "/"
int getResourcesFolder(std::string& out);  // program folder + "Resources"
int getTemplatesFolder(std::string& out);  // program folder + "Templates"
int getHelpFolder(std::string& out);       // program folder + "Help"
int getMusicFolder(std::string& out);      // program folder + "Music"

// The sync or temp folder followed by `name`; 0 when the folder cannot be had.
int getSyncFilePath(const std::string& name, std::string& out);
int getTempFilePath(const std::string& name, std::string& out);
// The music folder + "/" + name; 0 when the program folder cannot be found.
int getMusicFile(std::string& out, const std::string& name);

} // namespace kelvra
