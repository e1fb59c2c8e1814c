// The lock on an open database and the crash-safe save: the lock is held from open to close and
// through every save; a save that fails at any step leaves the old file, its lock and no
// temporary file; a second document or process cannot open or overwrite an open database.
#include "tests/core/database/DatabaseFixture.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::test {
namespace {

using DatabaseLockTest = DatabaseTest;

TEST_F(DatabaseLockTest, OpenDatabaseIsLockedAgainstASecondDocumentAndProcess)
{
    makeSavedDatabase();
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_TRUE(pathIsLocked(m_path));
    MemDBFile& second = newDocument();
    EXPECT_EQ(second.open(m_path), OpenResult::Locked);
    EXPECT_EQ(second.peekPassword(m_path, "owner", nullptr), -1);

    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MemDBFile other;
        char answer = char(other.open(m_path));
        (void)!::write(pipeFd[1], &answer, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(pipeFd[0], &answer, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    EXPECT_EQ(int(answer), OpenResult::Locked);

    doc.close();
    EXPECT_FALSE(pathIsLocked(m_path));
    EXPECT_EQ(second.open(m_path), OpenResult::Opened);
}

TEST_F(DatabaseLockTest, LockIsHeldThroughoutASave)
{
    makeSavedDatabase();
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    int checks = 0;
    doc.setSaveFaultHook([&](SaveStep, int) {
        EXPECT_TRUE(pathIsLocked(m_path));
        ++checks;
        return 0;
    });
    addContact(*doc.table(TableSlot::Data), "Cid", "Rome", 3.0);
    ASSERT_EQ(doc.save(), 1);
    EXPECT_GT(checks, 5);
    EXPECT_TRUE(pathIsLocked(m_path)) << "the saved file is locked by the document";
    MemDBFile& second = newDocument();
    EXPECT_EQ(second.open(m_path), OpenResult::Locked);
    EXPECT_EQ(folderEntries(m_folder), std::vector<std::string> { "contacts.kvd" });

    // Saved again: the document keeps working on the new file.
    addContact(*doc.table(TableSlot::Data), "Dan", "Bern", 4.0);
    ASSERT_EQ(doc.save(), 1);
    doc.close();
    ASSERT_EQ(second.open(m_path), OpenResult::Opened);
    EXPECT_EQ(second.table(TableSlot::Data)->activeCount(), 4);
}

// Every failing step leaves the old file whole, still locked, no temporary file, and the document
// unsaved so the user can try again.
TEST_F(DatabaseLockTest, FailedSaveKeepsTheOldFileAndItsLock)
{
    struct Case {
        const char* what;
        SaveStep step;
        int index;
        int error;
    };
    const std::vector<Case> cases = {
        { "USERS fails to write", SaveStep::Table, 0, EIO },
        { "DATA fails: disk full", SaveStep::Table, 4, ENOSPC },
        { "header fails to write", SaveStep::Header, 0, EIO },
        { "rename fails", SaveStep::Replace, 0, EXDEV },
    };
    makeSavedDatabase();
    const std::string before = readFile(m_path);
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    addContact(*doc.table(TableSlot::Data), "Cid", "Rome", 3.0);
    for (const Case& c : cases) {
        doc.setSaveFaultHook([&](SaveStep step, int index) { return step == c.step && index == c.index ? c.error : 0; });
        EXPECT_EQ(doc.save(), 0) << c.what;
        EXPECT_EQ(readFile(m_path), before) << c.what;
        EXPECT_TRUE(pathIsLocked(m_path)) << c.what;
        EXPECT_EQ(doc.isSaved(), 0) << c.what;
        EXPECT_EQ(doc.isOpen(), 1) << c.what;
        EXPECT_EQ(folderEntries(m_folder), std::vector<std::string> { "contacts.kvd" }) << c.what;
    }
    doc.setSaveFaultHook(nullptr);
    ASSERT_EQ(doc.save(), 1);
    EXPECT_EQ(doc.isSaved(), 1);
    doc.close();
    MemDBFile& check = newDocument();
    ASSERT_EQ(check.open(m_path), OpenResult::Opened);
    EXPECT_EQ(check.table(TableSlot::Data)->activeCount(), 3);
}

// A real failing write: the process may not write files past a small size, so the table writer
// fails half-way (EFBIG).
TEST_F(DatabaseLockTest, WriteFailingHalfWayKeepsTheOldFile)
{
    makeSavedDatabase();
    const std::string before = readFile(m_path);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        MemDBFile doc;
        doc.applySettings(cheapSettings());
        if (doc.open(m_path) != OpenResult::Opened)
            ::_exit(2);
        addContact(*doc.table(TableSlot::Data), "Big", "Oslo", 1.0, { 1, 1, 2000 }, { 1, 1 }, std::string(200000, 'p'));
        rlimit limit { 64 * 1024, 64 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int saved = doc.save();
        const bool locked = pathIsLocked(m_path);
        ::_exit(saved == 0 && locked ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "save reported success or dropped its lock";
    EXPECT_EQ(readFile(m_path), before);
    EXPECT_EQ(folderEntries(m_folder), std::vector<std::string> { "contacts.kvd" });
}

TEST_F(DatabaseLockTest, SaveACopyWritesTheSameBytesAndStaysOnItsOwnFile)
{
    makeSavedDatabase();
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    addContact(*doc.table(TableSlot::Data), "Cid", "Rome", 3.0);
    const std::string copy = m_folder + "/copy.kvd";
    ASSERT_EQ(doc.saveCopyAs(copy), 1);
    EXPECT_EQ(readFile(copy), readFile(m_path));
    EXPECT_EQ(doc.path(), std::filesystem::canonical(m_path).string());
    EXPECT_TRUE(pathIsLocked(m_path));
    EXPECT_FALSE(pathIsLocked(copy)) << "the copy is not opened";
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Onto its own file, and onto a database another document holds: refused, nothing changes.
    const std::string own = readFile(m_path);
    EXPECT_EQ(doc.saveCopyAs(m_path), 0);
    EXPECT_EQ(readFile(m_path), own);
    MemDBFile& other = newDocument();
    ASSERT_EQ(other.open(copy), OpenResult::Opened);
    const std::string held = readFile(copy);
    addContact(*doc.table(TableSlot::Data), "Dan", "Bern", 4.0);
    EXPECT_EQ(doc.saveCopyAs(copy), 0);
    EXPECT_EQ(readFile(copy), held);
    EXPECT_EQ(folderEntries(m_folder), (std::vector<std::string> { "contacts.kvd", "copy.kvd" }));
}

// A save writes only the file it holds locked. When another user has moved the database away
// and put a link to another file, or another file, at its path since it was opened (before the
// save, or while it writes), the save is refused and says why: the other file, the link and the
// file held stay as they were. The changes are not lost: a copy still takes them.
TEST_F(DatabaseLockTest, SaveRefusesAPathThatNoLongerNamesTheLockedFile)
{
    struct Case {
        const char* what;
        bool link; // a symbolic link to the other file, else the other file itself
        bool whileSaving; // put in place after the tables were written, before the rename
    };
    const Case cases[] = {
        { "a link to another file", true, false },
        { "another file", false, false },
        { "a link put in place during the save", true, true },
        { "another file put in place during the save", false, true },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = m_folder + "/case" + std::to_string(++n);
        std::filesystem::create_directories(folder);
        m_path = folder + "/contacts.kvd";
        makeSavedDatabase();
        const std::string other = folder + "/other.kvd";
        const std::string otherBytes = "another user's file";
        writeFile(other, otherBytes);
        const std::string moved = folder + "/moved.kvd";

        MemDBFile& doc = newDocument();
        ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
        doc.viewAll();
        const std::string held = readFile(m_path);
        addContact(*doc.table(TableSlot::Data), "Cid", "Rome", 3.0);
        auto replace = [&] {
            ASSERT_EQ(::rename(m_path.c_str(), moved.c_str()), 0);
            if (c.link)
                ASSERT_EQ(::symlink(other.c_str(), m_path.c_str()), 0);
            else
                ASSERT_EQ(::link(other.c_str(), m_path.c_str()), 0);
        };
        if (c.whileSaving) {
            doc.setSaveFaultHook([&](SaveStep step, int) {
                if (step == SaveStep::Replace)
                    replace();
                return 0;
            });
        } else {
            replace();
        }

        EXPECT_EQ(doc.save(), 0);
        EXPECT_TRUE(doc.pathWasReplaced());
        doc.setSaveFaultHook(nullptr);
        EXPECT_EQ(readFile(other), otherBytes);
        EXPECT_EQ(readFile(moved), held);
        struct stat st {};
        ASSERT_EQ(::lstat(m_path.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link);
        EXPECT_EQ(readFile(m_path), otherBytes);
        EXPECT_EQ(doc.isSaved(), 0);
        EXPECT_EQ(folderEntries(folder), (std::vector<std::string> { "contacts.kvd", "moved.kvd", "other.kvd" }));

        // The copy keeps the changes; the document stays unsaved on the file it holds.
        const std::string rescue = m_folder + "/rescue" + std::to_string(n) + ".kvd";
        ASSERT_EQ(doc.saveCopyAs(rescue), 1);
        EXPECT_EQ(readFile(other), otherBytes);
        EXPECT_EQ(readFile(moved), held);
        EXPECT_EQ(doc.isSaved(), 0);
        EXPECT_EQ(viewNames(doc).size(), 3u) << "the view follows the records packed by the copy";
        MemDBFile& check = newDocument();
        ASSERT_EQ(check.open(rescue), OpenResult::Opened);
        EXPECT_EQ(check.table(TableSlot::Data)->activeCount(), 3);
        check.close();
        doc.close();
    }
}

} // namespace
// A save killed half way leaves its temporary file beside the database; opening the database
// (which takes its lock, so no save of ours can be under way) clears it, and the file itself
// is the last complete save.
TEST_F(DatabaseLockTest, OpeningClearsWhatAKilledSaveLeft)
{
    makeSavedDatabase();
    const std::string saved = readFile(m_path);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MemDBFile doc;
        if (doc.open(m_path) != OpenResult::Opened)
            ::_exit(1);
        addContact(*doc.table(TableSlot::Data), "Eve", "Oslo", 5.0);
        // Killed between writing the tables and replacing the file.
        doc.setSaveFaultHook([](SaveStep step, int) {
            if (step == SaveStep::Replace)
                ::raise(SIGKILL);
            return 0;
        });
        doc.save();
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_EQ(folderEntries(m_folder).size(), 2u) << "the killed save left its temporary file";
    EXPECT_EQ(readFile(m_path), saved);

    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_path), OpenResult::Opened);
    EXPECT_EQ(folderEntries(m_folder), (std::vector<std::string> { "contacts.kvd" }));
}

} // namespace kelvra::test
