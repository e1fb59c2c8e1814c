#pragma once
// Where the updater looks and what it trusts: the update server's address (a setting), the
// release key built into the program, the private folder downloads land in, and the installed
// release's version.ini. The program takes them from updaterConfig(); tests build their own,
// with a key and a loopback server of their own.

#include <cstdint>
#include <string>

namespace kelvra {

struct UpdaterConfig {
    // Scheme and host of the update server, no trailing "/"; the release path follows. Empty: no
    // server is set, and a run fetches nothing.
    std::string serverAddress;
    // The release key: 32 raw bytes. Empty: no key was built in, and nothing is trusted.
    std::string publicKey;
    // Downloads land here (made 0700 by the caller); ends with "/".
    std::string downloadFolder;
    // [Info] version_e of the installed release.
    std::string versionIniPath;
    // nimbrel.ini, where a completed check is recorded.
    std::string settingsPath;
    // Tests only: plain http to 127.0.0.1 (their loopback server). The program never sets it.
    bool allowLoopbackHttp { false };
    // Tests only: trust the certificates in this file instead of the system's store.
    std::string caFile;
    int connectTimeoutSeconds { 15 };
    int totalTimeoutSeconds { 600 };
    // A download that receives fewer bytes than this in lowSpeedSeconds ends as stalled.
    int64_t lowSpeedBytes { 1024 };
    int lowSpeedSeconds { 30 };
    // How long "up to date" stays in view before the window closes by itself.
    int upToDateStayMilliseconds { 3000 };
};

// The release key built into this program (32 raw bytes), "" when the build named none.
std::string builtInReleaseKey();

// The program's configuration: the server from nimbrel.ini, the built-in key, the updater's
// cache folder and the program folder's version.ini. False when the cache folder cannot be had.
bool updaterConfig(UpdaterConfig& out);

// base address + "/" + name.
std::string buildUpdateUrl(const UpdaterConfig& config, const std::string& name);

} // namespace kelvra
