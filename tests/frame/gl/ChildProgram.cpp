#include "tests/frame/gl/ChildProgram.h"

#include "core/ProcessHooks.h"
#include "frame/AppFrame.h"
#include "frame/ToolkitBridge.h"
#include "platform/FileIo.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/WinMessages.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace kelvra;

namespace kelvra::test {

namespace {

void appendLog(const std::string& line)
{
    const char* path = std::getenv("KELVRA_TEST_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// The stub application object: a framed window that renders, and says when it is up.
class StubApp : public AppFrame {
public:
    StubApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
    int beforeCreate() override
    {
        settings().fullscreen = 0;
        if (std::getenv("KELVRA_TEST_HOLD_RESTART"))
            m_restart.acquire(platform::gui::restartLockPath(appName()), platform::LockKind::Exclusive,
                              platform::LockWait::Try);
        return 1;
    }
    int afterCreate() override
    {
        enableSceneRender();
        return 1;
    }
    int onTick() override
    {
        if (!m_ready && swapCount() > 0) {
            m_ready = true;
            // The flag the program entry leaves for the application to ask.
            appendLog("ready restarted=" + std::to_string(wasRestarted()) + " pid=" + std::to_string(::getpid()));
            if (std::getenv("KELVRA_TEST_RESTART") && !wasRestarted()) {
                // As the program does once a database is open: the window names the file; then
                // the program starts itself again. Ending is the parent's to ask for.
                const std::string text = "contacts.kvd - " + std::string(appName());
                wndProc({ WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()) });
                appendLog("restarting " + std::to_string(platform::gui::restartSelf(appName()) ? 1 : 0));
            }
            if (const char* child = std::getenv("KELVRA_TEST_SPAWN")) {
                // A child started by the program must not keep its locks alive.
                char* argv[] = { const_cast<char*>("/bin/sleep"), const_cast<char*>(child), nullptr };
                pid_t pid;
                posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, environ);
                appendLog("spawned " + std::to_string(pid));
            }
        }
        return 0;
    }

private:
    bool m_ready { false };
    platform::FileLock m_restart;
};

std::vector<std::string> ownCommandLine()
{
    std::vector<std::string> args;
    platform::UniqueFd fd(platform::openFile("/proc/self/cmdline", O_RDONLY));
    std::string all;
    char buffer[4096];
    ssize_t n;
    while (fd.valid() && (n = ::read(fd.get(), buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\0') {
            args.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    return args;
}

} // namespace

ChildProgram::ChildProgram(const std::string& name, std::vector<std::string> extraEnv, std::vector<std::string> extraArgs)
{
    Sandbox* box = Sandbox::current();
    m_logPath = box->path(name + ".log");
    m_errPath = box->path(name + ".err");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    env.push_back("KELVRA_TEST_CHILD=1");
    env.push_back(std::string("KELVRA_TEST_RUNTIME=") + (runtime ? runtime : ""));
    const char* cache = std::getenv("XDG_CACHE_HOME");
    env.push_back(std::string("KELVRA_TEST_CACHE=") + (cache ? cache : ""));
    env.push_back("KELVRA_TEST_LOG=" + m_logPath);
    env.push_back("KELVRA_MSGBOX=stderr");
    // A program that starts itself again passes only "--Restart": the test to run then comes from
    // the environment.
    env.push_back("GTEST_FILTER=DISABLED_ChildProgram.Run");
    env.push_back("GTEST_ALSO_RUN_DISABLED_TESTS=1");
    for (auto& e : extraEnv)
        env.push_back(e);

    std::vector<std::string> args { "/proc/self/exe", "--gtest_also_run_disabled_tests",
                                    "--gtest_filter=DISABLED_ChildProgram.Run" };
    for (auto& a : extraArgs)
        args.push_back(a);

    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram()
{
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProgram::waitForLog(const std::string& prefix, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        std::string text = log();
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            if (text.compare(pos, prefix.size(), prefix) == 0)
                return true;
            pos = end + 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string ChildProgram::log() const
{
    return readFile(m_logPath);
}

std::string ChildProgram::errors() const
{
    return readFile(m_errPath);
}

int ChildProgram::waitExit(int timeoutMs)
{
    if (m_pid <= 0 || m_reaped)
        return -1;
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_reaped = true;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void ChildProgram::signal(int sig)
{
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, sig);
}

} // namespace kelvra::test

// The child's side. Disabled, so only a parent that asks for it runs it.
TEST(DISABLED_ChildProgram, Run)
{
    if (!std::getenv("KELVRA_TEST_CHILD"))
        GTEST_SKIP();
    // The child's own test sandbox replaced the runtime and cache folders: use the parent's.
    ::setenv("XDG_RUNTIME_DIR", std::getenv("KELVRA_TEST_RUNTIME"), 1);
    ::setenv("XDG_CACHE_HOME", std::getenv("KELVRA_TEST_CACHE"), 1);
    static kelvra::test::StubApp app;
    if (std::getenv("KELVRA_TEST_TOOLKIT"))
        installToolkit();
    std::vector<std::string> args = kelvra::test::ownCommandLine();
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The program entry comes next; a parent that must know this child is past its own start
    // (a restarted one is then waiting for its predecessor) waits for this line.
    kelvra::test::appendLog("entry");
    int code = kelvraMain(static_cast<int>(args.size()), argv.data());
    std::fflush(nullptr);
    ::_exit(code);
}
