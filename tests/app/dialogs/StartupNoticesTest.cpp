// The start-up notices through a recording sink: when each is shown, with which title and text,
// and what each answers to the frame.

#include "app/dialogs/StartupNotices.h"
#include "core/Folders.h"
#include "core/GlobalParam.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::Sandbox;

namespace {

// Takes the place of the message box: the notices hand their title and text to the sink, which
// keeps them in order of arrival for the tests to compare. The fixture ties one sink to one
// StartupNotices, and programFolder() points KELVRA_DATA_DIR at a folder in the sandbox, from
// which the software-render notice reads its text. The answers differ: the first-run notice gives
// 1, the software-render notice 0. The tests of cutting and decoding call
// softwareRenderNoticeText() with a path and need neither the sink nor the folder.
struct RecordingSink : NoticeSink {
    struct Shown {
        std::string title;
        std::string text;
    };
    void showNotice(const std::string& title, const std::string& text) override { shown.push_back({ title, text }); }
    std::vector<Shown> shown;
};

class StartupNoticesTest : public testing::Test {
protected:
    void SetUp() override { GlobalParam::setDefaults(); }
    // The environment belongs to the whole process, so a program folder left set here would also
    // steer the tests that follow.
    void TearDown() override
    {
        GlobalParam::setDefaults();
        ::unsetenv("KELVRA_DATA_DIR");
    }
    // A program folder of the test's own, with or without Help/drivers.txt.
    std::string programFolder(const std::string* drivers)
    {
        const std::string dir = Sandbox::current()->path("program");
        kelvra::test::writeFile(dir + "/Resources/strings.txt", "[ID]\n");
        // Null means no drivers.txt at all, a pointer to an empty string means a file of no bytes.
        // The tests need both.
        if (drivers)
            kelvra::test::writeFile(dir + "/Help/drivers.txt", *drivers);
        ::setenv("KELVRA_DATA_DIR", dir.c_str(), 1);
        return dir;
    }
    // Members are built in the order they are declared, so the sink must stand before the notices
    // that are constructed with it.
    RecordingSink sink;
    StartupNotices notices { sink, "Kelvra" };
};

TEST_F(StartupNoticesTest, FirstRunNoticeCarriesTheTextsAsTheyStand)
{
    // Byte for byte, trailing blanks included.
    EXPECT_STREQ(FirstRunNoticeParagraphs[0], "You are starting the application for the first time. ");
    EXPECT_STREQ(FirstRunNoticeParagraphs[1],
        "The software uses OpenGL for rendering the scene and User Interface. If your graphic card is not of the "
        "newer generations, there is a chance you will experience slowing down while rendering the scene. ");
    EXPECT_STREQ(FirstRunNoticeParagraphs[2],
        "In case of slowing down, select menu Options->Graphics and turn off various effects in the dialog that will "
        "appear, which will result in faster scene rendering. ");
    EXPECT_STREQ(FirstRunNoticeParagraphs[3],
        "Also, if necessary, we recommend updating your graphic card OpenGL driver to the latest version.");
    // A blank line goes between paragraphs and nothing after the last. The trailing blanks stay in
    // front of the line breaks, so the joined text is not trimmed.
    EXPECT_EQ(firstRunNoticeText(),
        std::string(FirstRunNoticeParagraphs[0]) + "\n\n" + FirstRunNoticeParagraphs[1] + "\n\n"
            + FirstRunNoticeParagraphs[2] + "\n\n" + FirstRunNoticeParagraphs[3]);
}

TEST_F(StartupNoticesTest, FirstRunNoticeOnlyWithTheFirstStartFlagAndAlwaysAnswersOne)
{
    for (const int flag : { 0, 1 }) {
        SCOPED_TRACE(flag);
        // The sink lives as long as the test, so without this the second pass would also count
        // earlier notices.
        sink.shown.clear();
        globalParam.first_time_started = flag;
        EXPECT_EQ(notices.showFirstRunNotice(), 1);
        // The flag serves as the expected count too: 0 shows nothing, 1 shows one notice. It
        // asserts because shown[0] is read next.
        ASSERT_EQ(sink.shown.size(), size_t(flag));
        if (flag) {
            EXPECT_EQ(sink.shown[0].title, "Kelvra");
            EXPECT_EQ(sink.shown[0].text, firstRunNoticeText());
        }
    }
}

// Two starts with one user settings file: the settings reader sets the flag on the first only,
// so the notice comes once.
TEST_F(StartupNoticesTest, FirstRunNoticeComesOnceAcrossStarts)
{
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        // Each pass reads the settings again as a new start would. If the flag were still 1 on
        // later passes, the count would reach 3.
        GlobalParam::readAll(nullptr);
        notices.showFirstRunNotice();
    }
    EXPECT_EQ(sink.shown.size(), 1u);
}

TEST_F(StartupNoticesTest, SoftwareRenderNoticeShowsDriversTextAndRefusesTheStart)
{
    const std::string drivers = "Install the driver for your card.\nThen start again.\n";
    const std::string dir = programFolder(&drivers);
    EXPECT_EQ(driversFilePath(), dir + "/Help/drivers.txt");
    // The answer 0 is the refusal; it does not depend on whether the text could be read.
    EXPECT_EQ(notices.showSoftwareRenderNotice(), 0);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].title, "Kelvra");
    EXPECT_EQ(sink.shown[0].text, drivers);
}

TEST_F(StartupNoticesTest, MissingEmptyOrUnreadableDriversTextStillRefusesTheStartWithAnEmptyNotice)
{
    const std::string empty;
    const struct {
        const char* name;
        const std::string* drivers;
        bool unreadable;
    } cases[] = { { "missing", nullptr, false }, { "empty", &empty, false }, { "unreadable", &empty, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        // The folder is the same on each pass, which is why a pass ends by removing drivers.txt: a
        // leftover would spoil the next case.
        const std::string dir = programFolder(c.drivers);
        const std::string path = dir + "/Help/drivers.txt";
        if (c.unreadable) {
            // Given real text first, so that an empty notice proves the read failed and not that
            // the file had nothing in it.
            kelvra::test::writeFile(path, "text nobody may read\n");
            ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        }
        EXPECT_EQ(notices.showSoftwareRenderNotice(), 0);
        ASSERT_EQ(sink.shown.size(), 1u);
        // Root reads a file whatever its mode bits say, so the text is not compared then. The
        // answer and the number of notices still are.
        if (!c.unreadable || ::geteuid() != 0) {
            EXPECT_EQ(sink.shown[0].text, "");
        }
        ::chmod(path.c_str(), 0600);
        ::unlink(path.c_str());
    }
}

TEST_F(StartupNoticesTest, DriversTextIsReadOnlyUtf8AndCutForABoxThatCannotScroll)
{
    const std::string path = Sandbox::current()->path("drivers.txt");
    std::string forty;
    for (int i = 1; i <= DriversNoticeMaxLines; ++i)
        forty += "line " + std::to_string(i) + "\n";
    // Blank lines past the limit do not cause a cut: 40 lines and two blank ones come back whole.
    // A 41st line with text does, and then "...", an empty line and the file's path follow the
    // first 40.
    const struct {
        const char* name;
        // The byte-order mark is dropped. Bytes that are not valid UTF-8 are read as Windows-1252:
        // E9 becomes C3 A9 and 80 becomes E2 82 AC, with the CR LF kept. The literals are split
        // before "e" because a hex escape takes in every hex digit after it, so \x9Fe would be one
        // escape.
        std::string bytes;
        std::string shown;
    } cases[] = {
        { "short", "Update Mesa.\n", "Update Mesa.\n" },
        { "no final line break", "Update Mesa.", "Update Mesa." },
        { "exactly the limit", forty, forty },
        { "the limit and blank lines", forty + "\n\r\n", forty + "\n\r\n" },
        { "one line more", forty + "line 41\n", forty + "...\n\n" + path },
        { "byte-order mark", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n", "Gr\xC3\xBC\xC3\x9F" "e\n" },
        { "Windows-1252", "Caf\xE9 \x80 5\r\n", "Caf\xC3\xA9 \xE2\x82\xAC 5\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is reused, and the read-only mode set below would refuse this write to an
        // ordinary user, so each pass ends by restoring 0600.
        kelvra::test::writeFile(path, c.bytes);
        // An installed program folder is read-only: the text is still read.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_EQ(softwareRenderNoticeText(path), c.shown);
        ::chmod(path.c_str(), 0600);
    }
}

TEST(StartupNoticesAssets, ShippedDriversTextFitsTheBoxWhole)
{
    const std::string path = kelvra::test::sourceDir() + "/assets/Help/drivers.txt";
    const std::string bytes = kelvra::test::readFile(path);
    // A file that cannot be read also gives an empty text, so with empty bytes the comparison
    // below would hold without proving anything.
    ASSERT_FALSE(bytes.empty());
    // Equal bytes mean that nothing was cut, no byte-order mark was dropped and nothing had to be
    // converted.
    EXPECT_EQ(softwareRenderNoticeText(path), bytes);
}

} // namespace
