// tabulon-worker: reads one file of another program into a table file, in a process of its own
// (WorkerProtocol.h says what it is given and what it answers). Before it reads anything it puts
// itself under the limits it was given, so that a file that makes a reader loop, allocate
// without end or write without end ends here and not in the program that imports.

#include "tabulon/ImportReport.h"
#include "tabulon/Tabulon.h"
#include "tabulon/worker/ImportCall.h"
#include "tabulon/worker/WorkerProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

using namespace kelvra;

namespace {

void emit(char tag, std::string_view text)
{
    const std::string record = encodeWorkerRecord(tag, text);
    size_t done = 0;
    while (done < record.size()) {
        ssize_t n = ::write(1, record.data() + done, record.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

void limit(int resource, rlim_t value)
{
    rlimit l { value, value };
    ::setrlimit(resource, &l);
}

void applyLimits(long seconds, long memoryMb, long outputMb)
{
    limit(RLIMIT_CORE, 0);
    // The caller's clock stops a reader that sleeps or waits; this one stops one that computes,
    // should the caller be gone.
    if (seconds > 0)
        limit(RLIMIT_CPU, rlim_t(seconds) + 1);
#if !defined(__SANITIZE_ADDRESS__)
    // (A sanitizer build reserves terabytes of shadow memory: the caller holds its resident size.)
    if (memoryMb > 0)
        limit(RLIMIT_AS, rlim_t(memoryMb) << 20);
#else
    (void)memoryMb;
#endif
    if (outputMb > 0)
        limit(RLIMIT_FSIZE, rlim_t(outputMb) << 20);
}

#if defined(TABULON_WORKER_TEST_HOOKS)
// Test builds only: the ways a reader can go wrong, on demand.
void runTestHook()
{
    const char* hook = std::getenv("KELVRA_TABULON_WORKER_TEST");
    if (!hook)
        return;
    const std::string_view h(hook);
    if (h == "abort")
        std::abort();
    if (h == "hang") {
        for (;;)
            ::pause();
    }
    if (h == "spin") {
        volatile unsigned long n = 0;
        for (;;)
            n = n + 1;
    }
    if (h == "allocate") {
        // Touches every page, as a reader that keeps what it reads would.
        for (;;) {
            auto* block = static_cast<char*>(std::malloc(64 << 20));
            if (!block)
                throw std::bad_alloc();
            std::memset(block, 1, 64 << 20);
        }
    }
}
#endif

void emitProgress(int64_t done, int64_t total)
{
    emit(workerRecord::Progress, std::to_string(done) + " " + std::to_string(total));
}

bool option(const char* arg, const char* name, long& value)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    value = std::strtol(arg + n, nullptr, 10);
    return true;
}

} // namespace

// The table builder hands every table it saved to the library's TestTable; in the worker, as in
// the library, it does nothing.
void TestTable(kelvra::Table*)
{
}

int main(int argc, char** argv)
{
    long seconds = 0;
    long memoryMb = 0;
    long outputMb = 0;
    int at = 1;
    for (; at < argc; ++at) {
        if (!option(argv[at], "--seconds=", seconds) && !option(argv[at], "--memory-mb=", memoryMb)
            && !option(argv[at], "--output-mb=", outputMb))
            break;
    }
    applyLimits(seconds, memoryMb, outputMb);
    if (argc - at < 2) {
        std::fprintf(stderr, "usage: tabulon-worker [--seconds=N] [--memory-mb=N] [--output-mb=N] <operation> <source> ...\n");
        return kWorkerUsage;
    }
    WorkerCall call;
    call.operation = argv[at];
    call.sourcePath = argv[at + 1];
    std::vector<std::string> rest(argv + at + 2, argv + argc);
    // The operations that write end in the output path.
    WorkerCall listing = call;
    listing.operands = rest;
    if (!isImportCall(listing)) {
        if (rest.empty())
            return kWorkerUsage;
        call.outputPath = rest.back();
        rest.pop_back();
    }
    call.operands = rest;
    if (!isImportCall(call)) {
        std::fprintf(stderr, "tabulon-worker: unknown operation or operands: %s\n", call.operation.c_str());
        return kWorkerUsage;
    }

    importReport::setProgressSink(emitProgress);
    try {
#if defined(TABULON_WORKER_TEST_HOOKS)
        runTestHook();
#endif
        WorkerAnswer answer = runImportCall(call);
        for (const std::string& entry : answer.list)
            emit(workerRecord::ListEntry, entry);
        for (const std::string& note : answer.notes)
            emit(workerRecord::Note, note);
        if (!answer.ok) {
            if (!answer.error.empty())
                emit(workerRecord::Error, answer.error);
            return kWorkerFailed;
        }
        return kWorkerDone;
    } catch (const std::bad_alloc&) {
        emit(workerRecord::OutOfMemory, "");
        return kWorkerFailed;
    } catch (const std::exception& e) {
        emit(workerRecord::Error, e.what());
        return kWorkerFailed;
    }
}
