#pragma once
// The program's places on disk. Per-user folders follow the XDG base folders; the program
// folder is where the program data lives (beside the executable in a build tree, else
// <prefix>/share/kelvra). Folder results that end in "/" keep that ending; in-memory paths
// have no length cap. Functions answer 1 on success and 0 on failure, leaving `out` unchanged
// on failure.

#include <string>

int getDocumentsFolder(std::string& out);  // no trailing "/"
int getDesktopFolder(std::string& out);    // no trailing "/"
int getDataFolder(std::string& out);       // ends with "/", created when missing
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
