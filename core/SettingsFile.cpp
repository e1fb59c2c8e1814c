// The ini services bound to the user's settings folder: the settings file "Kelvra.ini" and the
// registry file beside it.
#include "core/Folders.h"
#include "core/IniFile.h"
#include "core/Registry.h"

namespace {

// An empty path would land in the working folder; it reads and writes nothing.
std::string settingsIni()
{
    std::string path;
    if (!getSettingsIniPath(path))
        path.clear();
    return path;
}

bool registryFile(std::string& out)
{
    std::string folder;
    if (!getSettingsFolder(folder))
        return false;
    out = registryFilePath(folder);
    return true;
}

} // namespace

int readSettingString(const std::string& section, const std::string& key, char* out, size_t size)
{
    std::string file = settingsIni();
    if (file.empty())
        return 0;
    return readIniString(file, section, key, out, size);
}

int readSettingString(const std::string& section, const std::string& key, std::string& out)
{
    std::string file = settingsIni();
    if (file.empty())
        return 0;
    return readIniString(file, section, key, out);
}

int readSettingInt(const std::string& section, const std::string& key, int32_t& out)
{
    std::string file = settingsIni();
    if (file.empty())
        return 0;
    return readIniInt(file, section, key, out);
}

int writeSettingString(const std::string& section, const std::string& key, const std::string& text)
{
    std::string file = settingsIni();
    if (file.empty())
        return 0;
    return writeIniString(file, section, key, text);
}

int writeSettingInt(const std::string& section, const std::string& key, int32_t value)
{
    std::string file = settingsIni();
    if (file.empty())
        return 0;
    return writeIniInt(file, section, key, value);
}

int writeRegistryString(const std::string& rootKey, const std::string& subKey, const std::string& text, const char* valueName)
{
    std::string file;
    if (!registryFile(file))
        return 0;
    return writeRegistryStringIn(file, rootKey, subKey, text, valueName);
}

char* readRegistryString(const std::string& rootKey, const std::string& subKey, const char* valueName)
{
    std::string file;
    if (!registryFile(file))
        return nullptr;
    return readRegistryStringIn(file, rootKey, subKey, valueName);
}

int storeInstallPath()
{
    std::string file;
    std::string programFolder;
    if (!registryFile(file) || !getModuleFolder(programFolder))
        return 0;
    return storeInstallPathIn(file, programFolder);
}

int readInstallPath(std::string& out)
{
    std::string file;
    if (!registryFile(file))
        return 0;
    return readInstallPathIn(file, out);
}
