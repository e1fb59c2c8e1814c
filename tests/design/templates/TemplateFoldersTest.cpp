// Listing the template groups and the templates of a group.

#include "design/templates/TemplateFolders.h"

#include "core/Folders.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;
using kelvra::test::Sandbox;
using kelvra::test::writeFile;

// Order ignores case: plain byte order would put "Home" before "clubs". The endings .txt, .TXT and
// .Txt all count, and names come back spelled as they are on disk.
TEST(TemplateFolders, GroupsAndTemplatesComeSortedAndTxtMatchesInAnyCase)
{
    const std::string root = Sandbox::current()->path("Templates");
    // A file beside the groups is not a group, so the folder list must leave it out.
    writeFile(root + "/ETemplate.txt", "");
    writeFile(root + "/work/b.txt", "");
    writeFile(root + "/work/A.TXT", "");
    writeFile(root + "/work/c.Txt", "");
    writeFile(root + "/work/notes.md", "");
    // Its name is "txt" with no dot before it, so it is not a template; nor is folder.txt, which
    // is a folder.
    writeFile(root + "/work/txt", "");
    ::mkdir((root + "/work/folder.txt").c_str(), 0700);
    ::mkdir((root + "/Home").c_str(), 0700);
    ::mkdir((root + "/clubs").c_str(), 0700);

    EXPECT_EQ(listTemplateFoldersIn(root), (std::vector<std::string> { "clubs", "Home", "work" }));
    EXPECT_EQ(listTemplateFilesIn(root, "work"), (std::vector<std::string> { "A.TXT", "b.txt", "c.Txt" }));
    // An empty group and a missing one both give an empty list.
    EXPECT_TRUE(listTemplateFilesIn(root, "Home").empty());
    EXPECT_TRUE(listTemplateFilesIn(root, "missing").empty());
    EXPECT_TRUE(listTemplateFoldersIn(root + "/missing").empty());
}

TEST(TemplateFolders, APathFindsATemplateWhateverTheCaseOfItsName)
{
    std::string folder;
    ASSERT_EQ(getTemplatesFolder(folder), 1);
    // The result carries the spelling found on disk; the next line shows that a name without a
    // match is joined as given.
    EXPECT_EQ(templatePath("contacts", "club MEMBERS.txt"), folder + "/Contacts/Club members.txt");
    EXPECT_EQ(templatePath("Contacts", "Missing.txt"), folder + "/Contacts/Missing.txt");
}

TEST(TemplateFolders, TheProgramsTemplatesHoldTheShippedGroups)
{
    std::string folder;
    ASSERT_EQ(getTemplatesFolder(folder), 1);
    EXPECT_EQ(templatePath("Contacts", "Contacts.txt"), folder + "/Contacts/Contacts.txt");
    // Exact lists: adding a shipped group or template means changing them here.
    EXPECT_EQ(listTemplateFolders(), (std::vector<std::string> { "Collections", "Contacts", "Home" }));
    EXPECT_EQ(listTemplateFiles("Contacts"),
        (std::vector<std::string> { "Business contacts.txt", "Club members.txt", "Contacts.txt" }));
}
