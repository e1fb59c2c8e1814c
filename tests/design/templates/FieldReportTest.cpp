// The field report of a template's fields: its text line by line, and the file it writes and
// opens.

#include "design/templates/FieldReport.h"

#include "core/Date.h"
#include "core/Folders.h"
#include "core/table/Table.h"
#include "design/templates/DatabaseTemplate.h"
#include "platform/Clock.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::readFile;
using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

// Tuesday 9 March 2021, 14:30 UTC, read in UTC with the month first and a 24-hour clock.
class FieldReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_tz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        platform::setFakeWallClockSeconds(1615300200);
        Date::setRegionalOrder(1);
        Time::setRegionalClock(2);
        const std::string path = Sandbox::current()->path("report.txt");
        writeFile(path,
            "[HEADER]\nNM_FIELDS=9\n"
            "[FIELD_1]\nNAME=Title\nTYPE=Text\nSUBTYPE=General\nLENGTH=20\nDEFAULTTEXT=Ms\nLISTITEMS=Titles\n"
            "[Titles]\n1=Mr\n2=Ms\n3=Dr\n"
            "[FIELD_2]\nNAME=Total\nTYPE=Numeric\nSUBTYPE=Calculated\nFORMULA=Price * 2\n"
            "[FIELD_3]\nNAME=Number\nTYPE=Numeric\nSUBTYPE=AutoIncrementing\nAINCREMENT_START=100\n"
            "AINCREMENT_STEP=5\nAINCREMENT_DIRECTION=-\n"
            "[FIELD_4]\nNAME=Met\nTYPE=Date\nDEFAULTTEXT=1\n"
            "[FIELD_5]\nNAME=At\nTYPE=Time\nDEFAULTTEXT=1\n"
            "[FIELD_6]\nNAME=Photo\nTYPE=Memo\nSUBTYPE=Embedded image\n"
            "[FIELD_7]\nNAME=Sum\nTYPE=Numeric\nSUBTYPE=Summary\n"
            "[FIELD_8]\nNAME=Rate\nTYPE=Numeric\nSUBTYPE=Precent\nDEFAULTTEXT=2.5\n"
            "[FIELD_9]\nNAME=Mail\nTYPE=Text\nSUBTYPE=Email\nLENGTH=80\n");
        ASSERT_EQ(readDatabaseTemplate(path, &data, &list), 9);
        ASSERT_EQ(data.fieldCount(), 9);
    }
    void TearDown() override
    {
        Date::setRegionalOrder(0);
        Time::setRegionalClock(0);
        platform::useRealClocks();
        if (m_hadTz)
            ::setenv("TZ", m_tz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    Table data;
    Table list;

private:
    std::string m_tz;
    bool m_hadTz { false };
};

const std::string kRule(57, '-');

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

} // namespace

TEST_F(FieldReportTest, EachFieldGivesItsTypeSubtypeAutomaticValueAndList)
{
    const std::string expected = joined({
        "Field Name: Title", "Type: Text", "Subtype: General", "Autotext: Ms", "ListItem: Mr", "ListItem: Ms",
        "ListItem: Dr", kRule,
        "Field Name: Total", "Type: Numeric", "Subtype: Calculated", "Formula: Price * 2", kRule,
        "Field Name: Number", "Type: Numeric", "Subtype: Auto Incrementing", "Start 100.00, Step 5.00, Direction -",
        "Autonumber: 100.00", kRule,
        "Field Name: Met", "Type: Date", "Autodate 3/9/2021", kRule,
        "Field Name: At", "Type: Time", "Autotime 14:30", kRule,
        "Field Name: Photo", "Type: Memo", "Subtype: Embedded image", kRule,
        "Field Name: Sum", "Type: Numeric", "Subtype: Summry", kRule, // no formula: no Formula line
        "Field Name: Rate", "Type: Numeric", "Subtype: Precent", "Autotext: 2.5", kRule,
        "Field Name: Mail", "Type: Text", "Subtype: Email", kRule,
    });
    EXPECT_EQ(fieldReportText(data, list), expected);
}

TEST_F(FieldReportTest, AListRowOfAnotherFieldOrAFieldWithoutAListNameIsNotReported)
{
    // A LISTITEM row naming a field whose list name is empty stays out of the report.
    ASSERT_EQ(data.setFieldListName("Mail", nullptr), 1);
    Table other;
    const std::string path = Sandbox::current()->path("mail.txt");
    writeFile(path,
        "[HEADER]\nNM_FIELDS=1\n[FIELD_1]\nNAME=Mail\nTYPE=Text\nSUBTYPE=Email\nLENGTH=80\nLISTITEMS=M\n[M]\n1=a@b.c\n");
    ASSERT_EQ(readDatabaseTemplate(path, &other, &list), 1);
    const std::string text = fieldReportText(data, list);
    EXPECT_EQ(text.find("ListItem: a@b.c"), std::string::npos);
    // The title list is still its own three rows, in table order.
    EXPECT_NE(text.find("ListItem: Mr\r\nListItem: Ms\r\nListItem: Dr\r\n"), std::string::npos);
}

// As the program does it: written to the private temp folder, then opened with the desktop's
// program (here a stand-in xdg-open on PATH that records what it was given).
TEST_F(FieldReportTest, TheReportIsWrittenToTheTempFolderAndOpened)
{
    const std::string calls = Sandbox::current()->path("calls");
    const std::string fake = Sandbox::current()->path("bin/xdg-open");
    writeFile(fake, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + calls + "'\n");
    ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
    struct RestorePath {
        std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ~RestorePath() { ::setenv("PATH", path.c_str(), 1); }
    } restore;
    ::setenv("PATH", (Sandbox::current()->path("bin") + ":/usr/bin:/bin").c_str(), 1);

    std::string report;
    ASSERT_EQ(getTempFilePath("fields_est.txt", report), 1);
    ASSERT_TRUE(writeFieldReport(data, list));
    EXPECT_EQ(readFile(report), fieldReportText(data, list));
    struct stat st {};
    ASSERT_EQ(::stat(report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the report is the user's alone";

    std::string opened;
    for (int i = 0; i < 500 && opened.empty(); ++i) {
        opened = readFile(calls);
        if (opened.empty())
            ::usleep(10000);
    }
    EXPECT_EQ(opened, report + "\n");

    // A later report replaces the earlier one whole: nothing of a longer one shows through.
    writeFile(report, std::string(5000, 'x'));
    ASSERT_TRUE(writeFieldReport(data, list));
    EXPECT_EQ(readFile(report), fieldReportText(data, list));
}
