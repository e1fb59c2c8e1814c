/*
 * Finds the file a linked table points to by building candidate paths and returning the first that
 * is a regular file. The stored path is tried first unless it is a Windows absolute one, then its
 * bare file name beside the linking database. The disk is only asked about, never changed.
 */
#include "tabulon/access/LinkedDatabasePath.h"

#include <algorithm>
#include <sys/stat.h>

namespace kelvra {

namespace {

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/a.mdb" keeps its slash and gives "/", while "a.mdb" gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "C:..." and "\\server\..." name places on another machine's file system.
bool isWindowsAbsolute(const std::string& stored)
{
    const bool drive = stored.size() >= 2 && stored[1] == ':'
        && ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
    return drive || (stored.size() >= 2 && stored[0] == '\\' && stored[1] == '\\');
}

} // namespace

std::string linkedDatabasePath(const std::string& linkingDatabase, const std::string& storedPath)
{
    // A zero byte would end the path early in stat, so the file tested would not be the one named.
    // The empty check also makes path.front() below valid.
    if (storedPath.empty() || storedPath.find('\0') != std::string::npos)
        return {};
    std::string path = storedPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string folder = folderOf(linkingDatabase);
    // Tests the stored form, because "\\server\x" has become "//server/x" in path and would pass
    // for an absolute path here.
    if (!isWindowsAbsolute(storedPath)) {
        const std::string here = path.front() == '/' ? path : joined(folder, path);
        if (isRegularFile(here))
            return here;
    }
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A drive-relative "C:Orders.mdb" keeps its drive in the name.
    const std::string bare = name.size() >= 2 && name[1] == ':' ? name.substr(2) : name;
    // A stored path ending in a separator leaves no file name to look for.
    if (bare.empty() || bare == "." || bare == "..")
        return {};
    const std::string beside = joined(folder, bare);
    return isRegularFile(beside) ? beside : std::string();
}

} // namespace kelvra
