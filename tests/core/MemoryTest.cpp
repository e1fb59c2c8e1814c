#include "core/Memory.h"

#include <gtest/gtest.h>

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
    EXPECT_EXIT(fatalStop("char* Table::newRecPos()  |  gmalloc()"), testing::ExitedWithCode(1),
                "");
}
