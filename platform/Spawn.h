#pragma once
// Starting other programs (the browser and mail program through xdg-open, the printer queue,
// our own executable for a restart). Programs are started with posix_spawnp and an argument
// vector, never through a shell, so no text from a record can become a command. The child gets
// our environment, default signal handling and an empty signal mask; it inherits no descriptor
// of ours, since every descriptor Kelvra opens is close-on-exec.
//
// Implemented: [x] detached start, the child reaped by a waiting thread (no zombies)
//              [x] start and wait for the exit code  [x] wait with a time-out

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelvra {

namespace platform {

// Starts argv[0] (looked up on PATH when it has no "/") in a session of its own and does not wait.
// Answers the child's pid, or -1 when it could not be started (with the reason in `error`).
pid_t spawnDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

// Starts argv[0] and waits for it. Answers its exit code, 128 + the signal that ended it, or -1
// when it could not be started.
int spawnAndWait(const std::vector<std::string>& argv, std::string* error = nullptr);

// Starts argv[0] and waits at most `timeoutMs` (by the monotonic clock). Answers the exit code as
// spawnAndWait does, -1 when it could not be started, and -2 when it is still running at the
// time-out (it is then left running and reaped later).
int spawnAndWaitFor(const std::vector<std::string>& argv, uint64_t timeoutMs, std::string* error = nullptr);

} // namespace platform

} // namespace kelvra
