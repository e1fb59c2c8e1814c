// The readers in their worker process: every way a reader can break on a file (a loop inside
// libmdb, a crash, memory without end, a table without end) is a failed import with a message
// naming the file, leaves no table file and nothing of the worker's behind, and this process
// goes on.

#include "tabulon/Tabulon.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/DamagedDatabase.h"
#include "tests/tabulon/ImportedTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kelvra;
using namespace kelvra::test;

namespace {

std::string lastError()
{
    std::string text(TabulonLastError(nullptr, 0), '\0');
    TabulonLastError(text.data(), text.size() + 1);
    return text;
}

// Sets the worker's test hook for one test, and the default limits back afterwards.
class ImportWorker : public ::testing::Test {
protected:
    void TearDown() override
    {
        ::unsetenv("KELVRA_TABULON_WORKER_TEST");
        TabulonSetLimits(0, 0, 0);
    }
    static void hook(const char* what) { ::setenv("KELVRA_TABULON_WORKER_TEST", what, 1); }
    void SetUp() override { std::filesystem::create_directory(Sandbox::current()->path("work")); }
    static std::string inSandbox(const std::string& name) { return Sandbox::current()->path("work/" + name); }
    // Nothing but the files the test made: no table file, no scratch folder of a worker.
    static void expectOnly(const std::vector<std::string>& names)
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Sandbox::current()->path("work")))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, names);
    }
};

TEST_F(ImportWorker, ADatabaseThatMakesLibmdbLoopEndsAtTheTimeLimitWithAMessage)
{
    const std::string path = inSandbox("damaged.mdb");
    writeFile(path, loopingAccessDatabase());
    TabulonSetLimits(2, 0, 0);
    EXPECT_EQ(GetAccesTables(path.c_str()), 0);
    const std::string error = lastError();
    EXPECT_NE(error.find("\u201c" "damaged.mdb" "\u201d"), std::string::npos) << error;
    EXPECT_NE(error.find("took longer than 2 seconds"), std::string::npos) << error;
    EXPECT_EQ(GetAccesTable(0), nullptr);
}

TEST_F(ImportWorker, AReaderThatBreaksFailsTheImportWithAMessageAndLeavesNothing)
{
    struct Case {
        const char* hook;
        int seconds;
        std::string expected;
    };
    const Case cases[] = {
        { "abort", 30, "The reader broke down on \u201cin.csv\u201d (SIGABRT); nothing was imported." },
        { "hang", 2, "Reading \u201cin.csv\u201d took longer than 2 seconds and was stopped; nothing was imported." },
        { "spin", 2, "Reading \u201cin.csv\u201d took longer than 2 seconds and was stopped; nothing was imported." },
        { "allocate", 30,
            "Reading \u201cin.csv\u201d needed more than 300 MB of memory and was stopped; nothing was imported." },
    };
    const std::string source = inSandbox("in.csv");
    const std::string output = inSandbox("out.tb");
    writeFile(source, "Name\nAnn\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        TabulonSetLimits(c.seconds, 300, 0);
        hook(c.hook);
        EXPECT_FALSE(WriteCsvTable(source.c_str(), output.c_str(), 1, ','));
        EXPECT_EQ(lastError(), c.expected);
        expectOnly({ "in.csv" });
    }
    // The same file reads once the reader behaves.
    ::unsetenv("KELVRA_TABULON_WORKER_TEST");
    ASSERT_TRUE(WriteCsvTable(source.c_str(), output.c_str(), 1, ',')) << lastError();
    EXPECT_EQ(lastError(), "");
    ImportedTable t;
    ASSERT_TRUE(loadImportedTable(output, t));
    EXPECT_EQ(t.records, (std::vector<std::vector<std::string>> { { "Ann" } }));
}

TEST_F(ImportWorker, ATableBeyondTheOutputLimitIsStopped)
{
    // About 3 MB of table from a file of 2 MB.
    std::string text = "A,B\n";
    for (int i = 0; i < 20000; ++i)
        text += std::string(50, 'a') + "," + std::string(50, 'b') + "\n";
    const std::string source = inSandbox("big.csv");
    const std::string output = inSandbox("out.tb");
    writeFile(source, text);
    TabulonSetLimits(0, 0, 1);
    EXPECT_FALSE(WriteCsvTable(source.c_str(), output.c_str(), 1, ','));
    EXPECT_EQ(lastError(), "The table read from \u201c" "big.csv" "\u201d grew beyond 1 MB and was stopped; nothing was imported.");
    expectOnly({ "big.csv" });
}

TEST_F(ImportWorker, AnImporterRefusalNamesTheFile)
{
    const std::string source = inSandbox("ragged.csv");
    const std::string output = inSandbox("out.tb");
    writeFile(source, "A,B\n1,2,3,4\n");
    EXPECT_FALSE(WriteCsvTable(source.c_str(), output.c_str(), 1, ','));
    const std::string error = lastError();
    EXPECT_EQ(error.rfind("\u201c" "ragged.csv" "\u201d", 0), 0u) << error;
    expectOnly({ "ragged.csv" });
}

} // namespace
