/*
 * Gathers what one updater run needs and joins the URLs it fetches; the caller's struct is filled
 * only when the whole gathering succeeds.
 */
#include "nimbrel/UpdaterConfig.h"

#include "core/Folders.h"
#include "core/UpdaterSettings.h"
#include "platform/Signing.h"

namespace kelvra {

std::string builtInReleaseKey()
{
#ifdef NIMBREL_RELEASE_PUBLIC_KEY
    std::string key;
    // Text that does not decode, or decodes to another length, counts as no key.
    if (platform::fromHex(NIMBREL_RELEASE_PUBLIC_KEY, key) && key.size() == platform::kSigningPublicKeySize)
        return key;
#endif
    return {};
}

bool updaterConfig(UpdaterConfig& out)
{
    UpdaterConfig config;
    getUpdaterIniPath(config.settingsPath);
    config.serverAddress = readUpdateServer(config.settingsPath);
    config.publicKey = builtInReleaseKey();
    if (!getUpdaterFolder(config.downloadFolder))
        return false;
    std::string programFolder;
    // Without a program folder versionIniPath stays empty, yet the call still succeeds.
    if (getModuleFolder(programFolder))
        config.versionIniPath = programFolder + "version.ini";
    out = std::move(config);
    return true;
}

std::string buildUpdateUrl(const UpdaterConfig& config, const std::string& name)
{
    return config.serverAddress + kUpdateReleasePath + "/" + name;
}

} // namespace kelvra
