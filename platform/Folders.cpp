/*
 * Works out where the program's per-user folders, its executable and its installed data lie, and
 * creates folders where asked. Environment variables come first and the home folder or the
 * executable's place stands in; an empty string means that no answer was found. The config, data
 * and cache folders share baseFolder(), while documents and desktop go through userDir(), which
 * reads a file in configHome(). privateRuntimeFolder() builds on ensurePrivateFolder(), which in
 * turn uses makeFolders() for the parents. Results ending in "/" are ready for a file name to be
 * appended; the others have trailing slashes removed.
 */
#include "platform/Folders.h"

#include "platform/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace platform {

namespace {

// A relative value counts as unset, so no folder ever depends on the current directory through
// these variables.
std::string envAbsolute(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

// Stops at one character so that the root stays "/": "/data//" becomes "/data".
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string withTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// stat follows symbolic links, so a link to a folder counts as one.
bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// With XDG_CACHE_HOME="/var/c/" the answer is "/var/c"; with it unset and the home "/home/u" it is
// "/home/u/.cache". The folder is only named here, not created.
std::string baseFolder(const char* variable, const char* fallbackBelowHome)
{
    std::string value = envAbsolute(variable);
    if (!value.empty())
        return withoutTrailingSlash(value);
    std::string home = homeFolder();
    if (home.empty())
        return {};
    return withoutTrailingSlash(home) + "/" + fallbackBelowHome;
}

// user-dirs.dirs holds shell-style lines such as XDG_DOCUMENTS_DIR="$HOME/Papers". Only the forms
// that xdg-user-dirs writes are understood: "$HOME/..." or an absolute path, in double quotes.
std::string userDir(const char* key, const char* fallbackBelowHome)
{
    std::string home = withoutTrailingSlash(homeFolder());
    std::string fallback = home.empty() ? std::string() : home + "/" + fallbackBelowHome;
    std::string config = configHome();
    if (config.empty())
        return fallback;

    // O_NONBLOCK avoids hanging on a FIFO of this name; the fstat below accepts only a regular
    // file of at most 65536 bytes, which also bounds the allocation.
    UniqueFd fd(openFile(config + "/user-dirs.dirs", O_RDONLY | O_NONBLOCK));
    if (!fd.valid())
        return fallback;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 65536)
        return fallback;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    int64_t got = readFully(fd.get(), text.data(), text.size());
    if (got < 0)
        return fallback;
    // The file may have shrunk since fstat, so the text is cut to what was really read.
    text.resize(static_cast<size_t>(got));

    std::string found;
    const std::string prefix = std::string(key) + "=";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t start = line.find_first_not_of(" \t");
        // The prefix includes "=", so a longer key that merely starts the same does not match.
        // Comment lines fail this test as well.
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(start + prefix.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // The size test keeps a lone quote from passing as both the opening and the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        // "$HOME/Papers" with the home "/home/u" becomes "/home/u/Papers". The sixth character
        // must be a slash, so "$HOMEDIR/x" is not expanded and, not being absolute, is skipped
        // below.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        found = withoutTrailingSlash(value); // the last assignment wins, as in the shell
    }
    return found.empty() ? fallback : found;
}

} // namespace

std::string homeFolder()
{
    std::string home = envAbsolute("HOME");
    if (!home.empty())
        return withoutTrailingSlash(home);
    // getpwuid_r puts the strings that pw points to into this buffer, so the path is copied into
    // the returned string before the buffer goes. A user without an entry gives success with a
    // null result, hence the separate test.
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir
        && result->pw_dir[0] == '/')
        return withoutTrailingSlash(result->pw_dir);
    return {};
}

std::string configHome()
{
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::string dataHome()
{
    return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::string cacheHome()
{
    return baseFolder("XDG_CACHE_HOME", ".cache");
}

std::string documentsFolder()
{
    return userDir("XDG_DOCUMENTS_DIR", "Documents");
}

std::string desktopFolder()
{
    return userDir("XDG_DESKTOP_DIR", "Desktop");
}

std::string executablePath()
{
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        // readlink neither ends the text with a null nor reports truncation. A completely filled
        // buffer may hold a cut path, so the read is repeated with twice the room, 4096 bytes and
        // then 8192.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string executableFolder()
{
    std::string exe = executablePath();
    size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // Keeps the slash, which programDataFolderFor() requires at the end of its argument.
    return exe.substr(0, slash + 1);
}

std::string programDataFolder()
{
    // The override is taken without checking that the folder exists, and no other place is tried
    // after it.
    if (const char* dir = std::getenv("KELVRA_DATA_DIR"); dir != nullptr && dir[0] != '\0')
        return withTrailingSlash(dir);

    return programDataFolderFor(executableFolder());
}

std::string programDataFolderFor(const std::string& exeFolder)
{
    if (exeFolder.empty() || exeFolder.back() != '/')
        return {};
    if (isFolder(exeFolder + "Resources"))
        return exeFolder;

    // <prefix>/bin/kelvra finds its data in <prefix>/share/kelvra.
    std::string bin = withoutTrailingSlash(exeFolder);
    // For "/usr/bin/" the trimmed path is "/usr/bin"; keeping its text up to the last slash gives
    // "/usr/", and so "/usr/share/kelvra".
    size_t slash = bin.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    std::string shared = bin.substr(0, slash + 1) + "share/kelvra";
    if (isFolder(shared))
        return shared + "/";
    return {};
}

// Recurses up to the nearest existing folder and creates the levels on the way back: for "/a/b/c"
// with only "/a" present, first "/a/b", then "/a/b/c". The mode, narrowed by the umask, applies to
// each new level; existing folders keep theirs.
bool makeFolders(const std::string& path, mode_t mode)
{
    if (path.empty())
        return false;
    if (isFolder(path))
        return true;
    std::string trimmed = withoutTrailingSlash(path);
    size_t slash = trimmed.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(trimmed.substr(0, slash), mode))
        return false;
    // EEXIST is no failure, as another process may have created the folder since the check above.
    // The last isFolder() then rejects a file of that name.
    if (::mkdir(trimmed.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    return isFolder(trimmed);
}

// On success the folder belongs to the effective user and has no group or other permissions. The
// error pointer may be null and is written only on failure.
bool ensurePrivateFolder(const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = path + ": " + why;
        return false;
    };
    std::string folder = withoutTrailingSlash(path);
    if (folder.empty() || folder[0] != '/')
        return fail("not an absolute path");
    size_t slash = folder.find_last_of('/');
    if (slash > 0 && !makeFolders(folder.substr(0, slash), 0700))
        return fail(std::string("cannot create its parent folder: ") + std::strerror(errno));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(std::string("cannot create the folder: ") + std::strerror(errno));

    // Checked through a descriptor of the folder itself, so a swap between check and repair
    // cannot redirect the chmod, and a symbolic link is never followed.
    UniqueFd fd(openFile(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!fd.valid())
        return fail(std::string("not a folder of its own: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fail(std::string("cannot be examined: ") + std::strerror(errno));
    // Ownership comes before the mode: a folder of another user is refused, even when its mode is
    // already 0700.
    if (st.st_uid != ::geteuid())
        return fail("owned by another user (uid " + std::to_string(st.st_uid) + "); refusing to use it");
    // Only group and other bits count: 0750 & 077 leaves 050 and is repaired, while 0700 leaves 0
    // and is not touched.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return fail(std::string("open to other users and its mode cannot be set to 0700: ") + std::strerror(errno));
    return true;
}

// On success out ends in "/"; on failure it is unchanged. Success in the cache folder does not set
// error, even if the runtime folder had a problem.
bool privateRuntimeFolder(std::string& out, std::string* error)
{
    // A runtime folder that cannot be had (a file in its place, another user's, one that cannot
    // be made private) must not leave the program without its locks: the cache folder stands in,
    // and the user is told once.
    std::string runtime = envAbsolute("XDG_RUNTIME_DIR");
    std::string runtimeProblem;
    if (!runtime.empty()) {
        std::string folder = withoutTrailingSlash(runtime) + "/kelvra";
        if (ensurePrivateFolder(folder, &runtimeProblem)) {
            out = folder + "/";
            return true;
        }
    }
    std::string cache = cacheHome();
    if (cache.empty()) {
        if (error)
            *error = runtimeProblem.empty() ? "no runtime folder: neither XDG_RUNTIME_DIR nor a home folder is known"
                                            : runtimeProblem + "; and no home folder is known to stand in";
        return false;
    }
    std::string folder = cache + "/kelvra/run";
    std::string cacheProblem;
    if (!ensurePrivateFolder(folder, &cacheProblem)) {
        if (error)
            *error = runtimeProblem.empty() ? cacheProblem : runtimeProblem + "; " + cacheProblem;
        return false;
    }
    static std::atomic<bool> told { false };
    // exchange() lets just one caller print, even when several threads arrive together. An unset
    // XDG_RUNTIME_DIR leaves runtimeProblem empty, so that fallback is silent.
    if (!runtimeProblem.empty() && !told.exchange(true))
        std::fprintf(stderr, "Kelvra: the runtime folder %s; using %s instead.\n", runtimeProblem.c_str(), folder.c_str());
    out = folder + "/";
    return true;
}

} // namespace platform

} // namespace kelvra
