#include "platform/FileIo.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WriteFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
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

std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the disk-call seam saw, in order: "write", "fsync file", "fsync folder", "rename a -> b"
// (names only).
std::vector<std::string> g_diskLog;
int g_failFsyncErrno = 0;
int g_failRenameErrno = 0;
int g_failWriteErrno = 0;

std::string nameOfPath(const char* path)
{
    std::string p = path;
    return p.substr(p.find_last_of('/') + 1);
}

ssize_t recordWrite(int fd, const void* data, size_t size)
{
    if (g_failWriteErrno) {
        errno = g_failWriteErrno;
        return -1;
    }
    if (g_diskLog.empty() || g_diskLog.back() != "write")
        g_diskLog.push_back("write");
    return ::write(fd, data, size);
}

ssize_t recordPwrite(int fd, const void* data, size_t size, off_t offset)
{
    g_diskLog.push_back("pwrite");
    return ::pwrite(fd, data, size, offset);
}

int recordFsync(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    g_diskLog.push_back(S_ISDIR(st.st_mode) ? "fsync folder" : "fsync file");
    if (g_failFsyncErrno && !S_ISDIR(st.st_mode)) {
        errno = g_failFsyncErrno;
        return -1;
    }
    return ::fsync(fd);
}

int recordRename(const char* from, const char* to)
{
    std::string f = nameOfPath(from);
    g_diskLog.push_back("rename " + f.substr(0, f.find(".tmp-") + 5) + " -> " + nameOfPath(to));
    if (g_failRenameErrno) {
        errno = g_failRenameErrno;
        return -1;
    }
    return ::rename(from, to);
}

const platform::DiskCalls kRecordingCalls { recordWrite, recordPwrite, recordFsync, recordRename };

// Puts the recording seam in place for one test and the system's calls back afterwards.
class RecordedDisk : public testing::Test {
protected:
    void SetUp() override
    {
        g_diskLog.clear();
        g_failFsyncErrno = g_failRenameErrno = g_failWriteErrno = 0;
        platform::setDiskCalls(&kRecordingCalls);
    }
    void TearDown() override { platform::setDiskCalls(nullptr); }
};

// A leftover of a killed save: a temporary file nobody holds.
void plantLeftover(const std::string& target, const char* random)
{
    writeFile(target + ".tmp-" + random, "half a save");
}
} // namespace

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

// A save that may replace only the file it holds: a link put at the path is not followed, and
// neither it, its target, nor another file put there is replaced; the file at the path that is
// the held one is.
TEST(AtomicFile, ReplaceOnlyTheHeldFile)
{
    const std::string held = Sandbox::current()->path("held.txt");
    const std::string away = Sandbox::current()->path("away.txt");
    const std::string other = Sandbox::current()->path("other.txt");
    writeFile(held, "held");
    writeFile(other, "other");
    platform::UniqueFd fd(platform::openFile(held, O_RDONLY));
    ASSERT_TRUE(fd.valid());
    {
        platform::AtomicFile f(held);
        f.replaceOnly(fd.get());
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("new"));
        EXPECT_TRUE(f.commit());
        EXPECT_FALSE(f.targetReplaced());
        EXPECT_EQ(readFile(held), "new");
    }
    fd.reset(platform::openFile(held, O_RDONLY));
    ASSERT_EQ(::rename(held.c_str(), away.c_str()), 0);
    for (bool link : { true, false }) {
        SCOPED_TRACE(link ? "a link" : "another file");
        ::unlink(held.c_str());
        ASSERT_EQ(link ? ::symlink(other.c_str(), held.c_str()) : ::link(other.c_str(), held.c_str()), 0);
        platform::AtomicFile f(held);
        f.replaceOnly(fd.get());
        EXPECT_FALSE(f.open());
        EXPECT_TRUE(f.targetReplaced());
        EXPECT_FALSE(f.commit());
        struct stat st {};
        ASSERT_EQ(::lstat(held.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), link);
        EXPECT_EQ(readFile(other), "other");
        EXPECT_EQ(readFile(away), "new");
        for (const std::string& name : namesIn(Sandbox::current()->path("")))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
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

// The save is durable only in this order: the new content on disk, then the name moved over the
// target, then the folder entry on disk. A save that skips or reorders a step fails here.
TEST_F(RecordedDisk, SaveFlushesFileThenRenamesThenFlushesFolder)
{
    std::string p = Sandbox::current()->path("data/order.bin");
    writeFile(p, "old");
    ASSERT_TRUE(platform::saveFileAtomically(p, "new"));
    const std::vector<std::string> expected { "write", "fsync file", "rename order.bin.tmp- -> order.bin", "fsync folder" };
    EXPECT_EQ(g_diskLog, expected);
    EXPECT_EQ(readFile(p), "new");
}

// A full disk (or a failing device) at any step before the rename: the save answers failure, the
// old file stays whole and no temporary file is left.
TEST_F(RecordedDisk, FailedStepLeavesOldFileAndNoTemporary)
{
    struct Case {
        const char* step;
        int* failure;
        int error;
    } cases[] = {
        { "write", &g_failWriteErrno, ENOSPC },
        { "fsync", &g_failFsyncErrno, EIO },
        { "rename", &g_failRenameErrno, ENOSPC },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::string folder = Sandbox::current()->path(std::string("fail-") + c.step);
        std::string p = folder + "/settings.ini";
        writeFile(p, "old content");
        *c.failure = c.error;
        platform::AtomicFile file(p);
        ASSERT_TRUE(file.open());
        file.write(std::string(10000, 'n'));
        EXPECT_FALSE(file.commit());
        EXPECT_NE(file.error().find(std::strerror(c.error)), std::string::npos) << file.error();
        *c.failure = 0;
        EXPECT_EQ(readFile(p), "old content");
        EXPECT_EQ(namesIn(folder), std::vector<std::string> { "settings.ini" });
    }
}

// A real write that fails part way (the file-size limit stands in for a full disk).
TEST(AtomicFile, WriteFailingPartWayLeavesOldFileAndNoTemporary)
{
    std::string folder = Sandbox::current()->path("full");
    std::string p = folder + "/db.bin";
    const std::string old(3000, 'o');
    writeFile(p, old);
    int answer = kelvra::test::runWithFileSizeLimit(8192, [&] {
        return platform::saveFileAtomically(p, std::string(20000, 'n')) ? 1 : 0;
    });
    EXPECT_EQ(answer, 0) << "the save must report the failed write";
    EXPECT_EQ(readFile(p), old);
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "db.bin" });
    // Within the limit the same save goes through.
    EXPECT_EQ(kelvra::test::runWithFileSizeLimit(8192, [&] { return platform::saveFileAtomically(p, "small") ? 1 : 0; }), 1);
    EXPECT_EQ(readFile(p), "small");
}

// A killed save leaves its temporary file; the next save of that file, or the program at start,
// removes it, never the temporary file of a save still under way.
TEST(AtomicFile, LeftoversOfKilledSavesGoButNotASaveUnderWay)
{
    std::string folder = Sandbox::current()->path("leftovers");
    std::string p = folder + "/contacts.mdb";
    writeFile(p, "old");
    // A save under way holds its temporary file (its lock keeps the cleaner off as another
    // process's would).
    platform::AtomicFile underWay(p);
    ASSERT_TRUE(underWay.open());
    ASSERT_TRUE(underWay.write("in progress"));
    std::vector<std::string> names = namesIn(folder);
    ASSERT_EQ(names.size(), 2u);
    const std::string underWayName = names[1];
    ASSERT_EQ(underWayName.rfind("contacts.mdb.tmp-", 0), 0u);

    plantLeftover(p, "AbC123");
    plantLeftover(p, "zzzzzz");
    writeFile(p + ".tmp-toolong1", "not one of ours");
    writeFile(folder + "/other.mdb.tmp-AbC123", "another file's");
    // The start-up call removes both leftovers; the save under way is kept.
    EXPECT_EQ(platform::removeStaleTemporaries(p), 2);
    std::vector<std::string> expected { "contacts.mdb", "contacts.mdb.tmp-toolong1", underWayName, "other.mdb.tmp-AbC123" };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    ASSERT_TRUE(underWay.commit());
    EXPECT_EQ(readFile(p), "in progress");

    // The next save removes what a killed one left.
    plantLeftover(p, "k1ll3d");
    ASSERT_TRUE(platform::saveFileAtomically(p, "next"));
    expected = { "contacts.mdb", "contacts.mdb.tmp-toolong1", "other.mdb.tmp-AbC123" };
    EXPECT_EQ(namesIn(folder), expected);
}

TEST(AtomicFile, KilledSaveIsClearedByTheNextSave)
{
    std::string folder = Sandbox::current()->path("killed");
    std::string p = folder + "/db.bin";
    writeFile(p, "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::AtomicFile f(p);
        if (!f.open() || !f.write("half"))
            ::_exit(3);
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(namesIn(folder).size(), 2u) << "the killed save left its temporary file";
    ASSERT_TRUE(platform::saveFileAtomically(p, "new"));
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "db.bin" });
}

TEST(FileIo, ResolvedPathGivesOneNameForEverySpelling)
{
    std::string real = Sandbox::current()->path("data/file.ini");
    writeFile(real, "x");
    std::string canonical = platform::resolvedPath(real);
    ASSERT_EQ(::symlink(real.c_str(), Sandbox::current()->path("file-link").c_str()), 0);
    ASSERT_EQ(::symlink(Sandbox::current()->path("data").c_str(), Sandbox::current()->path("data-link").c_str()), 0);
    ASSERT_EQ(::symlink(Sandbox::current()->path("nowhere").c_str(), Sandbox::current()->path("dangling").c_str()), 0);
    EXPECT_EQ(platform::resolvedPath(Sandbox::current()->path("file-link")), canonical);
    EXPECT_EQ(platform::resolvedPath(Sandbox::current()->path("data-link/file.ini")), canonical);
    EXPECT_EQ(platform::resolvedPath(Sandbox::current()->path("data/../data/file.ini")), canonical);
    // A file not made yet is named inside its resolved folder.
    EXPECT_EQ(platform::resolvedPath(Sandbox::current()->path("data-link/new.ini")), platform::resolvedPath(Sandbox::current()->path("data")) + "/new.ini");
    // A link to nothing is left as it is, and a save through it fails rather than replace it.
    EXPECT_EQ(platform::resolvedPath(Sandbox::current()->path("dangling")), Sandbox::current()->path("dangling"));
    EXPECT_FALSE(platform::saveFileAtomically(Sandbox::current()->path("dangling"), "x"));
}
