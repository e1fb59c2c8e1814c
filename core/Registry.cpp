/*
 * Maps registry keys and values onto sections and keys of an ini file. The functions ending in
 * "In" do the work on a given file; the others first find the file in the settings folder and then
 * pass the call on, failing when that folder cannot be had. The install path functions are thin
 * layers over the string functions with fixed key and value names.
 */
#include "core/Registry.h"

#include "core/Folders.h"
#include "core/IniFile.h"
#include "core/Memory.h"

#include <cstring>

namespace kelvra {

namespace {

// The default value of a key has no name; in the file it is the key "@".
constexpr const char* kDefaultValueName = "@";

std::string sectionFor(const std::string& rootKey, const std::string& subKey)
{
    // Outer backslashes are trimmed so that "\SOFTWARE\X\" and "SOFTWARE\X" reach the same
    // section. A sub-key that is empty or all backslashes leaves the root key alone as the
    // section.
    size_t first = subKey.find_first_not_of('\\');
    size_t last = subKey.find_last_not_of('\\');
    std::string section = rootKey;
    if (first != std::string::npos) {
        section += '\\';
        section.append(subKey, first, last - first + 1);
    }
    return section;
}

bool defaultRegistryFile(std::string& out)
{
    std::string folder;
    if (!getSettingsFolder(folder))
        return false;
    out = registryFilePath(folder);
    return true;
}

} // namespace

std::string registryFilePath(const std::string& settingsFolder)
{
    // An empty folder gives the bare name "registry.ini", relative to the working directory,
    // rather than a file in the root.
    if (settingsFolder.empty() || settingsFolder.back() == '/')
        return settingsFolder + "registry.ini";
    return settingsFolder + "/registry.ini";
}

int writeRegistryStringIn(const std::string& registryFile, const std::string& rootKey, const std::string& subKey, const std::string& text, const char* valueName)
{
    // The root key is required, since it begins every section name; an empty sub-key is accepted.
    if (rootKey.empty())
        return 0;
    return writeIniString(registryFile, sectionFor(rootKey, subKey), valueName ? valueName : kDefaultValueName, text);
}

char* readRegistryStringIn(const std::string& registryFile, const std::string& rootKey, const std::string& subKey, const char* valueName)
{
    if (rootKey.empty())
        return nullptr;
    std::string value;
    if (!readIniString(registryFile, sectionFor(rootKey, subKey), valueName ? valueName : kDefaultValueName, value))
        return nullptr;
    // The value moves into a gmalloc buffer because the caller owns the result and frees it with
    // gfree. The extra byte is for the terminator.
    auto* buffer = static_cast<char*>(gmalloc(value.size() + 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return buffer;
}

int storeInstallPathIn(const std::string& registryFile, const std::string& programFolder)
{
    if (programFolder.empty())
        return 0;
    // The slash is added to a copy, so "/opt/app" and "/opt/app/" are stored alike.
    std::string folder = programFolder;
    if (folder.back() != '/')
        folder += '/';
    return writeRegistryStringIn(registryFile, kRegistryCurrentUser, kProductRegistryKey, folder, kInstallPathValue);
}

int readInstallPathIn(const std::string& registryFile, std::string& out)
{
    char* value = readRegistryStringIn(registryFile, kRegistryCurrentUser, kProductRegistryKey, kInstallPathValue);
    if (!value)
        return 0;
    // The text is copied out before its buffer is released; on the failure path above, out has not
    // been touched.
    out = value;
    gfree(value);
    return 1;
}

int writeRegistryString(const std::string& rootKey, const std::string& subKey, const std::string& text, const char* valueName)
{
    std::string file;
    if (!defaultRegistryFile(file))
        return 0;
    return writeRegistryStringIn(file, rootKey, subKey, text, valueName);
}

char* readRegistryString(const std::string& rootKey, const std::string& subKey, const char* valueName)
{
    std::string file;
    if (!defaultRegistryFile(file))
        return nullptr;
    return readRegistryStringIn(file, rootKey, subKey, valueName);
}

int storeInstallPath()
{
    std::string file;
    std::string programFolder;
    // Both the file and the program folder must be known before anything is written, so a failure
    // here leaves the stored path as it was.
    if (!defaultRegistryFile(file) || !getModuleFolder(programFolder))
        return 0;
    return storeInstallPathIn(file, programFolder);
}

int readInstallPath(std::string& out)
{
    std::string file;
    if (!defaultRegistryFile(file))
        return 0;
    return readInstallPathIn(file, out);
}

} // namespace kelvra
