// The ini services on the user settings file "Kelvra.ini" in the settings folder.
#include "core/Folders.h"
#include "core/IniFile.h"

namespace kelvra {

namespace {

// An empty path would land in the working folder; it reads and writes nothing.
std::string settingsIni()
{
    std::string path;
    if (!getSettingsIniPath(path))
        path.clear();
    return path;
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

} // namespace kelvra
