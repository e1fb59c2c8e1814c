#include "core/IniStore.h"

#include "platform/FileIo.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace kelvra {

namespace ini {

namespace {

// Configuration files are small; anything far larger is not one of ours and is not read.
constexpr off_t kMaxIniSize = 64 * 1024 * 1024;
// The program reads a few dozen ini files (settings, scene packs, templates); past this many the
// cache starts over rather than grow without end.
constexpr size_t kMaxCachedFiles = 64;

struct Identity {
    dev_t dev { 0 };
    ino_t ino { 0 };
    off_t size { 0 };
    int64_t mtimeNs { 0 };
    int64_t ctimeNs { 0 };
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st)
{
    Identity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

struct Entry {
    Identity identity;
    std::shared_ptr<const IniDocument> doc;
};

std::mutex g_cacheMutex;
std::map<std::string, Entry> g_cache;
std::atomic<long> g_parseCount { 0 };
std::atomic<void (*)()> g_beforeCommit { nullptr };

// Reads the whole file behind fd. False on a read error or an oversized file.
bool readAllFrom(int fd, const struct stat& st, std::string& bytes)
{
    if (st.st_size > kMaxIniSize)
        return false;
    bytes.resize(static_cast<size_t>(st.st_size));
    int64_t n = platform::readFully(fd, bytes.data(), bytes.size());
    if (n < 0)
        return false;
    bytes.resize(static_cast<size_t>(n));
    return true;
}

std::shared_ptr<const IniDocument> parseCounted(const std::string& bytes)
{
    ++g_parseCount;
    return std::make_shared<const IniDocument>(IniDocument::parse(bytes));
}

void remember(const std::string& path, const Identity& identity, std::shared_ptr<const IniDocument> doc)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_cache.size() >= kMaxCachedFiles && g_cache.find(path) == g_cache.end())
        g_cache.clear();
    g_cache[path] = Entry { identity, std::move(doc) };
}

void forget(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.erase(path);
}

} // namespace

std::shared_ptr<const IniDocument> load(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        forget(path);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(path);
        if (it != g_cache.end() && it->second.identity == identityOf(st))
            return it->second.doc;
    }

    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        forget(path);
        return nullptr;
    }
    std::string bytes;
    if (!readAllFrom(fd.get(), st, bytes)) {
        forget(path);
        return nullptr;
    }
    auto doc = parseCounted(bytes);
    remember(path, identityOf(st), doc);
    return doc;
}

std::string lockPathFor(const std::string& path)
{
    return path + ".lock";
}

int modify(const std::string& path, const std::function<bool(IniDocument&)>& edit)
{
    // One file reached by two spellings (a link, the real path) takes one lock.
    const std::string target = platform::resolvedPath(path);
    platform::FileLock lock;
    if (!lock.acquire(lockPathFor(target), platform::LockKind::Exclusive, platform::LockWait::Wait))
        return 0;

    // Under the lock the file is read from disk, never from the cache: another process may
    // have replaced it a moment ago.
    std::string bytes;
    platform::UniqueFd fd(platform::openFile(target, O_RDONLY));
    if (fd.valid()) {
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !readAllFrom(fd.get(), st, bytes))
            return 0;
        fd.reset();
    } else if (errno != ENOENT) {
        return 0;
    }

    ++g_parseCount;
    IniDocument doc = IniDocument::parse(bytes);
    // A Windows-1252 file is written back whole as UTF-8, but only when something changed.
    if (!edit(doc))
        return 1;

    std::string text = doc.serialize();
    platform::AtomicFile file(target);
    if (!file.open(0644) || !file.write(text))
        return 0;
    if (auto hook = g_beforeCommit.load())
        hook();
    if (!file.commit()) {
        forget(path);
        return 0;
    }

    struct stat st {};
    if (::stat(file.targetPath().c_str(), &st) == 0)
        remember(path, identityOf(st), std::make_shared<const IniDocument>(std::move(doc)));
    else
        forget(path);
    return 1;
}

long parseCount()
{
    return g_parseCount.load();
}

void clearCache()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
}

void setBeforeCommitHook(void (*hook)())
{
    g_beforeCommit.store(hook);
}

} // namespace ini

} // namespace kelvra
