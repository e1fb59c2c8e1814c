// Crash safety of the database save, the slow way: a child process saves in a loop and is killed
// at random moments, two hundred times.
#include "tests/core/database/DatabaseFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::test {
namespace {

using DatabaseCrashTest = DatabaseTest;

// A child saves in a loop and is killed at a random moment, again and again: the path always
// holds a whole database (the old or the new one), and while the child lives the lock never
// lapses.
TEST_F(DatabaseCrashTest, KilledDuringSavesTheFileIsAlwaysWholeAndLocked)
{
    makeSavedDatabase({});
    uint32_t seed = 12345;
    auto nextRandom = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int lastCount = 0;
    const int runs = 200;
    for (int run = 0; run < runs; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            MemDBFile doc;
            doc.applySettings(cheapSettings());
            if (doc.open(m_path) != OpenResult::Opened)
                ::_exit(3);
            (void)!::write(ready[1], "r", 1);
            for (int i = 0;; ++i) {
                addContact(*doc.table(TableSlot::Data), "Row", "Oslo", i, { 1, 1, 2000 }, { 1, 1 },
                    std::string(size_t(1000 + i % 7 * 3000), 'm'));
                if (doc.save() != 1)
                    ::_exit(4);
            }
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "run " << run;
        ::close(ready[0]);
        const int waitMicros = int(nextRandom() % 20000);
        for (int t = 0; t < waitMicros; t += 1000) {
            ASSERT_TRUE(pathIsLocked(m_path)) << "run " << run << ": the lock lapsed";
            ::usleep(1000);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the child stopped by itself, status " << status;

        MemDBFile& check = newDocument();
        ASSERT_EQ(check.open(m_path), OpenResult::Opened) << "run " << run;
        const int count = check.table(TableSlot::Data)->activeCount();
        EXPECT_GE(count, lastCount) << "run " << run << ": an older file came back";
        lastCount = count;
        check.close();
        m_docs.clear();
        // A killed save may leave its temporary file; it is never the database.
        for (const std::string& name : folderEntries(m_folder)) {
            if (name != "contacts.kvd")
                ::unlink((m_folder + "/" + name).c_str());
        }
    }
    EXPECT_GT(lastCount, 0);
}

} // namespace
} // namespace kelvra::test
