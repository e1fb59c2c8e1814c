/*
 * Serves file exchange through plain system calls on a directory tree and turns each failure's
 * errno into a TransferResult. Every method that takes a remote path asks usable() first and only
 * then resolve(), which joins a relative path to m_base. put() streams through copy() into a
 * temporary name, which rename() then publishes; get() streams the other way into an AtomicFile.
 * The long loops and makeFolder() poll cancelled(), which joins the store's own m_cancel with the
 * optional external flag.
 */
#include "platform/FolderStore.h"

#include "platform/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace platform {

namespace {

// Pass errno before another system call can change it. Errors not listed, such as EACCES, EROFS or
// ENOSPC, end as Refused, so Unreachable is kept for failures of the connection or device.
TransferResult fromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return TransferResult::NotFound;
    case EEXIST:
    case ENOTEMPTY:
        return TransferResult::Exists;
    case EIO:
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ECONNABORTED:
    case ECONNRESET:
    case ENODEV:
    case ENXIO:
        return TransferResult::Unreachable; // the share went away under us
    default:
        return TransferResult::Refused;
    }
}

// Flushes the directory entry that a rename made, since fsync of the file alone does not cover its
// name. The outcome is not reported: by then the target already has its new content. A path
// without a folder part means the current folder.
void syncFolderOf(const std::string& path)
{
    const std::string folder = remoteFolderOf(path);
    UniqueFd dir(openFile(folder.empty() ? std::string(".") : folder, O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        ::fsync(dir.get());
}

class FolderStore final : public RemoteStore {
public:
    FolderStore(std::string base, CancelFlag cancel) : m_base(std::move(base)), m_external(cancel) { }

    TransferResult open() override
    {
        // Without a base folder there is nothing to examine; usable() then refuses every relative
        // path.
        if (m_base.empty())
            return TransferResult::Ok;
        struct stat st {};
        if (::stat(m_base.c_str(), &st) != 0)
            return fromErrno(errno);
        return S_ISDIR(st.st_mode) ? TransferResult::Ok : TransferResult::NotFound;
    }

    // Creates one level only: a missing parent gives NotFound, and a name already taken, even by a
    // file, gives Exists. The umask still narrows 0770.
    TransferResult makeFolder(const std::string& path) override
    {
        if (!usable(path))
            return TransferResult::Refused;
        if (cancelled())
            return TransferResult::Cancelled;
        if (::mkdir(resolve(path).c_str(), 0770) == 0)
            return TransferResult::Ok;
        return fromErrno(errno);
    }

    TransferResult checkFolder(const std::string& path) override
    {
        if (!usable(path))
            return TransferResult::Refused;
        struct stat st {};
        if (::stat(resolve(path).c_str(), &st) != 0)
            return fromErrno(errno);
        return S_ISDIR(st.st_mode) ? TransferResult::Ok : TransferResult::NotFound;
    }

    TransferResult put(const std::string& localPath, const std::string& remotePath, PutMode mode) override
    {
        if (!usable(remotePath))
            return TransferResult::Refused;
        const std::string target = resolve(remotePath);
        UniqueFd in(openFile(localPath, O_RDONLY));
        struct stat st {};
        if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return TransferResult::LocalFileError;
        const std::string temporary = temporaryUploadName(target);
        // O_EXCL makes the open fail if the temporary name exists, so two puts never write into
        // one file. On failure we return without unlinking, because a file of that name is not
        // ours.
        UniqueFd out(openFile(temporary, O_WRONLY | O_CREAT | O_EXCL, 0660));
        if (!out.valid())
            return fromErrno(errno);
        TransferResult r = copy(in.get(), out.get(), remotePath);
        // The flush must come before the rename: otherwise a crash could leave the target's name
        // on incomplete data. It also brings out write errors that a network file system reports
        // late.
        if (r == TransferResult::Ok && ::fsync(out.get()) != 0)
            r = fromErrno(errno);
        out.reset();
        if (r == TransferResult::Ok)
            r = rename(temporary, target, mode);
        // Covers failed copies, cancellation and a refused rename alike: the temporary file goes
        // and the target keeps what it had.
        if (r != TransferResult::Ok) {
            ::unlink(temporary.c_str());
            return r;
        }
        syncFolderOf(target);
        return TransferResult::Ok;
    }

    TransferResult get(const std::string& remotePath, const std::string& localPath, int64_t maxBytes) override
    {
        if (!usable(remotePath))
            return TransferResult::Refused;
        // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the S_ISREG
        // test below then turns it away.
        UniqueFd in(openFile(resolve(remotePath), O_RDONLY | O_NONBLOCK));
        if (!in.valid())
            return fromErrno(errno);
        struct stat st {};
        if (::fstat(in.get(), &st) != 0)
            return fromErrno(errno);
        if (!S_ISREG(st.st_mode))
            return TransferResult::NotFound;
        // A file of exactly maxBytes is accepted. This early test spares the transfer; the one in
        // the loop is still needed for a file that grows.
        if (int64_t(st.st_size) > maxBytes)
            return TransferResult::TooLarge;
        // Each early return below leaves this object uncommitted, so its destructor removes the
        // partial copy and an existing local file stays as it was.
        AtomicFile out(localPath);
        if (!out.open(0600))
            return TransferResult::LocalFileError;
        std::vector<char> buffer(size_t(1) << 16);
        int64_t total = 0;
        for (;;) {
            if (cancelled())
                return TransferResult::Cancelled;
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fromErrno(errno);
            if (n == 0)
                break;
            total += n;
            // The file may grow while it is read: the cap holds for what really arrives.
            if (total > maxBytes)
                return TransferResult::TooLarge;
            if (!out.write(buffer.data(), size_t(n)))
                return TransferResult::LocalFileError;
        }
        return out.commit() ? TransferResult::Ok : TransferResult::LocalFileError;
    }

    TransferResult list(const std::string& folder, std::vector<std::string>& names) override
    {
        names.clear();
        if (!usable(folder))
            return TransferResult::Refused;
        DIR* dir = ::opendir(resolve(folder).c_str());
        if (!dir)
            return fromErrno(errno);
        // readdir answers null both at the end and on an error, and only errno tells them apart,
        // so it must be zero beforehand.
        errno = 0;
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        // Saved before closedir, which may change errno. After a read error, names still holds the
        // entries gathered so far.
        const int error = errno;
        ::closedir(dir);
        return error == 0 ? TransferResult::Ok : fromErrno(error);
    }

    TransferResult remove(const std::string& path) override
    {
        if (!usable(path))
            return TransferResult::Refused;
        if (::unlink(resolve(path).c_str()) == 0)
            return TransferResult::Ok;
        return fromErrno(errno);
    }

    // Only sets an atomic flag, so another thread may call it during a transfer. Nothing resets
    // the flag: later calls to put(), get() and makeFolder() on this store are cancelled too.
    void cancel() override { m_cancel.store(true); }

private:
    bool cancelled() const { return m_cancel.load() || (m_external && m_external->load()); }

    // A relative path needs the base folder: the process's current folder is no place to write.
    bool usable(const std::string& path) const
    {
        return isValidRemotePath(path) && (path[0] == '/' || !m_base.empty());
    }

    std::string resolve(const std::string& path) const
    {
        // Callers check usable() first. With the base "/mnt/share", "in/a.txt" becomes
        // "/mnt/share/in/a.txt", while "/srv/a.txt" stays as it is.
        if (path[0] == '/' || m_base.empty())
            return path;
        return m_base.back() == '/' ? m_base + path : m_base + "/" + path;
    }

    TransferResult copy(int in, int out, const std::string& remotePath)
    {
        std::vector<char> buffer(size_t(1) << 16);
        int64_t sent = 0;
        for (;;) {
            if (cancelled())
                return TransferResult::Cancelled;
            // Reports the bytes written before each read, so a 100000-byte file normally gives 0,
            // 65536 and 100000, the last just before the read that finds the end.
            notifyTransferObserver(remotePath, sent);
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return TransferResult::LocalFileError;
            if (n == 0)
                return TransferResult::Ok;
            if (!writeAll(out, buffer.data(), size_t(n)))
                return fromErrno(errno);
            sent += n;
        }
    }

    // Replace overwrites an existing target in one step. Any other mode must fail when the name is
    // taken, and the kernel has to decide that: a separate existence test would leave a gap for
    // another writer.
    static TransferResult rename(const std::string& from, const std::string& to, PutMode mode)
    {
        if (mode == PutMode::Replace)
            return ::rename(from.c_str(), to.c_str()) == 0 ? TransferResult::Ok : fromErrno(errno);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return TransferResult::Ok;
        // These three mean that the flag or the call is not supported, so the link is worth
        // trying. Any other error, such as EEXIST, is the final answer.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return fromErrno(errno);
        // File systems without RENAME_NOREPLACE: a hard link also fails when the name is taken.
        if (::link(from.c_str(), to.c_str()) != 0)
            return fromErrno(errno);
        ::unlink(from.c_str());
        return TransferResult::Ok;
    }

    std::string m_base;
    std::atomic<bool> m_cancel { false };
    CancelFlag m_external { nullptr };
};

} // namespace

std::unique_ptr<RemoteStore> makeFolderStore(const std::string& baseFolder, CancelFlag cancel)
{
    return std::make_unique<FolderStore>(baseFolder, cancel);
}

} // namespace platform

} // namespace kelvra
