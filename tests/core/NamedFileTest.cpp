// Where a typed file name goes: a bare name into the kind's folder with the kind's extension, a
// name with a folder as typed, "~/" from the home folder.

#include "core/NamedFile.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(NamedFile, BareNamesGoIntoTheFolderWithTheirExtensionAndNamesWithAFolderStay)
{
    const std::string home = platform::homeFolder();
    ASSERT_FALSE(home.empty());
    struct Case {
        const char* typed;
        std::string expected;
    };
    const Case databases[] = {
        { "MyContacts", "/data/MyContacts.kvd" },
        { "MyContacts.kvd", "/data/MyContacts.kvd" },
        { "MyContacts.KVD", "/data/MyContacts.KVD" },
        { "Club 2024.old", "/data/Club 2024.old.kvd" },
        { ".kvd", "/data/.kvd" },
        { "sub/MyContacts", "sub/MyContacts" },
        { "./MyContacts", "./MyContacts" },
        { "/tmp/MyContacts", "/tmp/MyContacts" },
        { "~/MyContacts", home + "/MyContacts" },
        { "~", "~" },
        { "", "" },
    };
    for (const Case& c : databases)
        EXPECT_EQ(placeNamedFile(c.typed, "/data/", { "kvd" }), c.expected) << c.typed;

    // Either of an export's extensions is kept; the first is added; the folder's "/" is optional.
    const Case exports[] = {
        { "Friends", "/docs/Friends.txt" },
        { "Friends.csv", "/docs/Friends.csv" },
        { "Friends.TXT", "/docs/Friends.TXT" },
        { "Friends.kvd", "/docs/Friends.kvd.txt" },
    };
    for (const Case& c : exports)
        EXPECT_EQ(placeNamedFile(c.typed, "/docs", { "txt", "csv" }), c.expected) << c.typed;
}
