/*
 * Reads one folder at a time into sorted, filtered listings and empties the temp folder. Both
 * public listings start from readFolder, which pairs each name with a folder flag and sorts the
 * lot; listFileNames then filters by kind, pattern and limit, while listFolders makes a second
 * stat call per entry for the details. clearTempFolder builds on listFileNames. No state is kept
 * between calls, so an entry may be gone by the time a caller opens it.
 */
#include "core/FolderListing.h"

#include "core/Folders.h"
#include "core/PathNames.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

struct RawEntry {
    std::string name;
    bool folder { false };
};

// Works on single bytes without the locale: 'A' (65) becomes 'a' (97), while bytes from 128 up,
// the pieces of UTF-8 characters, pass unchanged.
unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached only by names that differ in nothing but ASCII case: "Readme" comes before "readme"
    // because 'R' is 82 and 'r' is 114.
    return a < b;
}

// Reads every entry but "." and ".." with whether it is a folder (a link counts as what it
// points at). False when the folder cannot be opened or read.
bool readFolder(const std::string& folder, std::vector<RawEntry>& out)
{
    if (folder.empty())
        return false;
    platform::UniqueFd fd(platform::openFile(folder, O_RDONLY | O_DIRECTORY));
    if (!fd.valid())
        return false;
    int dirFd = fd.get();
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr)
        return false;
    // The directory stream owns the descriptor now and closedir closes it; keeping it in fd as
    // well would close it twice.
    fd.release();
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        RawEntry raw { std::string(name), false };
        struct stat st {};
        // Flag 0 follows links. For a link whose target is missing the call fails and d_type says
        // link, so the entry counts as a file.
        if (::fstatat(dirFd, entry->d_name, &st, 0) == 0)
            raw.folder = S_ISDIR(st.st_mode);
        else
            raw.folder = entry->d_type == DT_DIR;
        out.push_back(std::move(raw));
        // readdir answers null both at the end and on an error, and only errno tells them apart.
        // An error left by fstatat would make a normal end look like a failed read.
        errno = 0;
    }
    bool ok = errno == 0;
    ::closedir(dir);
    if (!ok)
        out.clear();
    std::sort(out.begin(), out.end(), [](const RawEntry& a, const RawEntry& b) { return lessIgnoringCase(a.name, b.name); });
    return ok;
}

} // namespace

std::vector<std::string> listFileNames(const std::string& folder, const char* pattern, int limit, int kind, bool* listed)
{
    std::vector<std::string> names;
    std::vector<RawEntry> entries;
    bool ok = readFolder(folder, entries);
    if (listed)
        *listed = ok;
    if (!ok)
        return names;

    std::string match = "*";
    if (kind == kListFiles && pattern != nullptr && *pattern != '\0') {
        std::string_view p = pattern;
        if (p != "*.*" && p != "graphics")
            match = pattern;
    }

    long long examined = 0;
    for (const RawEntry& entry : entries) {
        if (kind == kListFiles && ::fnmatch(match.c_str(), entry.name.c_str(), FNM_CASEFOLD) != 0)
            continue; // the search never returns it, so it is not examined
        // With a limit of 2 the test passes at 0, 1 and 2 and stops at 3, so three entries are
        // examined.
        if (limit != -1 && examined > limit)
            break;
        ++examined;
        if (kind == kListFiles ? !entry.folder : kind == kListFolders ? entry.folder : true)
            names.push_back(entry.name);
    }
    return names;
}

bool listFolders(const std::string& folder, std::vector<FolderEntry>& entries, bool foldersOnly)
{
    entries.clear();
    std::vector<RawEntry> raw;
    if (!readFolder(folder, raw))
        return false;
    for (const RawEntry& r : raw) {
        if (foldersOnly && !r.folder)
            continue;
        FolderEntry e;
        joinPath(folder, r.name, e.name);
        struct statx sx {};
        // When this fails the entry is still listed, with its size and times at 0 and no read-only
        // bit.
        if (::statx(AT_FDCWD, e.name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
            e.size = r.folder ? 0 : sx.stx_size;
            e.accessed = sx.stx_atime.tv_sec;
            e.written = sx.stx_mtime.tv_sec;
            e.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
            if ((sx.stx_mode & S_IWUSR) == 0)
                e.attributes |= kAttrReadOnly;
        }
        e.attributes |= r.folder ? kAttrFolder : kAttrArchive;
        if (r.name[0] == '.')
            e.attributes |= kAttrHidden;
        entries.push_back(std::move(e));
    }
    return true;
}

void clearTempFolder()
{
    std::string temp;
    if (!getTempFolder(temp))
        return;
    // Kind 0 returns every entry. kListFiles would leave out links to folders, which count as
    // folders there; lstat below sees them as links, so they are removed too.
    for (const std::string& name : listFileNames(temp, nullptr, -1, 0)) {
        std::string path = temp + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(path.c_str());
    }
}

} // namespace kelvra
