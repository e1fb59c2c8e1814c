// The address book importer: vCard files of every version into the 32 contact fields.

#include "tabulon/Tabulon.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/vcard/AddressBookFields.h"
#include "tabulon/vcard/VCardContact.h"
#include "tabulon/vcard/VCardImporter.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::Sandbox;

namespace {

using S = ContactSlot;

class VCardImport : public ::testing::Test {
protected:
    bool import(const std::string& bytes, const VCardImportLimits& limits = {})
    {
        kelvra::test::writeFile(inPath(), bytes);
        if (!writeVCardContacts(inPath().c_str(), outPath().c_str(), limits))
            return false;
        if (m_table.loadFromFile(outPath().c_str()) != 1)
            return false;
        m_names.clear();
        char name[kNameSize] {};
        int32_t type = 0, subtype = 0, size = 0;
        for (int32_t ok = m_table.firstFieldInfo(name, &type, &subtype, &size); ok;
             ok = m_table.nextFieldInfo(name, &type, &subtype, &size))
            m_names.emplace_back(name);
        return true;
    }

    std::string inPath() const { return Sandbox::current()->path("contacts.vcf"); }
    std::string outPath() const { return Sandbox::current()->path("contacts.tb"); }
    int32_t records() const { return m_table.liveCount(); }
    const char* name(S slot) const { return m_names.at(size_t(slot)).c_str(); }

    std::vector<uint8_t> record(int32_t i) const
    {
        std::vector<uint8_t> buffer(size_t(m_table.recordSize()));
        EXPECT_EQ(m_table.readRecord(buffer.data(), i), 1);
        return buffer;
    }

    std::string text(int32_t i, S slot) const
    {
        std::vector<uint8_t> buffer = record(i);
        std::vector<char> out(size_t(m_table.fieldSize(name(slot))) + 1, '\0');
        m_table.getTextField(buffer.data(), name(slot), out.data());
        return out.data();
    }

    // The notes blob as stored, terminating zero included; "" when there is none.
    std::string notes(int32_t i) const
    {
        std::vector<uint8_t> buffer = record(i);
        int32_t size = m_table.getBlobSize(buffer.data(), name(S::Notes));
        if (size <= 0)
            return {};
        std::string out(size_t(size), '\0');
        m_table.getBlob(buffer.data(), name(S::Notes), out.data(), size);
        return out;
    }

    Date date(int32_t i, S slot) const
    {
        std::vector<uint8_t> buffer = record(i);
        Date d;
        m_table.getDate(buffer.data(), name(slot), &d);
        return d;
    }

    // Every text field of record i that holds something, as "slot=value".
    std::vector<std::string> filledTexts(int32_t i) const
    {
        std::vector<std::string> out;
        for (size_t s = 0; s < kContactSlotCount; ++s) {
            ImportFieldKind kind = kAddressBookFields[s].kind;
            if (kind == ImportFieldKind::Date || kind == ImportFieldKind::MultiLineText)
                continue;
            std::string value = text(i, S(s));
            if (!value.empty())
                out.push_back(std::to_string(kAddressBookFields[s].textId) + "=" + value);
        }
        return out;
    }

    Table m_table;
    std::vector<std::string> m_names;
};

std::string card(const std::string& body, const char* version = "3.0")
{
    return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\n" + body + "END:VCARD\r\n";
}

TEST_F(VCardImport, EmptyFileGivesTheFieldsAndNoRecord)
{
    for (const char* bytes : { "", "\r\n  \n" }) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        ASSERT_TRUE(import(bytes));
        EXPECT_EQ(records(), 0);
        ASSERT_EQ(m_names.size(), kContactSlotCount);
        for (size_t s = 0; s < kContactSlotCount; ++s) {
            ImportFieldType t = importFieldType({ "", kAddressBookFields[s].kind, 0 });
            EXPECT_EQ(m_names[s], TabulonApp::text(kAddressBookFields[s].textId));
            EXPECT_EQ(m_table.fieldType(m_names[s].c_str()), t.type) << m_names[s];
            EXPECT_EQ(m_table.fieldSubtype(m_names[s].c_str()), t.subtype) << m_names[s];
            // One-line texts are as wide as their longest value needs: here, nothing.
            EXPECT_EQ(m_table.fieldSize(m_names[s].c_str()), t.type == 1 ? 1 : t.dataSize) << m_names[s];
        }
    }
    EXPECT_STREQ(name(S::Email), "E-mail");
    EXPECT_STREQ(name(S::Birthday), "Birthday");
}

// Memory follows the data: one-line fields are as wide as their longest value, so a thousand
// empty cards leave them narrow.
TEST_F(VCardImport, FieldsAreAsWideAsTheirLongestValue)
{
    std::string file;
    for (int i = 0; i < 1000; ++i)
        file += "BEGIN:VCARD\r\nEND:VCARD\r\n";
    file += card("N:Doe;Jo\r\nEMAIL:jo@example.org\r\n");
    ASSERT_TRUE(import(file));
    ASSERT_EQ(records(), 1) << "the empty cards are passed over";
    EXPECT_EQ(text(0, S::Surname), "Doe");
    EXPECT_EQ(m_table.fieldSize(name(S::Surname)), 4);
    EXPECT_EQ(m_table.fieldSize(name(S::Email)), 15);
    EXPECT_EQ(m_table.fieldSize(name(S::Company)), 1);
}

// Files of tiny cards once made tables of 7.7 KB a card. A card that fills no field (empty, or a
// display name alone) is passed over and counted; a card of one short value makes a record of its
// header, a byte or two for each one-line field, the dates and the notes' reference.
TEST_F(VCardImport, TinyCardsMakeTablesInProportionToTheFile)
{
    const int cards = 20000;
    std::string empty;
    std::string small;
    for (int i = 0; i < cards; ++i) {
        empty += i % 2 ? "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n" : "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n";
        small += "BEGIN:VCARD\r\nN:x\r\nEND:VCARD\r\n";
    }
    kelvra::test::writeFile(inPath(), empty + card("N:Doe\r\n"));
    ASSERT_TRUE(WriteOutlookExpressContacts(inPath().c_str(), outPath().c_str()));
    ASSERT_EQ(m_table.loadFromFile(outPath().c_str()), 1);
    EXPECT_EQ(m_table.liveCount(), 1);
    // The header and the 32 field definitions take about 40 KB.
    const uint64_t tableHead = 64 * 1024;
    EXPECT_LT(std::filesystem::file_size(outPath()), tableHead);
    char notes[256] {};
    TabulonLastNotes(notes, sizeof notes);
    EXPECT_STREQ(notes, "20000 cards hold no value for any field and were passed over.");

    ASSERT_TRUE(import(small));
    EXPECT_EQ(records(), cards);
    const uint64_t perCard = 32 + 2 + 28 + 2 * 12 + 293;
    EXPECT_LE(std::filesystem::file_size(outPath()), uint64_t(cards) * perCard + tableHead);
}

// The importer hands back the pages of text already in the table while it fills it: a file of
// some megabytes (folded lines, a quoted-printable note) still arrives whole, card by card.
TEST_F(VCardImport, ALargeFileArrivesWholeWhileItsTextIsHandedBack)
{
    const int cards = 30000;
    std::string file;
    for (int i = 0; i < cards; ++i) {
        const std::string n = std::to_string(i);
        file += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Name " + n + ";Given\r\n"
            + "EMAIL;INTERNET:person." + n + "\r\n @example.org\r\n"
            + "NOTE;ENCODING=QUOTED-PRINTABLE:note=\r\n " + n + "\r\nEND:VCARD\r\n";
    }
    ASSERT_GT(file.size(), size_t(3) << 20);
    ASSERT_TRUE(import(file));
    ASSERT_EQ(records(), cards);
    for (int32_t i = 0; i < cards; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_EQ(text(i, S::Surname), "Name " + n);
        ASSERT_EQ(text(i, S::Email), "person." + n + "@example.org");
        ASSERT_EQ(notes(i), std::string("note " + n).append(1, '\0'));
    }
}

// The display name has no field: a card of a name and an address sets the e-mail field only.
TEST_F(VCardImport, DisplayNameAndEmailFillOnlyTheEmail)
{
    ASSERT_TRUE(import(card("FN:Jane Doe\r\nEMAIL:jane@example.org\r\n")));
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(filledTexts(0), (std::vector<std::string> { "409=jane@example.org" }));
    EXPECT_EQ(date(0, S::Birthday).year, 0);
    EXPECT_EQ(notes(0), "");
}

// A card as an old Windows address book writes it: 2.1, quoted-printable Windows-1252 with
// soft breaks, bare parameters.
TEST_F(VCardImport, Version21QuotedPrintableWithCharset)
{
    std::string body = "N;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen;;Dr.\r\n"
                       "FN:J\xFCrgen M\xFCller\r\n"
                       "ORG:M\xFCller & S\xF6hne;Vertrieb\r\n"
                       "TEL;WORK;VOICE:+49 30 1234\r\n"
                       "TEL;HOME;VOICE:+49 30 5678\r\n"
                       "TEL;CELL;VOICE:+49 170 1\r\n"
                       "TEL;WORK;FAX:+49 30 1235\r\n"
                       "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:;;Hauptstra=DFe 1=0D=0A=\r\n"
                       "Hinterhaus;Berlin;;10115;Deutschland\r\n"
                       "EMAIL;PREF;INTERNET:juergen@example.de\r\n"
                       "NOTE;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0A=\r\n"
                       "Zweite Zeile mit =E4\r\n"
                       "BDAY:19600315\r\n";
    ASSERT_TRUE(import(card(body, "2.1")));
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(filledTexts(0),
        (std::vector<std::string> { "400=Dr.", "401=J\xC3\xBCrgen", "403=M\xC3\xBCller", "409=juergen@example.de",
            "410=+49 30 5678", "412=+49 170 1", "415=M\xC3\xBCller & S\xC3\xB6hne",
            "416=Hauptstra\xC3\x9F" "e 1, Hinterhaus", "417=Berlin", "419=10115", "420=Deutschland",
            "422=+49 30 1234", "423=+49 30 1235", "426=Vertrieb" }));
    EXPECT_EQ(notes(0), std::string("Erste Zeile\nZweite Zeile mit \xC3\xA4") + '\0');
    Date born = date(0, S::Birthday);
    EXPECT_EQ(born.year, 1960);
    EXPECT_EQ(born.month, 3);
    EXPECT_EQ(born.day, 15);
}

// 3.0 as most address books write it today: folded UTF-8 lines, escapes, TYPE lists, groups.
TEST_F(VCardImport, Version30FoldedUtf8WithEscapes)
{
    std::string body = "N:O'Brien;Se\xC3\xA1n;Patrick\\, Joseph;;\r\n"
                       "FN:Se\xC3\xA1n O'Brien\r\n"
                       "NICKNAME:Shay\r\n"
                       "TITLE:Head of Things\\, Stuff\r\n"
                       "ADR;TYPE=home,pref:;Apt 4;12 Long Street\\nBack Lane;Dub\r\n"
                       " lin;;D02;Ireland\r\n"
                       "item1.URL;type=WORK:https://example.ie/\r\n"
                       "URL:https://sean.example/\r\n"
                       "TEL;TYPE=pager:555-0100\r\n"
                       "TEL:555-0101\r\n"
                       "TEL;TYPE=voice:555-0102\r\n"
                       "TEL;TYPE=fax:555-0103\r\n"
                       "X-MS-SPOUSE:Niamh\r\n"
                       "X-MS-ANNIVERSARY:1988-06-01\r\n"
                       "X-MS-OL-OFFICE:Room 12\r\n"
                       "NOTE:First\\nSecond\\, with comma\\\\ and backslash\r\n";
    ASSERT_TRUE(import(card(body)));
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(filledTexts(0),
        (std::vector<std::string> { "401=Se\xC3\xA1n", "402=Patrick, Joseph", "403=O'Brien",
            "404=12 Long Street, Back Lane, Apt 4", "405=Dublin", "407=D02", "408=Ireland", "410=555-0101",
            "411=555-0103", "413=https://sean.example/", "414=Head of Things, Stuff", "422=555-0102",
            "425=https://example.ie/", "427=Room 12", "432=Shay", "433=Niamh", "436=555-0100" }));
    EXPECT_EQ(notes(0), std::string("First\nSecond, with comma\\ and backslash") + '\0');
    EXPECT_EQ(date(0, S::Anniversary).year, 1988);
}

TEST_F(VCardImport, Version40TypesAndUris)
{
    std::string body = "N:Nakamura;Yuki;;;\r\n"
                       "TEL;VALUE=uri;TYPE=\"voice,cell\";PREF=1:tel:+81-90-1234\r\n"
                       "TEL;VALUE=uri;TYPE=work:tel:+81-3-5555\r\n"
                       "EMAIL;TYPE=work:yuki@work.example\r\n"
                       "EMAIL;PREF=1:yuki@home.example\r\n"
                       "RELATED;TYPE=spouse;VALUE=text:Hana\r\n"
                       "RELATED;TYPE=friend;VALUE=text:Not a spouse\r\n"
                       "ANNIVERSARY:20050704\r\n"
                       "BDAY:--0412\r\n";
    ASSERT_TRUE(import(card(body, "4.0")));
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(filledTexts(0),
        (std::vector<std::string> { "401=Yuki", "403=Nakamura", "409=yuki@home.example", "412=+81-90-1234",
            "422=+81-3-5555", "433=Hana" }));
    EXPECT_EQ(date(0, S::Anniversary).month, 7);
    EXPECT_EQ(date(0, S::Birthday).year, 0) << "no year, no date";
}

TEST_F(VCardImport, BirthdayForms)
{
    struct Case {
        const char* line;
        int year, month, day; // 0 when the field stays empty
    };
    const Case cases[] = {
        { "BDAY:1960-03-15", 1960, 3, 15 },
        { "BDAY:19600315", 1960, 3, 15 },
        { "BDAY:1960-03-15T23:30:00Z", 1960, 3, 15 }, // a plain date: no time-zone shift
        { "BDAY;VALUE=date:2000-02-29", 2000, 2, 29 },
        { "BDAY:--0315", 0, 0, 0 },
        { "BDAY:--03-15", 0, 0, 0 },
        { "BDAY:1960", 0, 0, 0 },
        { "BDAY:1960-03", 0, 0, 0 },
        { "BDAY:1900-02-29", 0, 0, 0 },
        { "BDAY:1960-13-01", 0, 0, 0 },
        { "BDAY:1604-03-15", 0, 0, 0 }, // outside the calendar's years
        { "BDAY;X-APPLE-OMIT-YEAR=1904:1904-03-15", 0, 0, 0 }, // the year a writer marks as none
        { "BDAY;VALUE=text:circa 1800", 0, 0, 0 },
        { "BDAY:15.03.1960", 0, 0, 0 },
    };
    std::string file;
    // Each card has a name too, so that a birthday that does not read still leaves a record.
    for (const Case& c : cases)
        file += card("N:Doe\r\n" + std::string(c.line) + "\r\n");
    ASSERT_TRUE(import(file));
    ASSERT_EQ(records(), int32_t(std::size(cases)));
    for (int32_t i = 0; i < records(); ++i) {
        SCOPED_TRACE(cases[i].line);
        Date d = date(i, S::Birthday);
        EXPECT_EQ(d.year, cases[i].year);
        EXPECT_EQ(d.month, cases[i].month);
        EXPECT_EQ(d.day, cases[i].day);
    }
}

// Notes are stored whole; other texts are cut to 254 bytes without splitting a character.
TEST_F(VCardImport, NotesWholeOtherTextsCut)
{
    std::string longNote;
    while (longNote.size() < 5000)
        longNote += "note text ";
    std::string longOrg = std::string(253, 'o') + "\xC3\xA9" + "tail"; // the two-byte character straddles 254
    ASSERT_TRUE(import(card("NOTE:" + longNote + "\r\nNOTE:second\r\nORG:" + longOrg + "\r\n")));
    EXPECT_EQ(notes(0), longNote.substr(0, longNote.size() - 1) + "\nsecond" + '\0')
        << "trimmed, joined, terminated";
    EXPECT_EQ(text(0, S::Company), std::string(253, 'o'));
}

// Which field a phone, address or web page of each kind reaches, and that a preferred value
// takes a field from an earlier one that was not.
TEST_F(VCardImport, ValuesOfEachKindFindTheirField)
{
    std::string body = "ADR:;;First St;A;;;\r\n"
                       "ADR:;;Second St;B;;;\r\n"
                       "ADR:;;Third St;C;;;\r\n"
                       "ADR;TYPE=work,pref:;;Fourth St;D;;;\r\n"
                       "TEL;TYPE=home:1\r\n"
                       "TEL;TYPE=home,pref:2\r\n"
                       "TEL;TYPE=home:3\r\n"
                       "TEL;TYPE=car:4\r\n"
                       "TEL;TYPE=fax:5\r\n"
                       "TEL;TYPE=fax:6\r\n"
                       "TEL;TYPE=fax,home:7\r\n"
                       "URL;TYPE=home:h\r\n"
                       "URL:w\r\n"
                       "EMAIL:first@example.org\r\n"
                       "EMAIL:second@example.org\r\n";
    ASSERT_TRUE(import(card(body)));
    EXPECT_EQ(filledTexts(0),
        (std::vector<std::string> { "404=First St", "405=A", "409=first@example.org", "410=2", "411=5", "413=h",
            "416=Fourth St", "417=D", "422=4", "423=6", "425=w" }));
}

// Bytes that are not UTF-8 are Windows-1252; a UTF-16 file with its mark is read as such.
TEST_F(VCardImport, FileEncodings)
{
    ASSERT_TRUE(import(card("N:M\xFCller;J\xFCrgen\r\n")));
    EXPECT_EQ(text(0, S::Surname), "M\xC3\xBCller");

    std::string utf8 = "\xEF\xBB\xBF" + card("N:Gr\xC3\xBC\xC3\x9F;\xE2\x82\xAC\r\n");
    ASSERT_TRUE(import(utf8));
    EXPECT_EQ(text(0, S::Surname), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(text(0, S::GivenName), "\xE2\x82\xAC");

    std::u16string wide = u"\uFEFFBEGIN:VCARD\r\nVERSION:3.0\r\nN:\u00C5str\u00F6m;\u6F22\u5B57\r\nEND:VCARD\r\n";
    std::string utf16;
    for (char16_t c : wide) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    ASSERT_TRUE(import(utf16));
    EXPECT_EQ(text(0, S::Surname), "\xC3\x85str\xC3\xB6m");
    EXPECT_EQ(text(0, S::GivenName), "\xE6\xBC\xA2\xE5\xAD\x97");
}

// Control characters never reach a single-line field; notes keep their line breaks.
TEST_F(VCardImport, ControlCharactersAndLineBreaks)
{
    ASSERT_TRUE(import(card("TITLE;ENCODING=QUOTED-PRINTABLE:a=00b=07c=09d=0D=0A=0D=0Ae\r\n"
                            "NOTE;ENCODING=QUOTED-PRINTABLE:one=0Dtwo=0D=0Athree=00\r\n",
        "2.1")));
    EXPECT_EQ(text(0, S::JobTitle), "abc d, e");
    EXPECT_EQ(notes(0), std::string("one\ntwo\nthree") + '\0');

    // C1 controls (U+0080..U+009F): the bytes Windows-1252 leaves unassigned, read from a card
    // that says Latin-1, never reach a field.
    ASSERT_TRUE(import(card("N;CHARSET=ISO-8859-1:Do\x81" "e;J\x9Do\r\nNOTE;CHARSET=ISO-8859-1:a\x8D" "b\r\n", "2.1")));
    EXPECT_EQ(text(0, S::Surname), "Do e");
    EXPECT_EQ(text(0, S::GivenName), "J o");
    EXPECT_EQ(notes(0), std::string("a b") + '\0');
}

// Every line end phones and mail programs write, and names in the character set a card
// declares, read before any escape: a Shift-JIS name whose second byte is 0x5C stays whole in
// its field and moves no part of the name.
TEST_F(VCardImport, LineEndsAndDeclaredCharacterSets)
{
    for (const char* end : { "\n", "\r\n", "\r\r\n", "\r" }) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string e = end;
        ASSERT_TRUE(import("BEGIN:VCARD" + e + "VERSION:2.1" + e + "N:Doe;Jo" + e + "TEL;CELL:555" + e + "END:VCARD" + e
            + "BEGIN:VCARD" + e + "VERSION:2.1" + e + "N:Roe;Al" + e + "END:VCARD" + e));
        ASSERT_EQ(records(), 2);
        EXPECT_EQ(text(0, S::Surname), "Doe");
        EXPECT_EQ(text(0, S::MobilePhone), "555");
        EXPECT_EQ(text(1, S::GivenName), "Al");
    }
    // "ソ" (0x83 0x5C) ends the surname; "日本" is the given name.
    ASSERT_TRUE(import(card("N;CHARSET=SHIFT_JIS:\x83\x5C;\x93\xFA\x96\x7B\r\n"
                            "ORG;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=83=5C=83=6E\r\n",
        "2.1")));
    EXPECT_EQ(text(0, S::Surname), "\xE3\x82\xBD");
    EXPECT_EQ(text(0, S::GivenName), "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(text(0, S::Company), "\xE3\x82\xBD\xE3\x83\x8F");
}

// The size limits: a file above its limit is refused, a line above its limit is skipped and
// the rest of the card is kept.
TEST_F(VCardImport, SizeLimits)
{
    VCardImportLimits limits;
    limits.maxFileBytes = 200;
    std::string big = card("NOTE:" + std::string(300, 'n') + "\r\n");
    EXPECT_FALSE(import(big, limits));
    EXPECT_FALSE(kelvra::test::fileExists(outPath()));

    limits = {};
    limits.maxLineBytes = 100;
    ASSERT_TRUE(import(card("NOTE:" + std::string(300, 'n') + "\r\nEMAIL:kept@example.org\r\n"), limits));
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(notes(0), "");
    EXPECT_EQ(text(0, S::Email), "kept@example.org");

    // The shipped limits: a 2 MiB photo line goes, the card stays.
    ASSERT_TRUE(import(card("PHOTO:" + std::string(size_t(2) << 20, 'A') + "\r\nN:Doe;Jo\r\n")));
    EXPECT_EQ(text(0, S::Surname), "Doe");
}

TEST_F(VCardImport, FilesThatAreNoAddressBookFail)
{
    EXPECT_FALSE(writeVCardContacts(Sandbox::current()->path("missing.vcf").c_str(), outPath().c_str(), {}));
    EXPECT_FALSE(writeVCardContacts(Sandbox::current()->root().c_str(), outPath().c_str(), {})) << "a folder";
    EXPECT_FALSE(import("name,email\nJane,jane@example.org\n")) << "text without a card";
    EXPECT_FALSE(import(std::string("\x89PNG\r\n\x1A\n\0\0", 10)));
    EXPECT_FALSE(kelvra::test::fileExists(outPath()));

    kelvra::test::writeFile(inPath(), card("N:Doe\r\n"));
    std::string unwritable = Sandbox::current()->path("no-such-folder/out.tb");
    EXPECT_FALSE(writeVCardContacts(inPath().c_str(), unwritable.c_str(), {}));
}

// Several cards give records in file order, a card that fills no field none; the export of the
// shared library gives the same table.
TEST_F(VCardImport, RecordsInFileOrderThroughTheExport)
{
    std::string file = card("N:One\r\n") + card("FN:Nobody\r\n") + card("N:Three\r\n", "2.1");
    kelvra::test::writeFile(inPath(), file);
    std::string exported = Sandbox::current()->path("exported.tb");
    ASSERT_TRUE(WriteOutlookExpressContacts(inPath().c_str(), exported.c_str()));
    Table table;
    ASSERT_EQ(table.loadFromFile(exported.c_str()), 1);
    EXPECT_EQ(table.fieldCount(), int32_t(kContactSlotCount));
    EXPECT_EQ(table.liveCount(), 2);

    ASSERT_TRUE(import(file));
    ASSERT_EQ(records(), 2);
    EXPECT_EQ(text(0, S::Surname), "One");
    EXPECT_EQ(text(1, S::Surname), "Three");
    EXPECT_FALSE(WriteOutlookExpressContacts(nullptr, outPath().c_str()));
}

} // namespace
