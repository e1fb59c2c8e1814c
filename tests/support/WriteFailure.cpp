/*
 * Forks so that the file size limit binds only the child; the test process keeps its own.
 */
#include "tests/support/WriteFailure.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::test {

int runWithFileSizeLimit(uint64_t limitBytes, const std::function<int()>& body)
{
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit { rlim_t(limitBytes), rlim_t(limitBytes) };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(255);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    // The exit status carries eight bits, so a body answering 256 is seen as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kelvra::test
