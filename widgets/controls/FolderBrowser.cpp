/*
 * Keeps the state of a file dialog as plain data: a current path, the full listing of that place
 * and a filtered copy of it. The constructor fills in the path, the location and the type entries
 * but reads no folder, so refresh() must run before there are rows to show or open. Moving to
 * another place changes the path and lists again, while a new file type only rebuilds the filtered
 * copy. accept() leads a typed name or a row to chooseFile(), which stores the chosen file in the
 * current path, so after Chosen that path can name a file instead of a folder.
 */
#include "widgets/controls/FolderBrowser.h"

#include "core/DriveList.h"
#include "core/Folders.h"
#include "core/PathNames.h"
#include "core/Utf8.h"
#include "platform/Folders.h"
#include "widgets/UiText.h"

#include <sys/stat.h>

#include <algorithm>

namespace kelvra {

namespace {

constexpr const char* NetworkPrefix = "network:";

// Folds ASCII letters only. Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole and
// the locale has no say.
unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // Folding works byte for byte and never changes a length, so names of different sizes cannot
    // match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A strict order for sorting: folded bytes first, then length, then raw bytes. "doc" comes before
// "Docs" because it is shorter, and "A" before "a" because the raw bytes break the tie.
bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// Keeps empty pieces, so the positions in the extension list and the description list stay
// matched: "a;;b" gives three pieces and "" gives one empty piece. Null gives an empty list.
std::vector<std::string> splitList(const char* text)
{
    std::vector<std::string> parts;
    if (!text)
        return parts;
    std::string piece;
    for (const char* p = text; *p; ++p) {
        if (*p == ';') {
            parts.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(*p);
        }
    }
    parts.push_back(piece);
    return parts;
}

// The path without trailing slashes, except the root itself.
std::string withoutSlash(std::string path)
{
    // The size test keeps the root: "//" shrinks to "/" and stops there, and an empty path stays
    // empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Expects a path without a trailing slash; "/a/b/" and "/" both give an empty name.
std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class Kind { Missing, Folder, File, Other };

// What the name leads to, links followed.
Kind kindOf(const std::string& path)
{
    struct stat st {};
    // Every failure of stat counts as Missing, so a link that leads nowhere or a parent folder
    // that may not be searched looks the same as an absent name.
    if (::stat(path.c_str(), &st) != 0)
        return Kind::Missing;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return Kind::Other;
}

} // namespace

const char* FolderBrowser::networkRoot() { return NetworkPrefix; }

bool FolderBrowser::isNetworkRoot(const std::string& path) { return path == NetworkPrefix; }

bool FolderBrowser::isNetworkServer(const std::string& path)
{
    // The length must be strictly greater: "network:" alone is the root and "network:host" a
    // server, so the two tests never hold for the same path.
    return path.size() > std::char_traits<char>::length(NetworkPrefix) && path.rfind(NetworkPrefix, 0) == 0;
}

bool FolderBrowser::isFolder(const FolderEntry& e)
{
    // Server rows get no folder attribute in refresh(), only a prefixed name, so the name has to
    // be tested as well.
    return (e.attributes & kAttrFolder) || isNetworkRoot(e.name) || isNetworkServer(e.name);
}

FolderBrowser::FolderBrowser(int type, const char* initialFolder, const char* extensions, const char* descriptions, int allFiles)
    : m_type(type)
    , m_folderMode(type == fileDialogType::Folder)
    , m_allFiles(allFiles != 0)
{
    if (!m_folderMode && extensions) {
        m_extensions = splitList(extensions);
        m_descriptions = splitList(descriptions);
        // Decided by the descriptions, not the extensions. With two or more, a combined entry goes
        // in front of the single types and shifts them by one place, which applyTypeFilter() must
        // undo.
        m_severalTypes = m_descriptions.size() > 1;
    }

    std::string documents;
    std::string desktop;
    getDocumentsFolder(documents);
    getDesktopFolder(desktop);
    // Labels and paths run in parallel. Documents and Desktop must hold places 0 and 1 and the
    // network the last one, because the search for the starting location below relies on that
    // order.
    m_locationLabels = { uiText(303), uiText(304) };
    m_locationPaths = { withoutSlash(documents), withoutSlash(desktop) };
    DirEntryList drives;
    listDrives(drives);
    for (const DirEntry& d : drives.entries) {
        m_locationLabels.push_back(d.name);
        m_locationPaths.push_back(withoutSlash(d.name));
    }
    m_locationLabels.push_back(uiText(305));
    m_locationPaths.push_back(NetworkPrefix);

    if (!m_folderMode) {
        if (m_severalTypes) {
            // For the extensions "txt" and "log" this label ends in " (*.txt; *.log)".
            std::string all = uiText(353) + " (*.";
            for (size_t i = 0; i < m_extensions.size(); ++i)
                all += (i ? "; *." : "") + m_extensions[i];
            m_typeLabels.push_back(all + ")");
        }
        // A description without a matching extension still gets an entry, so entry positions keep
        // following the description list.
        for (size_t k = 0; k < m_descriptions.size(); ++k)
            m_typeLabels.push_back(m_descriptions[k] + " (*." + (k < m_extensions.size() ? m_extensions[k] : std::string()) + ")");
        // Must stay the last entry: applyTypeFilter() recognises it by its position.
        if (m_allFiles)
            m_typeLabels.push_back(uiText(352) + " (*.*)");
        m_typeIndex = m_typeLabels.empty() ? -1 : 0;
    }

    // The folder to start in, and the location entry it lies under.
    if (!initialFolder || !*initialFolder) {
        m_currentPath = m_locationPaths[0];
        m_locationIndex = 0;
        return;
    }
    m_currentPath = withoutSlash(initialFolder);
    m_locationIndex = 0;
    if (m_currentPath == m_locationPaths[0])
        return;
    if (m_currentPath == m_locationPaths[1]) {
        m_locationIndex = 1;
        return;
    }
    // The longest place that contains the path wins. "/media/disk/a" lies under both "/" (size 1)
    // and "/media/disk" (size 11), so the second is chosen. With no match the index stays 0.
    size_t best = 0;
    for (size_t i = 2; i + 1 < m_locationPaths.size(); ++i) {
        const std::string& place = m_locationPaths[i];
        // The added slash keeps "/media/disk2" from counting as inside "/media/disk". The root
        // already ends in one.
        const bool under = m_currentPath == place || (m_currentPath.rfind(place == "/" ? place : place + "/", 0) == 0);
        if (under && place.size() >= best) {
            best = place.size();
            m_locationIndex = int(i);
        }
    }
}

void FolderBrowser::setCurrentPath(const std::string& path)
{
    // Only stores the path; the rows stay those of the old place until refresh() is called.
    // Network tokens are kept exactly as given.
    m_currentPath = isNetworkRoot(path) || isNetworkServer(path) ? path : withoutSlash(path);
}

void FolderBrowser::chooseLocation(int index)
{
    if (index < 0 || index >= int(m_locationPaths.size()))
        return;
    m_locationIndex = index;
    m_currentPath = m_locationPaths[size_t(index)];
    refresh();
}

void FolderBrowser::chooseType(int index)
{
    if (index < 0 || index >= int(m_typeLabels.size()))
        return;
    m_typeIndex = index;
    // Works from m_full, so a change of type does not read the folder again.
    applyTypeFilter();
}

void FolderBrowser::refresh()
{
    // Both lists are emptied first, so a folder that cannot be listed shows no rows instead of
    // those of the previous place.
    m_shown.clear();
    m_full.clear();
    if (isNetworkRoot(m_currentPath) || isNetworkServer(m_currentPath)) {
        DirEntryList list;
        if (isNetworkRoot(m_currentPath))
            enumNetworkServers(list);
        else
            enumNetworkShares(list, m_currentPath.substr(std::char_traits<char>::length(NetworkPrefix)));
        for (const DirEntry& d : list.entries) {
            FolderEntry e;
            // A server name gets the prefix, so opening it comes back to this branch and lists its
            // shares. A share is stored as an ordinary folder path, so opening it leaves the
            // network levels.
            if (list.holdsServers) {
                e.name = NetworkPrefix + d.name;
            } else {
                e.name = withoutSlash(d.name);
                e.attributes = kAttrFolder;
            }
            m_shown.push_back(std::move(e));
        }
        // Network rows keep the order they were delivered in and skip the type filter.
        m_full = m_shown;
        return;
    }
    std::vector<FolderEntry> listed;
    if (!listFolders(m_currentPath, listed, m_folderMode))
        return;
    for (FolderEntry& e : listed) {
        if (e.attributes & (kAttrHidden | kAttrSystem))
            continue;
        // Only folders and regular files: a FIFO would block whoever opens it, a device is no
        // document, and a link that leads nowhere cannot be opened.
        const Kind k = kindOf(e.name);
        if (k != Kind::Folder && k != Kind::File)
            continue;
        // The attribute follows the link's target, so a link to a folder sorts, filters and opens
        // as a folder.
        if (k == Kind::Folder)
            e.attributes = (e.attributes & ~kAttrArchive) | kAttrFolder;
        m_shown.push_back(std::move(e));
    }
    // Folders come first, then base names without regard to case: the folder "zeta" stands before
    // the file "Alpha.txt".
    std::stable_sort(m_shown.begin(), m_shown.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const bool fa = isFolder(a);
        const bool fb = isFolder(b);
        if (fa != fb)
            return fa;
        return lessIgnoringCase(baseName(a.name), baseName(b.name));
    });
    // Taken after the sort, because the filter copies rows in the order of m_full and does not
    // sort again.
    m_full = m_shown;
    applyTypeFilter();
}

void FolderBrowser::applyTypeFilter()
{
    if (m_folderMode || m_typeLabels.empty() || isNetworkRoot(m_currentPath) || isNetworkServer(m_currentPath)) {
        m_shown = m_full;
        return;
    }
    if (m_allFiles && m_typeIndex == int(m_typeLabels.size()) - 1) {
        m_shown = m_full;
        return;
    }
    std::vector<std::string> accepted;
    // Turns the entry index into extensions. With one type, entry 0 means m_extensions[0]; with
    // several, entry 0 accepts them all and entry 2 means m_extensions[1]. An index beyond the
    // extensions leaves the list empty, and then only folders are shown.
    if (!m_severalTypes) {
        if (m_typeIndex >= 0 && m_typeIndex < int(m_extensions.size()))
            accepted.push_back(m_extensions[size_t(m_typeIndex)]);
    } else if (m_typeIndex <= 0) {
        accepted = m_extensions;
    } else if (m_typeIndex - 1 < int(m_extensions.size())) {
        accepted.push_back(m_extensions[size_t(m_typeIndex - 1)]);
    }
    m_shown.clear();
    for (const FolderEntry& e : m_full) {
        // Folders pass whatever the type, so the user can still move through them.
        if (isFolder(e)) {
            m_shown.push_back(e);
            continue;
        }
        std::string ext;
        getFileExtension(baseName(e.name), ext);
        for (const std::string& a : accepted)
            if (equalIgnoringCase(ext, "." + a)) {
                m_shown.push_back(e);
                // Stops at the first match, so a file is listed once even if the same extension
                // occurs twice.
                break;
            }
    }
}

bool FolderBrowser::goUp()
{
    if (isNetworkRoot(m_currentPath))
        return false;
    if (isNetworkServer(m_currentPath)) {
        m_currentPath = NetworkPrefix;
        refresh();
        return true;
    }
    if (m_currentPath == "/" || m_currentPath.empty())
        return false;
    const size_t slash = m_currentPath.rfind('/');
    if (slash == std::string::npos)
        return false;
    // For "/home" the slash is at 0 and the cut would leave an empty path, so the root is set
    // instead; "/home/docs" becomes "/home".
    m_currentPath = slash == 0 ? "/" : m_currentPath.substr(0, slash);
    refresh();
    return true;
}

std::string FolderBrowser::displayName(const FolderEntry& e)
{
    std::string name;
    if (isNetworkServer(e.name))
        name = e.name.substr(std::char_traits<char>::length(NetworkPrefix));
    else if (isFolder(e))
        name = baseName(e.name);
    else
        getFileTitle(baseName(e.name), name);
    // A file whose title comes out empty shows its whole base name, so its row is not blank.
    if (name.empty() && !isFolder(e))
        name = baseName(e.name);
    std::string shown;
    size_t pos = 0;
    // Walks the name one UTF-8 sequence at a time. A bad byte gives one '?' and moves on by a
    // single byte, so the valid characters after it are still found.
    while (pos < name.size()) {
        const size_t len = utf8::sequenceLength(static_cast<unsigned char>(name[pos]));
        // The length is limited to the bytes left, so a sequence cut off at the end of the name is
        // not read past it; a length of 0 is taken as 1.
        const std::string_view piece(name.data() + pos, std::min(len ? len : 1, name.size() - pos));
        if (len == 0 || !utf8::isValid(piece)) {
            shown.push_back('?');
            ++pos;
            continue;
        }
        if (piece.size() == 1 && (static_cast<unsigned char>(piece[0]) < 0x20 || piece[0] == 0x7f))
            shown.push_back('?');
        else
            shown.append(piece);
        pos += piece.size();
    }
    return shown;
}

std::string FolderBrowser::nameForEntry(int row) const
{
    if (row < 0 || row >= int(m_shown.size()) || isFolder(m_shown[size_t(row)]))
        return {};
    std::string title;
    getFileTitle(baseName(m_shown[size_t(row)].name), title);
    return title;
}

std::string FolderBrowser::appendExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    std::string ext;
    getFileExtension(baseName(name), ext);
    // The dot is part of the comparison. With "txt", "a.TXT" stays as it is and "a.tar" becomes
    // "a.tar.txt".
    if (equalIgnoringCase(ext, "." + extension))
        return name;
    return name + "." + extension;
}

FolderBrowser::Outcome FolderBrowser::chooseFile(const std::string& path)
{
    const Kind k = kindOf(path);
    if (m_type == fileDialogType::Save) {
        if (k == Kind::File) {
            // The current path stays untouched until confirmOverwrite(), so answering no leaves
            // the dialog in its folder.
            m_pending = path;
            return Outcome::ConfirmOverwrite;
        }
        if (k != Kind::Missing) {
            m_message = "not a regular file";
            return Outcome::Refused;
        }
        std::string folder;
        getFileDirectory(path, folder);
        // A new file needs an existing folder. An empty folder part means a bare name, which is
        // checked against the working directory.
        if (kindOf(folder.empty() ? "." : folder) != Kind::Folder) {
            m_message = "no such folder";
            return Outcome::Refused;
        }
        m_currentPath = path;
        return Outcome::Chosen;
    }
    if (k != Kind::File) {
        m_message = k == Kind::Missing ? "no such file" : "not a regular file";
        return Outcome::Refused;
    }
    m_currentPath = path;
    return Outcome::Chosen;
}

FolderBrowser::Outcome FolderBrowser::openEntry(int row)
{
    if (row < 0 || row >= int(m_shown.size()))
        return Outcome::Stay;
    // A copy, because refresh() clears m_shown and a reference to the row would dangle.
    const FolderEntry e = m_shown[size_t(row)];
    if (isFolder(e)) {
        setCurrentPath(e.name);
        refresh();
        return Outcome::Stay;
    }
    return chooseFile(e.name);
}

std::string FolderBrowser::resolveTyped(const std::string& typed) const
{
    std::string path;
    // Dropping only the tilde keeps the slash: "~/docs" becomes the home folder plus "/docs". A
    // name such as "~old" is joined to the current path like other relative names.
    if (typed == "~" || typed.rfind("~/", 0) == 0)
        path = platform::homeFolder() + typed.substr(1);
    else if (!typed.empty() && typed[0] == '/')
        path = typed;
    else
        joinPath(m_currentPath, typed, path);
    return path;
}

FolderBrowser::Outcome FolderBrowser::accept(int row, const std::string& typedName)
{
    m_message.clear();
    // At a network level the typed name is ignored and only the row counts. This comes before the
    // folder mode test, so a network token is never returned as the chosen folder.
    if (isNetworkRoot(m_currentPath) || isNetworkServer(m_currentPath))
        return openEntry(row);
    if (m_folderMode)
        return Outcome::Chosen;
    if (!typedName.empty()) {
        std::string path = resolveTyped(typedName);
        if (path.size() > PathMax) {
            m_message = "name too long";
            return Outcome::Refused;
        }
        // Typing a folder's name moves into it, in a save dialog too, instead of choosing it.
        if (kindOf(path) == Kind::Folder) {
            setCurrentPath(path);
            refresh();
            return Outcome::Stay;
        }
        // A path ending in a slash names no file and gets no extension.
        if (m_type == fileDialogType::Save && path.back() != '/')
            path = appendExtension(path, m_extensions.empty() ? std::string() : m_extensions[0]);
        // Tested again because the extension adds length: 4093 bytes plus ".txt" makes 4097, over
        // the limit of 4095.
        if (path.size() > PathMax) {
            m_message = "name too long";
            return Outcome::Refused;
        }
        return chooseFile(path);
    }
    if (m_shown.empty() || row < 0 || row >= int(m_shown.size()))
        return Outcome::Stay;
    return openEntry(row);
}

void FolderBrowser::confirmOverwrite()
{
    if (!m_pending.empty())
        m_currentPath = m_pending;
    // Emptied after use, so a second call changes nothing.
    m_pending.clear();
}

std::string FolderBrowser::resultPath() const
{
    // "/docs" becomes "/docs/", while "/" already ends in a slash and stays single.
    if (m_type == fileDialogType::Folder && (m_currentPath.empty() || m_currentPath.back() != '/'))
        return m_currentPath + "/";
    return m_currentPath;
}

} // namespace kelvra
