#include "core/Memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace kelvra;

TEST(Memory, GmallocFailsAfterTheAllowedCount)
{
    setGmallocFailAfter(2);
    void* a = gmalloc(16);
    void* b = gmalloc(16);
    void* c = gmalloc(16);
    setGmallocFailAfter(-1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    gfree(a);
    gfree(b);
    void* d = gmalloc(0);
    EXPECT_NE(d, nullptr);
    gfree(d);
}

TEST(MemoryDeathTest, FatalStopNamesTheRoutineAndExitsNonZero)
{
    // The routine's name reaches standard output (the message box shows it too); the death test
    // sees standard error, so the child sends its output there.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            fatalStop("char* Table::newRecPos()  |  gmalloc()");
        },
        testing::ExitedWithCode(1), "char\\* Table::newRecPos\\(\\)  \\|  gmalloc\\(\\)");
}

TEST(MemoryDeathTest, FatalStopHandsTheMessageToTheReporter)
{
    static FatalReporter report = [](const char* message) { std::fprintf(stderr, "reported: %s\n", message); };
    EXPECT_EXIT(
        {
            setFatalReporter(report);
            fatalStop("int32_t Struct::add()  |  gmalloc()");
        },
        testing::ExitedWithCode(1), "reported: int32_t Struct::add\\(\\)  \\|  gmalloc\\(\\)");
}
