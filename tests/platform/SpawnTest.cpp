/*
 * Starts real child processes and checks what the parent learns of them: exit codes, signals,
 * failed starts and time-outs. The tests for detached children use /proc to see when a child has
 * ended and been reaped, not just ended. The two lock tests belong together: one shows that a
 * child doesn't hold the parent's lock, the other that the same probe does notice a lock held
 * through an inherited descriptor. Both need the child alive while the lock is probed, and kill it
 * afterwards.
 */
#include "platform/FileIo.h"
#include "platform/Spawn.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::readFile;

namespace {

// The state letter of /proc/<pid>/stat, or 0 once the process is gone.
char processState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return 0;
    // The program name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "12 (sh) S 1" the last ')' is at 6 and the state letter at 8.
    size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() ? 0 : line[paren + 2];
}

// Polls every 10 ms for about 5 seconds. A zombie still has its stat entry, with state Z, so true
// means that the child was reaped as well.
bool waitUntilGone(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        if (processState(pid) == 0)
            return true;
        ::usleep(10000);
    }
    return false;
}

// Tries the lock through a newly opened descriptor without blocking. There is no O_CREAT, so a
// missing file answers false just like a held lock.
bool lockIsFree(const std::string& path)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDWR));
    return fd.valid() && platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try);
}

} // namespace

TEST(Spawn, WaitAnswersExitCodeOrSignal)
{
    EXPECT_EQ(platform::spawnAndWait({ "sh", "-c", "exit 7" }), 7);
    EXPECT_EQ(platform::spawnAndWait({ "true" }), 0);
    // $$ is the shell's own process id, so the child dies by SIGTERM; 128 + 15 gives 143, the
    // number a shell would report.
    EXPECT_EQ(platform::spawnAndWait({ "sh", "-c", "kill -TERM $$" }), 128 + SIGTERM);
}

TEST(Spawn, MissingProgramIsReportedNotStarted)
{
    std::string error;
    EXPECT_EQ(platform::spawnAndWait({ "kelvra-no-such-program" }, &error), -1);
    EXPECT_NE(error.find("kelvra-no-such-program"), std::string::npos);
    EXPECT_EQ(platform::spawnDetached({}, &error), -1);
}

TEST(Spawn, ArgumentsReachTheChildUntouchedByAnyShell)
{
    std::string out = Sandbox::current()->path("args");
    const std::string tricky = "a b; touch " + Sandbox::current()->path("pwned") + " $(id) `id` | > *";
    // After -c and the script, sh takes the next argument as $0 and the one after it as $1. So the
    // output path is $0, the tricky text is $1, and $# must be 1; splitting the text at its spaces
    // would raise that count.
    ASSERT_EQ(platform::spawnAndWait({ "sh", "-c", "printf '%s|%s' \"$#\" \"$1\" > \"$0\"", out, tricky }), 0);
    EXPECT_EQ(readFile(out), "1|" + tricky);
    EXPECT_FALSE(kelvra::test::fileExists(Sandbox::current()->path("pwned")));
}

TEST(Spawn, DetachedChildIsReapedNotLeftAsZombie)
{
    pid_t pid = platform::spawnDetached({ "true" });
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntilGone(pid)) << "state " << processState(pid);
}

TEST(Spawn, WaitWithTimeOutGivesUpOnSlowChild)
{
    std::string error;
    // The child sleeps 500 ms against a limit of 30 ms. The answer -2 keeps a time-out apart from
    // -1, a program that never started.
    EXPECT_EQ(platform::spawnAndWaitFor({ "sleep", "0.5" }, 30, &error), -2);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(platform::spawnAndWaitFor({ "sh", "-c", "exit 3" }, 5000), 3);
}

TEST(Spawn, ChildDoesNotInheritCloseOnExecLock)
{
    std::string lockPath = Sandbox::current()->path("instance.lock");
    platform::UniqueFd ours(platform::openFile(lockPath, O_RDWR | O_CREAT, 0600));
    ASSERT_TRUE(platform::lockFd(ours.get(), platform::LockKind::Exclusive, platform::LockWait::Try));

    pid_t child = platform::spawnDetached({ "sleep", "30" });
    ASSERT_GT(child, 0);
    ours.reset(); // closed without unlocking: only an inherited copy could keep the lock alive
    EXPECT_TRUE(lockIsFree(lockPath)) << "the child kept our lock";
    ::kill(child, SIGKILL);
    EXPECT_TRUE(waitUntilGone(child));
}

TEST(Spawn, InheritedDescriptorWouldKeepTheLock)
{
    // The check above can see a leak: a descriptor opened without close-on-exec does leak.
    std::string lockPath = Sandbox::current()->path("leaky.lock");
    // Opened directly, without O_CLOEXEC, so the descriptor survives the exec in the child.
    int leaky = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(leaky, 0);
    ASSERT_TRUE(platform::lockFd(leaky, platform::LockKind::Exclusive, platform::LockWait::Try));
    pid_t child = platform::spawnDetached({ "sleep", "30" });
    ASSERT_GT(child, 0);
    ::close(leaky);
    EXPECT_FALSE(lockIsFree(lockPath));
    ::kill(child, SIGKILL);
    EXPECT_TRUE(waitUntilGone(child));
    // The child must be gone first: the lock lasts until the last copy of the descriptor is
    // closed, and that copy is the child's.
    EXPECT_TRUE(lockIsFree(lockPath));
}
