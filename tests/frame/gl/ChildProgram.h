#pragma once
// Starts this test executable again as a small Kelvra program (the frame with a stub
// application object) and watches it: the single-instance and restart tests need real
// processes. The child runs the disabled test DISABLED_ChildProgram.Run, which only does
// anything when the parent set KELVRA_TEST_CHILD. It logs "entry" before the program entry and
// "ready restarted=<0|1> pid=<pid>" once it has drawn; with KELVRA_TEST_RESTART set, a child that
// was not itself restarted then shows a file name in its window text and restarts itself
// ("restarting <1|0>").

#include <string>
#include <sys/types.h>
#include <vector>

namespace kelvra::test {

class ChildProgram {
public:
    // extraEnv: "NAME=value" entries; extraArgs: added to the command line (e.g. "--Restart").
    explicit ChildProgram(const std::string& name, std::vector<std::string> extraEnv = {},
                          std::vector<std::string> extraArgs = {});
    ~ChildProgram();

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Waits until the log holds a line starting with `prefix`; false at the deadline.
    bool waitForLog(const std::string& prefix, int timeoutMs);
    std::string log() const;
    std::string errors() const;
    // Waits for the exit; answers the exit code, or -1 at the deadline (the child is then killed).
    int waitExit(int timeoutMs);
    void signal(int sig);

private:
    pid_t m_pid { -1 };
    std::string m_logPath;
    std::string m_errPath;
    bool m_reaped { false };
};

} // namespace kelvra::test
