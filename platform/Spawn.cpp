/*
 * Starts child programs and follows them to their end with waitpid. The public functions share
 * start(), which prepares the arguments and signal state, and differ in how the child is
 * collected: by a detached thread, by a blocking wait, or by polling up to a deadline. Each
 * started child must be collected by one waiter only, since a second waitpid on its pid would find
 * no child.
 */
#include "platform/Spawn.h"

#include "platform/Clock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kelvra {

namespace platform {

namespace {

pid_t start(const std::vector<std::string>& argv, bool newSession, std::string* error)
{
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = "no program to start";
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // posix_spawnp wants non-const pointers but leaves the strings alone. They point into argv,
    // which outlives the call, and the list must end with a null pointer.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        if (error)
            *error = "cannot prepare the start of " + argv[0];
        return -1;
    }
    // The child must not inherit our blocked signals or handlers (SIGPIPE ignored by a network
    // layer, for one), and a detached program must not die with our terminal.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = -1;
    // The error number comes back as the result and not in errno, so the message below is made
    // from rc.
    int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        if (error)
            *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137; one that itself exits with 137 looks the same to the
    // caller.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// A child nobody waits for is reaped by a thread of its own, so it never lingers as a zombie.
void reapLater(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        // A signal handled by this thread can interrupt the wait, which must then be repeated or
        // the child would stay a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

pid_t spawnDetached(const std::vector<std::string>& argv, std::string* error)
{
    pid_t pid = start(argv, true, error);
    if (pid > 0)
        reapLater(pid);
    return pid;
}

int spawnAndWait(const std::vector<std::string>& argv, std::string* error)
{
    pid_t pid = start(argv, false, error);
    if (pid < 0)
        return -1;
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc != pid) {
        if (error)
            *error = "lost track of " + argv[0] + ": " + std::strerror(errno);
        return -1;
    }
    return exitCodeOf(status);
}

int spawnAndWaitFor(const std::vector<std::string>& argv, uint64_t timeoutMs, std::string* error)
{
    pid_t pid = start(argv, false, error);
    if (pid < 0)
        return -1;
    uint64_t deadline = monotonicMs() + timeoutMs;
    for (;;) {
        int status = 0;
        // With WNOHANG the answer is 0 while the child still runs, which falls through to the
        // deadline check.
        pid_t rc = ::waitpid(pid, &status, WNOHANG);
        if (rc == pid)
            return exitCodeOf(status);
        if (rc < 0 && errno != EINTR) {
            if (error)
                *error = "lost track of " + argv[0] + ": " + std::strerror(errno);
            return -1;
        }
        // Checked after waitpid, so even a time-out of 0 looks at the child once before giving up.
        if (monotonicMs() >= deadline) {
            // From here the reaping thread owns the pid; the child is not killed.
            reapLater(pid);
            if (error)
                *error = argv[0] + " still runs after " + std::to_string(timeoutMs) + " ms";
            return -2;
        }
        // The pause keeps the polling cheap, at the price of noticing the exit some 5 ms late.
        sleepMs(5);
    }
}

} // namespace platform

} // namespace kelvra
