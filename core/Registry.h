#pragma once
// The registry of the Windows program, kept as an ini file: "registry.ini" in the settings
// folder. A registry key is a section named root key + "\" + sub-key, e.g.
// [HKEY_CURRENT_USER\SOFTWARE\Brannock\Kelvra]; a named value is a key of that section and the
// default value of a key is stored under the name "@". Key and value names match without regard
// to ASCII case, as the registry's do.

#include <string>

namespace kelvra {

inline constexpr const char* kRegistryCurrentUser = "HKEY_CURRENT_USER";
inline constexpr const char* kProductRegistryKey = "SOFTWARE\\Brannock\\Kelvra";
inline constexpr const char* kInstallPathValue = "Path";

// Sets a value (the sub-key's default value when valueName is null), creating the key and the
// file when missing. 1 on success, 0 on failure (text with a line break included).
int writeRegistryString(const std::string& rootKey, const std::string& subKey, const std::string& text, const char* valueName);
// A new gmalloc buffer with the value, or null when the value is missing or empty; release it
// with gfree.
char* readRegistryString(const std::string& rootKey, const std::string& subKey, const char* valueName);

// Records the program folder (with its trailing "/") as "Path" under the product key; the
// program does this at every exit. 1 on success.
int storeInstallPath();
// 1 and the stored "Path" value, 0 (out unchanged) when none is stored.
int readInstallPath(std::string& out);

// The same on a registry file given by path.
std::string registryFilePath(const std::string& settingsFolder);
int writeRegistryStringIn(const std::string& registryFile, const std::string& rootKey, const std::string& subKey, const std::string& text, const char* valueName);
char* readRegistryStringIn(const std::string& registryFile, const std::string& rootKey, const std::string& subKey, const char* valueName);
int storeInstallPathIn(const std::string& registryFile, const std::string& programFolder);
int readInstallPathIn(const std::string& registryFile, std::string& out);

} // namespace kelvra
