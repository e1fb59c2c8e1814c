#include "platform/FileIo.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::readFile;
using kelvra::test::writeFile;

namespace {
int countFilesIn(const std::string& dir)
{
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}
}

TEST(FileIo, OpenedDescriptorsAreCloseOnExec)
{
    std::string p = Sandbox::current()->path("f");
    writeFile(p, "x");
    platform::UniqueFd fd(platform::openFile(p, O_RDONLY));
    ASSERT_TRUE(fd.valid());
    EXPECT_TRUE(fcntl(fd.get(), F_GETFD) & FD_CLOEXEC);
}

TEST(AtomicFile, SaveReplacesContentAndKeepsMode)
{
    std::string p = Sandbox::current()->path("data/settings.ini");
    writeFile(p, "old content that is longer");
    ::chmod(p.c_str(), 0600);
    ASSERT_TRUE(platform::saveFileAtomically(p, "new"));
    EXPECT_EQ(readFile(p), "new");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(countFilesIn(Sandbox::current()->path("data")), 1) << "no temporary file may stay behind";
}

TEST(AtomicFile, UncommittedSaveLeavesTargetUntouched)
{
    std::string p = Sandbox::current()->path("t.bin");
    writeFile(p, "original");
    {
        platform::AtomicFile f(p);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("half of the new"));
    }
    EXPECT_EQ(readFile(p), "original");
    EXPECT_EQ(countFilesIn(Sandbox::current()->root()), 3); // home, run, t.bin
}

TEST(AtomicFile, FailsInUnwritableFolderAndReportsIt)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    std::string dir = Sandbox::current()->path("ro");
    writeFile(dir + "/t.txt", "keep");
    ::chmod(dir.c_str(), 0500);
    platform::AtomicFile f(dir + "/t.txt");
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.error().empty());
    EXPECT_EQ(readFile(dir + "/t.txt"), "keep");
}

TEST(AtomicFile, SavesThroughSymlinkKeepingTheLink)
{
    std::string real = Sandbox::current()->path("real.txt");
    std::string link = Sandbox::current()->path("link.txt");
    writeFile(real, "a");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(platform::saveFileAtomically(link, "b"));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(real), "b");
}

TEST(AtomicFile, KillDuringSaveLeavesOldFileWhole)
{
    std::string p = Sandbox::current()->path("db.bin");
    std::string old(1 << 16, 'o');
    writeFile(p, old);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::AtomicFile f(p);
        if (!f.open())
            ::_exit(3);
        std::string chunk(4096, 'n');
        for (int i = 0; i < 16; ++i)
            f.write(chunk.data(), chunk.size());
        ::raise(SIGKILL); // dies before commit
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readFile(p), old);
}

TEST(FileLock, SecondExclusiveLockIsRefusedUntilReleased)
{
    std::string p = Sandbox::current()->path("x.lock");
    platform::FileLock a, b;
    ASSERT_TRUE(a.acquire(p, platform::LockKind::Exclusive, platform::LockWait::Try));
    EXPECT_FALSE(b.acquire(p, platform::LockKind::Exclusive, platform::LockWait::Try));
    a.release();
    EXPECT_TRUE(b.acquire(p, platform::LockKind::Exclusive, platform::LockWait::Try));
}

TEST(FileLock, SharedLocksCoexist)
{
    std::string p = Sandbox::current()->path("s.lock");
    platform::FileLock a, b, c;
    ASSERT_TRUE(a.acquire(p, platform::LockKind::Shared, platform::LockWait::Try));
    EXPECT_TRUE(b.acquire(p, platform::LockKind::Shared, platform::LockWait::Try));
    EXPECT_FALSE(c.acquire(p, platform::LockKind::Exclusive, platform::LockWait::Try));
}
