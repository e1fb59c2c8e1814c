/*
 * Exercises the file layer on real files in the sandbox: handles with share modes and range locks,
 * existence and lock probes, reading a whole file into memory, and saving a buffer to the temp
 * folder. Handles are plain descriptors where -1 means failure, and each one opened must be
 * closed, since it keeps its share lock until then. Where a refusal must leave an output alone,
 * the test presets a marker value and checks it afterwards.
 */
#include "core/Files.h"
#include "core/Memory.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;

namespace {

// Buffers from readWholeFile belong to the caller and have to go back through gfree, not delete,
// so the smart pointer needs its own deleter.
struct FreeWithGfree {
    void operator()(char* p) const { gfree(p); }
};
using Buffer = std::unique_ptr<char, FreeWithGfree>;

std::string sandboxPath(const std::string& relative)
{
    return Sandbox::current()->path(relative);
}

// Looks at the path itself and does not follow a link, so a link left in place would not show the
// mode of its target. A missing file gives 0, which matches no expected mode.
mode_t fileMode(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(FileHandles, WriteSeekReadAndSizeRoundTrip)
{
    std::string p = sandboxPath("f.bin");
    int h = createFile(p, kFileAccessRead | kFileAccessWrite, kFileShareNone);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(::fcntl(h, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(writeFile(h, "hello world", 11), 11);
    // Skips "hello " and leaves five of the eleven bytes, so the read below asks for 16 and gets
    // 5.
    EXPECT_EQ(seekFile(h, 6, kSeekBegin), 6);
    // Zero filled, because readFile adds no NUL and the text is compared as a C string.
    char buf[16] = {};
    EXPECT_EQ(readFile(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "world");
    // Five back from the end of eleven bytes is again offset 6; the answer is the new position
    // from the start.
    EXPECT_EQ(seekFile(h, -5, kSeekEnd), 6);
    uint64_t size = 0;
    EXPECT_EQ(getFileSize(h, size), 1);
    EXPECT_EQ(size, 11u);
    EXPECT_NE(flushFile(h), 0);
    EXPECT_NE(closeFile(h), 0);

    EXPECT_EQ(writeFile(-1, "x", 1), -1);
    EXPECT_EQ(readFile(-1, buf, 1), -1);
    EXPECT_EQ(getFileSize(-1, size), 0);
    EXPECT_EQ(openFileRead(sandboxPath("missing"), kFileAccessRead, kFileShareRead), -1);
}

TEST(FileHandles, ShareModesConflictLikeSharingViolations)
{
    std::string p = sandboxPath("db.kdb");
    kelvra::test::writeFile(p, "content");
    // kFileShareNone admits no second open, not even a read that is itself willing to share.
    int exclusive = openFileRead(p, kFileAccessRead | kFileAccessWrite, kFileShareNone);
    ASSERT_GE(exclusive, 0);
    EXPECT_EQ(openFileRead(p, kFileAccessRead, kFileShareRead), -1);
    EXPECT_EQ(createFile(p, kFileAccessWrite, kFileShareNone), -1);
    // So createFile may empty an existing file only after it has won the lock.
    EXPECT_EQ(kelvra::test::readFile(p), "content") << "a refused create must not empty the file";
    closeFile(exclusive);

    int shared1 = openFileRead(p, kFileAccessRead, kFileShareRead);
    int shared2 = openFileRead(p, kFileAccessRead, kFileShareRead);
    EXPECT_GE(shared1, 0);
    EXPECT_GE(shared2, 0);
    // The conflict works in both directions: an exclusive open fails while readers hold the file.
    EXPECT_EQ(openFileRead(p, kFileAccessRead, kFileShareNone), -1);
    closeFile(shared1);
    closeFile(shared2);
}

TEST(FileHandles, RangeLocksConflictBetweenOpenFiles)
{
    std::string p = sandboxPath("ranges");
    kelvra::test::writeFile(p, std::string(100, 'x'));
    // Two opens in one process must conflict. Ordinary POSIX record locks belong to the process
    // and would let b through, so the lock has to be tied to the open file.
    int a = openFileRead(p, kFileAccessRead | kFileAccessWrite, kFileShareWrite);
    int b = openFileRead(p, kFileAccessRead | kFileAccessWrite, kFileShareWrite);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The arguments are offset and length: this holds bytes 10 to 19. Byte 15 is therefore refused
    // to b, while a range starting at 20 only touches the end and is granted.
    EXPECT_NE(lockFileRange(a, 10, 10), 0);
    EXPECT_EQ(lockFileRange(b, 15, 1), 0);
    EXPECT_NE(lockFileRange(b, 20, 5), 0);
    EXPECT_NE(unlockFileRange(a, 10, 10), 0);
    // The byte refused before is free once a has released its range.
    EXPECT_NE(lockFileRange(b, 15, 1), 0);
    closeFile(a);
    closeFile(b);
}

TEST(FileHandles, DeleteAndExists)
{
    std::string p = sandboxPath("Folder/Report.TXT");
    kelvra::test::writeFile(p, "x");
    struct Case {
        std::string query;
        int expected;
    };
    // Names with "*" or "?" are searched for in their folder without regard to case, so "*.txt"
    // finds Report.TXT. Absence is -1 and not 0, so the result must not be used as a plain truth
    // value.
    const Case cases[] = {
        { p, 1 },
        { sandboxPath("Folder"), 1 },
        { sandboxPath("Folder/missing.txt"), -1 },
        { sandboxPath("Folder/*.txt"), 1 },
        { sandboxPath("Folder/report.t?t"), 1 },
        { sandboxPath("Folder/*.*"), 1 },
        { sandboxPath("Folder/*.doc"), -1 },
        { sandboxPath("NoFolder/*"), -1 },
        { "", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileExists(c.query), c.expected) << c.query;
    EXPECT_NE(deleteFile(p), 0);
    EXPECT_EQ(fileExists(p), -1);
    // Deleting a file that is already gone is reported as a failure.
    EXPECT_EQ(deleteFile(p), 0);
}

TEST(FileHandles, LockedMeansHeldElsewhereOrMissing)
{
    std::string p = sandboxPath("open.kdb");
    EXPECT_EQ(isFileLocked(p), 1) << "a missing file counts as locked";
    kelvra::test::writeFile(p, "db");
    EXPECT_EQ(isFileLocked(p), 0);
    // Asking twice shows that the probe has released its own lock.
    EXPECT_EQ(isFileLocked(p), 0) << "the probe must not keep the file";

    int held = openFileRead(p, kFileAccessRead, kFileShareNone);
    ASSERT_GE(held, 0);
    EXPECT_EQ(isFileLocked(p), 1);
    closeFile(held);

    // Held by another process.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child takes the file and reports through the pipe whether it succeeded, then keeps it
    // open while the parent probes.
    pid_t child = ::fork();
    if (child == 0) {
        int h = openFileRead(p, kFileAccessRead, kFileShareNone);
        char c = h >= 0 ? '1' : '0';
        (void)::write(ready[1], &c, 1);
        ::sleep(5);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to open the file; without this wait the probe could run
    // first and find it free.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    EXPECT_EQ(isFileLocked(p), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The kernel closes a dead process's files, which ends its lock. The wait before this line
    // makes sure the child is really gone.
    EXPECT_EQ(isFileLocked(p), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The fifo row also guards against hanging: a plain blocking open of a fifo for reading waits for
// a writer, and there is none here. An empty file is refused as well, so callers cannot tell it
// from a missing one by the result.
TEST(WholeFile, ReadsRegularFilesAndRefusesTheRest)
{
    kelvra::test::writeFile(sandboxPath("empty"), "");
    kelvra::test::writeFile(sandboxPath("short"), "abc");
    kelvra::test::writeFile(sandboxPath("readonly"), "picture bytes");
    ::chmod(sandboxPath("readonly").c_str(), 0444);
    ::mkfifo(sandboxPath("fifo").c_str(), 0600);
    ::mkdir(sandboxPath("folder").c_str(), 0700);

    struct Case {
        const char* name;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        { "missing", nullptr }, { "empty", nullptr }, { "fifo", nullptr }, { "folder", nullptr },
        { "short", "abc" },     { "readonly", "picture bytes" },
    };
    for (const Case& c : cases) {
        // An impossible size; a refused read must leave it as it is.
        int64_t size = -7;
        Buffer buf(readWholeFile(sandboxPath(c.name), size));
        if (c.expected == nullptr) {
            EXPECT_EQ(buf, nullptr) << c.name;
            EXPECT_EQ(size, -7) << c.name;
        } else {
            ASSERT_NE(buf, nullptr) << c.name;
            ASSERT_EQ(size, static_cast<int64_t>(std::strlen(c.expected))) << c.name;
            // Built from the reported size, as the comparison must not rely on a NUL after the
            // data.
            EXPECT_EQ(std::string(buf.get(), static_cast<size_t>(size)), c.expected);
            std::memset(buf.get() + size, 0, 10); // the ten spare bytes are the caller's
        }
    }
}

TEST(WholeFile, FileHeldExclusivelyIsNotRead)
{
    std::string p = sandboxPath("busy");
    kelvra::test::writeFile(p, "data");
    // Held by this same process, which still has to count as busy for readWholeFile.
    int held = openFileRead(p, kFileAccessRead | kFileAccessWrite, kFileShareNone);
    ASSERT_GE(held, 0);
    int64_t size = 0;
    EXPECT_EQ(readWholeFile(p, size), nullptr);
    closeFile(held);
    // Succeeds as soon as the holder has closed, so the earlier failure left nothing locked.
    Buffer buf(readWholeFile(p, size));
    EXPECT_NE(buf, nullptr);
}

TEST(WholeFile, AllocationFailureGivesNull)
{
    kelvra::test::writeFile(sandboxPath("f"), "data");
    // Set only after the file exists, so the failing allocation is the one inside readWholeFile.
    setGmallocFailAfter(0);
    int64_t size = 0;
    EXPECT_EQ(readWholeFile(sandboxPath("f"), size), nullptr);
    // The counter belongs to the whole process; left at 0 it would make later allocations fail.
    setGmallocFailAfter(-1);
}

TEST(TempFile, SavesUnderTheSourceNameInsideTempFolder)
{
    struct Case {
        const char* source;
        const char* savedAs; // null: refused
    };
    // Only the last part of the source name is used, with "/" and "\" both ending a folder, so
    // "../../.bashrc" stays inside the temp folder as ".bashrc". Nothing after the last separator,
    // "." and "..", or a control character such as a newline leads to a refusal.
    const Case cases[] = {
        { "/somewhere/Letter.doc", "Letter.doc" },
        { "C:\\Users\\ann\\Offer.pdf", "Offer.pdf" },
        { "..\\..\\x.doc", "x.doc" },
        { "../../.bashrc", ".bashrc" },
        { "plain.txt", "plain.txt" },
        { "", nullptr },
        { "folder/", nullptr },
        { "a/..", nullptr },
        { "a\\.", nullptr },
        { "bad\nname.txt", nullptr },
    };
    const std::string temp = sandboxPath("run/kelvra/tmp/");
    for (const Case& c : cases) {
        // A marker: a refusal must not hand back a path.
        std::string out = "unchanged";
        int rc = saveBufferToTempFile(c.source, "bytes", 5, out);
        if (c.savedAs == nullptr) {
            EXPECT_EQ(rc, 0) << c.source;
            EXPECT_EQ(out, "unchanged") << c.source;
            continue;
        }
        EXPECT_EQ(rc, 1) << c.source;
        EXPECT_EQ(out, temp + c.savedAs);
        EXPECT_EQ(kelvra::test::readFile(out), "bytes");
        // Only the owner may read or write the copy, whatever its extension.
        EXPECT_EQ(fileMode(out), 0600u) << c.source;
    }
}

TEST(TempFile, ReplacesOlderFileWithoutItsExecuteBitsOrItsLink)
{
    std::string first;
    ASSERT_EQ(saveBufferToTempFile("tool.sh", "old", 3, first), 1);
    ::chmod(first.c_str(), 0755);
    std::string again;
    // Same name, so the same path, but the mode set above must not carry over to the new content.
    ASSERT_EQ(saveBufferToTempFile("tool.sh", "new!", 4, again), 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(kelvra::test::readFile(again), "new!");
    EXPECT_EQ(fileMode(again), 0600u);

    // A link in the temp folder is replaced, never written through.
    std::string victim = sandboxPath("home/.profile");
    kelvra::test::writeFile(victim, "keep me");
    std::string link = sandboxPath("run/kelvra/tmp/notes.txt");
    // Writing through this link would overwrite .profile in the sandbox home.
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    std::string out;
    ASSERT_EQ(saveBufferToTempFile("notes.txt", "data", 4, out), 1);
    EXPECT_EQ(kelvra::test::readFile(victim), "keep me");
    EXPECT_EQ(kelvra::test::readFile(out), "data");
    // fileMode does not follow links, so 0600 shows that a regular file now stands where the link
    // was.
    EXPECT_EQ(fileMode(out), 0600u);
}
