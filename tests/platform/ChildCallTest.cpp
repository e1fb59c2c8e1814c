// Work in a child process: what it sends back, and each way it can fail without harming the
// caller.
#include "platform/ChildCall.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

using namespace kelvra;

namespace {

constexpr uint64_t kGigabyte = uint64_t(1) << 30;

TEST(ChildCall, TheChildsBytesComeBackWhole)
{
    std::string out;
    const std::string big(3 * 1024 * 1024 + 7, 'k'); // more than a pipe holds at once
    ASSERT_TRUE(platform::callInChild([&](std::string& bytes) { bytes = big; return true; }, big.size(), 10000, 2 * kGigabyte, out));
    EXPECT_EQ(out, big);
    // The work ran in another process: what it changed here stays unchanged.
    int touched = 0;
    ASSERT_TRUE(platform::callInChild([&](std::string& bytes) { touched = 1; bytes = "x"; return true; }, 1, 10000, 0, out));
    EXPECT_EQ(touched, 0);
}

TEST(ChildCall, FailuresOfTheChildAnswerFalseAndNothing)
{
    const struct {
        const char* what;
        std::function<bool(std::string&)> work;
        size_t maxBytes;
        uint64_t timeoutMs;
    } cases[] = {
        { "work answers false", [](std::string& b) { b = "partial"; return false; }, 100, 10000 },
        { "the child is killed by a signal", [](std::string&) { ::raise(SIGKILL); return true; }, 100, 10000 },
        { "more bytes than allowed", [](std::string& b) { b.assign(101, 'x'); return true; }, 100, 10000 },
        { "past the time limit", [](std::string& b) { ::sleep(30); b = "late"; return true; }, 100, 300 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "old";
        EXPECT_FALSE(platform::callInChild(c.work, c.maxBytes, c.timeoutMs, 0, out));
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
