/*
 * Checks how Language turns a file into numbered texts. open() indexes the entries up to the
 * capacity given to the constructor, getText() reads an entry from the file when it is first asked
 * for and then keeps it, and unloadText() drops that copy but leaves the entry readable. clear()
 * empties the index itself. An index without a text must give null, and a failed index allocation
 * must end the program.
 */
#include "core/DebugLog.h"
#include "core/Language.h"
#include "core/Memory.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;

namespace {

// The quotes keep an empty entry, shown as '', apart from a missing one, shown as null.
std::string textOrNull(Language& language, int32_t index)
{
    const char* text = language.getText(index);
    return text ? std::string("'") + text + "'" : "null";
}

} // namespace

TEST(Language, EntriesAreTheTextsBetweenPercentAndDollar)
{
    struct Case {
        std::string file;
        std::vector<std::string> expected; // entries 0..3
    };
    // With room for three entries, index 3 is null in every case. The binary case needs its length
    // of 12, because the string starts with a NUL byte.
    const Case cases[] = {
        { "%Hello$%World$", { "'Hello'", "'World'", "null", "null" } },
        { "header\n%One$\n\n%Two words$ trailing %$", { "'One'", "'Two words'", "''", "null" } },
        { "$stray dollar %Real$", { "'Real'", "null", "null", "null" } },
        { "%first %second$", { "'second'", "null", "null", "null" } }, // a later "%" starts the text anew
        { "%unterminated", { "null", "null", "null", "null" } },
        { std::string("\x00\xff%bin\x01" "ary$\x7f", 12), { std::string("'bin\x01" "ary'"), "null", "null", "null" } },
        { "", { "null", "null", "null", "null" } },
        { "%a$%b$%c$%d$%e$", { "'a'", "'b'", "'c'", "null" } }, // the fourth is beyond the capacity
    };
    std::string path = Sandbox::current()->path("ui.txt");
    for (const Case& c : cases) {
        kelvra::test::writeFile(path, c.file);
        Language language(3);
        EXPECT_EQ(language.open(path), 1);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(textOrNull(language, i), c.expected[static_cast<size_t>(i)]) << "entry " << i << " of " << c.file;
    }
}

TEST(Language, IndexesOutsideTheIndexGiveNull)
{
    kelvra::test::writeFile(Sandbox::current()->path("t.txt"), "%x$");
    Language language(500);
    ASSERT_EQ(language.open(Sandbox::current()->path("t.txt")), 1);
    // A capacity of 500 makes 0 to 499 the valid range, so 500 is the first index outside it.
    for (int32_t index : { -1, 500, 501, INT32_MIN, INT32_MAX })
        EXPECT_EQ(language.getText(index), nullptr) << index;
    // Unloading outside the range must do nothing; entry 0 is read afterwards to show it is
    // intact.
    language.unloadText(-5);
    language.unloadText(9999);
    EXPECT_STREQ(language.getText(0), "x");
}

TEST(Language, MissingFileLeavesIndexEmpty)
{
    Language language(10);
    EXPECT_EQ(language.open(Sandbox::current()->path("none.txt")), 0);
    EXPECT_EQ(language.getText(0), nullptr);
}

TEST(Language, TextIsReadOnceAndAgainAfterUnload)
{
    std::string path = Sandbox::current()->path("help.txt");
    kelvra::test::writeFile(path, "%Alpha$%Beta$");
    Language language(10);
    ASSERT_EQ(language.open(path), 1);
    const char* first = language.getText(1);
    ASSERT_STREQ(first, "Beta");
    EXPECT_EQ(language.getText(1), first) << "a loaded text is kept";
    language.unloadText(1);
    // Only the text is compared, as the second load may place it at another address.
    EXPECT_STREQ(language.getText(1), "Beta");
    language.clear();
    // After clear() the text is not read again, unlike after unloadText().
    EXPECT_EQ(language.getText(0), nullptr);
}

TEST(Language, FileThatShrankAfterIndexingGivesNull)
{
    std::string path = Sandbox::current()->path("ui.txt");
    kelvra::test::writeFile(path, "%short$%a much longer second entry$");
    Language language(10);
    ASSERT_EQ(language.open(path), 1);
    // "%short$" fills bytes 0 to 6 and the second text starts at byte 8, so 12 bytes leave only "a
    // mu" of it. The answer must be null and not the cut text.
    ASSERT_EQ(::truncate(path.c_str(), 12), 0);
    EXPECT_EQ(language.getText(1), nullptr);
    EXPECT_STREQ(language.getText(0), "short");
}

TEST(Language, LoadFilesReadsUiAndHelpFromCurrentFolder)
{
    ASSERT_EQ(::chdir(Sandbox::current()->root().c_str()), 0);
    kelvra::test::writeFile(Sandbox::current()->path("ui.txt"), "%OK$%Cancel$");
    kelvra::test::writeFile(Sandbox::current()->path("help.txt"), "%Press F1$");
    Language::loadFiles();
    EXPECT_STREQ(uiTexts().getText(1), "Cancel");
    EXPECT_STREQ(helpTexts().getText(0), "Press F1");
    EXPECT_EQ(uiTexts().count(), 500);
    // These two objects outlive the test, so they are emptied for whatever runs next.
    uiTexts().clear();
    helpTexts().clear();
}

TEST(LanguageDeathTest, IndexAllocationFailureStopsTheProgram)
{
    // The child writes into the sandbox it shares with the test, which must outlive the child.
    const std::string folder = Sandbox::current()->root();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    // The block runs in a child process, so the forced failure and the exit do not reach the
    // parent. The console is opened first so that the message has somewhere to go.
    EXPECT_EXIT(
        {
            consoleOpen();
            setGmallocFailAfter(0);
            Language language(500);
        },
        testing::ExitedWithCode(1), "");
    std::string log = folder + "/console.txt";
    EXPECT_EQ(kelvra::test::readFile(log), "Language::Language(): Inx_Vector=NULL; Out of memory  ");
}
