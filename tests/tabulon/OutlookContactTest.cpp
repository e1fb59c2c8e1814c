// One Outlook contact item (libpst's structures, filled in memory) into one record of the
// contacts table: the fields, the texts, dates, notes and picture.

#include "core/Calendar.h"
#include "tabulon/ImportTable.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/outlook/ContactRecord.h"
#include "tabulon/outlook/PstContact.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/ContactTableReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::ContactTableReader;
using kelvra::test::Sandbox;

namespace {

using Member = pst_string pst_item_contact::*;

// A contact item as libpst hands it over, with the storage its pointers point into.
class ContactItem {
public:
    ContactItem()
    {
        item.contact = &contact;
        item.type = PST_TYPE_CONTACT;
        setClass("IPM.Contact");
    }

    void setClass(const char* messageClass) { item.ascii_type = keep(messageClass); }
    void set(Member member, const std::string& text, bool utf8 = true) { fill(contact.*member, text, utf8); }
    void setBody(const std::string& text, bool utf8 = true) { fill(item.body, text, utf8); }
    // libpst keeps PR_DISPLAY_NAME in the item's file_as.
    void setDisplayName(const std::string& text) { fill(item.file_as, text, true); }
    void setBirthday(FILETIME time)
    {
        m_times.push_back(time);
        contact.birthday = &m_times.back();
    }
    void setAnniversary(FILETIME time)
    {
        m_times.push_back(time);
        contact.wedding_anniversary = &m_times.back();
    }
    // Attachments in the order given; the bytes are kept with the item, as libpst keeps small ones.
    void addAttachment(const std::string& longName, const std::string& bytes, const std::string& shortName = "")
    {
        auto attach = std::make_unique<pst_item_attach>();
        std::memset(attach.get(), 0, sizeof(pst_item_attach));
        fill(attach->filename2, longName, true);
        fill(attach->filename1, shortName, true);
        attach->data.data = keep(bytes);
        attach->data.size = bytes.size();
        attach->method = PST_ATTACH_BY_VALUE;
        if (!m_attachments.empty())
            m_attachments.back()->next = attach.get();
        else
            item.attach = attach.get();
        m_attachments.push_back(std::move(attach));
    }

    pst_item item {};
    pst_item_contact contact {};

private:
    char* keep(const std::string& text)
    {
        m_texts.push_back(text);
        return m_texts.back().data();
    }
    void fill(pst_string& s, const std::string& text, bool utf8)
    {
        s.str = text.empty() ? nullptr : keep(text);
        s.is_utf8 = utf8 ? 1 : 0;
    }

    std::deque<std::string> m_texts;
    std::deque<FILETIME> m_times;
    std::vector<std::unique_ptr<pst_item_attach>> m_attachments;
};

FILETIME filetimeOf(int year, int month, int day, int hour = 0, int minute = 0)
{
    const int64_t days = calendar::daysFromCivil(year, month, day) + 134774; // from 1601-01-01
    const uint64_t ticks = uint64_t(days) * 864'000'000'000ull + uint64_t(hour * 3600 + minute * 60) * 10'000'000ull;
    return { uint32_t(ticks & 0xffffffffu), uint32_t(ticks >> 32) };
}

// Reads attachments as the file would: the bytes kept with the attachment.
std::vector<uint8_t> bytesInMemory(pst_item_attach& attach)
{
    const auto* data = reinterpret_cast<const uint8_t*>(attach.data.data);
    return { data, data + attach.data.size };
}

std::string fieldName(int32_t k)
{
    return TabulonApp::text(TabulonText::FirstContactField + k);
}

// The contact written as the importer writes it and saved: the table file's path.
std::string written(const ContactRecord& contact)
{
    ImportTable table;
    EXPECT_TRUE(table.defineFields(contactFields()));
    table.beginRecord();
    setContactRecord(table, contact);
    EXPECT_TRUE(table.addRecord());
    const std::string path = Sandbox::current()->path("contacts.tb");
    EXPECT_TRUE(table.save(path.c_str()));
    return path;
}

// Each text field of the table and the contact property it shows.
struct TextRow {
    int32_t id;
    Member member;
};
const TextRow kTextRows[] = {
    { 400, &pst_item_contact::display_name_prefix },
    { 401, &pst_item_contact::first_name },
    { 402, &pst_item_contact::middle_name },
    { 403, &pst_item_contact::surname },
    { 404, &pst_item_contact::home_street },
    { 405, &pst_item_contact::home_city },
    { 406, &pst_item_contact::home_state },
    { 407, &pst_item_contact::home_postal_code },
    { 408, &pst_item_contact::home_country },
    { 409, &pst_item_contact::address1 },
    { 410, &pst_item_contact::home_phone },
    { 411, &pst_item_contact::home_fax },
    { 412, &pst_item_contact::mobile_phone },
    { 413, &pst_item_contact::personal_homepage },
    { 414, &pst_item_contact::job_title },
    { 415, &pst_item_contact::company_name },
    { 416, &pst_item_contact::work_address_street },
    { 417, &pst_item_contact::work_address_city },
    { 418, &pst_item_contact::work_address_state },
    { 419, &pst_item_contact::work_address_postalcode },
    { 420, &pst_item_contact::work_address_country },
    { 421, &pst_item_contact::address2 },
    { 422, &pst_item_contact::business_phone },
    { 423, &pst_item_contact::business_fax },
    { 424, &pst_item_contact::radio_phone },
    { 425, &pst_item_contact::business_homepage },
    { 426, &pst_item_contact::department },
    { 427, &pst_item_contact::office_loc },
    { 428, &pst_item_contact::profession },
    { 429, &pst_item_contact::manager_name },
    { 430, &pst_item_contact::assistant_name },
    { 431, &pst_item_contact::assistant_phone },
    { 432, &pst_item_contact::nickname },
    { 433, &pst_item_contact::spouse_name },
    { 434, &pst_item_contact::home_phone2 },
    { 435, &pst_item_contact::car_phone },
    { 436, &pst_item_contact::pager_phone },
    { 437, &pst_item_contact::primary_fax },
    { 438, &pst_item_contact::other_phone },
    { 441, &pst_item_contact::business_phone2 },
    { 443, &pst_item_contact::other_street },
    { 444, &pst_item_contact::other_city },
    { 445, &pst_item_contact::other_state },
    { 446, &pst_item_contact::other_postal_code },
    { 447, &pst_item_contact::other_country },
};

// The whole table: 49 fields in order, named by UI texts 400-448, each of its kind; a contact
// with every property set fills each field with its own property and nothing else.
TEST(OutlookContact, FullContactGivesTheExactRecord)
{
    ContactItem c;
    for (const TextRow& row : kTextRows)
        c.set(row.member, "value " + std::to_string(row.id));
    // Properties the table has no field for must not leak into one.
    c.set(&pst_item_contact::business_street, "mailing street");
    c.set(&pst_item_contact::initials, "AB");
    c.setBirthday(filetimeOf(1960, 3, 15));
    c.setAnniversary(filetimeOf(1985, 6, 1));
    c.setBody("Met at the fair.\r\nCall in May.");
    c.addAttachment("ContactPicture.jpg", std::string("\xFF\xD8\xFF\xE0 jpeg\0bytes", 16));

    const ContactRecord record = readContact(c.item, bytesInMemory);
    ContactTableReader w(written(record));

    struct KindRow {
        int32_t first, last, type, subtype, size;
    };
    const KindRow kinds[] = {
        { 400, 408, 1, 2, 255 }, { 409, 409, 1, 3, 255 }, { 410, 412, 1, 5, 255 }, { 413, 413, 1, 4, 255 },
        { 414, 420, 1, 2, 255 }, { 421, 421, 1, 3, 255 }, { 422, 424, 1, 5, 255 }, { 425, 425, 1, 4, 255 },
        { 426, 430, 1, 2, 255 }, { 431, 431, 1, 5, 255 }, { 432, 433, 1, 2, 255 }, { 434, 438, 1, 5, 255 },
        { 439, 440, 22, 0, 12 }, { 441, 441, 1, 5, 255 }, { 442, 442, 16, 17, 293 }, { 443, 447, 1, 2, 255 },
        { 448, 448, 16, 21, 293 },
    };
    ASSERT_EQ(w.table().fieldCount(), 49);
    ASSERT_EQ(w.records(), 1);
    for (const KindRow& row : kinds) {
        for (int32_t id = row.first; id <= row.last; ++id) {
            const std::string name = fieldName(id - 400);
            ASSERT_FALSE(name.empty()) << "UI text " << id;
            EXPECT_EQ(w.table().fieldIndex(name.c_str()), id - 400) << name;
            EXPECT_EQ(w.table().fieldType(name.c_str()), row.type) << name;
            EXPECT_EQ(w.table().fieldSubtype(name.c_str()), row.subtype) << name;
            EXPECT_EQ(w.table().fieldSize(name.c_str()), row.size) << name;
        }
    }

    for (const TextRow& row : kTextRows)
        EXPECT_EQ(w.value(0, row.id - 400), "value " + std::to_string(row.id)) << fieldName(row.id - 400);
    EXPECT_EQ(w.value(0, 39), "3/15/1960");
    EXPECT_EQ(w.value(0, 40), "6/1/1985");
    EXPECT_EQ(w.value(0, 42), std::string("Met at the fair.\r\nCall in May.") + '\0');
    EXPECT_EQ(w.value(0, 48), std::string("\xFF\xD8\xFF\xE0 jpeg\0bytes", 16));
}

// A contact with nothing but a name leaves every other field unset.
TEST(OutlookContact, AbsentValuesStayEmpty)
{
    ContactItem c;
    c.set(&pst_item_contact::surname, "Lund");
    ContactTableReader w(written(readContact(c.item, bytesInMemory)));
    EXPECT_EQ(w.value(0, 3), "Lund");
    for (const TextRow& row : kTextRows) {
        if (row.id != 403) {
            EXPECT_EQ(w.value(0, row.id - 400), "") << row.id;
        }
    }
    EXPECT_EQ(w.value(0, 39), "");
    EXPECT_EQ(w.value(0, 40), "");
    EXPECT_EQ(w.value(0, 42), "");
    EXPECT_EQ(w.value(0, 48), "");

    // An item libpst found no contact properties in still gives its notes.
    ContactItem bare;
    bare.item.contact = nullptr;
    bare.setBody("only notes");
    const ContactRecord record = readContact(bare.item, bytesInMemory);
    EXPECT_EQ(record.body, "only notes");
    for (const std::string& text : record.texts)
        EXPECT_EQ(text, "");
}

// The business address Outlook shows is the work address; the mailing address fills only the
// parts the work address leaves empty.
TEST(OutlookContact, BusinessAddressFallsBackToTheMailingAddress)
{
    ContactItem c;
    c.set(&pst_item_contact::work_address_street, "1 Work Road");
    c.set(&pst_item_contact::business_street, "PO Box 7");
    c.set(&pst_item_contact::business_city, "Mailtown");
    c.set(&pst_item_contact::business_country, "Norway");
    c.set(&pst_item_contact::work_address_country, "Sweden");
    const ContactRecord record = readContact(c.item, bytesInMemory);
    EXPECT_EQ(record.texts[16], "1 Work Road");
    EXPECT_EQ(record.texts[17], "Mailtown");
    EXPECT_EQ(record.texts[18], "");
    EXPECT_EQ(record.texts[20], "Sweden");
}

// A contact with no name parts takes them from its display name, or else from its "file as";
// name parts that are there are never overwritten, and a name that is only the company's stays
// out of the name fields.
TEST(OutlookContact, EmptyNamePartsComeFromTheWholeName)
{
    struct Case {
        const char* display;
        const char* fileAs;
        const char* company;
        const char* givenSurname;
        const char* first;
        const char* middle;
        const char* last;
    };
    const Case cases[] = {
        { "Ann Marie \xC3\x85str\xC3\xB6m", "", "", "", "Ann", "Marie", "\xC3\x85str\xC3\xB6m" },
        { "Ann Berg", "Berg, Ann", "", "", "Ann", "", "Berg" },
        { "", "Berg, Ann", "", "", "Ann", "", "Berg" },
        { "", "  Berg  ", "", "", "", "", "Berg" },
        { "Cher", "", "", "", "", "", "Cher" },
        { "Acme Ltd", "Acme Ltd", "Acme Ltd", "", "", "", "" },
        { "Ann Berg", "", "", "Lind", "", "", "Lind" },
        { "", "", "", "", "", "", "" },
    };
    for (const Case& k : cases) {
        ContactItem c;
        if (*k.display)
            c.setDisplayName(k.display);
        c.set(&pst_item_contact::fullname, k.fileAs);
        c.set(&pst_item_contact::company_name, k.company);
        c.set(&pst_item_contact::surname, k.givenSurname);
        const ContactRecord record = readContact(c.item, bytesInMemory);
        EXPECT_EQ(record.texts[1], k.first) << k.display << " / " << k.fileAs;
        EXPECT_EQ(record.texts[2], k.middle) << k.display << " / " << k.fileAs;
        EXPECT_EQ(record.texts[3], k.last) << k.display << " / " << k.fileAs;
    }
}

// An address typed as one text fills the street of its address, on one line, only when none of
// that address's parts is set; the primary telephone lands in the first free phone field
// unless a phone field already shows it.
TEST(OutlookContact, FreeTextAddressesAndThePrimaryPhoneAreKept)
{
    ContactItem c;
    c.set(&pst_item_contact::business_address, "1 Work Road\r\n\r\nMailtown, ST 12345\r\nNorway");
    c.set(&pst_item_contact::home_address, "2 Home Lane\nHometown");
    c.set(&pst_item_contact::home_city, "Parted City");
    c.set(&pst_item_contact::other_phone, "555-0100");
    c.set(&pst_item_contact::primary_phone, "555-0199");
    ContactRecord record = readContact(c.item, bytesInMemory);
    EXPECT_EQ(record.texts[16], "1 Work Road, Mailtown, ST 12345, Norway");
    EXPECT_EQ(record.texts[17], "");
    EXPECT_EQ(record.texts[4], "") << "the home address has a part, so its free text is not used";
    EXPECT_EQ(record.texts[5], "Parted City");
    EXPECT_EQ(record.texts[38], "555-0100");
    EXPECT_EQ(record.texts[41], "555-0199");

    ContactItem same;
    same.set(&pst_item_contact::mobile_phone, "555-0199");
    same.set(&pst_item_contact::primary_phone, "555-0199");
    record = readContact(same.item, bytesInMemory);
    EXPECT_EQ(record.texts[38], "") << "a number already shown is not repeated";
    EXPECT_EQ(record.texts[12], "555-0199");
}

// 8-bit texts of an ANSI file are read in the item's code page; without one, or with a page
// iconv does not know, or bytes not valid in it, they are Windows-1252. UTF-8 texts stay as they are.
TEST(OutlookContact, AnsiTextsFollowTheItemsCodePage)
{
    struct Case {
        int32_t messageCodePage;
        int32_t internetCodePage;
        const char* bytes;
        bool utf8;
        const char* expected;
    };
    const Case cases[] = {
        { 1251, 0, "\xC8\xE2\xE0\xED", false, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD" }, // Иван
        { 0, 1253, "\xC1\xE8\xDE\xED\xE1", false, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1" }, // Αθήνα
        { 932, 0, "\x93\x63\x92\x86", false, "\xE7\x94\xB0\xE4\xB8\xAD" }, // 田中 in Shift-JIS
        { 0, 0, "M\xFCller", false, "M\xC3\xBCller" },
        { 99999, 0, "M\xFCller", false, "M\xC3\xBCller" },
        { 932, 0, "\x81", false, "\xC2\x81" }, // half a character: read as Windows-1252
        { 1251, 0, "\xC3\x85sa", true, "\xC3\x85sa" },
    };
    for (const Case& k : cases) {
        ContactItem c;
        c.item.message_codepage = k.messageCodePage;
        c.item.internet_cpid = k.internetCodePage;
        c.set(&pst_item_contact::surname, k.bytes, k.utf8);
        const ContactRecord record = readContact(c.item, bytesInMemory);
        EXPECT_EQ(record.texts[3], k.expected) << k.messageCodePage << "/" << k.internetCodePage;
    }
}

// Texts are cut to 253 bytes without splitting a character; ANSI files' texts are Windows-1252.
// The notes are kept whole.
TEST(OutlookContact, TextsAreCutOnCharacterBoundariesAndNotesKeptWhole)
{
    std::string twoByte;
    for (int i = 0; i < 150; ++i)
        twoByte += "\xC3\xA9"; // 300 bytes
    std::string notes(6000, 'n');
    notes += "\xE2\x82\xAC end";

    ContactItem c;
    c.set(&pst_item_contact::first_name, std::string(300, 'a'));
    c.set(&pst_item_contact::surname, twoByte);
    c.set(&pst_item_contact::company_name, "Caf\xE9 \x80", false); // Windows-1252
    c.set(&pst_item_contact::department, "R\xE9seau", true); // marked UTF-8 but is not
    c.setBody(notes);
    const ContactRecord record = readContact(c.item, bytesInMemory);
    EXPECT_EQ(record.texts[1], std::string(253, 'a'));
    EXPECT_EQ(record.texts[3], twoByte.substr(0, 252));
    EXPECT_EQ(record.texts[15], "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(record.texts[26], "R\xC3\xA9seau");
    EXPECT_EQ(record.body, notes);

    ContactTableReader w(written(record));
    EXPECT_EQ(w.value(0, 1), std::string(253, 'a'));
    EXPECT_EQ(w.value(0, 3), twoByte.substr(0, 252));
    EXPECT_EQ(w.value(0, 42), notes + '\0');
}

// Birthdays are plain dates: the stored time is the writer's local midnight, so it is rounded to
// the nearest midnight; the markers of "no date" and years a date cannot hold give no date.
TEST(OutlookContact, DatesKeepTheirDayAndMarkersOfNoneAreEmpty)
{
    struct Case {
        const char* what;
        FILETIME time;
        const char* expected; // "m/d/y" or "" for none
    };
    const Case cases[] = {
        { "midnight UTC", filetimeOf(1960, 3, 15), "3/15/1960" },
        { "local midnight east of UTC", filetimeOf(1960, 3, 14, 23), "3/15/1960" },
        { "local midnight west of UTC", filetimeOf(1960, 3, 15, 8), "3/15/1960" },
        { "exactly noon stays on its day", filetimeOf(1960, 3, 15, 12), "3/15/1960" },
        { "just after noon is the next midnight", filetimeOf(1960, 3, 15, 12, 1), "3/16/1960" },
        { "before 1920 is kept", filetimeOf(1910, 6, 2), "6/2/1910" },
        { "leap day", filetimeOf(2000, 2, 29, 22), "3/1/2000" },
        { "after 2100 is kept", filetimeOf(2150, 1, 1), "1/1/2150" },
        { "zero: none", { 0, 0 }, "" },
        { "Outlook's none, 4501-01-01", filetimeOf(4501, 1, 1), "" },
        { "largest FILETIME", { 0xffffffffu, 0xffffffffu }, "" },
        { "before the years a date holds", filetimeOf(1650, 1, 1), "" },
    };
    for (const Case& c : cases) {
        Date d {};
        const bool present = dateOfFiletime(c.time, d);
        const std::string got
            = present ? std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year) : "";
        EXPECT_EQ(got, c.expected) << c.what;
    }

    ContactItem item;
    item.setBirthday(filetimeOf(4501, 1, 1));
    item.setAnniversary(filetimeOf(1910, 6, 2));
    const ContactRecord record = readContact(item.item, bytesInMemory);
    EXPECT_EQ(record.birthday.year, 0);
    ContactTableReader w(written(record));
    EXPECT_EQ(w.value(0, 39), "");
    EXPECT_EQ(w.value(0, 40), "6/2/1910");
}

// The picture is the first attachment named *.jpg in any case; other pictures are passed over.
TEST(OutlookContact, PictureIsTheFirstJpgAttachment)
{
    struct Attachment {
        const char* longName;
        const char* shortName;
        const char* bytes;
    };
    struct Case {
        const char* what;
        std::vector<Attachment> attachments;
        const char* expected; // the picture's bytes, "" for none
    };
    const Case cases[] = {
        { "after another file", { { "notes.txt", "", "text" }, { "PHOTO.JPG", "", "photo" } }, "photo" },
        { "the first of two", { { "a.jpg", "", "first" }, { "b.jpg", "", "second" } }, "first" },
        { "jpeg and png are not taken", { { "a.jpeg", "", "1" }, { "b.png", "", "2" } }, "" },
        { "the extension counts, not the name", { { "jpg", "", "1" }, { "photo.jpg.txt", "", "2" } }, "" },
        { "the long name wins", { { "Contact Picture.txt", "CONTAC~1.JPG", "1" }, { "x.Jpg", "", "2" } }, "2" },
        { "the short name when there is no long one", { { "", "CONTAC~1.JPG", "short" } }, "short" },
        { "no attachments", {}, "" },
    };
    for (const Case& c : cases) {
        ContactItem item;
        for (const Attachment& a : c.attachments)
            item.addAttachment(a.longName, a.bytes, a.shortName);
        const ContactRecord record = readContact(item.item, bytesInMemory);
        EXPECT_EQ(std::string(record.picture.begin(), record.picture.end()), c.expected) << c.what;
    }

    // A picture that cannot be read leaves the contact without one, and no later one is taken.
    ContactItem unreadable;
    unreadable.addAttachment("a.jpg", "first");
    unreadable.addAttachment("b.jpg", "second");
    int reads = 0;
    const ContactRecord record = readContact(unreadable.item, [&](pst_item_attach&) {
        ++reads;
        return std::vector<uint8_t>();
    });
    EXPECT_TRUE(record.picture.empty());
    EXPECT_EQ(reads, 1);
    ContactTableReader w(written(record));
    EXPECT_EQ(w.value(0, 48), "");
}

// Only contacts become records: distribution lists, folders and other items are passed over.
TEST(OutlookContact, OnlyContactItemsAreContacts)
{
    struct Case {
        const char* messageClass; // null: none
        int type;
        bool folder;
        bool contact;
    };
    const Case cases[] = {
        { "IPM.Contact", PST_TYPE_CONTACT, false, true },
        { "ipm.contact", PST_TYPE_CONTACT, false, true },
        { "IPM.Contact.Customer form", PST_TYPE_CONTACT, false, true },
        { "IPM.DistList", PST_TYPE_OTHER, false, false },
        { "IPM.DistList", PST_TYPE_CONTACT, false, false },
        { "IPM.ContactList", PST_TYPE_CONTACT, false, false },
        { "IPM.Note", PST_TYPE_NOTE, false, false },
        { "IPF.Contact", PST_TYPE_CONTACT, true, false },
        { nullptr, PST_TYPE_CONTACT, false, true },
        { nullptr, PST_TYPE_NOTE, false, false },
    };
    for (const Case& c : cases) {
        ContactItem item;
        item.item.ascii_type = const_cast<char*>(c.messageClass);
        item.item.type = c.type;
        pst_item_folder folder {};
        if (c.folder)
            item.item.folder = &folder;
        EXPECT_EQ(isContactItem(item.item), c.contact) << (c.messageClass ? c.messageClass : "(none)") << " " << c.type;
    }
}

} // namespace
