// The transfer calls of Ferrox: handles of connections to the store the database mode names,
// the current folder, and the listing cursor the exchange walks with iFindNextFile.
#include "core/Ferrox.h"

#include "core/IniFile.h"
#include "platform/Folders.h"
#include "platform/FolderStore.h"
#include "platform/PasswordHash.h"
#include "platform/SftpStore.h"

#include <algorithm>
#include <fnmatch.h>
#include <map>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace {

// What a handle stands for. The listing cursor is made of two numbers: next is the index
// iFindNextFile will hand out, currentMatch the one it handed out last, or -1 while there is none.
struct Connection {
    std::unique_ptr<platform::RemoteStore> store;
    // Empty until iSetCurrentFolder succeeds; until then bare names go to the store as given and
    // iFindFile lists ".".
    std::string current;
    std::vector<std::string> matches;
    size_t next { 0 };
    long currentMatch { -1 };
    platform::TransferResult last { platform::TransferResult::Ok };
};

// Guards the map and the handle counter, not the fields of a Connection. Those rely on the rule
// that the calls of one handle run on one thread at a time.
std::mutex g_mutex;
std::map<FerroxHandle, std::shared_ptr<Connection>> g_connections;
FerroxHandle g_nextHandle = 1;

// Hands out a shared reference, so a connection stays alive until the running call is done even if
// iDisconnect removes the handle meanwhile. The lock is released on return, before any work on the
// store, so a long transfer does not hold up other handles.
std::shared_ptr<Connection> find(FerroxHandle handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_connections.find(handle);
    return it == g_connections.end() ? nullptr : it->second;
}

void report(FerroxCallback callback, const std::string& text)
{
    if (callback)
        callback(text.c_str(), 3, 0, 0);
}

std::string runningUserName()
{
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    // getpwuid_r also returns 0 when the user has no entry, and only a null result shows that. The
    // name points into buffer, so it must be copied into the returned string before buffer goes.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return result->pw_name;
    return {};
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bare name lies in the current folder; a path with a "/" stands for itself.
std::string inCurrentFolder(const Connection& c, const char* path)
{
    // With the current folder "/db/x", "a.dat" becomes "/db/x/a.dat", while "sub/a.dat" is passed
    // on unchanged, not joined to the folder.
    std::string p = path ? path : "";
    if (p.find('/') != std::string::npos || c.current.empty())
        return p;
    return c.current.back() == '/' ? c.current + p : c.current + "/" + p;
}

} // namespace

FerroxSshFiles FerroxSshFiles::fromUserSettings()
{
    FerroxSshFiles files;
    const std::string ssh = platform::homeFolder() + "/.ssh/";
    // A setting that is present but empty counts as missing, here and for the identity file.
    if (!readSettingString("Exchange", "KnownHostsFile", files.knownHostsFile) || files.knownHostsFile.empty())
        files.knownHostsFile = ssh + "known_hosts";
    if (!readSettingString("Exchange", "IdentityFile", files.identityFile) || files.identityFile.empty()) {
        files.identityFile.clear();
        // The first key file found wins, so id_ed25519 goes before id_ecdsa. With neither there,
        // identityFile stays empty.
        for (const char* name : { "id_ed25519", "id_ecdsa" }) {
            if (isFile(ssh + name)) {
                files.identityFile = ssh + name;
                break;
            }
        }
    }
    return files;
}

FerroxHandle iConnect(uint8_t mode, const char* server, const char* user, const char* password,
    FerroxCallback callback, const FerroxConnectOptions& options)
{
    platform::TransferResult* result = options.result;
    // Set before anything can fail: a bad address or an unknown mode returns with Refused, and a
    // real attempt replaces it with the outcome of open().
    if (result)
        *result = platform::TransferResult::Refused;
    const std::string serverText = server ? server : "";
    std::unique_ptr<platform::RemoteStore> store;
    if (mode == FerroxMode::Sftp) {
        platform::SftpAccount account;
        if (!platform::parseSftpServer(serverText, account.host, account.port)) {
            report(callback, "The server address \"" + serverText + "\" is not a host name with an optional port.");
            return 0;
        }
        account.user = user && *user ? user : runningUserName();
        account.password = password ? password : "";
        const FerroxSshFiles files = options.sshFiles ? *options.sshFiles : FerroxSshFiles::fromUserSettings();
        account.knownHostsFile = files.knownHostsFile;
        account.privateKeyFile = files.identityFile;
        store = platform::makeSftpStore(account, {}, options.stop);
        // Wipes the local copy of the password as soon as the store has been made; the caller's
        // string is left as it is.
        platform::wipeSecret(account.password);
    } else if (mode == FerroxMode::Folder) {
        // A folder store takes neither user nor password, so both are ignored in this mode.
        store = platform::makeFolderStore(serverText, options.stop);
    } else {
        report(callback, "This database is not shared through a server.");
        return 0;
    }
    // Runs without g_mutex, as connecting can take long and other handles must stay usable. The
    // handle is made only after success, so a failed connection does not enter the map.
    const platform::TransferResult opened = store->open();
    if (result)
        *result = opened;
    if (opened != platform::TransferResult::Ok) {
        report(callback, "Connecting to the server failed: " + std::string(platform::transferResultName(opened)) + ".");
        return 0;
    }
    auto connection = std::make_shared<Connection>();
    connection->store = std::move(store);
    std::lock_guard<std::mutex> lock(g_mutex);
    const FerroxHandle handle = g_nextHandle++;
    if (g_nextHandle <= 0)
        g_nextHandle = 1;
    g_connections[handle] = std::move(connection);
    return handle;
}

void iDisconnect(FerroxHandle handle)
{
    // Declared outside the locked block on purpose: if this is the last reference, the store is
    // destroyed after g_mutex is free again, so a slow close does not block the other calls.
    std::shared_ptr<Connection> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_connections.find(handle);
        if (it == g_connections.end())
            return;
        gone = std::move(it->second);
        g_connections.erase(it);
    }
    // The store closes its connection when the last user of the handle lets go of it.
}

int iCreateFolder(FerroxHandle handle, const char* path)
{
    auto c = find(handle);
    // An unknown handle or a null path answers 0 without touching last, so iLastResult then still
    // tells of the call before. The other transfer calls do the same.
    if (!c || !path)
        return 0;
    c->last = c->store->makeFolder(inCurrentFolder(*c, path));
    return c->last == platform::TransferResult::Ok ? 1 : 0;
}

int iSetCurrentFolder(FerroxHandle handle, const char* path)
{
    auto c = find(handle);
    if (!c || !path)
        return 0;
    // The new folder is itself resolved against the current one: "sub" after "/db" gives
    // "/db/sub". It is stored only once the check succeeds, so a failure keeps the former folder.
    const std::string folder = inCurrentFolder(*c, path);
    c->last = c->store->checkFolder(folder);
    if (c->last != platform::TransferResult::Ok)
        return 0;
    c->current = folder;
    return 1;
}

int iPutFile(FerroxHandle handle, const char* localPath, const char* serverPath, int mode)
{
    auto c = find(handle);
    if (!c || !localPath || !serverPath)
        return 0;
    // Only the exact value Replace allows overwriting; any other number is treated as New.
    const platform::PutMode put = mode == FerroxPut::Replace ? platform::PutMode::Replace : platform::PutMode::New;
    c->last = c->store->put(localPath, inCurrentFolder(*c, serverPath), put);
    return c->last == platform::TransferResult::Ok ? 1 : 0;
}

int iGetFile(FerroxHandle handle, const char* serverPath, const char* localPath, int)
{
    auto c = find(handle);
    if (!c || !localPath || !serverPath)
        return 0;
    c->last = c->store->get(inCurrentFolder(*c, serverPath), localPath, kFerroxMaxGetBytes);
    return c->last == platform::TransferResult::Ok ? 1 : 0;
}

int iFindFile(FerroxHandle handle, const char* pattern)
{
    auto c = find(handle);
    if (!c || !pattern)
        return 0;
    // The old matches and the cursor go before the listing starts, so a failed listing leaves no
    // names of an earlier search behind.
    c->matches.clear();
    c->next = 0;
    c->currentMatch = -1;
    std::vector<std::string> names;
    c->last = c->store->list(c->current.empty() ? std::string(".") : c->current, names);
    if (c->last != platform::TransferResult::Ok)
        return 0;
    for (std::string& name : names) {
        if (::fnmatch(pattern, name.c_str(), FNM_PERIOD) == 0)
            c->matches.push_back(std::move(name));
    }
    std::sort(c->matches.begin(), c->matches.end());
    // Success does not make a match current yet: iFindNextFile must run once before iGetFileName
    // has a name to give.
    return c->matches.empty() ? 0 : 1;
}

int iFindNextFile(FerroxHandle handle)
{
    auto c = find(handle);
    if (!c || c->next >= c->matches.size())
        return 0;
    // With two matches the first call makes index 0 current and answers 1, and the second makes
    // index 1 current and answers 0. The name must therefore be fetched after a 0 as well; with a
    // single match the very first call answers 0.
    c->currentMatch = long(c->next++);
    return c->next < c->matches.size() ? 1 : 0;
}

int iGetFileName(FerroxHandle handle, std::string& name)
{
    auto c = find(handle);
    if (!c || c->currentMatch < 0 || size_t(c->currentMatch) >= c->matches.size())
        return 0;
    name = c->matches[size_t(c->currentMatch)];
    return 1;
}

void iRemoveFile(FerroxHandle handle, const char* path)
{
    auto c = find(handle);
    if (!c || !path)
        return;
    // The outcome is kept only in last, so a caller who needs it asks iLastResult.
    c->last = c->store->remove(inCurrentFolder(*c, path));
}

platform::TransferResult iLastResult(FerroxHandle handle)
{
    auto c = find(handle);
    // A handle that is not in the map, such as one already disconnected, reads as Unreachable.
    return c ? c->last : platform::TransferResult::Unreachable;
}

void iCancel(FerroxHandle handle)
{
    // The lock inside find() is held only for the lookup, so this gets through while another
    // thread is inside a store call. It leaves last alone; the interrupted call records its own
    // result.
    if (auto c = find(handle))
        c->store->cancel();
}

} // namespace kelvra
