#pragma once
// What the file dialog shows and where it is, without any window: the locations (Documents,
// Desktop, the places of the machine, the network), the folder shown, its listing sorted and
// filtered by file type, moving up and into folders, typed names and paths, and what OK means.
// One browser per dialog; the dialog's windows only show its state.
//
// Linux forms of the dialog's places: the "drives" are the places of listDrives (the root, the
// home folder, mounted media); the network lists the hosts of mounted network file systems and,
// for a host, its mount points. The two network levels are named by tokens that are never paths
// ("network:" and "network:<host>"), so no network level can be taken for a folder.
//
// The listing shows only folders and regular files (links followed): FIFOs, sockets, devices
// and links that lead nowhere are left out, as are names starting with a dot. Paths are kept as
// the bytes the file system gave; displayName() makes them showable.
//
// Implemented: [x] locations  [x] listing, order, type filter  [x] up, into folders
//              [x] typed names, absolute paths and "~"  [x] save: extension, overwrite question
//              [x] folder mode  [x] network hosts and their mounts

#include "core/FolderListing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

namespace fileDialogType {
constexpr int Open = 1;
constexpr int Save = 2;
constexpr int Folder = 3;
} // namespace fileDialogType

class FolderBrowser {
public:
    // Longest path the browser hands back.
    static constexpr size_t PathMax = 4095;

    enum class Outcome {
        Stay,             // the dialog stays open (moved into a folder, or nothing to do)
        Chosen,           // currentPath() is the answer
        ConfirmOverwrite, // saving over pendingPath(): ask, then confirmOverwrite()
        Refused,          // the typed name cannot be opened or saved (message() says why)
    };

    FolderBrowser(int type, const char* initialFolder, const char* extensions, const char* descriptions, int allFiles);

    int type() const { return m_type; }
    // Location entries, in order: Documents, Desktop, every place, the network.
    const std::vector<std::string>& locationLabels() const { return m_locationLabels; }
    int locationIndex() const { return m_locationIndex; }
    void chooseLocation(int index);
    // File type entries; empty in folder mode.
    const std::vector<std::string>& typeLabels() const { return m_typeLabels; }
    int typeIndex() const { return m_typeIndex; }
    void chooseType(int index);

    const std::string& currentPath() const { return m_currentPath; }
    void setCurrentPath(const std::string& path);
    const std::vector<FolderEntry>& shown() const { return m_shown; }
    const std::vector<FolderEntry>& full() const { return m_full; }
    void refresh();
    void applyTypeFilter();
    // False when the folder shown has no parent.
    bool goUp();

    // The entry's kind as the dialog treats it.
    static bool isFolder(const FolderEntry& e);
    static bool isNetworkRoot(const std::string& path);
    static bool isNetworkServer(const std::string& path);
    static const char* networkRoot();
    // The text a row shows: the name without folder (and, for files, without extension); bytes
    // that are not UTF-8 and control characters show as '?'.
    static std::string displayName(const FolderEntry& e);
    // The name to put in the name field for a file entry in a save dialog (title only).
    std::string nameForEntry(int row) const;

    // Double click or Enter on a row.
    Outcome openEntry(int row);
    // OK with the selected row (-1 none) and the name field's text.
    Outcome accept(int row, const std::string& typedName);
    // The answer to the overwrite question was yes.
    void confirmOverwrite();
    const std::string& pendingPath() const { return m_pending; }
    const std::string& message() const { return m_message; }

    // The path handed to the caller: currentPath, with a trailing "/" for a folder dialog.
    std::string resultPath() const;

    // "name" + "." + extension unless the name already ends with it (ASCII case folded).
    static std::string appendExtension(const std::string& name, const std::string& extension);

private:
    std::string resolveTyped(const std::string& typed) const;
    Outcome chooseFile(const std::string& path);

    int m_type;
    bool m_folderMode;
    std::vector<std::string> m_extensions;
    std::vector<std::string> m_descriptions;
    bool m_severalTypes { false };
    bool m_allFiles { false };
    std::vector<std::string> m_locationLabels;
    std::vector<std::string> m_locationPaths;
    int m_locationIndex { 0 };
    std::vector<std::string> m_typeLabels;
    int m_typeIndex { -1 };
    std::string m_currentPath;
    std::vector<FolderEntry> m_full;
    std::vector<FolderEntry> m_shown;
    std::string m_pending;
    std::string m_message;
};

} // namespace kelvra
