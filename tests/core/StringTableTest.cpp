/*
 * Checks texts looked up by number: the string table, the help index and the month and weekday
 * names taken from the table. Most tests write a small INI file into the sandbox, load it and read
 * the entries back, while others load the shipped files and check what they hold. The string table
 * outlives a test: get keeps texts from earlier loads, and getLinear knows only the last one. The
 * help index is replaced by each load and emptied by free, so its tests end with that call.
 */
#include "core/Date.h"
#include "core/Folders.h"
#include "core/IniStore.h"
#include "core/StringTable.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

std::string stringsPath()
{
    return Sandbox::current()->path("Resources/strings.txt");
}

} // namespace

// The ids expected to be absent must not have been given a text by an earlier load in the same
// process, because get would still return it.
TEST(StringTable, LoadsIdsAndAnswersEmptyForMissingOnes)
{
    std::string text600(600, 'x');
    // The broken lines stand before 4999 on purpose: neither the line without equals nor the
    // unclosed bracket may end the section or stop the reading. Ids run from 0 to 4999, so 5000
    // and -1 are dropped.
    writeFile(stringsPath(),
        "[ID]\n"
        "0=January\n"
        "7=August\n"
        "12=Sunday\n"
        "13=\n"
        "garbage line without equals\n"
        "[unclosed\n"
        "abc=not an id\n"
        "4999=last\n"
        "5000=beyond\n"
        "-1=negative\n"
        "100=" + text600 + "\n"
        "101=" + std::string(509, 'y') + "\xC3\xA9" + "z\n"
        "102=" + std::string(510, 'e') + "\n"
        "103=" + std::string(511, 'o') + "\n"
        "[Other]\n"
        "1=elsewhere\n");
    StringTable::loadFrom(stringsPath());

    struct Case {
        int32_t id;
        int found;
        std::string text;
    } cases[] = {
        { 0, 1, "January" }, { 7, 1, "August" }, { 12, 1, "Sunday" }, { 4999, 1, "last" },
        { 13, 0, "" },    // empty value counts as absent
        { 1, 0, "" },     // only section ID counts
        { 5000, 0, "" }, { -1, 0, "" }, { 2, 0, "" },
        { 100, 1, std::string(510, 'x') },
        { 101, 1, std::string(509, 'y') },  // "é" would pass byte 510: left out whole
        { 102, 1, std::string(510, 'e') },  // exactly at the cap
        { 103, 1, std::string(510, 'o') },  // one past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts at -1, which is neither answer, so a lookup that forgets to set it is noticed.
        int found = -1;
        EXPECT_EQ(StringTable::get(c.id, &found), c.text);
        EXPECT_EQ(found, c.found);
        found = -1;
        EXPECT_EQ(StringTable::getLinear(c.id, &found), c.text);
        EXPECT_EQ(found, c.found);
    }
    // The found pointer may be left out, and a missing id gives an empty text and not null.
    EXPECT_STREQ(StringTable::get(3), "");
}

TEST(StringTable, ReloadKeepsTextsOfIdsGoneFromTheFile)
{
    writeFile(stringsPath(), "[ID]\n1=one\n7=seven\n");
    StringTable::loadFrom(stringsPath());
    // Keeps the pointer itself, not a copy of the text, to compare it after the reload.
    const char* one = StringTable::get(1);
    writeFile(stringsPath(), "[ID]\n1=one\n2=two, a longer file\n");
    StringTable::loadFrom(stringsPath());

    int found = 0;
    // Id 7 is no longer in the file, but its text stays readable, so pointers handed out earlier
    // do not go bad on a reload.
    EXPECT_STREQ(StringTable::get(7, &found), "seven");
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(StringTable::get(2), "two, a longer file");
    // Both sides are char pointers, so this compares addresses and not characters.
    EXPECT_EQ(StringTable::get(1), one) << "an unchanged text keeps its address";

    // The scan list holds only what the last load read.
    EXPECT_STREQ(StringTable::getLinear(7, &found), "");
    EXPECT_EQ(found, 0);
    // Empties the scan list only: getLinear finds nothing afterwards, while get still answers from
    // the texts it keeps.
    StringTable::free();
    EXPECT_STREQ(StringTable::getLinear(1, &found), "");
    EXPECT_STREQ(StringTable::get(1, &found), "one");
}

TEST(StringTable, MissingFileAddsNoTextAndEmptiesTheScanList)
{
    const std::string missing = Sandbox::current()->path("nothing/strings.txt");
    StringTable::loadFrom(missing);
    int found = -1;
    // (An id no test loads: texts other tests in this process loaded stay, as below.)
    EXPECT_STREQ(StringTable::get(98765, &found), "");
    EXPECT_EQ(found, 0);

    // After a table was loaded, a missing file behaves as a reload without those ids: their
    // texts stay, the scan list holds nothing, and no other id gains a text.
    writeFile(stringsPath(), "[ID]\n0=January\n5=June\n");
    StringTable::loadFrom(stringsPath());
    // Stops here if the first load failed, since the checks after the missing file would then
    // prove nothing.
    ASSERT_STREQ(StringTable::get(5), "June");
    StringTable::loadFrom(missing);
    found = -1;
    EXPECT_STREQ(StringTable::get(5, &found), "June");
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(StringTable::getLinear(0, &found), "");
    EXPECT_EQ(found, 0);
    EXPECT_STREQ(StringTable::get(98766, &found), "");
    EXPECT_EQ(found, 0);
}

TEST(StringTable, FullTableLoadParsesTheFileOnce)
{
    // One line for each possible id makes the table as full as it can be.
    std::string file = "[ID]\n";
    for (int id = 0; id < StringTable::kIdCount; ++id)
        file += std::to_string(id) + "=Text number " + std::to_string(id) + " of the user interface\n";
    writeFile(stringsPath(), file);
    // The counter runs on for the whole process, so only the difference across the load counts.
    // Looking up every id with its own parse would add kIdCount instead of 1.
    long before = ini::parseCount();
    StringTable::loadFrom(stringsPath());
    EXPECT_EQ(ini::parseCount() - before, 1);
    EXPECT_STREQ(StringTable::get(4321), "Text number 4321 of the user interface");
}

TEST(HelpIndex, EntriesNeedTitleAndFile)
{
    std::string help = Sandbox::current()->path("Help");
    writeFile(help + "/index.txt",
        "[Index]\n"
        "Title_0=Getting started\nFile_0=start.html\n"
        "Title_1=No file\n"
        "File_2=no-title.html\n"
        "Title_3=Empty file\nFile_3=\n"
        "Title_499=Last\nFile_499=last.html\n"
        "Title_500=Beyond\nFile_500=beyond.html\n");
    int found = -1;
    EXPECT_STREQ(HelpIndex::filePath(0, &found), "") << "nothing loaded yet";
    EXPECT_EQ(found, 0);

    // The folder is given with a slash at its end, yet the paths below have just one slash; other
    // tests pass it without one and get the same form.
    HelpIndex::loadFrom(help + "/");
    EXPECT_EQ(HelpIndex::filePath(0, &found), help + "/start.html");
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(HelpIndex::title(0), "Getting started");
    EXPECT_EQ(HelpIndex::filePath(499), help + "/last.html");
    // In order: no file, no title, an empty file name, one past the last entry, and below the
    // first.
    for (int id : { 1, 2, 3, 500, -1 }) {
        SCOPED_TRACE(id);
        EXPECT_STREQ(HelpIndex::filePath(id, &found), "");
        EXPECT_EQ(found, 0);
    }
    HelpIndex::free();
    EXPECT_STREQ(HelpIndex::filePath(0, &found), "");
}

// Titles hold 253 bytes and file names 258: at the cap a text stays whole, one past it is cut.
TEST(HelpIndex, TitlesAndFilesKeepTheirCapAndCutOnePast)
{
    std::string help = Sandbox::current()->path("Help");
    // The third entry tests whole characters: 252 bytes and a two-byte "é" make 254, over the
    // title's 253, so 252 remain. The file name likewise has 257 and 2, which is 259, and keeps
    // 257. The cap applies to the name alone, without the folder in front.
    writeFile(help + "/index.txt",
        "[Index]\n"
        "Title_0=" + std::string(253, 't') + "\nFile_0=" + std::string(258, 'f') + "\n"
        "Title_1=" + std::string(254, 'u') + "\nFile_1=" + std::string(259, 'g') + "\n"
        "Title_2=" + std::string(252, 'v') + "\xC3\xA9\nFile_2=" + std::string(257, 'h') + "\xC3\xA9\n");
    HelpIndex::loadFrom(help + "/");
    EXPECT_EQ(std::string(HelpIndex::title(0)), std::string(253, 't'));
    EXPECT_EQ(std::string(HelpIndex::filePath(0)), help + "/" + std::string(258, 'f'));
    EXPECT_EQ(std::string(HelpIndex::title(1)), std::string(253, 'u'));
    EXPECT_EQ(std::string(HelpIndex::filePath(1)), help + "/" + std::string(258, 'g'));
    EXPECT_EQ(std::string(HelpIndex::title(2)), std::string(252, 'v'));
    EXPECT_EQ(std::string(HelpIndex::filePath(2)), help + "/" + std::string(257, 'h'));
    HelpIndex::free();
}

TEST(StringTable, ShippedTextsCoverDatesAndFieldTypes)
{
    // Reads the texts from the source tree and not from the sandbox.
    StringTable::loadFrom(kelvra::test::sourceDir() + "/assets/Resources/strings.txt");
    int found = 0;
    for (int32_t id = 0; id < 40; ++id) {
        SCOPED_TRACE(id);
        StringTable::get(id, &found);
        EXPECT_EQ(found, 1);
    }
    EXPECT_STREQ(StringTable::get(0), "January");
    EXPECT_STREQ(StringTable::get(12), "Sunday");

    // Field type names are matched back to types by text, so each must be unique.
    std::set<std::string> typeNames;
    for (int32_t id = 60; id <= 81; ++id) {
        SCOPED_TRACE(id);
        std::string name = StringTable::get(id, &found);
        EXPECT_EQ(found, 1);
        // insert reports false for a name already in the set, which is how a duplicate shows.
        EXPECT_TRUE(typeNames.insert(name).second) << name;
    }
    for (int32_t id : { 100, 101, 108, 109, 115, 4045 }) {
        SCOPED_TRACE(id);
        StringTable::get(id, &found);
        EXPECT_EQ(found, 1);
    }
}

TEST(StringTable, DatesTakeTheirNamesFromTheLoadedTable)
{
    Date jan6 {};
    jan6.year = 2009;
    jan6.month = 1;
    jan6.day = 6;
    std::string name;
    ASSERT_EQ(Date::monthName(jan6, name), 1);
    EXPECT_EQ(name, "January") << "built-in names before any load";

    // Months start at id 0 and weekdays at id 12 with Sunday. January is therefore id 0, and 6
    // January 2009, a Tuesday, is 12 + 2 = 14.
    writeFile(stringsPath(), "[ID]\n0=Januar\n14=Dienstag\n");
    StringTable::loadFrom(stringsPath());
    ASSERT_EQ(Date::monthName(jan6, name), 1);
    EXPECT_EQ(name, "Januar");
    ASSERT_EQ(Date::weekdayName(jan6, name, 1), 1);
    EXPECT_EQ(name, "Dienstag");
}

TEST(StringTable, LoadReadsTheProgramFolder)
{
    // No path is passed: the table has to find its file by itself.
    StringTable::load();
    int found = 0;
    EXPECT_STREQ(StringTable::get(4045, &found), "Paused");
    EXPECT_EQ(found, 1);

    // The program data's help index: its contents page first.
    HelpIndex::load();
    // load and getHelpFolder must agree on the folder, or help would be opened from a different
    // place than its index was read.
    std::string help;
    ASSERT_TRUE(getHelpFolder(help));
    EXPECT_EQ(HelpIndex::filePath(0, &found), help + "/index.htm");
    EXPECT_EQ(found, 1);
    HelpIndex::free();
}

// A reload without a readable index leaves no topics from before; a damaged one keeps only the
// entries it still holds whole.
TEST(HelpIndex, AMissingOrDamagedIndexGivesNoStaleTopics)
{
    const std::string good = Sandbox::current()->path("Help");
    writeFile(good + "/index.txt", "[Index]\nTitle_0=Contents\nFile_0=index.htm\nTitle_1=Keys\nFile_1=keys.htm\n");
    const struct {
        const char* name;
        const char* content;  // null: no index.txt at all
        // Ids that must still be found after the load.
        std::vector<int> topics;
    } cases[] {
        { "no index", nullptr, {} },
        { "an empty file", "", {} },
        { "binary bytes", "\x89PNG\r\n\x1a\n\x01\x02Title_0=x\xff\xfe", {} },
        { "no section", "Title_0=Contents\nFile_0=index.htm\n", {} },
        { "another section", "[Help]\nTitle_0=Contents\nFile_0=index.htm\n", {} },
        { "broken lines among good ones",
            "[Index]\nTitle_0=Contents\nFile_0\n\x01\x02garbage\nTitle_1=Keys\nFile_1=keys.htm\nTitle_x=Odd\nFile_x=odd.htm\n",
            { 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good index is loaded before each case, because topics left over from it are what the
        // test looks for.
        HelpIndex::loadFrom(good);
        ASSERT_STREQ(HelpIndex::title(1), "Keys");
        // c is a reference into the array, so the difference is the case's index. Each case gets
        // its own folder, Help-0 and so on, and cannot see the index.txt of another.
        const std::string folder = Sandbox::current()->path(std::string("Help-") + std::to_string(&c - cases));
        std::filesystem::create_directories(folder);
        if (c.content)
            writeFile(folder + "/index.txt", c.content);
        HelpIndex::loadFrom(folder);
        for (int id = 0; id < 3; ++id) {
            const bool expected = std::find(c.topics.begin(), c.topics.end(), id) != c.topics.end();
            int found = -1;
            const std::string path = HelpIndex::filePath(id, &found);
            EXPECT_EQ(found, expected ? 1 : 0) << id;
            EXPECT_EQ(path.empty(), !expected) << id;
        }
    }
    // No folder at all (the program folder was not found) reads nothing.
    HelpIndex::loadFrom("");
    EXPECT_STREQ(HelpIndex::filePath(0), "");
    HelpIndex::free();
}

// The shipped help: every topic of the index names a page that is there, topic 0 is the contents
// page F1 opens, and every page's links lead to pages of the folder.
TEST(HelpIndex, ShippedTopicsAndLinksLeadToShippedPages)
{
    const std::string help = kelvra::test::sourceDir() + "/assets/Help";
    HelpIndex::loadFrom(help);
    int found = 0;
    EXPECT_EQ(HelpIndex::filePath(0, &found), help + "/index.htm");
    std::set<std::string> pages;
    for (int32_t id = 0; id < HelpIndex::kEntryCount; ++id) {
        const std::string path = HelpIndex::filePath(id, &found);
        // Numbers may be skipped in the index, so an id without an entry is no error.
        if (!found)
            continue;
        SCOPED_TRACE(path);
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_STRNE(HelpIndex::title(id), "");
        // A set, so that a page named by several topics is read once.
        pages.insert(path);
    }
    EXPECT_GT(pages.size(), 1u);
    for (const auto& page : pages) {
        SCOPED_TRACE(page);
        std::ifstream in(page);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        int links = 0;
        for (const char* attribute : { "href=\"", "src=\"" }) {
            const std::string key = attribute;
            // A plain text search: for href="keys.htm" start lies behind the opening quote, end is
            // the closing one and target is keys.htm. Only attributes in double quotes are seen.
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
                const size_t start = at + key.size();
                const size_t end = text.find('"', start);
                ASSERT_NE(end, std::string::npos);
                const std::string target = text.substr(start, end - start);
                // A colon would mean a scheme such as https:, which no link in the pages may have.
                EXPECT_EQ(target.find(':'), std::string::npos) << "a page leads outside the Help folder: " << target;
                // The whole target is taken as a file name, so a link with a fragment such as
                // keys.htm#top would fail here.
                EXPECT_TRUE(std::filesystem::is_regular_file(help + "/" + target)) << target;
                ++links;
            }
        }
        EXPECT_GT(links, 0) << "every page links to the contents or its style";
    }
    HelpIndex::free();
}
