/*
 * Sends, fetches, lists and removes files over SFTP with one libcurl easy handle per store, and
 * parses the server text a user enters. The operations share one path: prepare() resets the handle
 * and sets the common options, the operation adds its own, and perform() runs it and turns the
 * libcurl code into a TransferResult. Callbacks report back through small structs on the
 * operation's stack. Temporary files that could not be removed go to a process-wide list, which
 * the next successful open() of the same account works through. The handle serves one call at a
 * time; cancel() only sets an atomic flag.
 */
#include "platform/SftpStore.h"

#include "platform/FileIo.h"
#include "platform/PasswordHash.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace platform {

namespace {

// The global setup has to be finished before any handle is made. call_once lets one constructor
// run it while others, on whatever thread, wait for it.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Plain ASCII ranges keep the answer independent of the locale. "@" and "/" are left out, so a
// host can bring neither a user name nor a path into the server URL.
bool isHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
        || c == '_';
}

// The path as the server's SFTP layer reads it: absolute paths as they are, anything else from
// the home folder (libcurl's "/~/" form).
std::string serverPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    if (path == "~")
        return "/~/";
    if (path.rfind("~/", 0) == 0)
        return "/~/" + path.substr(2);
    // "in/a" becomes "/~/in/a". So does "~bob", as "/~/~bob": only "~" alone or before a slash
    // means the home folder.
    return "/~/" + path;
}

// A path inside a quote command: in double quotes, with '"' and '\' escaped.
std::string quoted(const std::string& path)
{
    std::string out = "\"";
    for (char c : serverPath(path)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Files left under a temporary name by an upload whose connection broke: removed the next time a
// store of the same account connects.
std::mutex g_orphanMutex;
// Guarded by g_orphanMutex and shared by every store in the process. It lives in memory only, so
// names still listed when the process ends are forgotten.
std::vector<std::pair<std::string, std::string>> g_orphans; // account key, server path

// Owns a libcurl string list. libcurl keeps the pointer and does not copy the list, so the object
// must live until perform() has returned. Copying is deleted because two owners would free the
// same list.
class CurlList {
public:
    CurlList() = default;
    ~CurlList() { curl_slist_free_all(m_list); }
    CurlList(const CurlList&) = delete;
    CurlList& operator=(const CurlList&) = delete;
    void add(const std::string& line) { m_list = curl_slist_append(m_list, line.c_str()); }
    curl_slist* get() const { return m_list; }

private:
    curl_slist* m_list { nullptr };
};

class SftpStore final : public RemoteStore {
public:
    SftpStore(const SftpAccount& account, const TransferLimits& limits, CancelFlag cancel)
        : m_account(account)
        , m_limits(limits)
        , m_external(cancel)
    {
        initCurlOnce();
        m_curl = curl_easy_init();
        std::string host = account.host;
        if (host.find(':') != std::string::npos)
            host = "[" + host + "]";
        m_base = "sftp://" + host + ":" + std::to_string(account.port);
        m_accountKey = account.user + "@" + host + ":" + std::to_string(account.port);
        struct stat st {};
        // The public key file is named to libcurl only when it exists beside the private one;
        // otherwise the member stays empty.
        if (!account.privateKeyFile.empty() && ::stat((account.privateKeyFile + ".pub").c_str(), &st) == 0)
            m_publicKeyFile = account.privateKeyFile + ".pub";
    }

    ~SftpStore() override
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
        wipeSecret(m_account.password);
    }

    TransferResult open() override
    {
        if (!m_curl)
            return TransferResult::Unreachable;
        // Without a known-hosts file no host key could be checked: nothing is sent at all.
        if (m_account.knownHostsFile.empty())
            return TransferResult::HostKeyRefused;
        prepare(m_base + "/");
        // No body means nothing is transferred: the call connects, checks the host key and logs
        // in.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        TransferResult r = perform();
        // Leftovers are cleared only over a login that worked, and how that goes does not change
        // the answer of open().
        if (r == TransferResult::Ok)
            removeOrphans();
        return r;
    }

    TransferResult makeFolder(const std::string& path) override
    {
        if (!isValidRemotePath(path))
            return TransferResult::Refused;
        CurlList quote;
        quote.add("mkdir " + quoted(path));
        prepare(m_base + "/");
        // The URL only names the server here. The work is done by the quoted command, which runs
        // once the login is through.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.get());
        TransferResult r = perform();
        if (r != TransferResult::Refused)
            return r;
        // The server says only that mkdir failed: a folder that lists is one that was there.
        TransferResult there = checkFolder(path);
        // When the folder does not list either, the reason from the listing is answered, such as
        // NotFound for a missing parent, as it says more than Refused.
        return there == TransferResult::Ok ? TransferResult::Exists : there;
    }

    // This fetches the whole listing and drops the names, so the listing limit applies: a folder
    // whose listing is too long answers TooLarge.
    TransferResult checkFolder(const std::string& path) override
    {
        std::vector<std::string> names;
        return list(path, names);
    }

    TransferResult put(const std::string& localPath, const std::string& remotePath, PutMode mode) override
    {
        if (!isValidRemotePath(remotePath))
            return TransferResult::Refused;
        UniqueFd in(openFile(localPath, O_RDONLY));
        struct stat st {};
        // The check is made on the open descriptor, so it concerns the very file that will be
        // read. Pipes and devices are turned away because the size is announced to libcurl
        // beforehand.
        if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return TransferResult::LocalFileError;
        const std::string temporary = temporaryUploadName(remotePath);
        CurlList after;
        // The order of the two commands matters: the old file has to go before the rename can take
        // its name.
        if (mode == PutMode::Replace)
            after.add("*rm " + quoted(remotePath)); // '*': a missing old file is no failure
        // The server's rename never replaces an existing file: for PutMode::New this is the
        // atomic "take the name only when it is free".
        after.add("rename " + quoted(temporary) + " " + quoted(remotePath));

        // libcurl holds the address of this struct during perform(), and the next prepare() clears
        // it from the handle.
        Upload upload { this, in.get(), remotePath, 0, false };
        prepare(urlOf(temporary, false));
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &SftpStore::onRead);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(st.st_size));
        // These commands run only after the upload itself has succeeded, so an incomplete file
        // keeps its temporary name.
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, after.get());
        TransferResult r = perform();
        if (upload.readFailed && r != TransferResult::Cancelled)
            r = TransferResult::LocalFileError;
        if (r == TransferResult::Ok)
            return r;
        // Whatever failed, the temporary file must not stay behind.
        removeTemporary(temporary);
        // A refused rename does not say why. Listing the target folder tells a taken name from
        // other refusals; if the listing fails too, Refused stands.
        if (r == TransferResult::Refused && mode == PutMode::New && exists(remotePath))
            return TransferResult::Exists;
        return r;
    }

    TransferResult get(const std::string& remotePath, const std::string& localPath, int64_t maxBytes) override
    {
        if (!isValidRemotePath(remotePath))
            return TransferResult::Refused;
        // Opened before the server is contacted, so an unwritable target costs no transfer.
        // Returning without commit() leaves localPath as it was.
        AtomicFile out(localPath);
        if (!out.open(0600))
            return TransferResult::LocalFileError;
        Download download { &out, 0, maxBytes, false, false };
        prepare(urlOf(remotePath, false));
        // The limit is applied twice: libcurl can stop early when it knows the size, and onData()
        // counts what really arrives. For libcurl a maxBytes of 0 means no limit, but onData()
        // then refuses the first byte.
        curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &SftpStore::onData);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &download);
        TransferResult r = perform();
        // The flags are looked at before r. A callback that stops the transfer shows up as a write
        // error, which perform() would report as LocalFileError even when the file was merely too
        // large.
        if (download.tooLarge)
            return TransferResult::TooLarge;
        if (download.writeFailed)
            return TransferResult::LocalFileError;
        if (r != TransferResult::Ok)
            return r;
        return out.commit() ? TransferResult::Ok : TransferResult::LocalFileError;
    }

    TransferResult list(const std::string& folder, std::vector<std::string>& names) override
    {
        // Cleared before anything can fail and filled only after success, so a failed call leaves
        // no names behind.
        names.clear();
        if (!isValidRemotePath(folder))
            return TransferResult::Refused;
        Listing listing { {}, m_limits.maxListingBytes, false };
        prepare(urlOf(folder, true));
        // Asks for bare names, one to a line, without sizes or rights to parse.
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &SftpStore::onListing);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &listing);
        TransferResult r = perform();
        if (listing.tooLarge)
            return TransferResult::TooLarge;
        if (r != TransferResult::Ok)
            return r;
        size_t start = 0;
        while (start < listing.text.size()) {
            size_t end = listing.text.find('\n', start);
            // The last line may lack a newline. "a\r\n..\nb" gives "a" and "b": the "\r" is cut,
            // ".." is skipped and the end of the text closes "b".
            if (end == std::string::npos)
                end = listing.text.size();
            std::string name = listing.text.substr(start, end - start);
            if (!name.empty() && name.back() == '\r')
                name.pop_back();
            if (!name.empty() && name != "." && name != "..")
                names.push_back(std::move(name));
            start = end + 1;
        }
        return TransferResult::Ok;
    }

    TransferResult remove(const std::string& path) override
    {
        if (!isValidRemotePath(path))
            return TransferResult::Refused;
        CurlList quote;
        // There is no "*" before this rm, so a failure, a missing file included, comes back as
        // Refused.
        quote.add("rm " + quoted(path));
        prepare(m_base + "/");
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.get());
        return perform();
    }

    void cancel() override { m_cancel.store(true); }

private:
    // Either flag is enough: the store's own, set by cancel(), or the caller's, which may be null.
    bool cancelled() const { return m_cancel.load() || (m_external && m_external->load()); }

    // State of one put(), shared with onRead(). The descriptor is borrowed from put(), which
    // closes it, and sent counts bytes handed to libcurl, not bytes the server has confirmed.
    struct Upload {
        SftpStore* store;
        int fd;
        std::string remotePath;
        int64_t sent;
        bool readFailed;
    };
    struct Download {
        AtomicFile* out;
        int64_t received;
        int64_t maxBytes;
        bool tooLarge;
        bool writeFailed;
    };
    struct Listing {
        std::string text;
        int64_t maxBytes;
        bool tooLarge;
    };

    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* up = static_cast<Upload*>(user);
        if (up->store->cancelled())
            return CURL_READFUNC_ABORT;
        // Called before the read, so the first report is 0 and the count leaves out the block
        // about to be read.
        notifyTransferObserver(up->remotePath, up->sent);
        for (;;) {
            ssize_t n = ::read(up->fd, buffer, size * count);
            // A signal that interrupts the read is no error; the same read is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                up->readFailed = true;
                return CURL_READFUNC_ABORT;
            }
            up->sent += n;
            // A return of 0 at the end of the file tells libcurl that the data is complete.
            return size_t(n);
        }
    }

    static size_t onData(char* data, size_t size, size_t count, void* user)
    {
        auto* down = static_cast<Download*>(user);
        const size_t bytes = size * count;
        // Tested before writing, so the file never holds more than maxBytes. With a limit of 100
        // and 90 received, a block of 10 is taken and one of 20 is refused whole.
        if (down->received + int64_t(bytes) > down->maxBytes) {
            down->tooLarge = true;
            return 0;
        }
        if (!down->out->write(data, bytes)) {
            down->writeFailed = true;
            return 0;
        }
        down->received += int64_t(bytes);
        return bytes;
    }

    static size_t onListing(char* data, size_t size, size_t count, void* user)
    {
        auto* listing = static_cast<Listing*>(user);
        const size_t bytes = size * count;
        // The text is measured before it grows, so memory for a listing stays within the limit
        // whatever the server sends.
        if (int64_t(listing->text.size() + bytes) > listing->maxBytes) {
            listing->tooLarge = true;
            return 0;
        }
        listing->text.append(data, bytes);
        return bytes;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // libcurl also calls this while no data moves, so a cancel takes effect during a stalled
        // transfer too. A non-zero answer ends the transfer.
        return static_cast<SftpStore*>(user)->cancelled() ? 1 : 0;
    }

    // Only a key the known-hosts file holds for this host is taken; a missing or different one
    // ends the connection before the login.
    static int onHostKey(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void*)
    {
        return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
    }

    // The URL of a server path, each name percent-encoded.
    std::string urlOf(const std::string& path, bool folder) const
    {
        const std::string p = serverPath(path);
        std::string url = m_base;
        size_t start = 0;
        // The "<=" allows one more round with an empty name after a trailing slash, which keeps
        // that slash. "/~/in a" is taken as "", "~" and "in a", and becomes "/~/in%20a" after the
        // base.
        while (start <= p.size()) {
            size_t end = p.find('/', start);
            if (end == std::string::npos)
                end = p.size();
            const std::string name = p.substr(start, end - start);
            if (start > 0)
                url += '/';
            if (!name.empty()) {
                char* escaped = curl_easy_escape(m_curl, name.data(), int(name.size()));
                url += escaped ? escaped : "";
                curl_free(escaped);
            }
            start = end + 1;
        }
        // libcurl lists a folder only when the URL ends in a slash; without it the path would be
        // fetched as a file.
        if (folder && url.back() != '/')
            url += '/';
        return url;
    }

    void prepare(const std::string& url)
    {
        // The reset drops the previous call's callbacks, command lists and struct pointers, which
        // are dangling by now. It keeps the live connection, so a row of calls can share one
        // login. Options of a single operation must therefore be set after prepare(), never
        // before.
        curl_easy_reset(m_curl);
        // libcurl copies string options, so url may be a temporary of the caller.
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "sftp");
        // Keeps libcurl from using signals for timeouts, which would disturb other threads.
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_account.user.c_str());
        long auth = 0;
        if (!m_account.privateKeyFile.empty()) {
            auth |= CURLSSH_AUTH_PUBLICKEY;
            curl_easy_setopt(m_curl, CURLOPT_SSH_PRIVATE_KEYFILE, m_account.privateKeyFile.c_str());
            // An empty public key file makes libssh2 derive the public key from the private one.
            curl_easy_setopt(m_curl, CURLOPT_SSH_PUBLIC_KEYFILE, m_publicKeyFile.c_str());
        }
        if (!m_account.password.empty()) {
            // Servers that ask through PAM take the password as a keyboard-interactive answer.
            auth |= CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
            curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_account.password.c_str());
        }
        // With both a key and a password set, both ways of logging in are open to the server.
        curl_easy_setopt(m_curl, CURLOPT_SSH_AUTH_TYPES, auth);
        curl_easy_setopt(m_curl, CURLOPT_SSH_KNOWNHOSTS, m_account.knownHostsFile.c_str());
        curl_easy_setopt(m_curl, CURLOPT_SSH_KEYFUNCTION, &SftpStore::onHostKey);
        curl_easy_setopt(m_curl, CURLOPT_SSH_KEYDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(m_limits.connectTimeoutSeconds));
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_limits.stallSeconds));
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, long(m_limits.callTimeoutSeconds));
        // The progress callback is off by default; without this line onProgress() would not run.
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &SftpStore::onProgress);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
        // Shared folders: the other users of the depot read what this one sends.
        curl_easy_setopt(m_curl, CURLOPT_NEW_FILE_PERMS, 0660L);
        curl_easy_setopt(m_curl, CURLOPT_NEW_DIRECTORY_PERMS, 0770L);
    }

    TransferResult perform()
    {
        // Checked before libcurl starts, so a cancelled store does not even connect.
        if (cancelled())
            return TransferResult::Cancelled;
        const CURLcode rc = curl_easy_perform(m_curl);
        switch (rc) {
        case CURLE_OK:
            return TransferResult::Ok;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return TransferResult::NotFound;
        // A failed mkdir, rm or rename arrives here. makeFolder() and put() take Refused as the
        // cue to find out more.
        case CURLE_QUOTE_ERROR:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_UPLOAD_FAILED:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_REMOTE_FILE_EXISTS:
            return TransferResult::Refused;
        // A key turned down by onHostKey() ends up here.
        case CURLE_PEER_FAILED_VERIFICATION:
            return TransferResult::HostKeyRefused;
        case CURLE_LOGIN_DENIED:
            return TransferResult::LoginRefused;
        case CURLE_FILESIZE_EXCEEDED:
            return TransferResult::TooLarge;
        case CURLE_READ_ERROR:
        case CURLE_WRITE_ERROR:
            return cancelled() ? TransferResult::Cancelled : TransferResult::LocalFileError;
        case CURLE_ABORTED_BY_CALLBACK:
            return TransferResult::Cancelled;
        default:
            // Timeouts, lost connections and codes not listed above count as Unreachable, unless a
            // cancel explains them.
            return cancelled() ? TransferResult::Cancelled : TransferResult::Unreachable;
        }
    }

    bool exists(const std::string& remotePath)
    {
        std::vector<std::string> names;
        const std::string folder = remoteFolderOf(remotePath);
        // A path without "/" lies in the home folder, so "~" is listed for it. A failed listing
        // answers false, which means "not known to exist".
        if (list(folder.empty() ? std::string("~") : folder, names) != TransferResult::Ok)
            return false;
        const std::string name = remoteNameOf(remotePath);
        for (const std::string& n : names) {
            if (n == name)
                return true;
        }
        return false;
    }

    void removeTemporary(const std::string& temporary)
    {
        // After a cancel the removal could only answer Cancelled, so the name goes straight to the
        // list.
        if (!cancelled() && remove(temporary) == TransferResult::Ok)
            return;
        // The rename may have failed with the file gone, or the connection with the file still
        // there: the next connection of this account tries again.
        std::lock_guard<std::mutex> lock(g_orphanMutex);
        g_orphans.emplace_back(m_accountKey, temporary);
    }

    void removeOrphans()
    {
        // The account's names are taken off the list under the lock and removed from the server
        // without it, so slow network calls do not hold up other stores. No two stores work on the
        // same entry.
        std::vector<std::string> mine;
        {
            std::lock_guard<std::mutex> lock(g_orphanMutex);
            for (auto it = g_orphans.begin(); it != g_orphans.end();) {
                if (it->first == m_accountKey) {
                    mine.push_back(it->second);
                    it = g_orphans.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const std::string& path : mine) {
            CurlList quote;
            // With the "*" a file that is already gone counts as removed, and its name is dropped.
            quote.add("*rm " + quoted(path));
            prepare(m_base + "/");
            curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.get());
            // When the connection is lost the name goes back on the list for a later open().
            if (perform() == TransferResult::Unreachable) {
                std::lock_guard<std::mutex> lock(g_orphanMutex);
                g_orphans.emplace_back(m_accountKey, path);
            }
        }
    }

    SftpAccount m_account;
    TransferLimits m_limits;
    CURL* m_curl { nullptr };
    std::string m_base;
    // User, host and port together, so that a store removes only leftovers of its own account on
    // its own server.
    std::string m_accountKey;
    std::string m_publicKeyFile;
    // Atomic because cancel() may write it from another thread while a transfer reads it.
    std::atomic<bool> m_cancel { false };
    CancelFlag m_external { nullptr };
};

} // namespace

bool parseSftpServer(const std::string& text, std::string& host, int& port)
{
    std::string rest = text;
    if (rest.rfind("sftp://", 0) == 0)
        rest = rest.substr(7);
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    auto isAddressChar = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; };
    std::string h;
    std::string portText;
    bool hasPort = false;
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos)
            return false;
        // The brackets are dropped here and put back by the store's constructor. "[::1]:2222"
        // gives "::1" and leaves ":2222" for the port.
        h = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':')
                return false;
            hasPort = true;
            portText = after.substr(1);
        }
        for (char c : h) {
            if (!isAddressChar(c))
                return false;
        }
    } else if (std::count(rest.begin(), rest.end(), ':') > 1) {
        // A bare IPv6 address: no port can follow it.
        h = rest;
        for (char c : h) {
            if (!isAddressChar(c))
                return false;
        }
    } else {
        const auto colon = rest.find(':');
        h = rest.substr(0, colon);
        if (colon != std::string::npos) {
            // Remembered apart from the text, so that "host:" is refused for its empty port and
            // does not fall back to 22.
            hasPort = true;
            portText = rest.substr(colon + 1);
        }
        for (char c : h) {
            if (!isHostChar(c))
                return false;
        }
    }
    // Catches an empty text as well as ":22" and "[]", which pass the character checks because
    // there is nothing to check.
    if (h.empty())
        return false;
    int p = 22;
    if (hasPort) {
        // Five digits keep p at 99999 or less, so the sum below cannot overflow before the range
        // is tested.
        if (portText.empty() || portText.size() > 5)
            return false;
        p = 0;
        for (char c : portText) {
            if (c < '0' || c > '9')
                return false;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535)
            return false;
    }
    host = h;
    port = p;
    return true;
}

// Does not contact the server: the constructor only sets up the handle and its strings. The cancel
// pointer is kept as it is, not the flag's value.
std::unique_ptr<RemoteStore> makeSftpStore(const SftpAccount& account, const TransferLimits& limits, CancelFlag cancel)
{
    return std::make_unique<SftpStore>(account, limits, cancel);
}

} // namespace platform

} // namespace kelvra
