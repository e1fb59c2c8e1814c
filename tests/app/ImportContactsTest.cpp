// A contact file imported into the program's own "Contacts" template, through the wizard and
// Tabulon's worker as a person meets them: the address book's and the common CSV headers' names
// pair with the template's fields by themselves, and the wizard ends with the records added.

#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/support/Sandbox.h"

#include "app/TabulonImportSource.h"
#include "app/dialogs/import/ImportWizard.h"
#include "core/table/Table.h"
#include "design/templates/DatabaseTemplate.h"
#include "widgets/controls/MsgBox.h"

#include <algorithm>
#include <map>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Runs the import wizard with the real import source on a table built from the shipped Contacts
// template. A test writes a contact file, import() drives the wizard to its end and hands back
// what it displayed, and the test then reads the records out of the same table.
class ImportContactsTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        // The template supplies the field names the wizard has to pair with, so nothing below
        // makes sense if it can't be read.
        ASSERT_GT(readDatabaseTemplate(sourceDir() + "/assets/Templates/Contacts/Contacts.txt", &data, &listItems), 0);
        data.setSaved(1);
    }

    static ImportWizard* wizard() { return top<ImportWizard>(); }

    // Runs the wizard on the file as the kind: the pairs it made by itself, and the message it
    // ended with.
    std::pair<std::vector<std::string>, std::string> import(ImportKind kind, const std::string& file)
    {
        // The script steps capture these by reference, which works because they all run inside
        // run(), before this method returns.
        std::vector<std::string> pairs;
        std::string shown;
        // Stands in for the file dialog: Browse gets this path, and 1 says that a file was chosen.
        ImportPathChooser choose = [file](const std::string&, const std::string&, std::string& path) {
            path = file;
            return 1;
        };
        // The value of the kind is also the id of the control that selects it.
        Script script = { [kind] { clickId(int32_t(kind)); }, [] { clickId(importWizardId::Next); },
            [] { clickId(importWizardId::Browse); } };
        // CSV has an options page between the file page and the read, so it needs one more Next.
        if (kind == ImportKind::Csv)
            script.push_back([] { clickId(importWizardId::Next); });
        script.push_back([] { clickId(importWizardId::Next); });
        // The pairs are copied while page 5 is up, since the next step leaves it. A failed ASSERT
        // only ends this step; the later steps still run.
        script.push_back([&] {
            ASSERT_NE(wizard(), nullptr);
            ASSERT_EQ(wizard()->currentPage(), 5);
            ListBox& list = wizard()->list(importWizardId::Pairs);
            for (int32_t i = 0; i < list.getCount(); ++i)
                pairs.push_back(list.itemText(i));
        });
        script.push_back([] { clickId(importWizardId::Next); });
        // The box has to be closed here, because the wizard can't return while it is open.
        script.push_back([&] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            shown = box->label()->text();
            pressKey(vkey::Return);
        });
        // The frames the reader's progress draws show it.
        auto watchedFrame = [this] {
            frame();
            if (wizard() && wizard()->reading() && wizard()->progressBar().isVisible())
                sawProgress = true;
        };
        // Each action waits for 60 watched frames, so that pages and the worker can catch up. An
        // address book's 7 actions become 427 steps, and a CSV file's 8 become 488.
        Script paced;
        for (const auto& a : script) {
            for (int i = 0; i < 60; ++i)
                paced.push_back(watchedFrame);
            paced.push_back(a);
        }
        EXPECT_EQ(run([&] { return showImportWizard(nullptr, data, source, choose); }, paced), 1);
        return { pairs, shown };
    }

    // The text fields of the record at the position.
    std::map<std::string, std::string> record(int32_t position, const std::vector<std::string>& names)
    {
        std::map<std::string, std::string> out;
        // The buffer must be given back with freeRecBuffer; the check below is an EXPECT, so a
        // failed read still gets there.
        uint8_t* r = data.newRecBuffer();
        EXPECT_EQ(data.readRecord(r, position), 1);
        for (const std::string& name : names) {
            // Zeroed for each field, so a field that yields nothing comes out as an empty string
            // and not as the previous field's text.
            char text[256] {};
            data.getTextField(r, name.c_str(), text);
            out[name] = text;
        }
        data.freeRecBuffer(r);
        return out;
    }

    Table data;
    Table listItems;
    TabulonImportSource source;
    // Set by any frame that catches the bar during the read, and not cleared afterwards.
    bool sawProgress { false };
};

// These names must match the keys of kAnna, since the two maps are compared whole. Birthday is
// absent because it is read as a date, not as text.
const std::vector<std::string> kContactFields = { "Last name", "First name", "Company", "City", "Street", "Postcode",
    "Country", "Phone", "Mobile", "Email", "Web" };

// The first contact of both files, as it stands in the database after the import.
const std::map<std::string, std::string> kAnna = { { "Last name", "Berg" }, { "First name", "Anna" },
    { "Company", "Fjord Tours" }, { "City", "Oslo" }, { "Street", "Storgata 1" }, { "Postcode", "0155" },
    { "Country", "Norway" }, { "Phone", "+47 22 11 00" }, { "Mobile", "+47 900 11 222" },
    { "Email", "anna@example.org" }, { "Web", "https://anna.example.org" } };

TEST_F(ImportContactsTest, AnAddressBookPairsWithTheContactsTemplateByItself)
{
    const std::string path = Sandbox::current()->path("friends.vcf");
    // The second contact has only a name and a mobile number, to show what happens to fields the
    // file does not fill.
    writeFile(path,
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\nORG:Fjord Tours\r\n"
        "TEL;TYPE=HOME:+47 22 11 00\r\nTEL;TYPE=CELL:+47 900 11 222\r\nEMAIL;TYPE=INTERNET:anna@example.org\r\n"
        "ADR;TYPE=HOME:;;Storgata 1;Oslo;;0155;Norway\r\nURL:https://anna.example.org\r\nBDAY:1980-04-02\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lund;Per;;;\r\nTEL;TYPE=CELL:+46 70 123\r\nEND:VCARD\r\n");
    auto [pairs, shown] = import(ImportKind::AddressBook, path);
    // The reader's name for a column stands on the left, the template's field on the right.
    // Further pairs in the list would not fail the test.
    for (const char* pair : { "Last name <-> Last name", "First name <-> First name", "Company <-> Company",
             "Home city <-> City", "Home street <-> Street", "Home postal code <-> Postcode",
             "Home country <-> Country", "Home phone <-> Phone", "Mobile phone <-> Mobile", "E-mail <-> Email",
             "Personal web page <-> Web", "Birthday <-> Birthday" }) {
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), pair), pairs.end()) << pair << " was not paired";
    }
    EXPECT_EQ(shown, "2 T682");
    EXPECT_TRUE(sawProgress) << "the address book's reader showed no progress";
    // Both records are read by position below, so a wrong count stops the test.
    ASSERT_EQ(data.liveCount(), 2);
    EXPECT_EQ(record(0, kContactFields), kAnna);
    // Per's only number is a mobile one, so Phone must stay empty.
    EXPECT_EQ(record(1, { "Last name", "Mobile", "Phone" }),
        (std::map<std::string, std::string> { { "Last name", "Lund" }, { "Mobile", "+46 70 123" }, { "Phone", "" } }));
    uint8_t* r = data.newRecBuffer();
    data.readRecord(r, 0);
    Date born;
    EXPECT_EQ(data.getDate(r, "Birthday", &born), 1);
    data.freeRecBuffer(r);
    // Date takes month, day, year: 1980-04-02 is April 2, and a reader that swapped day and month
    // would give February 4.
    EXPECT_EQ(Date::compare(born, Date { 4, 2, 1980 }), 0);
}

TEST_F(ImportContactsTest, ACsvOfContactsPairsWithTheContactsTemplateByItself)
{
    // The headers a mail program's contact export writes.
    const std::string path = Sandbox::current()->path("contacts.csv");
    // The columns come in another order than the template's fields. Per's row keeps its empty
    // places, so that his number is still the sixth value, under Mobile Phone.
    writeFile(path,
        "First Name,Last Name,Company,E-mail Address,Home Phone,Mobile Phone,Home Street,Home City,"
        "Home Postal Code,Home Country,Web Page\r\n"
        "Anna,Berg,Fjord Tours,anna@example.org,+47 22 11 00,+47 900 11 222,Storgata 1,Oslo,0155,Norway,"
        "https://anna.example.org\r\n"
        "Per,Lund,,,,+46 70 123,,,,,\r\n");
    auto [pairs, shown] = import(ImportKind::Csv, path);
    for (const char* pair : { "Last Name <-> Last name", "First Name <-> First name", "Company <-> Company",
             "Home City <-> City", "Home Street <-> Street", "Home Postal Code <-> Postcode",
             "Home Country <-> Country", "Home Phone <-> Phone", "Mobile Phone <-> Mobile",
             "E-mail Address <-> Email", "Web Page <-> Web" }) {
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), pair), pairs.end()) << pair << " was not paired";
    }
    EXPECT_EQ(shown, "2 T682");
    EXPECT_TRUE(sawProgress) << "the CSV reader showed no progress";
    ASSERT_EQ(data.liveCount(), 2);
    // The same expected record as for the address book: both kinds of file must lead to identical
    // text fields, including the leading zero of "0155".
    EXPECT_EQ(record(0, kContactFields), kAnna);
}

} // namespace
