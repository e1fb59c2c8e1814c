#include "platform/gui/SingleInstance.h"

#include "platform/Clock.h"
#include "platform/Folders.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

extern char** environ;

namespace kelvra {

namespace platform::gui {

namespace {

FileLock g_restartLock;

// The runtime folder ending with "/"; "" when there is no private one.
std::string runtimeFolder()
{
    std::string folder;
    return privateRuntimeFolder(folder) ? folder : std::string();
}

std::string socketPath(const std::string& appName)
{
    std::string folder = runtimeFolder();
    return folder.empty() ? "" : folder + appName + "201270.sock";
}

uint64_t restartWaitMs()
{
    uint64_t ms = 60000;
    if (const char* text = std::getenv("KELVRA_RESTART_WAIT_MS")) {
        uint64_t value = 0;
        auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
        if (ec == std::errc() && *end == '\0')
            ms = value;
    }
    return ms;
}

// Polls for the lock until it is free or the wait is over; true when it was taken.
bool lockWithin(FileLock& lock, const std::string& path, uint64_t waitMs)
{
    uint64_t deadline = monotonicMs() + waitMs;
    for (;;) {
        if (lock.acquire(path, LockKind::Exclusive, LockWait::Try))
            return true;
        if (monotonicMs() >= deadline)
            return false;
        sleepMs(20);
    }
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd p { fd, POLLIN, 0 };
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

} // namespace

std::string instanceLockPath(const std::string& appName)
{
    std::string folder = runtimeFolder();
    return folder.empty() ? "" : folder + appName + "201270.lock";
}

std::string restartLockPath(const std::string& appName)
{
    std::string folder = runtimeFolder();
    return folder.empty() ? "" : folder + appName + "_RESTART-MUTEX_NAME.lock";
}

InstanceGuard::Outcome InstanceGuard::acquire(const std::string& appName)
{
    release();
    m_error.clear();
    std::string folder;
    if (!privateRuntimeFolder(folder, &m_error))
        return Outcome::Failed;
    std::string lockPath = instanceLockPath(appName);
    UniqueFd lockFile(openFile(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
    if (!lockFile.valid()) {
        m_error = lockPath + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (!lockFd(lockFile.get(), LockKind::Exclusive, LockWait::Try)) {
        int error = errno;
        if (error == EWOULDBLOCK || error == EAGAIN)
            return Outcome::AnotherRuns;
        m_error = lockPath + ": " + std::strerror(error);
        return Outcome::Failed;
    }
    m_lock = std::move(lockFile);

    // We hold the lock, so a socket file left there belongs to a dead instance.
    m_socketPath = socketPath(appName);
    sockaddr_un address {};
    if (!fillAddress(m_socketPath, address))
        return Outcome::First; // no raise socket; the lock alone still keeps one instance
    ::unlink(m_socketPath.c_str());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.valid() && ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::listen(fd.get(), 4) == 0)
        m_listener = std::move(fd);
    return Outcome::First;
}

bool InstanceGuard::takeRaiseRequest()
{
    if (!m_listener.valid())
        return false;
    bool asked = false;
    for (;;) {
        UniqueFd peer(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer.valid())
            break;
        ucred cred {};
        socklen_t len = sizeof cred;
        if (::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid())
            continue;
        char buffer[16] {};
        if (!waitReadable(peer.get(), 200))
            continue;
        ssize_t n = ::recv(peer.get(), buffer, sizeof buffer - 1, 0);
        if (n >= 5 && std::strncmp(buffer, "RAISE", 5) == 0) {
            asked = true;
            ::send(peer.get(), "OK\n", 3, MSG_NOSIGNAL);
        }
    }
    return asked;
}

void InstanceGuard::release()
{
    if (m_listener.valid()) {
        m_listener.reset();
        ::unlink(m_socketPath.c_str());
    }
    m_lock.reset();
}

bool InstanceGuard::askRunningToRaise(const std::string& appName)
{
    sockaddr_un address {};
    if (!fillAddress(socketPath(appName), address))
        return false;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (::send(fd.get(), "RAISE\n", 6, MSG_NOSIGNAL) != 6)
        return false;
    // The running instance answers from its message loop; a long operation there may keep it
    // from answering, and this process ends either way.
    char reply[4] {};
    return waitReadable(fd.get(), 2000) && ::recv(fd.get(), reply, sizeof reply - 1, 0) >= 2
        && std::strncmp(reply, "OK", 2) == 0;
}

bool hasRestartArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strstr(argv[i], "--Restart"))
            return true;
    return false;
}

bool waitRestartLock(const std::string& appName)
{
    std::string path = restartLockPath(appName);
    if (path.empty())
        return false;
    FileLock lock;
    if (lock.acquire(path, LockKind::Exclusive, LockWait::Try))
        return false;
    // The old instance still runs. It may never end (a dialog can refuse the close); after the
    // wait this process goes on, and the instance check that follows hands over to it.
    lockWithin(lock, path, restartWaitMs());
    return true;
}

bool restartSelf(const std::string& appName)
{
    std::string path = restartLockPath(appName);
    if (path.empty())
        return false;
    if (!g_restartLock.acquire(path, LockKind::Exclusive, LockWait::Try)) {
        FileLock other;
        lockWithin(other, path, restartWaitMs());
        return false;
    }
    // The new process starts from the program's file, so that it runs (and shows in process lists)
    // under the program's name; when the file is no longer where this process came from, the
    // running image itself starts again.
    std::string program = executablePath();
    char self[] = "/proc/self/exe";
    char restart[] = "--Restart";
    char* argv[] = { program.empty() ? self : program.data(), restart, nullptr };
    pid_t pid = 0;
    if (!program.empty() && ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0)
        return true;
    argv[0] = self;
    if (::posix_spawn(&pid, self, nullptr, nullptr, argv, environ) == 0)
        return true;
    g_restartLock.release();
    return false;
}

void releaseRestartLock()
{
    g_restartLock.release();
}

} // namespace platform::gui

} // namespace kelvra
