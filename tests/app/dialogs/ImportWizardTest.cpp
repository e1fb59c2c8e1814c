// The import wizard run whole through its opener, headless, on a fake import library that writes
// prepared table files: the page sequence of every kind and Back, Next on the file page, the
// pairs by name and by hand, the copy into the database table, failed imports, Cancel.

#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Sandbox.h"

#include "app/dialogs/import/ImportWizard.h"
#include "exchange/ImportJob.h"
#include "widgets/controls/MsgBox.h"

#include <map>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// One prepared source: its fields, and records of text values in field order.
struct Prepared {
    // The fields double as the key for the records: value i of a record belongs to field i. A
    // record may hold fewer values than there are fields, and the rest stay unset, but it must not
    // hold more.
    std::vector<FieldSpec> fields;
    std::vector<std::vector<std::string>> records;
};

class FakeSource : public ImportSource {
public:
    std::vector<std::string> listTables(ImportKind kind, const std::string& path, std::string& error) override
    {
        calls.push_back("list " + std::to_string(int(kind)) + " " + path);
        // A non-empty listError makes the listing fail and hides the tables. An empty one with no
        // tables is a different case: the listing worked and the file holds nothing to import.
        error = listError;
        return listError.empty() ? tables : std::vector<std::string> {};
    }
    // The request and the call are logged before the failure switches are looked at, so a test
    // also sees imports that failed. The remarks are handed over on failure too.
    bool writeTable(const ImportRequest& r, std::string& error, std::string& remarks) override
    {
        remarks = notes;
        requests.push_back(r);
        calls.push_back("write " + std::to_string(int(r.kind)));
        if (fail) {
            error = "broken";
            return false;
        }
        // Success is reported although the file is no table, so the error text stays untouched and
        // it is the wizard's own loading that has to notice.
        if (writeGarbage) {
            writeFile(r.outputPath, "not a table");
            return true;
        }
        // The map's operator[] adds an empty entry for a kind that no test prepared, which would
        // give a table without fields or records.
        const Prepared& p = prepared[r.kind];
        Table t;
        addFields(t, p.fields);
        // Values are set as text under the name of the field at the same position. With four
        // fields and three values, as in the test that adds City, the fourth field is simply never
        // set.
        for (const auto& values : p.records) {
            uint8_t* rec = t.newRecBuffer();
            for (size_t i = 0; i < values.size(); ++i)
                t.setText(rec, p.fields[i].name, values[i].c_str(), int32_t(values[i].size()));
            t.addRecord(rec, 0, nullptr);
            t.freeRecBuffer(rec);
        }
        // A result above zero counts as written. The wizard then reads the table back from
        // outputPath, so the tests go through a real file and not a shared object.
        return t.saveToFile(r.outputPath.c_str()) > 0;
    }
    // Logged so that a test can check that this call is the last one the library gets in a
    // finished import.
    void tableFilled(Table&) override { calls.push_back("filled"); }

    std::map<ImportKind, Prepared> prepared;
    std::vector<std::string> tables;
    std::string listError;
    std::string notes;
    bool fail { false };
    bool writeGarbage { false };
    std::vector<std::string> calls;
    std::vector<ImportRequest> requests;
};

// Reads the rows top to bottom into a vector, so that one comparison checks the texts, their order
// and their number.
std::vector<std::string> items(ListBox& list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.getCount(); ++i)
        out.push_back(list.itemText(i));
    return out;
}

// Holds the target table, the fake library and what the scripts observed. Scripts run inside the
// wizard's modal loop, so they leave their findings in members or captured locals that the test
// reads once the opener has returned.
class ImportWizardTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        // Name, Member and Born can be import targets. Line (a separator) and Total (calculated)
        // are there to show that the pairing page leaves such fields out.
        addFields(data, {
            { "Name", FieldType::Text, FieldType::General, 40 },
            { "Line", FieldType::Text, FieldType::Separator, 2 },
            { "Member", FieldType::Text, FieldType::CheckBox, 3 },
            { "Born", FieldType::Date, 0, 0 },
            { "Total", FieldType::Numeric, FieldType::Calculated, 0 },
        });
        // One record exists beforehand, so imported records start at index 1 and a live count of 1
        // means that nothing was added.
        uint8_t* r = data.newRecBuffer();
        data.setText(r, "Name", "Existing", 8);
        data.addRecord(r, 0, nullptr);
        data.freeRecBuffer(r);
        // Set after the record is added, so that the Cancel test starts from a table marked saved
        // and can check that the mark is still there.
        data.setSaved(1);

        // The file has to exist, because the file page keeps Next disabled for a path it cannot
        // read. Its bytes matter only to the CSV preview, as the fake library never opens it.
        sourceFile = Sandbox::current()->path("source.dat");
        writeFile(sourceFile, "some bytes");
        // Every kind imports the same columns, named as the database's fields but in capitals.
        for (ImportKind kind : { ImportKind::Outlook, ImportKind::AddressBook, ImportKind::Access, ImportKind::Excel,
                 ImportKind::Csv })
            source.prepared[kind] = { { { "NAME", FieldType::Text, FieldType::General, 40 },
                                          { "member", FieldType::Text, FieldType::General, 40 },
                                          { "Born", FieldType::Text, FieldType::General, 40 } },
                { { "Ann", "T108", "12/31/2003" }, { "Bob", "no", "31.12.2003" } } };
        // Offered for the kinds that list tables, Outlook and Access. The first one, index 0, is
        // what the wizard requests when a test selects nothing.
        source.tables = { "Contacts", "Friends" };
    }

    static ImportWizard* wizard() { return top<ImportWizard>(); }
    // Builds a script step that checks the page when it runs, not when the script is put together.
    // If a message box covers the wizard, its text goes into the failure message. The ASSERT
    // leaves just this step, and the script goes on with the next one.
    static std::function<void()> expectPage(int page)
    {
        return [page] {
            Window* topForm = WindowManager::topForm();
            auto* box = dynamic_cast<MsgBoxForm*>(topForm);
            ASSERT_NE(wizard(), nullptr) << "a message box is up: " << (box ? box->label()->text() : "no box") << " on page " << page;
            EXPECT_EQ(wizard()->currentPage(), page);
        };
    }
    // The kind's enum value doubles as the id of its control on page 1, so the two numberings have
    // to stay equal.
    static void chooseKind(ImportKind kind) { clickId(int32_t(kind)); }
    // The message box over the wizard: its text, then OK.
    std::function<void()> answerBox()
    {
        // Keeps the text before Return closes the box, since the label goes with it. Without a box
        // the step ends before the key is sent, so Return cannot reach the wizard by mistake.
        return [this] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            shown = box->label()->text();
            pressKey(vkey::Return);
        };
    }
    // Frames before every action, so that what the one before opened has come up.
    int runPaced(const Script& actions)
    {
        // Puts 40 frame steps before each action, so a script of 3 actions becomes 123 steps.
        // Tests write their scripts without waits and leave the timing to this one place.
        Script paced;
        for (const auto& a : actions) {
            for (int i = 0; i < 40; ++i)
                paced.push_back([] { frame(); });
            paced.push_back(a);
        }
        return run([this] { return showImportWizard(nullptr, data, source, chooser()); }, paced);
    }
    ImportPathChooser chooser()
    {
        // Takes the place of the file dialog: it records the filter it was given, answers with
        // sourceFile and returns 1 for a chosen file. The lambda holds this, so the fixture must
        // outlive the wizard.
        return [this](const std::string& extensions, const std::string& types, std::string& path) {
            browsed.push_back(extensions + " | " + types);
            path = sourceFile;
            return 1;
        };
    }
    // From page 1 through the file page of the kind, with the file chosen through Browse.
    Script toFilePage(ImportKind kind)
    {
        // Expects the wizard on page 1 and ends on page 2 with Next enabled but not yet clicked,
        // so callers add that click themselves. It also requires Next to be disabled on arrival,
        // which after a change of kind means that the earlier path no longer counts.
        return { [kind] { chooseKind(kind); }, [] { clickId(importWizardId::Next); }, expectPage(2),
            [] { EXPECT_FALSE(wizard()->button(importWizardId::Next).isEnabled()); },
            [] { clickId(importWizardId::Browse); },
            [] { EXPECT_TRUE(wizard()->button(importWizardId::Next).isEnabled()); } };
    }
    // The first script is taken by value and extended, so the caller's own copy stays as it was
    // and can be reused.
    static Script concat(Script a, const Script& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    Table data;
    FakeSource source;
    std::string sourceFile;
    std::vector<std::string> browsed;
    std::string shown;
};

TEST_F(ImportWizardTest, EveryKindRunsItsPagesForwardAndBackWithItsFileTypes)
{
    struct Case {
        ImportKind kind;
        // The full page sequence of the kind, starting at 1. Page 3 holds the CSV options and page
        // 4 the choice of a table, and the kinds that need neither go from 2 straight to 5.
        std::vector<int> pages;
        std::string browse;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        { ImportKind::Outlook, { 1, 2, 4, 5 }, "pst | T675", { "list 50 " + sourceFile, "write 50" } },
        { ImportKind::AddressBook, { 1, 2, 5 }, "vcf | T676", { "write 51" } },
        { ImportKind::Access, { 1, 2, 4, 5 }, "mdb;accdb | T665;T677", { "list 52 " + sourceFile, "write 52" } },
        { ImportKind::Excel, { 1, 2, 5 }, "xls;xlsx | T663;T664", { "write 53" } },
        { ImportKind::Csv, { 1, 2, 3, 5 }, "txt;csv | T666;T667", { "write 54" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The call log and the filters are cleared for each case, but the requests are not: they
        // pile up over the five runs and are checked by index after the loop.
        source.calls.clear();
        browsed.clear();
        std::vector<int> forward;
        std::vector<int> backward;
        Script script = toFilePage(c.kind);
        // Starts at 2 because toFilePage has already reached pages[1]. For Outlook, with pages 1,
        // 2, 4, 5, Next is clicked twice and forward becomes 4, 5.
        for (size_t i = 2; i < c.pages.size(); ++i) {
            script.push_back([] { clickId(importWizardId::Next); });
            script.push_back([&] { forward.push_back(wizard()->currentPage()); });
        }
        // Checked on the last page, where Next carries a caption of its own because it now
        // finishes the import.
        script.push_back([] { EXPECT_STREQ(wizard()->button(importWizardId::Next).caption(), "T104"); });
        // One click fewer than there are pages leads back to page 1. For Outlook, three clicks
        // give 4, 2, 1, which is the sequence reversed without its last page.
        for (size_t i = 1; i < c.pages.size(); ++i) {
            script.push_back([] { clickId(importWizardId::Back); });
            script.push_back([&] { backward.push_back(wizard()->currentPage()); });
        }
        script.push_back([] { EXPECT_FALSE(wizard()->button(importWizardId::Back).isEnabled()); });
        script.push_back([] { clickId(importWizardId::Cancel); });
        EXPECT_EQ(runPaced(script), 0);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(forward, std::vector<int>(c.pages.begin() + 2, c.pages.end()));
        EXPECT_EQ(backward, std::vector<int>(c.pages.rbegin() + 1, c.pages.rend()));
        EXPECT_EQ(browsed, std::vector<std::string> { c.browse });
        // Each call appears once: going back through the pages neither lists nor imports again.
        EXPECT_EQ(source.calls, c.calls);
    }
    // The CSV options and the chosen table reach the library.
    ASSERT_GE(source.requests.size(), 5u);
    // The index follows the order of the cases, one request for each run: 2 is Access and 4 is
    // CSV.
    EXPECT_EQ(source.requests[2].tableName, "Contacts");
    EXPECT_EQ(source.requests[2].tableIndex, 0);
    EXPECT_EQ(source.requests[4].separator, ',');
    EXPECT_TRUE(source.requests[4].firstRowHoldsNames);
    EXPECT_EQ(source.requests[4].charset, "WINDOWS-1252");
}

TEST_F(ImportWizardTest, NextOnTheFilePageOnlyForAFileThatCanBeRead)
{
    // The path of the sandbox folder itself: it exists but is not a file, so it must not enable
    // Next.
    const std::string folder = Sandbox::current()->path("");
    const std::string missing = Sandbox::current()->path("missing.xls");
    // Empties the box and then types the path through the keyboard, so the button is checked after
    // real input and not after a direct change of the text.
    auto type = [](const std::string& text) {
        return [text] {
            wizard()->pathBox().setFocus();
            wizard()->pathBox().setText("");
            typeKeys(text);
        };
    };
    auto nextEnabled = [](bool on) { return [on] { EXPECT_EQ(wizard()->button(importWizardId::Next).isEnabled() != 0, on); }; };
    // The bad paths come before the good one, so Next has to stay disabled through each of them
    // and turn on at the last. No kind is chosen here, so the wizard runs with the one it starts
    // with.
    const int result = runPaced({ [] { clickId(importWizardId::Next); }, expectPage(2), nextEnabled(false),
        type(missing), nextEnabled(false), type(folder), nextEnabled(false), type(sourceFile), nextEnabled(true),
        [] { clickId(importWizardId::Next); }, expectPage(5), [] { clickId(importWizardId::Cancel); } });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(source.requests[0].sourcePath, sourceFile);
}

TEST_F(ImportWizardTest, EqualNamesArrivePairedAndPairsAreAddedAndRemovedByHand)
{
    // The records keep their three values, so City has no value in any of them. The end of the
    // test relies on that.
    source.prepared[ImportKind::Excel].fields.push_back({ "City", FieldType::Text, FieldType::General, 40 });
    const int result = runPaced(concat(toFilePage(ImportKind::Excel),
        { [] { clickId(importWizardId::Next); }, expectPage(5),
            [] {
                // Separator and calculated fields of the database are not offered.
                EXPECT_EQ(items(wizard()->list(importWizardId::Pairs)),
                    (std::vector<std::string> { "NAME <-> Name", "member <-> Member", "Born <-> Born" }));
                // Empty because Name, Member and Born are all paired. Line or Total would show up
                // here if they were offered.
                EXPECT_TRUE(items(wizard()->list(importWizardId::DatabaseFields)).empty());
                EXPECT_EQ(items(wizard()->list(importWizardId::SourceFields)), std::vector<std::string> { "City" });
                EXPECT_TRUE(wizard()->button(importWizardId::Next).isEnabled());
                EXPECT_FALSE(wizard()->button(importWizardId::AddPair).isEnabled());
            },
            [] { wizard()->list(importWizardId::Pairs).setCurSel(0); },
            [] { clickId(importWizardId::RemovePair); },
            [] {
                EXPECT_EQ(items(wizard()->list(importWizardId::Pairs)),
                    (std::vector<std::string> { "member <-> Member", "Born <-> Born" }));
                EXPECT_EQ(items(wizard()->list(importWizardId::DatabaseFields)), std::vector<std::string> { "Name" });
                EXPECT_EQ(items(wizard()->list(importWizardId::SourceFields)),
                    (std::vector<std::string> { "City", "NAME" }));
                // A removed source field goes to the end of its list and is selected there: City
                // is at 0, the returned NAME at 1.
                EXPECT_EQ(wizard()->list(importWizardId::SourceFields).getCurSel(), 1);
            },
            // City goes into Name instead.
            [] { wizard()->list(importWizardId::SourceFields).setCurSel(0); },
            [] { clickId(importWizardId::AddPair); },
            [] {
                EXPECT_EQ(items(wizard()->list(importWizardId::Pairs)).back(), "City <-> Name");
                // The new pair is appended behind the two that remained, at index 2, and selected.
                EXPECT_EQ(wizard()->list(importWizardId::Pairs).getCurSel(), 2);
                EXPECT_EQ(items(wizard()->list(importWizardId::SourceFields)), std::vector<std::string> { "NAME" });
                // NAME is still free, but no database field is left to pair it with, so there is
                // nothing to add.
                EXPECT_FALSE(wizard()->button(importWizardId::AddPair).isEnabled());
            },
            [] { clickId(importWizardId::Next); }, answerBox() }));
    EXPECT_EQ(result, 1);
    // The number in the text is that of the records added, while the live count below also
    // includes the one that was there before.
    EXPECT_EQ(shown, "2 T682");
    ASSERT_EQ(data.liveCount(), 3);
    uint8_t* r = data.newRecBuffer();
    // Index 1 is the first imported record, as Existing holds index 0. Its Name must be empty: Ann
    // here would mean that the removed pair was still used.
    data.readRecord(r, 1);
    char text[41] {};
    data.getTextField(r, "Name", text);
    data.freeRecBuffer(r);
    EXPECT_STREQ(text, ""); // City was empty in the source
}

TEST_F(ImportWizardTest, NoFieldOfEqualNameKeepsNextOffUntilAPairIsMade)
{
    // Neither A nor B equals a database field's name, so the pairing page starts without pairs.
    source.prepared[ImportKind::Csv] = { { { "A", FieldType::Text, FieldType::General, 10 },
                                             { "B", FieldType::Text, FieldType::General, 10 } },
        { { "x", "y" } } };
    const int result = runPaced(concat(toFilePage(ImportKind::Csv),
        { [] { clickId(importWizardId::Next); }, expectPage(3),
            [] { EXPECT_EQ(wizard()->preview().text(), "some bytes"); },
            [] { wizard()->separatorCombo().setCurSel(2); }, [] { clickId(importWizardId::FirstRowData); },
            [] {
                char first[32] {};
                wizard()->charsetCombo().getText(0, first, sizeof first);
                EXPECT_STREQ(first, "WINDOWS-1252");
                // The selections on this page are checked through the request at the end: entry 2
                // of the separators must arrive as a tab and entry 7 of the character sets as
                // SHIFT_JIS.
                wizard()->charsetCombo().setCurSel(7);
            },
            [] { clickId(importWizardId::Next); }, expectPage(5),
            [] {
                EXPECT_TRUE(items(wizard()->list(importWizardId::Pairs)).empty());
                EXPECT_EQ(items(wizard()->list(importWizardId::DatabaseFields)),
                    (std::vector<std::string> { "Name", "Member", "Born" }));
                EXPECT_FALSE(wizard()->button(importWizardId::Next).isEnabled());
                EXPECT_FALSE(wizard()->button(importWizardId::RemovePair).isEnabled());
            },
            [] { clickId(importWizardId::AddPair); },
            [] {
                // AddPair was clicked without a selection by the test, so this also shows that the
                // first row of each field list is preselected.
                EXPECT_EQ(items(wizard()->list(importWizardId::Pairs)), std::vector<std::string> { "A <-> Name" });
                EXPECT_TRUE(wizard()->button(importWizardId::Next).isEnabled());
            },
            [] { clickId(importWizardId::Cancel); } }));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(source.requests[0].separator, '\t');
    EXPECT_FALSE(source.requests[0].firstRowHoldsNames);
    EXPECT_EQ(source.requests[0].charset, "SHIFT_JIS");
}

TEST_F(ImportWizardTest, ThePreviewShowsEachRowOfTheFileOnOneLine)
{
    // Rows far wider than the preview: wrapped, a row would read as two records.
    std::string rows;
    for (int i = 0; i < 3; ++i)
        rows += "Surname" + std::to_string(i) + ";Given;A company with a rather long name;Springfield;12 Long Street;AB1 2CD;Country\r\n";
    // Replaces the fixture's file before the run, because the preview reads the file that Browse
    // will return.
    writeFile(sourceFile, rows);
    source.prepared[ImportKind::Csv] = { { { "A", FieldType::Text, FieldType::General, 10 } }, { { "x" } } };
    int32_t lines = 0;
    int32_t secondRowStart = -1;
    runPaced(concat(toFilePage(ImportKind::Csv),
        { [] { clickId(importWizardId::Next); }, expectPage(3),
            [&] {
                MemoEditor& e = wizard()->preview().editor();
                lines = e.lineCount();
                // The offset is read only if there is a second line. Otherwise it stays -1, and
                // the test fails on a comparison instead of reading past the end.
                secondRowStart = e.lines().size() > 1 ? e.lines()[1].start : -1;
            },
            [] { clickId(importWizardId::Cancel); } }));
    // Three rows and the empty line after the last break.
    EXPECT_EQ(lines, 4);
    // The text keeps one line break a row (the carriage returns go): the second line is the
    // second row.
    EXPECT_EQ(secondRowStart, int32_t(rows.find('\r') + 1));
}

TEST_F(ImportWizardTest, FinishCopiesEveryRecordConvertedAndDeletesTheImportFile)
{
    // Read while the wizard is open, since the path cannot be asked for once the opener has
    // returned.
    std::string importFile;
    source.notes = "3 values were cut";
    const int result = runPaced(concat(toFilePage(ImportKind::AddressBook),
        { [&] { importFile = wizard()->importFilePath(); }, [] { clickId(importWizardId::Next); },
            [] { clickId(importWizardId::Next); }, answerBox() }));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    // The wizard ends by saying what it added and what the library remarked on the source.
    EXPECT_EQ(shown, "2 T682\n\n3 values were cut");
    EXPECT_EQ(source.calls.back(), "filled");
    // Checked first, because an empty path would let the check for the deleted file pass without
    // proving anything.
    ASSERT_FALSE(importFile.empty());
    EXPECT_FALSE(fileExists(importFile));
    ASSERT_EQ(data.liveCount(), 3);
    struct Row {
        const char* name;
        const char* member;
        Date born;
    };
    // What the prepared texts turn into: the yes text T108 becomes 1 and no becomes 0. 12/31/2003
    // is read as month, day, year, while 31.12.2003 does not convert and leaves an empty date.
    const Row rows[] = { { "Ann", "1", { 12, 31, 2003 } }, { "Bob", "0", {} } };
    uint8_t* r = data.newRecBuffer();
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].name);
        // Skips the existing record: rows[0] is compared with record 1 and rows[1] with record 2.
        ASSERT_EQ(data.readRecord(r, i + 1), 1);
        char text[41] {};
        data.getTextField(r, "Name", text);
        EXPECT_STREQ(text, rows[i].name);
        data.getTextField(r, "Member", text);
        EXPECT_STREQ(text, rows[i].member);
        Date born;
        data.getDate(r, "Born", &born);
        EXPECT_EQ(Date::compare(born, rows[i].born), 0);
    }
    data.freeRecBuffer(r);
}

TEST_F(ImportWizardTest, AFailedImportSaysSoAndKeepsThePage)
{
    struct Case {
        const char* what;
        ImportKind kind;
        bool fail;
        bool garbage;
        std::vector<std::string> tables;
        std::string listError;
        // The import runs on leaving the last page before the pairs: 2 for Excel and address
        // books, 3 for CSV, 4 for Access. A file that cannot be listed or holds no tables already
        // stops on page 2.
        int page; // where the failing step runs
        std::string text;
    };
    const std::vector<Case> cases = {
        // The library's text follows the wizard's own.
        { "Excel importer fails", ImportKind::Excel, true, false, {}, "", 2, "T673\n\nbroken" },
        { "a table file that does not load", ImportKind::AddressBook, false, true, {}, "", 2, "T673" },
        { "CSV importer fails", ImportKind::Csv, true, false, {}, "", 3, "T673\n\nbroken" },
        { "Access table fails", ImportKind::Access, true, false, { "People" }, "", 4, "T673\n\nbroken" },
        { "Access file without tables", ImportKind::Access, false, false, {}, "", 2, kNoDataTablesText },
        { "Access file that cannot be listed", ImportKind::Access, false, false, {}, "reader stopped", 2,
            "T673\n\nreader stopped" },
        { "Outlook file without contacts folders", ImportKind::Outlook, false, false, {}, "", 2, "T681" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four switches are set anew each time, because the same fake serves every case and
        // would otherwise carry one failure into the next.
        source.fail = c.fail;
        source.writeGarbage = c.garbage;
        source.tables = c.tables;
        source.listError = c.listError;
        // Cleared so that a case whose box never appears cannot pass on the text of the case
        // before.
        shown.clear();
        Script script = toFilePage(c.kind);
        // Pages 3 and 4 are each one step after the file page.
        if (c.page > 2)
            script.push_back([] { clickId(importWizardId::Next); });
        script.push_back(expectPage(c.page));
        script.push_back([] { clickId(importWizardId::Next); });
        script.push_back(answerBox());
        // The same check stands before and after the box: the failure must neither move the wizard
        // on nor throw the user back.
        script.push_back(expectPage(c.page));
        // A failed import leaves no job behind, so a later step cannot work on a table that never
        // arrived.
        script.push_back([] { EXPECT_EQ(wizard()->job(), nullptr); });
        script.push_back([] { clickId(importWizardId::Cancel); });
        EXPECT_EQ(runPaced(script), 0);
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(data.liveCount(), 1);
    }
}

TEST_F(ImportWizardTest, AnotherKindAfterBackNeverOffersTheFieldsOfTheSourceBefore)
{
    source.prepared[ImportKind::Csv] = { { { "Town", FieldType::Text, FieldType::General, 10 } }, { { "Oslo" } } };
    Script script = concat(toFilePage(ImportKind::Excel), { [] { clickId(importWizardId::Next); }, expectPage(5) });
    // Two clicks suffice, as Excel goes from 5 to 2 and then to 1. The first import has succeeded
    // by now, so its fields are what could wrongly turn up later.
    for (int i = 0; i < 2; ++i)
        script.push_back([] { clickId(importWizardId::Back); });
    script = concat(script, concat(toFilePage(ImportKind::Csv), { [] { clickId(importWizardId::Next); } }));
    // The CSV import fails: the wizard stays on its options page.
    script.push_back([this] { source.writeGarbage = true; });
    script.push_back([] { clickId(importWizardId::Next); });
    script.push_back(answerBox());
    script.push_back(expectPage(3));
    script.push_back([this] { source.writeGarbage = false; });
    script.push_back([] { clickId(importWizardId::Next); });
    script.push_back(expectPage(5));
    script.push_back([] {
        // Town alone proves that the list was rebuilt: NAME, member or Born would be left over
        // from the Excel source.
        EXPECT_EQ(items(wizard()->list(importWizardId::SourceFields)), std::vector<std::string> { "Town" });
        EXPECT_TRUE(items(wizard()->list(importWizardId::Pairs)).empty());
    });
    script.push_back([] { clickId(importWizardId::Cancel); });
    EXPECT_EQ(runPaced(script), 0);
    // No library text follows, because the fake reported success and the wizard itself rejected
    // the file.
    EXPECT_EQ(shown, "T673");
}

TEST_F(ImportWizardTest, CancelOnAnyPageLeavesTheTableUnchanged)
{
    // Covers the page before a file is chosen, the page with a chosen file, and the pairs, where
    // the import has already run but nothing has been copied yet.
    for (int page : { 1, 2, 5 }) {
        SCOPED_TRACE(page);
        std::string importFile;
        Script script = { [&] { importFile = wizard()->importFilePath(); } };
        if (page > 1)
            script = concat(script, toFilePage(ImportKind::Excel));
        if (page > 2)
            script.push_back([] { clickId(importWizardId::Next); });
        script.push_back(expectPage(page));
        script.push_back([] { pressKey(vkey::Escape); });
        EXPECT_EQ(runPaced(script), 0);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(data.liveCount(), 1);
        EXPECT_EQ(data.isSaved(), 1);
        // This matters most for page 5, where the library has already written its table: Cancel
        // has to remove it as a finished import does.
        EXPECT_FALSE(fileExists(importFile));
    }
}

TEST_F(ImportWizardTest, AUserWhoMayOnlyReadIsToldAndNoWizardOpens)
{
    data.setUser(2, AccessLevel::ReadOnly, 1);
    const int result = runPaced({ [this] {
        EXPECT_EQ(wizard(), nullptr);
        // answerBox returns a step, so the second pair of parentheses runs it at once, inside this
        // step.
        answerBox()();
    } });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, "T680");
    // The right to write is checked before the library is used at all, not when the records are
    // copied.
    EXPECT_TRUE(source.calls.empty());
}

} // namespace

namespace {

TEST_F(ImportWizardTest, ThePairingListsScrollByWheelAndByTheirArrows)
{
    // Twenty fields pair by name; twenty more on each side stay in the field lists: every list of
    // the page holds more rows than it shows.
    std::vector<std::string> names;
    for (int i = 10; i < 30; ++i)
        names.push_back("Pair" + std::to_string(i));
    for (int i = 10; i < 30; ++i)
        names.push_back("Data" + std::to_string(i));
    for (int i = 10; i < 30; ++i)
        names.push_back("Source" + std::to_string(i));
    // A table of its own, since the five fields of the fixture would not fill the lists.
    Table wide;
    std::vector<FieldSpec> targetFields;
    Prepared prepared;
    for (size_t i = 0; i < names.size(); ++i) {
        // The first 20 names go to both sides and pair up, the next 20 only to the database and
        // the last 20 only to the source. That leaves 20 rows in each of the three lists.
        if (i < 40)
            targetFields.push_back({ names[i].c_str(), FieldType::Text, FieldType::General, 10 });
        if (i < 20 || i >= 40)
            prepared.fields.push_back({ names[i].c_str(), FieldType::Text, FieldType::General, 10 });
    }
    addFields(wide, targetFields);
    source.prepared[ImportKind::Excel] = prepared;

    // The person turns the wheel over a list and clicks its arrows, each click quicker than a
    // frame, without clicking into the list first: the focus stays on the wizard's buttons.
    auto at = [](const Window& w) {
        return std::pair<int, int> { int((w.rect().left + w.rect().right) / 2), int((w.rect().top + w.rect().bottom) / 2) };
    };
    auto wheel = [at](int32_t id, int delta) {
        return [at, id, delta] {
            auto [x, y] = at(wizard()->list(id));
            // The platform's cursor and the window manager's mouse position are both moved to the
            // list before the wheel turns, so that the two agree on what lies under the mouse.
            settablePlatform().setCursorPos(x, y);
            WindowManager::onMouseMove({ 0, x, y });
            WindowManager::onMouseWheel({ 0, x, y, delta });
        };
    };
    auto arrow = [at](int32_t id, bool down) {
        return [at, id, down] {
            ScrollBar& bar = wizard()->list(id).scrollBar();
            auto [x, y] = at(down ? bar.downButton() : bar.upButton());
            clickAt(x, y);
        };
    };
    struct Seen {
        int32_t id;
        std::vector<int32_t> tops;
        std::vector<int32_t> barPositions;
    };
    // The steps built below keep references to these elements, so the vector must not grow or be
    // moved before the run has ended.
    std::vector<Seen> seen = { { importWizardId::SourceFields, {}, {} }, { importWizardId::DatabaseFields, {}, {} },
        { importWizardId::Pairs, {}, {} } };
    Script script = concat(toFilePage(ImportKind::Excel), { [] { clickId(importWizardId::Next); }, expectPage(5) });
    for (Seen& s : seen) {
        auto note = [&s] {
            s.tops.push_back(wizard()->list(s.id).core().top());
            s.barPositions.push_back(wizard()->list(s.id).scrollBar().pos());
        };
        // Away from the list between the steps: the focus is elsewhere for every one of them.
        const Script steps = { wheel(s.id, -120), wheel(s.id, 120), arrow(s.id, true), arrow(s.id, true),
            arrow(s.id, false) };
        for (const auto& step : steps) {
            // Takes the focus off the list again, in case the step before moved it there, so each
            // step is tried on a list without focus.
            script.push_back([] { wizard()->button(importWizardId::Next).setFocus(); });
            script.push_back(step);
            script.push_back(note);
        }
    }
    script.push_back([] { clickId(importWizardId::Cancel); });
    // Paced by hand because runPaced always opens the wizard on the fixture's own table. Ten
    // frames before each action are used here.
    Script paced;
    for (const auto& a : script) {
        for (int i = 0; i < 10; ++i)
            paced.push_back([] { frame(); });
        paced.push_back(a);
    }
    EXPECT_EQ(run([&] { return showImportWizard(nullptr, wide, source, chooser()); }, paced), 0);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.id);
        // The first visible row after each step: one wheel notch down moves three rows, to 3, and
        // one up returns to 0. Two clicks on the down arrow give 1 and 2, and one on the up arrow
        // gives 1 again.
        EXPECT_EQ(s.tops, (std::vector<int32_t> { 3, 0, 1, 2, 1 }));
        // The scroll bar shows where the list is.
        EXPECT_EQ(s.barPositions, s.tops);
    }
}

} // namespace
