#pragma once
// The memory one piece of work takes at its peak, measured in a child process: the child's peak
// resident set is reset to what it holds (Linux clear_refs "5"), the work runs, and the growth of
// the peak over the resident set before is the answer. What the test process held already, and
// whatever a work that ends the process would leave, do not touch the test itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::test {

struct MeasuredRun {
    bool finished { false }; // the child came back from the work and reported
    int result { 0 };        // what the work answered
    int64_t peakGrowth { 0 }; // bytes of resident set the work added at its peak
};

namespace peakmemory {
// A "VmRSS"/"VmHWM" line of /proc/self/status, in bytes; -1 when missing.
inline int64_t statusBytes(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    int64_t kb = -1;
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            kb = std::strtoll(line + keyLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}
}

// Runs `work` in a forked child and measures it. The work must not use the test's assertions
// (they would fail in the child only): it answers a number the test checks.
inline MeasuredRun runMeasured(const std::function<int()>& work)
{
    MeasuredRun run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        int64_t report[2] = { 0, -1 };
        const int reset = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
        const bool cleared = reset >= 0 && ::write(reset, "5", 1) == 1;
        if (reset >= 0)
            ::close(reset);
        if (cleared) {
            const int64_t before = peakmemory::statusBytes("VmRSS");
            report[0] = work();
            report[1] = peakmemory::statusBytes("VmHWM") - before;
        }
        (void)!::write(fds[1], report, sizeof report);
        ::_exit(0);
    }
    ::close(fds[1]);
    int64_t report[2] = { 0, -1 };
    const bool read = child > 0 && ::read(fds[0], report, sizeof report) == ssize_t(sizeof report);
    ::close(fds[0]);
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    run.finished = read && report[1] >= 0;
    run.result = int(report[0]);
    run.peakGrowth = report[1];
    return run;
}

} // namespace kelvra::test
