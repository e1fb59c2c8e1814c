// The main of every Kelvra test executable: a sandbox around each test, real clocks restored
// after each test, and the C locale for numbers whatever the machine's settings are.
#include "platform/Clock.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

using namespace kelvra;

namespace {

class SandboxPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { m_sandbox = std::make_unique<kelvra::test::Sandbox>(); }
    void OnTestEnd(const testing::TestInfo&) override
    {
        m_sandbox.reset();
        platform::useRealClocks();
    }
    std::unique_ptr<kelvra::test::Sandbox> m_sandbox;
};

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    // Tests that do not listen open no sound device; the audio tests point OpenAL at a
    // configuration of their own before this runs.
    if (!std::getenv("ALSOFT_CONF"))
        ::setenv("ALSOFT_DRIVERS", "null", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SandboxPerTest);
    return RUN_ALL_TESTS();
}
