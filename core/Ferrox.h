#pragma once
// Ferrox: Kelvra's compression and transfer calls under the names the rest of the program uses.
// The compressed form is gzip (zlib); a target is written through a temporary file, so it either
// holds the whole result or is left as it was.
//
// The transfer calls reach the folder tree of a shared database (the server exchange) through
// the store the database mode names: 1 an SFTP server (platform/SftpStore.h), 2 a folder on a
// mounted file system (platform/FolderStore.h). A handle is one connection; its calls run on one
// thread at a time, iCancel may come from any thread.
//
// Implemented: [x] iCompress  [x] iDecompress with an output limit
//              [x] iConnect, iDisconnect, iCreateFolder, iSetCurrentFolder, iPutFile, iGetFile,
//                  iFindFile, iFindNextFile, iGetFileName, iRemoveFile; iLastResult, iCancel
//              [ ] iDownloadFile (the updater fetches through platform/HttpDownload.h)

#include "platform/RemoteStore.h"

#include <cstdint>
#include <string>

namespace kelvra {

// The message callback of the Ferrox calls: (message text, kind, 0, 0) → int. Kelvra's calls
// report nothing through it today; it is kept so callers hand over one function for all calls.
using FerroxCallback = int (*)(const char* text, int kind, int reserved1, int reserved2);

// Results of iDecompress other than 1.
namespace FerroxResult {
inline constexpr int Expanded = 1;
inline constexpr int NotCompressed = 0;
inline constexpr int Failed = -1; // damaged input, over the limit, or an I/O failure
}

// 1: source was compressed and its expansion now fills target. Any other value: the source is
// not compressed or could not be expanded; the source is untouched and the target unchanged.
// `limit` caps the expansion (0: the process-wide decompressLimit()).
int iDecompress(const char* source, const char* target, FerroxCallback callback, uint64_t limit = 0);
// Non-zero: the compressed form of source now fills target; 0 on failure.
int iCompress(const char* source, const char* target, FerroxCallback callback);

// The most bytes an expansion may produce (default: 2 GiB - 1, the largest database file).
void setDecompressLimit(uint64_t limit);
uint64_t decompressLimit();

// ==== Transfers ===================================================================================

using FerroxHandle = int32_t; // 0: no connection

// The database modes iConnect understands.
namespace FerroxMode {
inline constexpr uint8_t Local = 0;  // nothing to connect to
inline constexpr uint8_t Sftp = 1;   // server "host[:port]", the user's key or the password
inline constexpr uint8_t Folder = 2; // server: a mounted folder (may be empty); paths inside it
}

// The last argument of iPutFile.
namespace FerroxPut {
inline constexpr int Replace = 1024; // a file of that name is replaced
inline constexpr int New = 0;        // the put fails (iLastResult: Exists) when the name is taken
}

// Where the SFTP store finds the known hosts and the user's key. From the user settings, section
// "Exchange": "KnownHostsFile" (default ~/.ssh/known_hosts) and "IdentityFile" (default the first
// of ~/.ssh/id_ed25519 and ~/.ssh/id_ecdsa that exists).
struct FerroxSshFiles {
    std::string knownHostsFile;
    std::string identityFile;
    static FerroxSshFiles fromUserSettings();
};

// What a caller may add to iConnect.
struct FerroxConnectOptions {
    // Ends the connecting and every call of the connection once set (it must outlive the
    // connection).
    platform::CancelFlag stop { nullptr };
    // Tells how the connecting ended.
    platform::TransferResult* result { nullptr };
    // The SSH files to use; null: FerroxSshFiles::fromUserSettings() (read on the calling thread).
    const FerroxSshFiles* sshFiles { nullptr };
};

// A connection for the mode, or 0 (the reason is sent to the callback as (text, 3, 0, 0)). An
// empty user is the user running Kelvra; an empty password means a key login.
FerroxHandle iConnect(uint8_t mode, const char* server, const char* user, const char* password,
    FerroxCallback callback, const FerroxConnectOptions& options = {});
void iDisconnect(FerroxHandle handle);
// Non-zero when the folder was made; 0 when it was not, also when it exists.
int iCreateFolder(FerroxHandle handle, const char* path);
// Non-zero when the folder exists; a path without "/" given to a later call lies inside it.
int iSetCurrentFolder(FerroxHandle handle, const char* path);
// Non-zero when the local file now stands at the server path, whole.
int iPutFile(FerroxHandle handle, const char* localPath, const char* serverPath, int mode);
// Non-zero when the server file now stands at the local path, whole. `reserved` is not used.
int iGetFile(FerroxHandle handle, const char* serverPath, const char* localPath, int reserved);
// Lists the current folder: non-zero when a name matches the pattern (fnmatch; a leading dot is
// matched only by a dot). The matches come sorted by name.
int iFindFile(FerroxHandle handle, const char* pattern);
// Steps to the next match: with N matches the calls 1..N-1 answer non-zero, call N answers 0
// and leaves the last match current.
int iFindNextFile(FerroxHandle handle);
// Non-zero with the current match's name in `name`.
int iGetFileName(FerroxHandle handle, std::string& name);
void iRemoveFile(FerroxHandle handle, const char* path);
// How the last call of the connection ended.
platform::TransferResult iLastResult(FerroxHandle handle);
// Ends the running call of the connection and every later one (Cancelled). Any thread.
void iCancel(FerroxHandle handle);
// The bytes a file fetched with iGetFile may have (default 512 MiB).
inline constexpr int64_t kFerroxMaxGetBytes = int64_t(512) << 20;

} // namespace kelvra
