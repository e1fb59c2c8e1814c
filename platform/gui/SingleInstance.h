#pragma once
// One running instance per user, and the restart hand-over between an old and a new process.
//
// The instance lock is an flock() on "<app>201270.lock" in the private runtime folder, held
// close-on-exec for the life of the process: the kernel drops it when the process dies, however
// it dies, and a child started by the program never inherits it. Beside it the first instance
// listens on "<app>201270.sock"; a second start sends "RAISE" there and ends.
//
// Restart: the old process holds "<app>_RESTART-MUTEX_NAME.lock" and starts its own executable
// with "--Restart"; the new one waits for that lock (bounded) before it takes the instance lock.
// Both sides name the locks by the program's own name, never by what its window shows.
//
// Implemented: [x] instance lock  [x] raise socket with peer-uid check  [x] restart lock and
//              self-start from the program's file (/proc/self/exe when it is gone)
//              [x] bounded waits (KELVRA_RESTART_WAIT_MS)

#include "platform/FileIo.h"

#include <string>

namespace kelvra {

namespace platform::gui {

class InstanceGuard {
public:
    enum class Outcome { First, AnotherRuns, Failed };

    InstanceGuard() = default;
    ~InstanceGuard() { release(); }
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Takes the instance lock and opens the raise socket. Failed when the lock cannot be taken
    // at all (no private folder for it, the lock file cannot be opened): error() says why, and
    // the program must not run unguarded.
    Outcome acquire(const std::string& appName);
    const std::string& error() const { return m_error; }
    // Serves the raise requests that are waiting, without blocking. True when one asked.
    bool takeRaiseRequest();
    void release();
    bool held() const { return m_lock.valid(); }

    // Asks the running instance to bring its window forward; true when it answered.
    static bool askRunningToRaise(const std::string& appName);

private:
    UniqueFd m_lock;
    UniqueFd m_listener;
    std::string m_socketPath;
    std::string m_error;
};

// True when "--Restart" occurs anywhere in the arguments, also inside another word.
bool hasRestartArgument(int argc, char** argv);

// The new process's side: waits until the old one has released the restart lock, at most
// KELVRA_RESTART_WAIT_MS milliseconds (default 60 s). Answers whether it had to wait: the program
// entry keeps that as its restarted flag.
bool waitRestartLock(const std::string& appName);

// The old process's side: takes the restart lock and starts this executable with "--Restart".
// When the lock is already taken (a restart is under way) it waits for it and starts nothing.
// Answers true when the new process was started.
bool restartSelf(const std::string& appName);
void releaseRestartLock();

// The lock and socket paths, for tests and messages.
std::string instanceLockPath(const std::string& appName);
std::string restartLockPath(const std::string& appName);

} // namespace platform::gui

} // namespace kelvra
