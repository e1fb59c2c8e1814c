/*
 * Exercises the folder lookups inside a sandbox directory tree. The tests set environment
 * variables, create folders, links and files below the sandbox root, then compare the paths and
 * modes that come back with ones built from that same root. The first group covers base and user
 * folders, the second the program's own folders, the third the private runtime folder with its
 * fallback into the cache. Variables are changed for the whole process, so a lookup has to come
 * after the change it is meant to see.
 */
#include "platform/Folders.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not its target's, unless the path ends
// in a slash. The mask drops the file type but keeps the setuid, setgid and sticky bits. A failed
// lookup gives 0, which cannot pass for the 0700 the tests expect.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

TEST(XdgFolders, BaseFoldersFollowVariablesAndFallBackToHome)
{
    struct Case {
        const char* variable;
        // A leading '@' stands for the sandbox root: "@/d" is set as root + "/d". Other text is
        // set as it is.
        const char* value; // null: unset
        std::string (*get)();
        std::string expected; // relative to the sandbox root
    };
    // An empty or a relative value counts as unset, so the default below home is expected. The
    // trailing slash of "@/elsewhere/conf/" must be gone from the answer.
    const Case cases[] = {
        { "XDG_CONFIG_HOME", nullptr, platform::configHome, "home/.config" },
        { "XDG_CONFIG_HOME", "", platform::configHome, "home/.config" },
        { "XDG_CONFIG_HOME", "relative/conf", platform::configHome, "home/.config" },
        { "XDG_CONFIG_HOME", "@/elsewhere/conf/", platform::configHome, "elsewhere/conf" },
        { "XDG_DATA_HOME", nullptr, platform::dataHome, "home/.local/share" },
        { "XDG_DATA_HOME", "@/d", platform::dataHome, "d" },
        { "XDG_CACHE_HOME", nullptr, platform::cacheHome, "home/.cache" },
        { "XDG_CACHE_HOME", "@/c", platform::cacheHome, "c" },
    };
    const std::string root = Sandbox::current()->root();
    for (const Case& c : cases) {
        // The value is copied because the pointer from getenv need not survive the setenv below. A
        // variable that was unset comes back as an empty one, which the second row expects to read
        // the same way.
        std::string saved = std::getenv(c.variable) ? std::getenv(c.variable) : "";
        if (c.value == nullptr)
            ::unsetenv(c.variable);
        else if (c.value[0] == '@')
            ::setenv(c.variable, (root + (c.value + 1)).c_str(), 1);
        else
            ::setenv(c.variable, c.value, 1);
        EXPECT_EQ(c.get(), root + "/" + c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
        ::setenv(c.variable, saved.c_str(), 1);
    }
}

TEST(XdgFolders, DocumentsAndDesktopComeFromUserDirsFile)
{
    const std::string root = Sandbox::current()->root();
    // With no user-dirs.dirs written yet, the plain names below home are the defaults.
    EXPECT_EQ(platform::documentsFolder(), root + "/home/Documents");
    EXPECT_EQ(platform::desktopFolder(), root + "/home/Desktop");

    // The file is written after the first two lookups in the same process, so an answer remembered
    // from them would fail here. The values cover an absolute path with a trailing slash to be
    // dropped, a $HOME to be expanded, and a key that neither lookup asks for.
    writeFile(Sandbox::current()->path("home/.config/user-dirs.dirs"),
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"" + root + "/Schreibtisch/\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
              "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(platform::documentsFolder(), root + "/home/Papers");
    EXPECT_EQ(platform::desktopFolder(), root + "/Schreibtisch");
}

TEST(XdgFolders, UnusableUserDirsLinesAreIgnored)
{
    const std::string root = Sandbox::current()->root();
    // The rejected forms are a value without quotes, a relative path, a variable whose name merely
    // starts with HOME, and a command substitution. The folders must then be the same defaults as
    // with no file at all.
    writeFile(Sandbox::current()->path("home/.config/user-dirs.dirs"),
              "XDG_DOCUMENTS_DIR=relative/docs\n"
              "XDG_DOCUMENTS_DIR=\"relative/docs\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n"
              "XDG_DESKTOP_DIR=\"$(rm -rf ~)\"\n");
    EXPECT_EQ(platform::documentsFolder(), root + "/home/Documents");
    EXPECT_EQ(platform::desktopFolder(), root + "/home/Desktop");
}

TEST(ProgramFolders, ExecutableFolderHoldsTheRunningProgram)
{
    std::string folder = platform::executableFolder();
    ASSERT_FALSE(folder.empty());
    // Folders of this group end in a slash, so callers can append a name directly, as the
    // Resources lookup below does.
    EXPECT_EQ(folder.back(), '/');
    std::string exe = platform::executablePath();
    // Comparing the first folder.size() characters is a prefix test: the program's path must start
    // with its folder.
    EXPECT_EQ(exe.compare(0, folder.size(), folder), 0);
    EXPECT_EQ(::access(exe.c_str(), X_OK), 0);
}

TEST(ProgramFolders, DataFolderComesFromVariableElseBesideExecutable)
{
    ::setenv("KELVRA_DATA_DIR", Sandbox::current()->path("data").c_str(), 1);
    // The variable is set without a trailing slash, and the answer must have one.
    EXPECT_EQ(platform::programDataFolder(), Sandbox::current()->path("data/"));
    ::unsetenv("KELVRA_DATA_DIR");

    struct stat st {};
    std::string exeFolder = platform::executableFolder();
    // The result depends on where the test program was built, so the test looks for Resources
    // itself and accepts either layout. Without it, the test can say just that the program's
    // folder is not the answer.
    bool besideExe = ::stat((exeFolder + "Resources").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (besideExe)
        EXPECT_EQ(platform::programDataFolder(), exeFolder);
    else
        EXPECT_NE(platform::programDataFolder(), exeFolder);
}

TEST(ProgramFolders, DataFolderIsBuildTreeOrInstallPrefix)
{
    // Three layouts are built: build/bin holds Resources, usr/bin has share/kelvra beside it, and
    // opt/bin has neither. Parents come first because mkdir makes one level at a time.
    const std::string root = Sandbox::current()->root();
    ::mkdir((root + "/build").c_str(), 0755);
    ::mkdir((root + "/build/bin").c_str(), 0755);
    ::mkdir((root + "/build/bin/Resources").c_str(), 0755);
    ::mkdir((root + "/usr").c_str(), 0755);
    ::mkdir((root + "/usr/bin").c_str(), 0755);
    ::mkdir((root + "/usr/share").c_str(), 0755);
    ::mkdir((root + "/usr/share/kelvra").c_str(), 0755);
    ::mkdir((root + "/opt").c_str(), 0755);
    ::mkdir((root + "/opt/bin").c_str(), 0755);
    struct Case {
        std::string exeFolder;
        std::string expected;
    };
    // The argument has to end in a slash: "/usr/bin/" leads to "/usr/share/kelvra/", while the
    // same folder without the slash gives an empty answer, as does a layout that matches nothing.
    const Case cases[] = {
        { root + "/build/bin/", root + "/build/bin/" },
        { root + "/usr/bin/", root + "/usr/share/kelvra/" },
        { root + "/opt/bin/", "" },
        { root + "/usr/bin", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::programDataFolderFor(c.exeFolder), c.expected) << c.exeFolder;
}

TEST(PrivateFolders, RuntimeFolderIsMadePrivateInRuntimeDir)
{
    std::string out, error;
    ASSERT_TRUE(platform::privateRuntimeFolder(out, &error)) << error;
    EXPECT_EQ(out, Sandbox::current()->path("run/kelvra/"));
    EXPECT_EQ(modeOf(out), 0700u);
}

TEST(PrivateFolders, RuntimeFolderFallsBackToCacheWithoutRuntimeDir)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    std::string out, error;
    ASSERT_TRUE(platform::privateRuntimeFolder(out, &error)) << error;
    EXPECT_EQ(out, Sandbox::current()->path("home/.cache/kelvra/run/"));
    EXPECT_EQ(modeOf(out), 0700u);
    // The parent made on the way must be private too, not just the last folder.
    EXPECT_EQ(modeOf(Sandbox::current()->path("home/.cache/kelvra")), 0700u);
}

TEST(PrivateFolders, OurOpenFolderIsClosedToOthers)
{
    for (mode_t mode : { 0755, 0777, 0750, 0701 }) {
        // From the second mode on the folder already exists and mkdir fails without harm. The
        // chmod sets the starting mode, free of the umask.
        std::string folder = Sandbox::current()->path("run/kelvra");
        ::mkdir(folder.c_str(), 0700);
        ::chmod(folder.c_str(), mode);
        std::string out, error;
        EXPECT_TRUE(platform::privateRuntimeFolder(out, &error)) << error;
        EXPECT_EQ(modeOf(folder), 0700u) << std::oct << mode;
    }
}

// A runtime folder that cannot be used is never used nor changed: the private folder in the
// cache stands in for it. With neither, there is no runtime folder, and the error says why.
TEST(PrivateFolders, ForeignFolderIsRefusedAndTheCacheStandsIn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    std::string folder = Sandbox::current()->path("run/kelvra");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    std::string out, error;
    EXPECT_TRUE(platform::privateRuntimeFolder(out, &error)) << error;
    EXPECT_EQ(out, Sandbox::current()->path("home/.cache/kelvra/run/"));
    EXPECT_EQ(modeOf(folder), 0755u) << "a foreign folder is never changed";

    // rmdir succeeds on an empty folder only. A plain file then takes its place, under the same
    // path without the trailing slash, so the cache cannot stand in either.
    ASSERT_EQ(::rmdir(out.c_str()), 0);
    writeFile(out.substr(0, out.size() - 1), "a file where the folder belongs");
    // A marker value, to show that a failed call leaves the output path untouched.
    out = "unchanged";
    EXPECT_FALSE(platform::privateRuntimeFolder(out, &error));
    EXPECT_EQ(out, "unchanged");
    // The message must cover both attempts: the foreign owner of the first folder and the path of
    // the blocked second one.
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    EXPECT_NE(error.find("kelvra/run"), std::string::npos) << error;
}

TEST(PrivateFolders, SymbolicLinkIsRefusedAndTheCacheStandsIn)
{
    // The target is our own folder with mode 0700, so being reached through a link is the one
    // thing that rules it out.
    std::string target = Sandbox::current()->path("elsewhere");
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), Sandbox::current()->path("run/kelvra").c_str()), 0);
    std::string out, error;
    EXPECT_TRUE(platform::privateRuntimeFolder(out, &error)) << error;
    EXPECT_EQ(out, Sandbox::current()->path("home/.cache/kelvra/run/"));
    ASSERT_EQ(::symlink(target.c_str(), Sandbox::current()->path("link").c_str()), 0);
    ::setenv("XDG_CACHE_HOME", Sandbox::current()->path("link").c_str(), 1);
    // The cache now leads through "link" to elsewhere/kelvra, whose "run" is again a link back to
    // elsewhere. The link at run/kelvra is still there, so neither candidate can be used.
    ASSERT_EQ(::mkdir((target + "/kelvra").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), (target + "/kelvra/run").c_str()), 0);
    EXPECT_FALSE(platform::privateRuntimeFolder(out, &error));
    EXPECT_FALSE(error.empty());
}

TEST(PrivateFolders, MakeFoldersCreatesParents)
{
    std::string deep = Sandbox::current()->path("a/b/c/");
    EXPECT_TRUE(platform::makeFolders(deep, 0700));
    // The requested mode applies to the parents as well as to the last folder.
    EXPECT_EQ(modeOf(Sandbox::current()->path("a/b")), 0700u);
    writeFile(Sandbox::current()->path("file"), "x");
    // A plain file in the middle of the path makes the call fail.
    EXPECT_FALSE(platform::makeFolders(Sandbox::current()->path("file/sub"), 0700));
}
