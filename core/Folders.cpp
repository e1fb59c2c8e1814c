/*
 * Answers where the program's folders and files are, by joining fixed names to base folders
 * supplied by the platform layer. User folders go through buildUserFolder, which makes what is
 * missing; the updater and temp folders go through ensurePrivateFolder; the program's sub-folders
 * hang off getAppFolder and are not made. Results are put together in local strings and reach the
 * caller's string last, which keeps it unchanged on failure. Nothing is cached here, so each call
 * asks the platform layer again.
 */
#include "core/Folders.h"

#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

// The settings and cache paths spell it "kelvra" instead. Linux file systems normally tell case
// apart, so changing either spelling would start a new, empty folder beside the one with the
// user's files.
const char* const kProductFolder = "Kelvra";

// Builds base + each part + "/", making every missing folder on the way. The folders hold the
// user's databases and settings, so new ones are private. Fails when any folder cannot be made.
bool buildUserFolder(const std::string& base, std::initializer_list<const char*> parts, std::string& out)
{
    if (base.empty())
        return false;
    std::string path = base;
    if (path.back() != '/')
        path += '/';
    // Base "/home/u/Documents" with the parts "Kelvra" and "Data" gives
    // "/home/u/Documents/Kelvra/Data/". An empty list, as getExportFolder passes, leaves the base
    // and its slash.
    for (const char* part : parts) {
        path += part;
        path += '/';
    }
    if (!platform::makeFolders(path, 0700))
        return false;
    out = path;
    return true;
}

int programSubFolder(const char* name, std::string& out)
{
    std::string folder;
    if (!getAppFolder(folder))
        return 0;
    // Joined without a separator, so the program folder has to end in "/". The sub-folder itself
    // is not checked and may be missing even when the answer is 1.
    out = folder + name;
    return 1;
}

} // namespace

int getDocumentsFolder(std::string& out)
{
    std::string folder = platform::documentsFolder();
    if (folder.empty())
        return 0;
    out = folder;
    return 1;
}

int getDesktopFolder(std::string& out)
{
    std::string folder = platform::desktopFolder();
    if (folder.empty())
        return 0;
    out = folder;
    return 1;
}

int getDataFolder(std::string& out)
{
    return buildUserFolder(platform::documentsFolder(), { kProductFolder, "Data" }, out) ? 1 : 0;
}

int getExportFolder(std::string& out)
{
    return buildUserFolder(platform::documentsFolder(), {}, out) ? 1 : 0;
}

int getSyncFolder(std::string& out)
{
    return buildUserFolder(platform::documentsFolder(), { kProductFolder, "Sync" }, out) ? 1 : 0;
}

int getSettingsFolder(std::string& out)
{
    return buildUserFolder(platform::configHome(), { "kelvra" }, out) ? 1 : 0;
}

int getUpdaterFolder(std::string& out)
{
    std::string cache = platform::cacheHome();
    if (cache.empty())
        return 0;
    std::string folder = cache + "/kelvra/nimbrel";
    if (!platform::ensurePrivateFolder(folder))
        return 0;
    out = folder + "/";
    return 1;
}

int getTempFolder(std::string& out)
{
    std::string runtime;
    if (!platform::privateRuntimeFolder(runtime))
        return 0;
    // The runtime folder also has to come with its "/" at the end.
    std::string folder = runtime + "tmp";
    if (!platform::ensurePrivateFolder(folder))
        return 0;
    out = folder + "/";
    return 1;
}

int getSettingsIniPath(std::string& out)
{
    std::string folder;
    if (!getSettingsFolder(folder)) {
        // The path is still the right one to name in a message; reading it simply finds nothing.
        std::string config = platform::configHome();
        // With no config home at all the path becomes "./kelvra/Kelvra.ini", relative to the
        // current folder.
        folder = (config.empty() ? std::string(".") : config) + "/kelvra/";
    }
    out = folder + "Kelvra.ini";
    return 1;
}

int getModuleFolder(std::string& out)
{
    // Passed on without a look at the disk; getAppFolder adds that check.
    std::string folder = platform::programDataFolder();
    if (folder.empty())
        return 0;
    out = folder;
    return 1;
}

int getAppFolder(std::string& out)
{
    std::string folder = platform::programDataFolder();
    if (folder.empty())
        return 0;
    struct stat st {};
    // X_OK on a folder asks for the right to enter it, without which nothing inside can be opened.
    // stat follows links, so a linked program folder is accepted.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), X_OK) != 0)
        return 0;
    out = folder;
    return 1;
}

int getAppSubPath(const std::string& name, std::string& out)
{
    return programSubFolder(name.c_str(), out);
}

int getGraphicsFolder(std::string& out)
{
    return programSubFolder("Graphics", out);
}

int getResourcesFolder(std::string& out)
{
    return programSubFolder("Resources", out);
}

int getTemplatesFolder(std::string& out)
{
    return programSubFolder("Templates", out);
}

int getHelpFolder(std::string& out)
{
    return programSubFolder("Help", out);
}

int getMusicFolder(std::string& out)
{
    return programSubFolder("Music", out);
}

int getSyncFilePath(const std::string& name, std::string& out)
{
    std::string folder;
    if (!getSyncFolder(folder))
        return 0;
    out = folder + name;
    return 1;
}

int getTempFilePath(const std::string& name, std::string& out)
{
    std::string folder;
    if (!getTempFolder(folder))
        return 0;
    out = folder + name;
    return 1;
}

int getMusicFile(std::string& out, const std::string& name)
{
    std::string folder;
    if (!getMusicFolder(folder))
        return 0;
    // getMusicFolder gives no trailing "/", unlike the sync and temp folders, so it is added here.
    out = folder + "/" + name;
    return 1;
}

} // namespace kelvra
