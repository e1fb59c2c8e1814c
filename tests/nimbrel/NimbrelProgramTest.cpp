// The nimbrel program itself, run for real with the arguments that reach no network, and the
// release tool whose output it must accept.

#include "core/IniFile.h"
#include "core/UpdaterSettings.h"
#include "nimbrel/UpdateDescription.h"
#include "platform/Signing.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Result {
    // Stays -1 when the pipe could not be opened, so a program that was not run cannot pass for
    // one that ended with 0.
    int exitCode { -1 };
    std::string output;
};

// popen runs the line through the shell. The program is quoted here, but the arguments are passed
// as they are, so callers quote their own paths. Standard error is joined to the output: an empty
// output means silence on both streams, and failure messages show what the program complained
// about.
Result runProgram(const char* program, const std::string& arguments)
{
    Result r;
    const std::string command = std::string("'") + program + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[512];
    size_t n;
    // Read to the end before pclose, since a program with more output than the pipe holds would
    // otherwise wait for a reader. Appending by length keeps zero bytes.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A program the shell cannot find gives 127, while -1 means the shell's own process did not
    // exit normally.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Result runNimbrel(const std::string& arguments) { return runProgram(NIMBREL_PROGRAM, arguments); }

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

// nimbrel started under a limit on the size of the files it writes (ulimit -f), with the file-size
// signal at its default action as a shell leaves it: its help text, written to a file, outgrows
// the limit. The write fails; the program is not ended by the signal.
TEST(NimbrelProgram, AWritePastTheFileSizeLimitFailsWithoutEndingIt)
{
    const std::string out = kelvra::test::Sandbox::current()->path("help.txt");
    // execv takes pointers to writable characters, hence the arrays. They are filled before the
    // fork, which leaves the child only system calls to make.
    char program[] = NIMBREL_PROGRAM;
    char help[] = "--help";
    char* argv[] = { program, help, nullptr };
    // The descriptor closes itself at execv, but the copy that dup2 puts on descriptor 1 does not
    // inherit that flag, so the program keeps just its standard output.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(fd, 1);
        ::signal(SIGXFSZ, SIG_DFL);
        // The limit is 16 bytes, soft and hard alike, so an ordinary process cannot raise it
        // again. An ignored signal stays ignored across execv, which is why the default action is
        // set first: otherwise the program could survive merely by what it inherited.
        const rlimit size { 16, 16 };
        if (::setrlimit(RLIMIT_FSIZE, &size) == 0)
            ::execv(program, argv);
        ::_exit(127);
    }
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    // 127 is the child's own mark for a failed setrlimit or execv. Other exit codes pass, as only
    // the survival is tested.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 127) << status;
    // The expected text is exactly 16 characters long, the size of the limit.
    EXPECT_EQ(kelvra::test::readFile(out), "Usage: nimbrel [") << "it wrote up to the limit";
}

TEST(NimbrelProgram, WithoutAnUpdateServerACheckFetchesNothingAndRecordsNothing)
{
    std::string ini;
    // env is the program run here, so the path of nimbrel is part of the arguments and needs its
    // own quotes.
    kelvra::getUpdaterIniPath(ini);
    // Without a display the run falls back to its log on standard output.
    const Result run = runProgram("env", std::string("-u DISPLAY -u WAYLAND_DISPLAY '") + NIMBREL_PROGRAM + "' startupdate");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("No update server is set"), std::string::npos) << run.output;
    std::string text;
    EXPECT_FALSE(kelvra::readIniString(ini, "Info", "last_day", text)) << "no check was made";
}

TEST(SignUpdate, ADescriptionItSignsIsOneTheUpdaterAccepts)
{
    using namespace kelvra;
    const std::string dir = test::Sandbox::current()->path("release/");
    const std::string secret = dir + "release.key";
    test::writeFile(dir + "kvr-update.exe", "setup program");

    const Result keygen = runProgram(SIGN_UPDATE_PROGRAM, "keygen '" + secret + "'");
    ASSERT_EQ(keygen.exitCode, 0) << keygen.output;
    std::string publicKey;
    // The output of keygen begins with the public key as 64 hex digits, which decode to 32 bytes.
    ASSERT_TRUE(platform::fromHex(keygen.output.substr(0, 64), publicKey));
    EXPECT_EQ(std::filesystem::status(secret).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(runProgram(SIGN_UPDATE_PROGRAM, "keygen '" + secret + "'").exitCode, 0) << "a key is never overwritten";

    const Result setup = runProgram(SIGN_UPDATE_PROGRAM, "setup '" + dir + "kvr-update.exe'");
    ASSERT_EQ(setup.exitCode, 0) << setup.output;
    // What the setup command prints is used unchanged as the end of the description, so it has to
    // bring its own section heading.
    const std::string description = "[Info]\nversion_e=9\n" + setup.output;
    test::writeFile(dir + "update.ini", description);
    const Result sign = runProgram(SIGN_UPDATE_PROGRAM, "sign '" + secret + "' '" + dir + "update.ini'");
    ASSERT_EQ(sign.exitCode, 0) << sign.output;
    EXPECT_EQ(runProgram(SIGN_UPDATE_PROGRAM, "verify " + keygen.output.substr(0, 64) + " '" + dir + "update.ini'").exitCode, 0);

    UpdateDescription read;
    // The signature covers the exact bytes of the description, so the string checked here must
    // equal what was written to update.ini. The tool was not told a name for the signature; it
    // adds .sig to the file's.
    ASSERT_EQ(readUpdateDescription(description, test::readFile(dir + "update.ini.sig"), publicKey, read),
        DescriptionResult::Ok);
    EXPECT_EQ(read.version, 9);
    // "setup program" is 13 bytes long.
    EXPECT_EQ(read.setupSize, 13);
    EXPECT_EQ(read.setupSha256, platform::sha256("setup program"));
}

} // namespace
