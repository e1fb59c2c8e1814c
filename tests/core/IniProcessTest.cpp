// Ini files shared between processes: Kelvra and its updater write the same files.
#include "core/IniFile.h"
#include "core/IniStore.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WriteFailure.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::readFile;
using kelvra::test::writeFile;

namespace {

int writeKeys(const std::string& file, const std::string& prefix, int count)
{
    int failures = 0;
    for (int i = 0; i < count; ++i)
        if (writeIniInt(file, "Shared", prefix + std::to_string(i), i) != 1)
            ++failures;
    return failures;
}

// Names of the temporary files in the sandbox, the random part of AtomicFile's names dropped.
std::vector<std::string> temporaryFiles(const std::string& folder = Sandbox::current()->root())
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        size_t at = name.find(".tmp-");
        if (at == std::string::npos)
            continue;
        if (name.size() == at + 5 + 6)
            name.resize(at + 5);
        names.push_back(name);
    }
    return names;
}

int g_signalFd = -1;

// Stops the save between writing the new content and putting it in place, and tells the
// parent it got there.
void stopBeforeCommit()
{
    char c = 'x';
    [[maybe_unused]] ssize_t n = ::write(g_signalFd, &c, 1);
    for (;;)
        ::pause();
}

} // namespace

TEST(IniProcesses, ConcurrentWritersKeepEachOthersKeys)
{
    std::string file = Sandbox::current()->path("shared.ini");
    writeFile(file, "; shared by two programs\n[Shared]\n");
    constexpr int kKeys = 200;

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(writeKeys(file, "child", kKeys) == 0 ? 0 : 1);

    EXPECT_EQ(writeKeys(file, "parent", kKeys), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<std::pair<std::string, std::string>> pairs;
    ASSERT_EQ(readIniSection(file, "Shared", pairs), 1);
    EXPECT_EQ(pairs.size(), size_t(2 * kKeys));
    for (int i = 0; i < kKeys; ++i) {
        int32_t v = -1;
        EXPECT_EQ(readIniInt(file, "Shared", "child" + std::to_string(i), v), 1);
        EXPECT_EQ(v, i);
        v = -1;
        EXPECT_EQ(readIniInt(file, "Shared", "parent" + std::to_string(i), v), 1);
        EXPECT_EQ(v, i);
    }
    EXPECT_EQ(readFile(file).rfind("; shared by two programs\n[Shared]\n", 0), 0u);
}

// One writer reaches the file through a link (to the file, or to its folder), the other by its
// real path: they must take one lock, or each throws away the other's temporary file and keys.
TEST(IniProcesses, WritersThroughLinksAndRealPathShareOneLock)
{
    std::string real = Sandbox::current()->path("data/shared.ini");
    writeFile(real, "[Shared]\n");
    std::string fileLink = Sandbox::current()->path("link.ini");
    std::string folderLink = Sandbox::current()->path("linked-data");
    ASSERT_EQ(::symlink(real.c_str(), fileLink.c_str()), 0);
    ASSERT_EQ(::symlink(Sandbox::current()->path("data").c_str(), folderLink.c_str()), 0);
    constexpr int kKeys = 150;

    const std::string spellings[] = { fileLink, folderLink + "/shared.ini" };
    std::vector<pid_t> children;
    for (size_t i = 0; i < std::size(spellings); ++i) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(writeKeys(spellings[i], "child" + std::to_string(i) + "-", kKeys) == 0 ? 0 : 1);
        children.push_back(child);
    }
    EXPECT_EQ(writeKeys(real, "parent", kKeys), 0);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    std::vector<std::pair<std::string, std::string>> pairs;
    ASSERT_EQ(readIniSection(real, "Shared", pairs), 1);
    EXPECT_EQ(pairs.size(), size_t(3 * kKeys)) << "every write of every writer is kept";
    struct stat st {};
    ASSERT_EQ(::lstat(fileLink.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_TRUE(temporaryFiles(Sandbox::current()->path("data")).empty());
}

TEST(IniProcesses, WriterKilledMidSaveLeavesOldFileWhole)
{
    std::string file = Sandbox::current()->path("settings.ini");
    const std::string before = "[Global]\nkeep=1\nvalue=old\n";
    writeFile(file, before);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        g_signalFd = fds[1];
        ini::setBeforeCommitHook(stopBeforeCommit);
        writeIniString(file, "Global", "value", std::string(100000, 'n'));
        ::_exit(3);
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the child must reach the point before the commit";
    ::close(fds[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(readFile(file), before);
    std::string value;
    ASSERT_EQ(readIniString(file, "Global", "value", value), 1);
    EXPECT_EQ(value, "old");

    // The dead writer's lock went with it: the next save goes through and clears away the
    // temporary file it left.
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> { "settings.ini.tmp-" }) << "the killed save left one";
    writeFile(file + ".tmp-notours", "x");
    ASSERT_EQ(writeIniString(file, "Global", "value", "new"), 1);
    EXPECT_EQ(readFile(file), "[Global]\nkeep=1\nvalue=new\n");
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> { "settings.ini.tmp-notours" });
}

// A write the disk cannot take (the file-size limit stands in for a full disk): the writer
// answers failure, the file keeps every old value and no temporary file stays.
TEST(IniProcesses, FailedWriteKeepsTheOldFile)
{
    std::string file = Sandbox::current()->path("settings.ini");
    const std::string before = "[Global]\nkeep=1\nvalue=old\n";
    writeFile(file, before);
    int answer = kelvra::test::runWithFileSizeLimit(4096, [&] { return writeIniString(file, "Global", "value", std::string(10000, 'n')); });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(temporaryFiles().empty());

    answer = kelvra::test::runWithFileSizeLimit(4096, [&] {
        IniWriteBatch batch(file);
        batch.setString("Global", "a", std::string(3000, 'a'));
        batch.setString("Global", "b", std::string(3000, 'b'));
        return batch.commit();
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(temporaryFiles().empty());
}
