// The nimbrel program itself, run for real with the arguments that reach no network.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
    int exitCode { -1 };
    std::string output;
};

Result runNimbrel(const std::string& arguments)
{
    Result r;
    const std::string command = std::string("'") + NIMBREL_PROGRAM + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(NimbrelProgram, WithoutAnArgumentItEndsAtOnceAndHelpSaysWhatItDoes)
{
    const Result none = runNimbrel("");
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.output, "");

    const Result help = runNimbrel("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: nimbrel"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("startupdate"), std::string::npos);
}

} // namespace
