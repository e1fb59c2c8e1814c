#pragma once
// Running a program of ours that reads a file of another program (the import readers), so that
// whatever that file does to the reader cannot reach the caller: the child runs in a process
// group of its own with stdin on /dev/null, its standard output and error come back through pipes,
// and it is killed (with its group) when it runs past its time, or writes more than it may.
// The limits on memory and file size are the child's own business (it sets them before it reads
// anything); this side only reports how the child ended.
//
// Implemented: [x] start with an argument vector and extra environment, no shell, no PATH search
//              [x] wall-clock limit with SIGKILL of the group  [x] bounded output and diagnostics
//              [x] output handed over as it arrives (progress)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

namespace platform {

struct GuardedRunLimits {
    uint64_t timeoutMs { 60000 };
    // Standard output beyond this ends the child (OutputTooLarge).
    size_t maxOutput { 1 << 20 };
    // Standard error is kept up to this many bytes; the rest is read and dropped, so a child
    // that writes gigabytes of warnings neither blocks nor fills our memory.
    size_t maxDiagnostics { 16 << 10 };
};

enum class GuardedEnd {
    Exited, // exitCode holds its code
    Signalled, // signal holds the signal that ended it
    TimedOut, // killed at the time limit
    OutputTooLarge, // killed when its output passed the limit
    NotStarted, // error says why
};

struct GuardedRunResult {
    GuardedEnd end { GuardedEnd::NotStarted };
    int exitCode { -1 };
    int signal { 0 };
    std::string output;
    std::string diagnostics;
    std::string error;
};

// Starts `argv[0]` (an absolute path) with our environment plus `extraEnvironment` ("NAME=value",
// replacing a variable of the same name), and waits for it within the limits. `onOutput`, when
// given, sees every piece of standard output as it arrives (the whole output is kept in the
// result as well).
GuardedRunResult runGuarded(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
    const GuardedRunLimits& limits, const std::function<void(std::string_view)>& onOutput = nullptr);

} // namespace platform

} // namespace kelvra
