#include "tests/frame/gl/ChildProgram.h"

#include "platform/FileIo.h"
#include "platform/gui/SingleInstance.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

using namespace kelvra;

using kelvra::test::ChildProgram;

namespace {
constexpr int kStartMs = 30000; // start-up under the sanitizers and a software rasteriser
}

TEST(SingleInstance, SecondStartRaisesTheFirstAndExitsWithOne)
{
    ChildProgram first("first");
    ASSERT_TRUE(first.waitForLog("ready", kStartMs)) << first.errors();
    ChildProgram second("second");
    EXPECT_EQ(second.waitExit(kStartMs), 1) << second.errors();
    EXPECT_NE(second.errors().find("already running; its window was brought forward"), std::string::npos)
        << second.errors();
    EXPECT_FALSE(second.waitForLog("ready", 0));
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(kStartMs), 0) << first.errors();
}

TEST(SingleInstance, KilledInstanceLeavesNoStaleLock)
{
    {
        ChildProgram first("first");
        ASSERT_TRUE(first.waitForLog("ready", kStartMs)) << first.errors();
        first.signal(SIGKILL);
        EXPECT_EQ(first.waitExit(kStartMs), 128 + SIGKILL);
    }
    ChildProgram next("next");
    EXPECT_TRUE(next.waitForLog("ready", kStartMs)) << next.errors();
    // Its raise socket was bound again over the dead one's file.
    ChildProgram third("third");
    EXPECT_EQ(third.waitExit(kStartMs), 1);
    EXPECT_NE(third.errors().find("brought forward"), std::string::npos) << third.errors();
    next.signal(SIGTERM);
    EXPECT_EQ(next.waitExit(kStartMs), 0);
}

TEST(SingleInstance, ChildOfTheProgramDoesNotInheritTheLock)
{
    pid_t sleeper = -1;
    {
        ChildProgram first("first", { "KELVRA_TEST_SPAWN=20" });
        ASSERT_TRUE(first.waitForLog("spawned", kStartMs)) << first.errors();
        std::string log = first.log();
        sleeper = std::stoi(log.substr(log.find("spawned ") + 8));
        first.signal(SIGTERM);
        EXPECT_EQ(first.waitExit(kStartMs), 0);
    }
    ChildProgram next("next");
    EXPECT_TRUE(next.waitForLog("ready", kStartMs)) << "the program's child still held the lock: " << next.errors();
    next.signal(SIGTERM);
    next.waitExit(kStartMs);
    if (sleeper > 0)
        ::kill(sleeper, SIGKILL);
}

TEST(SingleInstance, RestartWaitsForThePreviousInstanceToEnd)
{
    ChildProgram old("old", { "KELVRA_TEST_HOLD_RESTART=1" });
    ASSERT_TRUE(old.waitForLog("ready", kStartMs)) << old.errors();
    ChildProgram restarted("restarted", { "KELVRA_RESTART_WAIT_MS=60000" }, { "--Restart" });
    // Once it has reached the program entry it waits; without the wait it would find the old
    // instance and end at once with 1. A slow start must not let the old one end first.
    ASSERT_TRUE(restarted.waitForLog("entry", kStartMs)) << restarted.errors();
    EXPECT_EQ(restarted.waitExit(1500), -1) << restarted.errors();
    old.signal(SIGTERM);
    EXPECT_EQ(old.waitExit(kStartMs), 0);
    ASSERT_TRUE(restarted.waitForLog("ready", kStartMs)) << restarted.errors();
    EXPECT_TRUE(restarted.waitForLog("ready restarted=1", 0)) << restarted.log();
    restarted.signal(SIGTERM);
    EXPECT_EQ(restarted.waitExit(kStartMs), 0);
}

namespace {

// A lock file held by another process.
bool heldElsewhere(const std::string& path)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDWR));
    if (!fd.valid())
        return false;
    if (platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try)) {
        platform::unlockFd(fd.get());
        return false;
    }
    return true;
}

} // namespace

// The restart of a program whose window shows a file name: both sides go by the program's own
// name, so the new instance waits for the old one, then comes up and holds the instance lock.
// The new instance is this test's child once the old one has ended (the test is a subreaper).
TEST(SingleInstance, RestartWithAFileNameInTheWindowTextComesBack)
{
    struct Subreaper {
        Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
        ~Subreaper()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        }
        pid_t pid { -1 };
    } adopted;
    ChildProgram old("old", { "KELVRA_TEST_RESTART=1", "KELVRA_RESTART_WAIT_MS=60000" });
    ASSERT_TRUE(old.waitForLog("restarting 1", kStartMs)) << old.log() << old.errors();
    // The new instance has reached the program entry (its own "entry" line after the old one's
    // "ready"): it is waiting for the old one now, or, had it looked for the restart lock under
    // another name, it has found the old instance and ended.
    const auto newEntry = [&] {
        const std::string log = old.log();
        return log.find("\nentry", log.find("ready")) != std::string::npos;
    };
    for (int waited = 0; waited < kStartMs && !newEntry(); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(newEntry()) << old.log() << old.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(old.errors().find("already running"), std::string::npos) << old.errors();

    old.signal(SIGTERM);
    EXPECT_EQ(old.waitExit(kStartMs), 0) << old.errors();
    ASSERT_TRUE(old.waitForLog("ready restarted=1", kStartMs)) << old.log() << old.errors();
    const std::string log = old.log();
    adopted.pid = std::atoi(log.c_str() + log.find("pid=", log.find("ready restarted=1")) + 4);
    ASSERT_GT(adopted.pid, 0) << log;
    EXPECT_TRUE(heldElsewhere(platform::gui::instanceLockPath("KelvraTest")));
    EXPECT_FALSE(heldElsewhere(platform::gui::restartLockPath("KelvraTest")));

    ::kill(adopted.pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(adopted.pid, &status, 0), adopted.pid);
    adopted.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SingleInstance, RestartWaitIsBounded)
{
    ChildProgram old("old", { "KELVRA_TEST_HOLD_RESTART=1" });
    ASSERT_TRUE(old.waitForLog("ready", kStartMs)) << old.errors();
    // The old instance never ends: after the bounded wait the new start hands over to it.
    ChildProgram restarted("restarted", { "KELVRA_RESTART_WAIT_MS=300" }, { "x--Restartx" });
    EXPECT_EQ(restarted.waitExit(kStartMs), 1) << restarted.errors();
    old.signal(SIGTERM);
    EXPECT_EQ(old.waitExit(kStartMs), 0);
}

// A runtime folder that cannot be had (here a file stands in its place) must not leave the
// program unguarded: the lock moves to the private cache folder, and the user is told.
TEST(SingleInstance, UnusableRuntimeFolderFallsBackAndStillGuards)
{
    kelvra::test::writeFile(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/kelvra", "not a folder");
    ChildProgram first("first");
    ASSERT_TRUE(first.waitForLog("ready", kStartMs)) << first.errors();
    EXPECT_NE(first.errors().find("instead"), std::string::npos) << first.errors();
    ChildProgram second("second");
    EXPECT_EQ(second.waitExit(kStartMs), 1) << second.errors();
    EXPECT_NE(second.errors().find("already running"), std::string::npos) << second.errors();
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(kStartMs), 0) << first.errors();
}

// With no private place for the lock at all, the program stops and says why.
TEST(SingleInstance, NoPrivatePlaceForTheLockStopsTheStart)
{
    kelvra::test::writeFile(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/kelvra", "not a folder");
    kelvra::test::writeFile(std::string(std::getenv("XDG_CACHE_HOME")) + "/kelvra/run", "not a folder either");
    ChildProgram program("program");
    EXPECT_EQ(program.waitExit(kStartMs), 255) << program.errors();
    EXPECT_NE(program.errors().find("cannot make sure that it runs only once"), std::string::npos) << program.errors();
    EXPECT_FALSE(program.waitForLog("ready", 0));

    platform::gui::InstanceGuard guard;
    EXPECT_EQ(guard.acquire("KelvraLockTest"), platform::gui::InstanceGuard::Outcome::Failed);
    EXPECT_NE(guard.error().find("/kelvra/run"), std::string::npos) << guard.error();
}

TEST(SingleInstance, InstanceLockIsCloseOnExec)
{
    platform::gui::InstanceGuard guard;
    ASSERT_EQ(guard.acquire("KelvraLockTest"), platform::gui::InstanceGuard::Outcome::First);
    platform::gui::InstanceGuard again;
    EXPECT_EQ(again.acquire("KelvraLockTest"), platform::gui::InstanceGuard::Outcome::AnotherRuns);
    char* argv[] = { const_cast<char*>("/bin/sleep"), const_cast<char*>("10"), nullptr };
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, nullptr), 0);
    // Until it has become sleep the child may still be a copy of this process with every
    // descriptor (the sanitizer's posix_spawn returns before the exec): wait for the exec.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    for (int waited = 0; waited < kStartMs; waited += 10) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        if (!ec && exe != self)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    guard.release();
    EXPECT_EQ(again.acquire("KelvraLockTest"), platform::gui::InstanceGuard::Outcome::First);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(ProgramEntry, RunsWithTheToolkitUntilClosed)
{
    ChildProgram program("program", { "KELVRA_TEST_TOOLKIT=1" });
    ASSERT_TRUE(program.waitForLog("ready restarted=0", kStartMs)) << program.errors();
    // The desktop asking the program to end closes it as the close button does.
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.errors();
}
