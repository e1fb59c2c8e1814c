/*
 * Checks folder listing and the emptying of the temporary folder against real files made below the
 * sandbox. The listing tests for names and entries share one fixture of ten entries, so their
 * expected results and indices all follow from its sorted order. Failure is tested apart from
 * emptiness, because a folder that holds nothing and one that cannot be read both give an empty
 * list and differ only in the success answer. The case of a folder closed by its mode needs a
 * child process, whose exit status carries the result back to the test.
 */
#include "core/FolderListing.h"
#include "core/Folders.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::writeFile;
using Names = std::vector<std::string>;

namespace {

// Gives an empty string when getcwd fails, so a comparison before and after a call still has two
// values to compare.
std::string currentFolder()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? buf : "";
}

// A folder with files, sub-folders, a dot-file, a name without a dot and names that differ
// only in case, made in an order unlike the sorted one.
std::string makeFixture()
{
    // The sorted order is .hidden, _build, alpha.doc, Alpha.txt, archive.d, beta.png,
    // link-to-scenes, README, Scenes, zeta.TXT. A change here moves the indices and the limits
    // used in the tests below.
    std::string f = Sandbox::current()->path("list");
    for (const char* name : { "zeta.TXT", "Alpha.txt", "beta.png", "README", ".hidden", "alpha.doc" })
        writeFile(f + "/" + name, "x");
    for (const char* name : { "Scenes", "archive.d", "_build" })
        ::mkdir((f + "/" + name).c_str(), 0700);
    ::symlink((f + "/Scenes").c_str(), (f + "/link-to-scenes").c_str());
    return f;
}

} // namespace

TEST(ListFileNames, KindsAndPatternsInCaseInsensitiveOrder)
{
    const std::string f = makeFixture();
    const std::string cwd = currentFolder();
    struct Case {
        const char* pattern;
        int kind;
        Names expected;
    };
    // "*.*" also takes README, which has no dot, and "graphics", which has no wildcard, lists the
    // same six files as a null pattern. For folders the pattern does not filter: "*.txt" still
    // gives all four, the link to a folder among them. "_build" before "alpha.doc" needs folding
    // to lower case, since '_' (95) lies between 'Z' (90) and 'a' (97).
    const Case cases[] = {
        { "*.txt", kListFiles, { "Alpha.txt", "zeta.TXT" } },
        { "*.TXT", kListFiles, { "Alpha.txt", "zeta.TXT" } },
        { "alpha.*", kListFiles, { "alpha.doc", "Alpha.txt" } },
        { "*.*", kListFiles, { ".hidden", "alpha.doc", "Alpha.txt", "beta.png", "README", "zeta.TXT" } },
        { "graphics", kListFiles, { ".hidden", "alpha.doc", "Alpha.txt", "beta.png", "README", "zeta.TXT" } },
        { nullptr, kListFiles, { ".hidden", "alpha.doc", "Alpha.txt", "beta.png", "README", "zeta.TXT" } },
        { "*.gif", kListFiles, {} },
        { "*.txt", kListFolders, { "_build", "archive.d", "link-to-scenes", "Scenes" } },
        { nullptr, 0,
          { ".hidden", "_build", "alpha.doc", "Alpha.txt", "archive.d", "beta.png", "link-to-scenes", "README", "Scenes",
            "zeta.TXT" } },
    };
    for (const Case& c : cases) {
        bool listed = false;
        EXPECT_EQ(listFileNames(f, c.pattern, -1, c.kind, &listed), c.expected)
            << (c.pattern ? c.pattern : "(null)") << " kind " << c.kind;
        EXPECT_TRUE(listed);
        // The working directory belongs to the whole process, so a listing must leave it as it
        // was.
        EXPECT_EQ(currentFolder(), cwd);
    }
}

TEST(ListFileNames, LimitExaminesOneEntryMoreThanItSays)
{
    const std::string f = makeFixture();
    struct Case {
        int limit;
        int kind;
        const char* pattern;
        Names expected;
    };
    // Names the pattern rejects use up none of the limit: .hidden, _build and alpha.doc all sort
    // before Alpha.txt, yet limit 0 with "*.txt" still reaches it. An entry of the wrong kind does
    // use it up, so limit 0 for folders stops at .hidden and finds nothing.
    const Case cases[] = {
        { 0, 0, nullptr, { ".hidden" } },
        { 0, kListFolders, nullptr, {} },                 // ".hidden" examined, not taken
        { 2, kListFolders, nullptr, { "_build" } },        // .hidden, _build, alpha.doc
        { 3, kListFiles, "*.*", { ".hidden", "alpha.doc", "Alpha.txt" } }, // "_build" examined too
        { 0, kListFiles, "*.txt", { "Alpha.txt" } },       // only matches are examined
        { 100, kListFiles, "*.txt", { "Alpha.txt", "zeta.TXT" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(listFileNames(f, c.pattern, c.limit, c.kind), c.expected) << "limit " << c.limit << " kind " << c.kind;
}

TEST(ListFileNames, FolderThatCannotBeReadGivesFailure)
{
    writeFile(Sandbox::current()->path("file"), "x");
    for (const std::string& folder : { Sandbox::current()->path("missing"), Sandbox::current()->path("file"), std::string() }) {
        // Starts as true so that a call which never writes the flag fails the test.
        bool listed = true;
        EXPECT_TRUE(listFileNames(folder, "*", -1, 0, &listed).empty());
        EXPECT_FALSE(listed) << folder;
    }
    std::string locked = Sandbox::current()->path("locked");
    ::mkdir(locked.c_str(), 0700);
    // The file has to be written before the mode drops to 0, and it makes sure that an empty
    // answer cannot come from an empty folder.
    writeFile(locked + "/secret", "x");
    ::chmod(locked.c_str(), 0);

    // Root reads folders whatever their mode, so the listing runs in a child that gives it up.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because a process that has given up the root user may no longer
        // change its group. Status 3 tells a failed change apart from a wrong listing, which gives
        // 1.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        bool listed = true;
        bool namesEmpty = listFileNames(locked, "*", -1, 0, &listed).empty();
        // Three entries are put in beforehand to show that a failing call empties the vector too.
        std::vector<FolderEntry> entries(3);
        bool folders = listFolders(locked, entries, false);
        ::_exit(!listed && namesEmpty && !folders && entries.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable folder must give the failure answer";
}

TEST(ListFolders, EntriesCarryFullPathAttributesAndSizes)
{
    const std::string f = makeFixture();
    // Five bytes replace the fixture's single one, so the size checked below belongs to this file
    // alone.
    writeFile(f + "/beta.png", "12345");
    ::chmod((f + "/README").c_str(), 0444);
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(listFolders(f, entries, false));
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].name, f + "/.hidden");
    EXPECT_EQ(entries[0].attributes, kAttrArchive | kAttrHidden);
    EXPECT_EQ(entries[1].name, f + "/_build");
    EXPECT_EQ(entries[1].attributes, kAttrFolder);
    EXPECT_EQ(entries[5].name, f + "/beta.png");
    EXPECT_EQ(entries[5].size, 5u);
    EXPECT_GT(entries[5].written, 1600000000);
    EXPECT_GE(entries[5].written, entries[5].created);
    EXPECT_EQ(entries[7].name, f + "/README");
    EXPECT_EQ(entries[7].attributes, kAttrArchive | kAttrReadOnly);

    // The added slash must not show up doubled in the names, and the ten entries of the first call
    // must be replaced, not added to.
    ASSERT_TRUE(listFolders(f + "/", entries, true));
    Names names;
    for (const FolderEntry& e : entries)
        names.push_back(e.name);
    EXPECT_EQ(names, (Names { f + "/_build", f + "/archive.d", f + "/link-to-scenes", f + "/Scenes" }));
}

TEST(ListFolders, EmptyFolderListsNothingButSucceeds)
{
    std::string empty = Sandbox::current()->path("empty");
    ::mkdir(empty.c_str(), 0700);
    std::vector<FolderEntry> entries(2);
    EXPECT_TRUE(listFolders(empty, entries, false));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(listFolders(Sandbox::current()->path("missing"), entries, false));
}

TEST(TempFolder, ClearingDeletesFilesAndLinksButKeepsSubFolders)
{
    std::string temp;
    ASSERT_EQ(getTempFolder(temp), 1);
    writeFile(temp + "a.doc", "x");
    writeFile(temp + "B.PDF", "x");
    // Nothing else here makes "sub", so this relies on writeFile making missing parent folders.
    writeFile(temp + "sub/inner.txt", "x");
    std::string outside = Sandbox::current()->path("outside.txt");
    writeFile(outside, "keep");
    ::symlink(outside.c_str(), (temp + "link.txt").c_str());
    std::string outsideFolder = Sandbox::current()->path("outside");
    writeFile(outsideFolder + "/kept.txt", "keep");
    ::symlink(outsideFolder.c_str(), (temp + "folder-link").c_str());

    clearTempFolder();
    // A listing counts a link to a folder as a folder, but clearing has to remove the link itself
    // and spare what it points to. Hence "folder-link" is gone while "sub" stays.
    EXPECT_EQ(listFileNames(temp, nullptr, -1, 0), (Names { "sub" }));
    EXPECT_TRUE(kelvra::test::fileExists(temp + "sub/inner.txt"));
    EXPECT_EQ(kelvra::test::readFile(outside), "keep");
    EXPECT_EQ(kelvra::test::readFile(outsideFolder + "/kept.txt"), "keep");
}
