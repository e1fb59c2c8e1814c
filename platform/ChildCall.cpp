/*
 * Runs a function in a forked child and brings its bytes back through a pipe. The child works
 * first and sends afterwards, while the parent polls the pipe against a deadline and a size limit.
 * Success needs both a complete stream and exit code 0; otherwise the parent empties the output.
 * The child is reaped on both outcomes, so none is left as a zombie.
 */
#include "platform/ChildCall.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KELVRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVRA_ADDRESS_SANITIZER 1
#endif
#endif

namespace kelvra {

namespace platform {

namespace {

// The real clock: a test's fake clock must not keep a hung child waited for.
uint64_t nowMs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool callInChild(const std::function<bool(std::string& out)>& work, size_t maxBytes, uint64_t timeoutMs,
    uint64_t addressSpaceBytes, std::string& out)
{
    out.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
#ifndef KELVRA_ADDRESS_SANITIZER
        if (addressSpaceBytes > 0) {
            // Set after the fork, so the limit binds the child alone.
            const rlimit limit { rlim_t(addressSpaceBytes), rlim_t(addressSpaceBytes) };
            ::setrlimit(RLIMIT_AS, &limit);
        }
#else
        (void)addressSpaceBytes;
#endif
        std::string result;
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
        // which would otherwise run or print twice.
        const bool ok = work(result) && result.size() <= maxBytes && writeAll(fds[1], result.data(), result.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    const uint64_t deadline = nowMs() + timeoutMs;
    bool ok = true;
    char buffer[65536];
    while (true) {
        const uint64_t now = nowMs();
        if (now >= deadline) {
            ok = false;
            break;
        }
        pollfd p { fds[0], POLLIN, 0 };
        // The wait is cut to the time left and to 1000 ms at most, which also keeps the value
        // within int; a round without data goes back to the deadline test.
        const int ready = ::poll(&p, 1, int(std::min<uint64_t>(deadline - now, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file can arrive only because the parent closed its own copy of the write end
        // before the loop.
        if (n <= 0)
            break; // the child closed its end
        // Tested before appending: with maxBytes 100000 and 65536 bytes held, a read of 40000 ends
        // the call.
        if (out.size() + size_t(n) > maxBytes) {
            ok = false;
            break;
        }
        out.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    // The kill must come before waitpid, which would otherwise wait for a hung child without
    // limit.
    if (!ok)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // A child that crashes closes the pipe too, so the exit status has to confirm the data.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        out.clear();
    return ok;
}

} // namespace platform

} // namespace kelvra
