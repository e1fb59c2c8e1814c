// The Outlook exports on Outlook data files made by the test writer, and on files that are not
// Outlook data files: the contacts folders, one record per contact, false with the reason.

#include "core/Calendar.h"
#include "tabulon/Tabulon.h"
#include "tabulon/TabulonApp.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/ContactTableReader.h"
#include "tests/tabulon/PstWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::ContactTableReader;
using kelvra::test::PstWriter;
using kelvra::test::Sandbox;

namespace {

uint64_t filetimeOf(int year, int month, int day, int hour = 0)
{
    const int64_t days = calendar::daysFromCivil(year, month, day) + 134774; // from 1601-01-01
    return uint64_t(days) * 864'000'000'000ull + uint64_t(hour) * 36'000'000'000ull;
}

// Picture bytes with every byte value (a NUL among them).
std::string photoBytes()
{
    std::string bytes = "\xFF\xD8\xFF\xE0";
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

// A picture too big for the heap of its attachment: Outlook keeps it in a subnode.
std::string bigPhotoBytes()
{
    std::string bytes;
    for (int i = 0; i < 6000; ++i)
        bytes += char((i * 7) & 0xff);
    return bytes;
}

PstWriter::Properties contact(const std::string& first, const std::string& last)
{
    return { PstWriter::string8(0x001A, "IPM.Contact"), PstWriter::unicode(0x3001, first + " " + last),
        PstWriter::unicode(0x3A06, first), PstWriter::unicode(0x3A11, last) };
}

// Top of Personal Folders
//   Inbox (mail): one message
//   Contacts: Ann (many properties; attachments notes.txt, PHOTO.JPG, later.jpg), the
//             distribution list Team, a stray mail, Bo (ANSI texts; a picture in a subnode)
//     Friends (contacts): Cy
//   Empty contacts (a custom contacts class): nothing
//   Calendar: nothing
std::string sampleFile()
{
    PstWriter pst;
    const uint32_t inbox = pst.addFolder(pst.topOfFolders(), "Inbox", "IPF.Note");
    const uint32_t contacts = pst.addFolder(pst.topOfFolders(), "Contacts", "IPF.Contact");
    const uint32_t friends = pst.addFolder(contacts, "Friends", "IPF.Contact");
    pst.addFolder(pst.topOfFolders(), "Empty contacts", "IPF.Contact.Custom");
    pst.addFolder(pst.topOfFolders(), "Calendar", "IPF.Appointment");

    pst.addMessage(inbox, { PstWriter::string8(0x001A, "IPM.Note"), PstWriter::unicode(0x0037, "Hello") });

    PstWriter::Properties ann = contact("Ann", "\xC3\x85str\xC3\xB6m"); // Åström
    ann.push_back(PstWriter::unicode(0x3A45, "Dr."));
    ann.push_back(PstWriter::unicode(0x3A44, "Maria"));
    ann.push_back(PstWriter::unicode(0x3003, "ann@example.org"));
    ann.push_back(PstWriter::unicode(0x3A09, "+46 8 123 45"));
    ann.push_back(PstWriter::unicode(0x3A1C, "+46 70 555 01"));
    ann.push_back(PstWriter::unicode(0x3A29, "Box 12")); // the mailing street, shown as business street
    ann.push_back(PstWriter::unicode(0x3A27, "Uppsala"));
    ann.push_back(PstWriter::unicode(0x3A5F, "Visby"));
    ann.push_back(PstWriter::unicode(0x3A16, std::string(300, 'c')));
    ann.push_back(PstWriter::time(0x3A42, filetimeOf(1960, 3, 14, 23))); // local midnight at UTC+1
    ann.push_back(PstWriter::time(0x3A41, filetimeOf(4501, 1, 1))); // Outlook's "none"
    ann.push_back(PstWriter::unicode(0x1000, "Met at the fair.\r\nLikes \xE2\x82\xAC coins."));
    pst.addMessage(contacts, ann,
        { { "notes.txt", "not a picture" }, { "PHOTO.JPG", photoBytes() }, { "later.jpg", "a later picture" } });
    pst.addMessage(contacts, { PstWriter::string8(0x001A, "IPM.DistList"), PstWriter::unicode(0x3001, "Team") });
    pst.addMessage(contacts, { PstWriter::string8(0x001A, "IPM.Note"), PstWriter::unicode(0x0037, "Stray") });
    PstWriter::Properties bo = { PstWriter::string8(0x001A, "IPM.Contact"),
        PstWriter::string8(0x3A06, "Bo"), PstWriter::string8(0x3A11, "M\xFCller"), // Windows-1252
        PstWriter::string8(0x3A16, "Caf\xE9 \x80"),
        // The business address Outlook shows (named properties, here without a name map) wins
        // over the mailing address; Email1 is a named property too.
        PstWriter::string8(0x8045, "1 Work Road"), PstWriter::string8(0x3A29, "PO Box 9"),
        PstWriter::string8(0x8083, "bo@example.org") };
    pst.addMessage(contacts, bo, { { "ContactPicture.jpg", bigPhotoBytes(), true } });

    pst.addMessage(friends, contact("Cy", "Young"));
    return pst.bytes();
}

std::string writeSample(const std::string& name = "sample.pst")
{
    const std::string path = Sandbox::current()->path(name);
    kelvra::test::writeFile(path, sampleFile());
    return path;
}

TEST(OutlookImporter, ListsTheContactsFoldersOfAFile)
{
    const std::string path = writeSample();
    ASSERT_EQ(GetOutlookFolders(path.c_str()), 3);
    EXPECT_STREQ(GetOutlookFolder(0), "Contacts");
    EXPECT_STREQ(GetOutlookFolder(1), "Contacts/Friends");
    EXPECT_STREQ(GetOutlookFolder(2), "Empty contacts");
    EXPECT_EQ(GetOutlookFolder(3), nullptr);
    EXPECT_EQ(GetOutlookFolder(-1), nullptr);

    // A file without a contacts folder lists none, and a failed listing empties the list.
    PstWriter mailOnly;
    mailOnly.addFolder(mailOnly.topOfFolders(), "Inbox", "IPF.Note");
    const std::string mailPath = Sandbox::current()->path("mail.pst");
    kelvra::test::writeFile(mailPath, mailOnly.bytes());
    EXPECT_EQ(GetOutlookFolders(mailPath.c_str()), 0);
    ASSERT_EQ(GetOutlookFolders(path.c_str()), 3);
    EXPECT_EQ(GetOutlookFolders(Sandbox::current()->path("missing.pst").c_str()), 0);
    EXPECT_EQ(GetOutlookFolder(0), nullptr);
}

// Contacts kept in a folder of another class (a mail folder) are offered with that folder and
// imported from it; a mail folder without contacts stays unlisted.
TEST(OutlookImporter, FolderOfAnotherClassHoldingContactsIsOffered)
{
    PstWriter pst;
    const uint32_t inbox = pst.addFolder(pst.topOfFolders(), "Inbox", "IPF.Note");
    const uint32_t archive = pst.addFolder(pst.topOfFolders(), "Archive", "IPF.Note");
    pst.addMessage(archive, { PstWriter::string8(0x001A, "IPM.Note"), PstWriter::unicode(0x0037, "Old") });
    pst.addMessage(inbox, { PstWriter::string8(0x001A, "IPM.Note"), PstWriter::unicode(0x0037, "Hello") });
    pst.addMessage(inbox, contact("Di", "Ek"));
    const std::string path = Sandbox::current()->path("mixed.pst");
    kelvra::test::writeFile(path, pst.bytes());
    ASSERT_EQ(GetOutlookFolders(path.c_str()), 1);
    EXPECT_STREQ(GetOutlookFolder(0), "Inbox");

    const std::string out = Sandbox::current()->path("mixed.tb");
    char error[1024] = "";
    ASSERT_TRUE(WriteOutlookContacts(path.c_str(), 0, out.c_str(), error, sizeof error)) << error;
    ContactTableReader t(out);
    ASSERT_TRUE(t.loaded());
    ASSERT_EQ(t.records(), 1);
    EXPECT_EQ(t.value(0, 1), "Di");
    EXPECT_EQ(t.value(0, 3), "Ek");
}

// Only the contacts of the chosen folder become records, in the folder's order: the distribution
// list and the stray mail are passed over, and a subfolder's contacts stay in the subfolder.
TEST(OutlookImporter, WritesOneRecordPerContactOfTheChosenFolder)
{
    const std::string path = writeSample();
    const std::string output = Sandbox::current()->path("contacts.tb");
    char error[1024] = "untouched";
    ASSERT_TRUE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error));
    EXPECT_STREQ(error, "untouched");

    ContactTableReader t(output);
    ASSERT_TRUE(t.loaded());
    EXPECT_EQ(t.table().fieldCount(), 49);
    ASSERT_EQ(t.table().liveCount(), 2);
    EXPECT_EQ(t.value(0, 0), "Dr.");
    EXPECT_EQ(t.value(0, 1), "Ann");
    EXPECT_EQ(t.value(0, 2), "Maria");
    EXPECT_EQ(t.value(0, 3), "\xC3\x85str\xC3\xB6m");
    EXPECT_EQ(t.value(0, 9), "ann@example.org");
    EXPECT_EQ(t.value(0, 10), "+46 8 123 45");
    EXPECT_EQ(t.value(0, 12), "+46 70 555 01");
    EXPECT_EQ(t.value(0, 15), std::string(253, 'c'));
    EXPECT_EQ(t.value(0, 16), "Box 12");
    EXPECT_EQ(t.value(0, 17), "Uppsala");
    EXPECT_EQ(t.value(0, 44), "Visby");
    EXPECT_EQ(t.value(0, 39), "3/15/1960");
    EXPECT_EQ(t.value(0, 40), "");
    EXPECT_EQ(t.value(0, 42), std::string("Met at the fair.\r\nLikes \xE2\x82\xAC coins.") + '\0');
    EXPECT_EQ(t.value(0, 48), photoBytes());
    EXPECT_EQ(t.value(0, 4), "");

    EXPECT_EQ(t.value(1, 1), "Bo");
    EXPECT_EQ(t.value(1, 3), "M\xC3\xBCller");
    EXPECT_EQ(t.value(1, 15), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(t.value(1, 39), "");
    EXPECT_EQ(t.value(1, 16), "1 Work Road");
    EXPECT_EQ(t.value(1, 9), "bo@example.org");
    EXPECT_EQ(t.value(1, 48), bigPhotoBytes());

    ASSERT_TRUE(WriteOutlookContacts(path.c_str(), 1, output.c_str(), error, sizeof error));
    ContactTableReader friends(output);
    ASSERT_EQ(friends.table().liveCount(), 1);
    EXPECT_EQ(friends.value(0, 1), "Cy");
    EXPECT_EQ(friends.value(0, 3), "Young");
}

// The worker hands the folder's progress back item by item, up to the items the folder lists.
std::vector<std::pair<int64_t, int64_t>> g_progress;

TEST(OutlookImporter, ReadingAFolderReportsItsProgress)
{
    const std::string path = writeSample();
    const std::string output = Sandbox::current()->path("contacts.tb");
    char error[1024] = "";
    g_progress.clear();
    TabulonSetProgress([](long long done, long long total, void*) { g_progress.emplace_back(done, total); }, nullptr);
    const bool written = WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error);
    TabulonSetProgress(nullptr, nullptr);
    ASSERT_TRUE(written) << error;
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back().first, g_progress.back().second);
    EXPECT_GE(g_progress.back().second, 2);
}

TEST(OutlookImporter, EmptyContactsFolderGivesTheFieldsAndNoRecords)
{
    const std::string path = writeSample();
    const std::string output = Sandbox::current()->path("empty.tb");
    ASSERT_TRUE(WriteOutlookContacts(path.c_str(), 2, output.c_str(), nullptr, 0));
    ContactTableReader t(output);
    ASSERT_TRUE(t.loaded());
    EXPECT_EQ(t.table().fieldCount(), 49);
    EXPECT_EQ(t.table().liveCount(), 0);
    EXPECT_EQ(t.table().fieldType(TabulonApp::text(448)), 16);
    EXPECT_EQ(t.table().fieldSubtype(TabulonApp::text(448)), 21);
}

// No folder at the index (none chosen, or a file without contacts folders): false with the
// reason, and nothing written.
TEST(OutlookImporter, NoContactsFolderAtTheIndexFails)
{
    const std::string path = writeSample();
    PstWriter mailOnly;
    mailOnly.addFolder(mailOnly.topOfFolders(), "Inbox", "IPF.Note");
    const std::string mailPath = Sandbox::current()->path("mail.pst");
    kelvra::test::writeFile(mailPath, mailOnly.bytes());

    const std::string reason = TabulonApp::text(TabulonText::NoFolderChosen);
    ASSERT_FALSE(reason.empty());
    const std::string output = Sandbox::current()->path("out.tb");
    struct Case {
        const std::string& file;
        int index;
    };
    for (const Case& c : { Case { path, -1 }, Case { path, 3 }, Case { mailPath, 0 } }) {
        char error[1024] = "untouched";
        EXPECT_FALSE(WriteOutlookContacts(c.file.c_str(), c.index, output.c_str(), error, sizeof error)) << c.index;
        EXPECT_EQ(std::string(error), reason) << c.index;
        EXPECT_FALSE(kelvra::test::fileExists(output));
    }
}

TEST(OutlookImporter, UnwritableOutputFailsAndLeavesNothing)
{
    const std::string path = writeSample();
    const std::string output = Sandbox::current()->path("no-such-folder/out.tb");
    EXPECT_FALSE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), nullptr, 0));
    EXPECT_FALSE(kelvra::test::fileExists(output));
}

// A file its owner protected with a password lists no folders and is refused with a text that
// names the password; the same file without one imports.
TEST(OutlookImporter, PasswordProtectedFileIsRefusedWithItsReason)
{
    Sandbox* box = Sandbox::current();
    for (uint32_t checksum : { 0x1A2B3C4Du, 0u }) {
        PstWriter pst(checksum);
        const uint32_t contacts = pst.addFolder(pst.topOfFolders(), "Contacts", "IPF.Contact");
        pst.addMessage(contacts, contact("Di", "Ek"));
        const std::string path = box->path(checksum ? "locked.pst" : "open.pst");
        kelvra::test::writeFile(path, pst.bytes());
        const std::string output = box->path(checksum ? "locked.tb" : "open.tb");
        char error[1024] = "untouched";
        if (checksum) {
            EXPECT_EQ(GetOutlookFolders(path.c_str()), 0);
            EXPECT_FALSE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error));
            EXPECT_EQ(std::string(error), TabulonApp::text(TabulonText::FileHasPassword));
            EXPECT_NE(std::string(error).find("password"), std::string::npos);
            EXPECT_FALSE(kelvra::test::fileExists(output));
        } else {
            EXPECT_EQ(GetOutlookFolders(path.c_str()), 1);
            EXPECT_TRUE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error));
        }
    }
}

// An ANSI file's texts come through in the code page its items name (PR_MESSAGE_CODEPAGE).
TEST(OutlookImporter, AnsiTextsOfACyrillicFileKeepTheirLetters)
{
    PstWriter pst;
    const uint32_t contacts = pst.addFolder(pst.topOfFolders(), "Contacts", "IPF.Contact");
    pst.addMessage(contacts, { PstWriter::string8(0x001A, "IPM.Contact"), PstWriter::int32(0x3FFD, 1251),
                                 PstWriter::string8(0x3A06, "\xC8\xE2\xE0\xED"), PstWriter::string8(0x3A11, "Petrov") });
    const std::string path = Sandbox::current()->path("cyrillic.pst");
    kelvra::test::writeFile(path, pst.bytes());
    const std::string output = Sandbox::current()->path("cyrillic.tb");
    char error[1024] = "";
    ASSERT_TRUE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error)) << error;
    ContactTableReader t(output);
    ASSERT_TRUE(t.loaded());
    ASSERT_EQ(t.records(), 1);
    EXPECT_EQ(t.value(0, 1), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
    EXPECT_EQ(t.value(0, 3), "Petrov");
}

TEST(OutlookImporter, UnreadableFilesFailWithTheReasonAndWriteNothing)
{
    Sandbox* box = Sandbox::current();
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) & 0xff);
    const std::string sample = sampleFile();
    // The header of a good file whose b-tree pages are cut off, and one whose node b-tree page
    // does not carry the id its header names.
    std::string truncated = sample.substr(0, sample.size() - 1024);
    std::string wrongPage = sample;
    wrongPage[0xB8] ^= 0x40;
    kelvra::test::writeFile(box->path("garbage.pst"), garbage);
    kelvra::test::writeFile(box->path("signature.pst"), "!BDN" + std::string(60, '\xAB'));
    kelvra::test::writeFile(box->path("empty.pst"), "");
    kelvra::test::writeFile(box->path("truncated.pst"), truncated);
    kelvra::test::writeFile(box->path("wrong-page.pst"), wrongPage);
    kelvra::test::writeFile(box->path("folder/inside.txt"), "x");

    const std::string reason = TabulonApp::text(TabulonText::CannotOpenSource);
    ASSERT_FALSE(reason.empty());
    const std::string output = box->path("out.tb");
    for (const char* name :
        { "missing.pst", "garbage.pst", "signature.pst", "empty.pst", "truncated.pst", "wrong-page.pst", "folder" }) {
        const std::string path = box->path(name);
        EXPECT_EQ(GetOutlookFolders(path.c_str()), 0) << name;
        EXPECT_EQ(GetOutlookFolder(0), nullptr) << name;
        char error[1024] = "untouched";
        EXPECT_FALSE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error)) << name;
        EXPECT_EQ(std::string(error), reason) << name;
        EXPECT_FALSE(kelvra::test::fileExists(output)) << name;
    }

    // The reason is cut to the caller's buffer; no buffer is no fault.
    char small[8];
    EXPECT_FALSE(WriteOutlookContacts(box->path("garbage.pst").c_str(), 0, output.c_str(), small, sizeof small));
    EXPECT_EQ(std::string(small), reason.substr(0, 7));
    EXPECT_FALSE(WriteOutlookContacts(box->path("garbage.pst").c_str(), 0, output.c_str(), nullptr, 0));
}

} // namespace
