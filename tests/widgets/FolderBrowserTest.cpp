// What the file dialog lists and where it goes, on a folder of the test's own: order, hidden
// names and special files left out, type filters, moving up and into folders, typed names and
// paths, saving with the extension and asking before replacing, odd names shown and chosen.

#include "core/DriveList.h"
#include "tests/support/Sandbox.h"
#include "widgets/UiText.h"
#include "widgets/controls/FolderBrowser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

// Each test gets a folder with two visible subfolders, three regular files and a link to one of
// them. Beside these lie entries that must not be listed: two dot names, a FIFO and a link without
// a target.
class FolderBrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Labels become "T" and their number, so the expected texts do not depend on a language.
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        data = Sandbox::current()->path("Data");
        writeFile(data + "/report.kvd", "x");
        writeFile(data + "/Notes.TXT", "x");
        writeFile(data + "/alpha.kvd", "x");
        writeFile(data + "/.hidden.kvd", "x");
        writeFile(data + "/zeta/inner.kvd", "x");
        writeFile(data + "/Beta/x.txt", "x");
        writeFile(data + "/.dotfolder/y.kvd", "x");
        // The FIFO and the dangling link carry the kvd extension on purpose: only the check of
        // what they are can keep them out, not the type filter.
        ASSERT_EQ(::mkfifo((data + "/pipe.kvd").c_str(), 0600), 0);
        ASSERT_EQ(::symlink((data + "/missing.kvd").c_str(), (data + "/dangling.kvd").c_str()), 0);
        // This link leads to a regular file and is listed like one, under its own name.
        ASSERT_EQ(::symlink((data + "/alpha.kvd").c_str(), (data + "/linked.kvd").c_str()), 0);
    }
    void TearDown() override
    {
        setUiTextSource(nullptr);
        // The network test points this at a table in its own sandbox, which must not stay in force
        // for later tests.
        setMountTablePath("");
    }
    // The shown names in row order, so an index into the result is also a row of the browser.
    static std::vector<std::string> names(const FolderBrowser& b)
    {
        std::vector<std::string> out;
        for (const FolderEntry& e : b.shown())
            out.push_back(FolderBrowser::displayName(e));
        return out;
    }
    static int rowOf(const FolderBrowser& b, const std::string& shown)
    {
        const auto n = names(b);
        for (size_t i = 0; i < n.size(); ++i)
            if (n[i] == shown)
                return int(i);
        // The tests also pass -1 to accept when only the typed text counts, so a name that is not
        // found would act as no selection.
        return -1;
    }
    std::string data;
};

TEST_F(FolderBrowserTest, ListsFoldersFirstWithoutCaseAndOnlyFoldersAndRegularFiles)
{
    // The final 1 adds two entries around the given types: all types together at 0 and all files
    // at the end. Here kvd is 1, txt is 2 and all files is 3.
    FolderBrowser b(fileDialogType::Open, data.c_str(), "kvd;txt", "Kelvra file;Text", 1);
    b.refresh();
    // The all-files entry is last: everything that is a folder or a regular file.
    b.chooseType(3);
    // Plain byte order would put "Notes" before "alpha"; compared without case it falls between
    // "linked" and "report".
    EXPECT_EQ(names(b), (std::vector<std::string> { "Beta", "zeta", "alpha", "linked", "Notes", "report" }));
    EXPECT_TRUE(FolderBrowser::isFolder(b.shown()[0]));
    // The entry holds the full path with its extension; only the display name is shortened.
    EXPECT_EQ(b.shown()[2].name, data + "/alpha.kvd");
}

TEST_F(FolderBrowserTest, TypeEntriesAndTheirFilters)
{
    FolderBrowser b(fileDialogType::Open, data.c_str(), "kvd;txt", "Kelvra file;Text", 1);
    EXPECT_EQ(b.typeLabels(), (std::vector<std::string> { "T353 (*.kvd; *.txt)", "Kelvra file (*.kvd)", "Text (*.txt)", "T352 (*.*)" }));
    b.refresh();
    EXPECT_EQ(b.typeIndex(), 0);
    EXPECT_EQ(names(b), (std::vector<std::string> { "Beta", "zeta", "alpha", "linked", "Notes", "report" }));
    b.chooseType(1);
    EXPECT_EQ(names(b), (std::vector<std::string> { "Beta", "zeta", "alpha", "linked", "report" }));
    b.chooseType(2);
    // The extension matches whatever its case.
    EXPECT_EQ(names(b), (std::vector<std::string> { "Beta", "zeta", "Notes" }));

    // With 0 as the last argument there is neither a combined entry nor one for all files, just
    // the single type.
    FolderBrowser one(fileDialogType::Open, data.c_str(), "txt", "Text", 0);
    EXPECT_EQ(one.typeLabels(), (std::vector<std::string> { "Text (*.txt)" }));
    one.refresh();
    EXPECT_EQ(names(one), (std::vector<std::string> { "Beta", "zeta", "Notes" }));
}

TEST_F(FolderBrowserTest, MovesIntoFoldersUpAndThroughLocations)
{
    FolderBrowser b(fileDialogType::Open, (data + "/").c_str(), "kvd", "Kelvra file", 0);
    // The slash at the end of the given folder is dropped.
    EXPECT_EQ(b.currentPath(), data);
    // The sandbox lies under the root place, or under the home place when the test's home holds it.
    EXPECT_GE(b.locationIndex(), 2);
    b.refresh();
    EXPECT_EQ(b.openEntry(rowOf(b, "zeta")), FolderBrowser::Outcome::Stay);
    EXPECT_EQ(b.currentPath(), data + "/zeta");
    // Opening a folder lists it at once, with no refresh by the caller.
    EXPECT_EQ(names(b), (std::vector<std::string> { "inner" }));
    EXPECT_TRUE(b.goUp());
    EXPECT_EQ(b.currentPath(), data);

    b.setCurrentPath("/");
    EXPECT_FALSE(b.goUp());
    b.setCurrentPath("/usr");
    // The parent of a first-level folder is "/" itself, not the empty text left by cutting at the
    // last slash.
    EXPECT_TRUE(b.goUp());
    EXPECT_EQ(b.currentPath(), "/");

    // A folder that cannot be listed shows nothing and the path stays.
    b.setCurrentPath(data + "/gone");
    b.refresh();
    EXPECT_TRUE(b.shown().empty());
    EXPECT_EQ(b.currentPath(), data + "/gone");

    // Documents, Desktop, the places, then the network.
    const auto& labels = b.locationLabels();
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[0], "T303");
    EXPECT_EQ(labels[1], "T304");
    EXPECT_EQ(labels[2], "/");
    EXPECT_EQ(labels.back(), "T305");
}

TEST_F(FolderBrowserTest, NetworkLevelsAreHostsAndTheirMounts)
{
    const std::string share = Sandbox::current()->path("mnt/share");
    writeFile(share + "/doc.kvd", "x");
    const std::string table = Sandbox::current()->path("mounts");
    // The lines follow the mount table layout: device, mount point, file system, options and two
    // numbers. Only the cifs line yields a host, taken from between the slashes of its device; the
    // ext4 line must not show up.
    writeFile(table, "//fileserver/public " + share + " cifs rw 0 0\n/dev/sda1 / ext4 rw 0 0\n");
    setMountTablePath(table);

    FolderBrowser b(fileDialogType::Open, data.c_str(), "kvd", "Kelvra file", 0);
    // The network is the last of the locations, however many places the machine has.
    b.chooseLocation(int(b.locationLabels().size()) - 1);
    EXPECT_TRUE(FolderBrowser::isNetworkRoot(b.currentPath()));
    EXPECT_EQ(names(b), (std::vector<std::string> { "fileserver" }));
    // OK on the network opens the selected host instead of ending.
    EXPECT_EQ(b.accept(0, ""), FolderBrowser::Outcome::Stay);
    EXPECT_TRUE(FolderBrowser::isNetworkServer(b.currentPath()));
    ASSERT_EQ(b.shown().size(), 1u);
    // Below a host the entries are the mount points, so entering one leaves the network and
    // continues as an ordinary path.
    EXPECT_EQ(b.shown()[0].name, share);
    EXPECT_EQ(b.accept(0, ""), FolderBrowser::Outcome::Stay);
    EXPECT_EQ(b.currentPath(), share);
    EXPECT_EQ(names(b), (std::vector<std::string> { "doc" }));
    // A host level is written as "network:" and the host's name. Going up from it reaches the
    // network root, where a further step up is refused.
    b.setCurrentPath("network:fileserver");
    EXPECT_TRUE(b.goUp());
    EXPECT_TRUE(FolderBrowser::isNetworkRoot(b.currentPath()));
    EXPECT_FALSE(b.goUp());
}

TEST_F(FolderBrowserTest, OpenRefusesFifosDanglingLinksAndMissingNames)
{
    FolderBrowser b(fileDialogType::Open, data.c_str(), "kvd", "Kelvra file", 0);
    b.refresh();
    EXPECT_EQ(b.accept(-1, "pipe.kvd"), FolderBrowser::Outcome::Refused);
    EXPECT_EQ(b.accept(-1, "dangling.kvd"), FolderBrowser::Outcome::Refused);
    EXPECT_EQ(b.accept(-1, "nothing.kvd"), FolderBrowser::Outcome::Refused);
    // A refusal leaves the browser in its folder, so the user can try another name.
    EXPECT_EQ(b.currentPath(), data);
    EXPECT_EQ(b.accept(rowOf(b, "report"), ""), FolderBrowser::Outcome::Chosen);
    // Choosing a file turns the current path from the folder into the file's full path.
    EXPECT_EQ(b.currentPath(), data + "/report.kvd");
}

TEST_F(FolderBrowserTest, TypedNamesPathsAndHome)
{
    writeFile(Sandbox::current()->path("home/mine.kvd"), "x");
    FolderBrowser b(fileDialogType::Open, data.c_str(), "kvd", "Kelvra file", 0);
    b.refresh();
    // A folder typed is moved into; a file typed relative, absolute or under "~" is chosen.
    EXPECT_EQ(b.accept(-1, "zeta"), FolderBrowser::Outcome::Stay);
    EXPECT_EQ(b.currentPath(), data + "/zeta");
    // The name is looked up in the folder just entered, not in the one the browser started with.
    EXPECT_EQ(b.accept(-1, "inner.kvd"), FolderBrowser::Outcome::Chosen);
    EXPECT_EQ(b.currentPath(), data + "/zeta/inner.kvd");
    // The path now names the chosen file, so it is set back to the folder before the next name is
    // tried.
    b.setCurrentPath(data);
    // The filter is kvd only, yet a typed txt file is accepted: the filter limits the listing, not
    // what may be typed.
    EXPECT_EQ(b.accept(-1, data + "/Notes.TXT"), FolderBrowser::Outcome::Chosen);
    b.setCurrentPath(data);
    EXPECT_EQ(b.accept(-1, "~/mine.kvd"), FolderBrowser::Outcome::Chosen);
    EXPECT_EQ(b.currentPath(), Sandbox::current()->path("home") + "/mine.kvd");
    b.setCurrentPath(data);
    EXPECT_EQ(b.accept(-1, "~"), FolderBrowser::Outcome::Stay);
    EXPECT_EQ(b.currentPath(), Sandbox::current()->path("home"));
    // 5000 characters exceed what Linux allows for a name (255) and for a path (4096).
    EXPECT_EQ(b.accept(-1, std::string(5000, 'a')), FolderBrowser::Outcome::Refused);
}

TEST_F(FolderBrowserTest, SaveAppendsTheFirstExtensionAndAsksBeforeReplacing)
{
    // The result is the part after the data folder; it is left empty for refused names, where it
    // is not read.
    struct Case {
        const char* typed;
        const char* result;
        FolderBrowser::Outcome outcome;
    };
    // Only the first extension, kvd, counts and its case is ignored: "new.KVD" stays, while
    // "new.txt" gains ".kvd" although txt is a listed type. "pipe" becomes the existing FIFO
    // "pipe.kvd" and is refused instead of offered for replacing. The last name fails because its
    // folder does not exist.
    const Case cases[] = {
        { "new", "/new.kvd", FolderBrowser::Outcome::Chosen },
        { "new.KVD", "/new.KVD", FolderBrowser::Outcome::Chosen },
        { "new.txt", "/new.txt.kvd", FolderBrowser::Outcome::Chosen },
        { "report", "/report.kvd", FolderBrowser::Outcome::ConfirmOverwrite },
        { "pipe", "", FolderBrowser::Outcome::Refused },
        { "nofolder/new", "", FolderBrowser::Outcome::Refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case needs a fresh browser, since a chosen name changes the current path.
        FolderBrowser b(fileDialogType::Save, data.c_str(), "kvd;txt", "Kelvra file;Text", 0);
        b.refresh();
        EXPECT_EQ(b.accept(-1, c.typed), c.outcome);
        if (c.outcome == FolderBrowser::Outcome::Chosen) {
            EXPECT_EQ(b.currentPath(), data + c.result);
        }
        if (c.outcome == FolderBrowser::Outcome::ConfirmOverwrite) {
            // Until the answer comes, the browser stays in the folder and the target waits in
            // pendingPath; confirmOverwrite then makes it the current path.
            EXPECT_EQ(b.currentPath(), data);
            EXPECT_EQ(b.pendingPath(), data + c.result);
            b.confirmOverwrite();
            EXPECT_EQ(b.currentPath(), data + c.result);
        }
    }
    // Selecting a file puts its title in the name field.
    FolderBrowser b(fileDialogType::Save, data.c_str(), "kvd", "Kelvra file", 0);
    b.refresh();
    EXPECT_EQ(b.nameForEntry(rowOf(b, "alpha")), "alpha");
    // A folder yields an empty name, as it is no name to save under.
    EXPECT_EQ(b.nameForEntry(rowOf(b, "zeta")), "");
}

TEST_F(FolderBrowserTest, FolderDialogListsFoldersAndAnswersWithASlash)
{
    // The types are passed here too, but a folder dialog offers no type entries.
    FolderBrowser b(fileDialogType::Folder, data.c_str(), "kvd", "Kelvra file", 0);
    b.refresh();
    EXPECT_TRUE(b.typeLabels().empty());
    EXPECT_EQ(names(b), (std::vector<std::string> { "Beta", "zeta" }));
    EXPECT_EQ(b.accept(0, ""), FolderBrowser::Outcome::Chosen);
    // Row 0 is "Beta", but the answer is the folder being browsed, not the selected row.
    EXPECT_EQ(b.resultPath(), data + "/");
    b.setCurrentPath("/");
    // The root already ends in a slash and gets no second one.
    EXPECT_EQ(b.resultPath(), "/");
}

TEST_F(FolderBrowserTest, OddNamesAreShownReadablyAndChosenByTheirBytes)
{
    const std::string umlaut = "M\xc3\xbcller \xe2\x82\xac.kvd";
    const std::string broken = "bad\xff\x01name.kvd";
    writeFile(data + "/" + umlaut, "x");
    writeFile(data + "/" + broken, "x");
    writeFile(data + "/with space & 'quote'.kvd", "x");
    FolderBrowser b(fileDialogType::Open, data.c_str(), "kvd", "Kelvra file", 0);
    b.refresh();
    const int u = rowOf(b, "M\xc3\xbcller \xe2\x82\xac");
    const int k = rowOf(b, "bad??name");
    const int q = rowOf(b, "with space & 'quote'");
    // A missing row must stop the test here, because -1 passed on to accept would mean no
    // selection.
    ASSERT_GE(u, 0);
    ASSERT_GE(k, 0);
    ASSERT_GE(q, 0);
    EXPECT_EQ(b.accept(k, ""), FolderBrowser::Outcome::Chosen);
    // The path keeps the original bytes; one built from the shown name would point to no file.
    EXPECT_EQ(b.currentPath(), data + "/" + broken);
    b.setCurrentPath(data);
    b.refresh();
    EXPECT_EQ(b.openEntry(rowOf(b, "M\xc3\xbcller \xe2\x82\xac")), FolderBrowser::Outcome::Chosen);
    EXPECT_EQ(b.currentPath(), data + "/" + umlaut);
}

} // namespace
