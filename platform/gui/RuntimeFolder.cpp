/*
 * Builds the folder path level by level, parent first because mkdir makes one level at a time, and
 * falls back from the runtime directory to the cache folder under the home directory.
 */
#include "platform/gui/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gui {

namespace {

// Creates one folder level 0700; an existing one must be a real folder of ours.
bool makePrivate(const std::string& path, bool mustBePrivate)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow links, so a symbolic link standing at this path is refused.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (!mustBePrivate)
        return true;
    if (st.st_uid != ::getuid())
        return false;
    // Mode 0755 & 077 gives 055, so the folder is tightened to 0700; 0700 gives 0 and is left
    // alone.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

std::string privateRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string folder = std::string(runtime) + "/kelvra";
        if (makePrivate(folder, true))
            return folder;
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return "";
    std::string cache = std::string(home) + "/.cache";
    // The cache folder is shared with other programs, so its owner and mode are not touched.
    if (!makePrivate(cache, false))
        return "";
    if (!makePrivate(cache + "/kelvra", true))
        return "";
    std::string folder = cache + "/kelvra/run";
    return makePrivate(folder, true) ? folder : "";
}

} // namespace platform::gui
