#pragma once
// A gl test that finds no display skips on a machine without one, and fails under the test
// command (tools/dev.sh test sets KELVRA_REQUIRE_DISPLAY=1), where a missing display means the
// X server is broken and the run must turn red.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kelvra::test {

inline bool displayRequired()
{
    const char* value = std::getenv("KELVRA_REQUIRE_DISPLAY");
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace kelvra::test

// Ends the running test (or SetUp) for want of a display: a failure under the test command, else
// a skip.
#define KELVRA_NO_DISPLAY(reason)                                                     \
    do {                                                                              \
        if (kelvra::test::displayRequired())                                          \
            GTEST_FAIL() << "no display, and the test command requires one: " << (reason); \
        else                                                                          \
            GTEST_SKIP() << (reason);                                                 \
    } while (0)
