/*
 * Keeps one path in the user settings, folding the settings calls' results into 1 for success and
 * 0 for anything else.
 */
#include "app/lifecycle/LastUsedFile.h"

#include "app/lifecycle/ExampleDatabase.h"
#include "core/IniFile.h"

namespace kelvra {

namespace {
constexpr const char* kSection = "Info";
constexpr const char* kKey = "LastUsedFile";
} // namespace

int saveLastUsedFile(const std::string& path, const std::string& exampleCopy)
{
    if (path.empty() || samePath(path, exampleCopy))
        return 0;
    return writeSettingString(kSection, kKey, path) == 1 ? 1 : 0;
}

int loadLastUsedFile(std::string& out)
{
    std::string path;
    if (readSettingString(kSection, kKey, path) != 1 || path.empty())
        return 0;
    // `out` is written only on success, so a caller's default survives a 0.
    out = std::move(path);
    return 1;
}

} // namespace kelvra
