/*
 * Checks the functions that build the paths of the user's folders and of the program's own
 * folders. Each returns 1 and fills its output string, or returns 0 and leaves the string alone,
 * which the failure tests show by filling it with "unchanged" first. Some places are also created
 * on the way, with mode 0700, while others are only named. The tests steer the results through
 * files in the sandbox's home and through environment variables set before the call.
 */
#include "core/Folders.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

// Anything missing or not a folder gives 0, which can never equal the 0700 the tests expect. The
// mask keeps the set-id and sticky bits, so a match with 0700 also means that those are off.
mode_t folderMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return st.st_mode & 07777;
}

std::string currentFolder()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? buf : "";
}

} // namespace

TEST(UserFolders, BuildersGiveTheirPlacesWithTheirEndings)
{
    struct Case {
        const char* what;
        int (*get)(std::string&);
        std::string expected; // below the sandbox root
        bool made;            // made by the call, private
    };
    // Documents and exports name the same folder, but only exports ends in a slash and must exist
    // afterwards. The ending matters to callers that append a file name directly.
    const Case cases[] = {
        { "documents", getDocumentsFolder, "home/Documents", false },
        { "desktop", getDesktopFolder, "home/Desktop", false },
        { "exports", getExportFolder, "home/Documents/", true },
        { "data", getDataFolder, "home/Documents/Kelvra/Data/", true },
        { "sync", getSyncFolder, "home/Documents/Kelvra/Sync/", true },
        { "settings", getSettingsFolder, "home/.config/kelvra/", true },
        { "updater", getUpdaterFolder, "home/.cache/kelvra/nimbrel/", true },
        { "temp", getTempFolder, "run/kelvra/tmp/", true },
    };
    const std::string cwd = currentFolder();
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(c.get(out), 1) << c.what;
        EXPECT_EQ(out, Sandbox::current()->path(c.expected)) << c.what;
        // Rows with made set to false claim nothing about the disk; only their path is compared.
        if (c.made) {
            EXPECT_EQ(folderMode(out), 0700u) << c.what;
        }
        EXPECT_EQ(currentFolder(), cwd) << c.what;
    }
}

TEST(UserFolders, DataFolderFollowsTheDocumentsFolderOfUserDirs)
{
    // The entry holds $HOME literally, so the reader has to put the home folder in its place
    // before Kelvra/Data/ is added.
    writeFile(Sandbox::current()->path("home/.config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    std::string out;
    ASSERT_EQ(getDataFolder(out), 1);
    EXPECT_EQ(out, Sandbox::current()->path("home/Dokumente/Kelvra/Data/"));
    ASSERT_EQ(getSyncFilePath("contacts.sync", out), 1);
    EXPECT_EQ(out, Sandbox::current()->path("home/Dokumente/Kelvra/Sync/contacts.sync"));
}

TEST(UserFolders, UpdaterFolderIsClosedAgainWhenOpened)
{
    std::string out;
    // The first call makes the folder, the chmod opens it to others, and the second call has to
    // restore 0700 on a folder that already exists.
    ASSERT_EQ(getUpdaterFolder(out), 1);
    ::chmod(out.c_str(), 0755);
    ASSERT_EQ(getUpdaterFolder(out), 1);
    EXPECT_EQ(folderMode(out), 0700u);
}

TEST(UserFolders, FolderThatCannotBeMadeFailsAndLeavesOutput)
{
    // A file where the product folder should be.
    writeFile(Sandbox::current()->path("home/Documents/Kelvra"), "not a folder");
    std::string out = "unchanged";
    EXPECT_EQ(getDataFolder(out), 0);
    EXPECT_EQ(out, "unchanged");
    // The path of a file depends on its folder, so the failure has to pass through this call as
    // well.
    EXPECT_EQ(getSyncFilePath("x", out), 0);
    EXPECT_EQ(out, "unchanged");
}

TEST(UserFolders, TempFolderNeverLiesInAForeignRuntimeFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    std::string runtime = Sandbox::current()->path("run/kelvra");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    // The mode is already 0700, so only the owner can make this folder unfit. Root could still
    // write into it, which means a mere attempt to create "tmp" there would succeed and prove
    // nothing.
    ASSERT_EQ(::chown(runtime.c_str(), 4242, 4242), 0);
    std::string out;
    EXPECT_EQ(getTempFolder(out), 1);
    EXPECT_EQ(out, Sandbox::current()->path("home/.cache/kelvra/run/tmp/"));
    // With no private place at all there is no temporary folder.
    kelvra::test::writeFile(Sandbox::current()->path("home/.cache/kelvra/run2"), "x");
    ::setenv("XDG_CACHE_HOME", Sandbox::current()->path("home/.cache/kelvra/run2").c_str(), 1);
    // Both places are now closed: the runtime folder still has a foreign owner, and the cache path
    // names a plain file, below which no folder can be made.
    out = "unchanged";
    EXPECT_EQ(getTempFolder(out), 0);
    EXPECT_EQ(getTempFilePath("a.doc", out), 0);
    EXPECT_EQ(out, "unchanged");
}

TEST(UserFolders, SettingsFileLiesInSettingsFolder)
{
    std::string out;
    EXPECT_EQ(getSettingsIniPath(out), 1);
    EXPECT_EQ(out, Sandbox::current()->path("home/.config/kelvra/Kelvra.ini"));
}

TEST(ProgramFolder, SubFoldersHaveNoTrailingSlash)
{
    std::string data = Sandbox::current()->path("share/kelvra");
    // Each level is made by its own call because mkdir does not create parents.
    ASSERT_EQ(::mkdir(Sandbox::current()->path("share").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
    ::setenv("KELVRA_DATA_DIR", data.c_str(), 1);

    struct Case {
        int (*get)(std::string&);
        const char* expected;
    };
    // This test makes none of the sub-folders, yet each call gives 1: the program folder has to
    // exist, its sub-folders do not. The module and app folders themselves do end in a slash.
    const Case cases[] = {
        { getModuleFolder, "share/kelvra/" },     { getAppFolder, "share/kelvra/" },
        { getGraphicsFolder, "share/kelvra/Graphics" }, { getResourcesFolder, "share/kelvra/Resources" },
        { getTemplatesFolder, "share/kelvra/Templates" }, { getHelpFolder, "share/kelvra/Help" },
        { getMusicFolder, "share/kelvra/Music" },
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(c.get(out), 1) << c.expected;
        EXPECT_EQ(out, Sandbox::current()->path(c.expected));
    }
    std::string out;
    EXPECT_EQ(getAppSubPath("Scenes/Default", out), 1);
    EXPECT_EQ(out, Sandbox::current()->path("share/kelvra/Scenes/Default"));
    // The output comes first here, whereas getAppSubPath takes it last.
    EXPECT_EQ(getMusicFile(out, "song.ogg"), 1);
    EXPECT_EQ(out, Sandbox::current()->path("share/kelvra/Music/song.ogg"));
}

TEST(ProgramFolder, MissingProgramFolderFailsEverySubFolder)
{
    ::setenv("KELVRA_DATA_DIR", Sandbox::current()->path("nowhere").c_str(), 1);
    // One string goes through all four calls, so the final check covers each of them.
    std::string out = "unchanged";
    EXPECT_EQ(getAppFolder(out), 0);
    EXPECT_EQ(getGraphicsFolder(out), 0);
    EXPECT_EQ(getAppSubPath("x", out), 0);
    EXPECT_EQ(getMusicFile(out, "a.ogg"), 0);
    EXPECT_EQ(out, "unchanged");
}
