/*
 * Starts a program with posix_spawn, reads its two output streams through pipes and reports how it
 * ended. runGuarded builds the pipes, the spawn attributes and the environment, then polls both
 * read ends until they reach end of file or a limit is passed. After that it reaps the child,
 * polling without blocking while the deadline still runs, or blocking once the group has been
 * killed. One deadline on the steady clock covers both phases. An end set by a kill is kept;
 * otherwise the wait status decides it.
 */
#include "platform/GuardedRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvra {

namespace platform {

namespace {

// Owns both ends of a pipe, with -1 marking a closed end. Closing resets the field, so an end
// closed early is not closed a second time by the destructor.
struct Pipe {
    int read { -1 };
    int write { -1 };
    bool open()
    {
        int fds[2];
        // Close-on-exec keeps these four descriptors out of the child; it gets just the copies
        // made on 1 and 2.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
};

// Our environment without the variables that `extra` names, followed by `extra` itself. Dropping
// the old entry matters because a lookup in the child would normally find the first of two equal
// names.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& x : extra) {
            size_t eq = x.find('=');
            // The comparison includes the "=": an extra "PATH=/x" replaces "PATH=/usr/bin" but
            // leaves "PATHS=1" alone.
            if (eq != std::string::npos && entry.size() > eq && entry.substr(0, eq + 1) == std::string_view(x).substr(0, eq + 1))
                replaced = true;
        }
        if (!replaced)
            env.emplace_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The null-terminated array that exec-style calls expect. It points into `strings`, which must
// stay alive and unchanged while the array is in use.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The limit is a real one: the child runs on the real clock, whatever clock the caller's tests
// have put in place for the program.
uint64_t nowMs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void pauseMs(long ms)
{
    timespec t { 0, ms * 1'000'000L };
    // An interrupted nanosleep writes the remaining time back into `t`, so the loop sleeps the
    // rest and not the full time again.
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Without `block` the answer is 0 while the child still runs, and `status` means something only
// when the pid comes back.
pid_t waitFor(pid_t pid, int& status, bool block)
{
    pid_t rc;
    do {
        rc = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

void setEnd(GuardedRunResult& result, int status)
{
    if (WIFEXITED(status)) {
        result.end = GuardedEnd::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.end = GuardedEnd::Signalled;
        result.signal = WTERMSIG(status);
    }
}

} // namespace

GuardedRunResult runGuarded(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
    const GuardedRunLimits& limits, const std::function<void(std::string_view)>& onOutput)
{
    GuardedRunResult result;
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
        result.error = "no program to start";
        return result;
    }
    Pipe out;
    Pipe err;
    if (!out.open() || !err.open()) {
        result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 do not carry close-on-exec, so they survive into the program.
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // The child starts with no signal blocked and default handling, whatever the calling thread
    // has masked or the program ignores.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A group of its own: the kill at the time limit reaches anything the child started.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(extraEnvironment);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argp[0], &actions, &attr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Our copies of the write ends must go: while one is open, the read ends never reach end of
    // file and the loop below would run to the deadline.
    out.closeWrite();
    err.closeWrite();
    if (rc != 0) {
        result.error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return result;
    }

    const uint64_t deadline = nowMs() + limits.timeoutMs;
    bool killed = false;
    // A negative pid addresses the whole group. The child has not been reaped at this point, so
    // its pid cannot have passed to another process.
    auto killGroup = [&](GuardedEnd why) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        result.end = why;
        killed = true;
    };
    char buffer[16384];
    while ((out.read >= 0 || err.read >= 0) && !killed) {
        const uint64_t now = nowMs();
        if (now >= deadline) {
            killGroup(GuardedEnd::TimedOut);
            break;
        }
        pollfd fds[2];
        nfds_t n = 0;
        if (out.read >= 0)
            fds[n++] = { out.read, POLLIN, 0 };
        if (err.read >= 0)
            fds[n++] = { err.read, POLLIN, 0 };
        // Waits for the time left, at most one second per round: with 250 ms left it waits 250 ms,
        // and the next round finds the deadline reached.
        const int ready = ::poll(fds, n, int(std::min<uint64_t>(deadline - now, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; i < n && ready > 0; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Told by descriptor, not by index: once standard output is closed, standard error
            // moves to slot 0.
            const bool isOut = fds[i].fd == out.read;
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            // End of file or a read error closes this pipe, which takes it out of the next poll.
            if (got <= 0) {
                (isOut ? out : err).closeRead();
                continue;
            }
            std::string_view piece(buffer, size_t(got));
            if (isOut) {
                // Output of exactly maxOutput bytes passes. With the default of 1048576, 1040000
                // bytes held and a piece of 16384 make 1056384, so the child is killed and that
                // piece is not kept.
                if (result.output.size() + piece.size() > limits.maxOutput) {
                    killGroup(GuardedEnd::OutputTooLarge);
                    break;
                }
                result.output.append(piece);
                if (onOutput)
                    onOutput(piece);
            } else if (result.diagnostics.size() < limits.maxDiagnostics) {
                // Takes what still fits: with 16000 of 16384 bytes held, 384 more are kept.
                result.diagnostics.append(piece.substr(0, limits.maxDiagnostics - result.diagnostics.size()));
            }
        }
    }
    out.closeRead();
    err.closeRead();

    int status = 0;
    if (killed) {
        // Reaps the child so no zombie stays. The status is ignored, or the result would say
        // Signalled and hide why we killed it.
        waitFor(pid, status, true);
        return result;
    }
    // Both pipes are closed: the child is ending, or closed them and goes on (then the time
    // limit still holds).
    for (;;) {
        if (waitFor(pid, status, false) == pid) {
            setEnd(result, status);
            return result;
        }
        if (nowMs() >= deadline) {
            killGroup(GuardedEnd::TimedOut);
            waitFor(pid, status, true);
            return result;
        }
        pauseMs(2);
    }
}

} // namespace platform

} // namespace kelvra
