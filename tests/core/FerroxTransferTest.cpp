// Ferrox's transfer calls over the folder store: the listing walk the exchange relies on, names
// relative to the current folder, and the results of a connection.
#include "core/Ferrox.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelvra::test {

namespace {

// Shared by collect and the test that reads it. It lives as long as the process, so a test must
// clear it before counting.
std::vector<std::string>& messages()
{
    static std::vector<std::string> list;
    return list;
}

// Passed as a plain function, which can carry no state of its own, hence the shared list.
int collect(const char* text, int, int, int)
{
    messages().push_back(text);
    return 1;
}

// The walk of the exchange: iFindFile, then iFindNextFile before each iGetFileName while the
// previous iFindNextFile answered non-zero. Every name and every answer in order.
std::vector<std::string> walk(FerroxHandle h, const char* pattern, std::vector<int>& answers)
{
    std::vector<std::string> names;
    answers.clear();
    // No match ends the walk before any answer is recorded, so an empty folder leaves both lists
    // empty.
    if (!iFindFile(h, pattern))
        return names;
    int more = 0;
    do {
        // Moving on before asking for the name is deliberate: iGetFileName gives the entry that
        // was current before this step. With a single match the step answers 0 and the name is
        // still delivered, so the loop has to test the answer at its end.
        more = iFindNextFile(h);
        answers.push_back(more);
        std::string name;
        if (iGetFileName(h, name))
            names.push_back(name);
    } while (more);
    return names;
}

} // namespace

TEST(FerroxTransferTest, TheListingWalkGivesEveryMatchOnceInNameOrder)
{
    const std::string root = Sandbox::current()->path("depot");
    std::filesystem::create_directories(root + "/none");
    std::filesystem::create_directories(root + "/one");
    std::filesystem::create_directories(root + "/three");
    writeFile(root + "/one/4.tb", "x");
    writeFile(root + "/one/last.num", "x");
    // Written out of order, together with a partial upload and a hidden file that the pattern must
    // pass over.
    for (const char* name : { "10.tb", "2.tb", "3.tb", ".2.tb.1234.part", ".hidden.tb" })
        writeFile(root + "/three/" + name, "x");

    // Connects without a root; the folders are then chosen by their full paths.
    const FerroxHandle h = iConnect(FerroxMode::Folder, "", "", "", nullptr);
    ASSERT_NE(h, 0);
    std::vector<int> answers;
    ASSERT_EQ(iSetCurrentFolder(h, (root + "/none").c_str()), 1);
    EXPECT_TRUE(walk(h, "*.tb", answers).empty());
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(iSetCurrentFolder(h, (root + "/one").c_str()), 1);
    EXPECT_EQ(walk(h, "*.tb", answers), std::vector<std::string>({ "4.tb" }));
    EXPECT_EQ(answers, std::vector<int>({ 0 }));
    ASSERT_EQ(iSetCurrentFolder(h, (root + "/three").c_str()), 1);
    // Temporary uploads and hidden files start with a dot: "*.tb" never takes them.
    EXPECT_EQ(walk(h, "*.tb", answers), std::vector<std::string>({ "10.tb", "2.tb", "3.tb" }));
    // Three matches give two answers of 1 and a final 0, one for each name.
    EXPECT_EQ(answers, std::vector<int>({ 1, 1, 0 }));
    EXPECT_EQ(iFindNextFile(h), 0) << "the walk goes on past its end";
    // From here on the handle is dead, and a search through it must answer 0.
    iDisconnect(h);
    EXPECT_EQ(iFindFile(h, "*.tb"), 0) << "a closed handle still answers";
}

TEST(FerroxTransferTest, BareNamesLieInTheCurrentFolder)
{
    const std::string root = Sandbox::current()->path("depot");
    std::filesystem::create_directories(root);
    const std::string local = Sandbox::current()->path("local.tb");
    writeFile(local, "data");
    const FerroxHandle h = iConnect(FerroxMode::Folder, root.c_str(), "", "", nullptr);
    ASSERT_NE(h, 0);
    EXPECT_EQ(iCreateFolder(h, "bob"), 1);
    EXPECT_EQ(iCreateFolder(h, "bob"), 0) << "an existing folder counts as not made";
    EXPECT_EQ(iLastResult(h), platform::TransferResult::Exists);
    // A failed change must not move the current folder: "bob" is still found under the root in the
    // next call.
    EXPECT_EQ(iSetCurrentFolder(h, "nobody"), 0);
    ASSERT_EQ(iSetCurrentFolder(h, "bob"), 1);
    // The local side is a full path, while "0.tb" is resolved in "bob", as the read through the
    // file system below confirms.
    EXPECT_EQ(iPutFile(h, local.c_str(), "0.tb", FerroxPut::New), 1);
    // New refuses a name already taken, and the reason can then be read from iLastResult.
    EXPECT_EQ(iPutFile(h, local.c_str(), "0.tb", FerroxPut::New), 0);
    EXPECT_EQ(iLastResult(h), platform::TransferResult::Exists);
    EXPECT_EQ(readFile(root + "/bob/0.tb"), "data");
    const std::string back = Sandbox::current()->path("back.tb");
    EXPECT_EQ(iGetFile(h, "0.tb", back.c_str(), 1024), 1);
    EXPECT_EQ(readFile(back), "data");
    iRemoveFile(h, "0.tb");
    EXPECT_FALSE(std::filesystem::exists(root + "/bob/0.tb"));
    iDisconnect(h);
}

TEST(FerroxTransferTest, ConnectionsThatCannotBeMadeSayWhy)
{
    // Drops whatever an earlier test in the same process collected, so the count at the end is
    // exact.
    messages().clear();
    // Starts as Ok, so NotFound can only have been written by iConnect.
    platform::TransferResult why = platform::TransferResult::Ok;
    FerroxConnectOptions options;
    // The options hold only a pointer, so why has to outlive all three connection attempts.
    options.result = &why;
    EXPECT_EQ(iConnect(FerroxMode::Local, "", "", "", collect, options), 0);
    EXPECT_EQ(iConnect(FerroxMode::Sftp, "user@host", "", "", collect, options), 0);
    EXPECT_EQ(iConnect(FerroxMode::Folder, Sandbox::current()->path("missing").c_str(), "", "", collect, options), 0);
    // Holds the reason of the last attempt, the one with the missing folder.
    EXPECT_EQ(why, platform::TransferResult::NotFound);
    // Each refused connection reports exactly one message through the callback.
    EXPECT_EQ(messages().size(), 3u);
}

} // namespace kelvra::test
