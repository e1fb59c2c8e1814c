/*
 * Checks the optional debug log, which goes to console.txt in the current folder and only between
 * consoleOpen and consoleClose. The fixture moves into the sandbox first, so the file lands there.
 * The tests then compare the whole file, which shows the blanks after each entry, the length
 * limit, the lock against a second holder and the flush at exit.
 */
#include "core/DebugLog.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;

namespace {

class DebugLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chdir(Sandbox::current()->root().c_str()), 0);
        m_log = Sandbox::current()->path("console.txt");
    }
    // Closes the log even when an assertion ended the test early, so the next test starts with it
    // closed.
    void TearDown() override { consoleClose(); }
    std::string m_log;
};

} // namespace

TEST_F(DebugLogTest, ClosedLogWritesNothingAndMakesNoFile)
{
    consoleLog("GlobalParam::readAll %d", 1);
    EXPECT_FALSE(consoleIsOpen());
    EXPECT_FALSE(kelvra::test::fileExists(m_log));
}

TEST_F(DebugLogTest, EntriesAreFollowedByTwoBlanksAndOnlyWhileOpen)
{
    // Longer than the new entries, so any old text left behind would show up after them.
    kelvra::test::writeFile(m_log, "an older log that is longer");
    int fd = consoleOpen();
    // A new log answers with its descriptor, which must lie above the standard streams; that also
    // keeps it apart from the 1 of a repeated open.
    ASSERT_GT(fd, 2);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(consoleOpen(), 1) << "a second open answers 1";
    consoleLog("a");
    consoleLog("%s=%d", "b", 2);
    consoleClose();
    consoleLog("after close");
    EXPECT_EQ(kelvra::test::readFile(m_log), "a  b=2  ");
}

TEST_F(DebugLogTest, LongEntryIsCutAtCharacterBoundary)
{
    ASSERT_GT(consoleOpen(), 2);
    consoleLog("%s", std::string(3000, 'x').c_str());
    consoleLog("%s%s", std::string(2022, 'y').c_str(), "é"); // "é" would straddle the cap
    consoleClose();
    std::string text = kelvra::test::readFile(m_log);
    // An entry holds at most 2023 bytes before its two blanks. In the second one the two-byte "é"
    // would end at 2024, so it is dropped whole.
    EXPECT_EQ(text, std::string(2023, 'x') + "  " + std::string(2022, 'y') + "  ");
}

TEST_F(DebugLogTest, SecondHolderCannotOpenOrEmptyTheLog)
{
    ASSERT_GT(consoleOpen(), 2);
    consoleLog("first");
    consoleClose();
    // flock locks belong to the open file, so this separate open conflicts with the log even
    // inside one process.
    int other = ::open(m_log.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(consoleOpen(), -1);
    // The refused open must not have emptied the file, so truncation has to wait until the lock is
    // held.
    EXPECT_EQ(kelvra::test::readFile(m_log), "first  ");
    ::close(other);
}

TEST(DebugLogExit, PendingEntriesReachTheFileAtExit)
{
    // The child writes into the sandbox it shares with the test, which must outlive the child.
    const std::string folder = Sandbox::current()->root();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    // The block runs in a child process that leaves through exit without consoleClose, so only the
    // cleanup at exit can write the entry out.
    EXPECT_EXIT(
        {
            consoleOpen();
            consoleLog("last words");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::string log = folder + "/console.txt";
    EXPECT_EQ(kelvra::test::readFile(log), "last words  ");
}
