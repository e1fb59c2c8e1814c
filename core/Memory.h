#pragma once
// The program-wide allocation pair and the fatal stop.
//
// gmalloc answers null when the heap is exhausted; callers decide what that means. A failure on
// the way of a user's action (a new record, a load, an import) travels back as a failure value,
// so the user is told and keeps the unsaved work. fatalStop() is left for the few places that
// have no caller to answer (a constructor); it names the failing routine and ends the process
// with a non-zero exit code.

#include <cstddef>

namespace kelvra {

void* gmalloc(size_t size);
void gfree(void* block);

// Does nothing; failure paths call it so a debugger has one place to break on.
void traceError(int code);

// Reports the message on standard output (and through the installed reporter, such as the
// frame's "Error" message box) and ends the process with exit code 1.
[[noreturn]] void fatalStop(const char* message);

using FatalReporter = void (*)(const char* message);
void setFatalReporter(FatalReporter reporter);

// Test seam: after `allowed` more successful allocations every gmalloc answers null, until reset
// with a negative value. Linux overcommits memory, so out-of-memory paths are reached this way.
void setGmallocFailAfter(long allowed);

} // namespace kelvra
