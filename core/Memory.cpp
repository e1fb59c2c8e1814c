/*
 * Wraps malloc and free, with a countdown that can make allocations fail on demand, and ends the
 * process with a message.
 */
#include "core/Memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kelvra {

namespace {
std::atomic<long> g_allocationsLeft { -1 };
std::atomic<FatalReporter> g_reporter { nullptr };
}

void* gmalloc(size_t size)
{
    long left = g_allocationsLeft.load();
    if (left >= 0) {
        if (left == 0)
            return nullptr;
        g_allocationsLeft.store(left - 1);
    }
    // malloc(0) may answer null, which callers would take for an exhausted heap.
    return std::malloc(size == 0 ? 1 : size);
}

void gfree(void* block)
{
    std::free(block);
}

void traceError(int)
{
}

void fatalStop(const char* message)
{
    std::fputs(message, stdout);
    std::fputc('\n', stdout);
    // Flushed first, so the message is out even if the reporter does not return.
    std::fflush(stdout);
    if (FatalReporter reporter = g_reporter.load())
        reporter(message);
    std::exit(1);
}

void setFatalReporter(FatalReporter reporter)
{
    g_reporter.store(reporter);
}

void setGmallocFailAfter(long allowed)
{
    g_allocationsLeft.store(allowed);
}

} // namespace kelvra
