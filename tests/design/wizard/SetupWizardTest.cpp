// The setup wizard at the level of its logic: the form created headless on the toolkit's test
// fixture, its buttons pressed as the notifications they send, and a recording fake for its
// message boxes, file dialog and the field and user dialogs. UI text N reads "T<N>", so every
// check shows which message it gave. New databases are built from the filled-in setup record
// and opened again.

#include "tests/widgets/ToolkitFixture.h"

#include "core/Folders.h"
#include "core/database/MemDBFile.h"
#include "core/table/BlobStore.h"
#include "core/table/FieldType.h"
#include "core/table/RandomId.h"
#include "core/table/RecordHeader.h"
#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/NewDatabase.h"
#include "design/setup/SetupSession.h"
#include "design/templates/TemplateFolders.h"
#include "design/wizard/DatabaseSetupWizard.h"
#include "design/wizard/SetupWizardOpeners.h"
#include "platform/FileIo.h"
#include "tests/support/Sandbox.h"
#include "widgets/UiText.h"

#include <fcntl.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace kelvra;

namespace {

// Hands back a copy, so the references that EXPECT_EQ and emplace_back take bind to a plain
// temporary and not to the member inside the field record.
template <typename T> T value(T member) { return member; }

// The length is bounded by the array, so a name that fills all kNameSize bytes without a
// terminator is still read correctly.
std::string nameOf(const FieldDef& d) { return std::string(d.name, strnlen(d.name, kNameSize)); }

// The used fields of a table in display order.
std::vector<std::string> fieldsByDisplay(const Table& t)
{
    std::vector<std::pair<int32_t, std::string>> fields;
    const FieldDef* defs = t.fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used)
            fields.emplace_back(value(defs[i].displayOrder), nameOf(defs[i]));
    }
    // Compares positions only and keeps ties in slot order. Sorting the whole pairs would order
    // fields that share a position by name and hide the order the table really has.
    std::stable_sort(fields.begin(), fields.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& f : fields)
        names.push_back(f.second);
    return names;
}

// Stands in for whatever would stop and wait for a person. A call adds one line to `log`, in call
// order, and is answered from what the test set beforehand, so a check on the log proves both
// which boxes came up and which did not.
class FakeWizardServices : public SetupWizardServices {
public:
    std::vector<std::string> log;
    std::deque<bool> answers; // Yes when empty
    std::string chosenFile;
    // Gets the field to fill in and whether it is new. Left unset, the call is logged and gives 0
    // and the field stays as it was; a test that wants a field made must return 1.
    std::function<int(FieldDef&, bool)> onFieldProperties;
    std::function<int(Table&, uint8_t*, bool)> onUserDialog;

    void message(int textId, const std::string& shown) override
    {
        // Only the number goes into the log, which keeps its entries short enough to compare, as
        // "message 155". The words shown are kept apart in shownTexts.
        log.push_back("message " + std::to_string(textId));
        shownTexts.push_back(shown);
    }
    bool askYesNo(int textId, const std::string&) override
    {
        log.push_back("ask " + std::to_string(textId));
        // Answers are used up from the front, one for each question, and then Yes is assumed. An
        // answer that no question took would reach a later one, so a test that loops has to clear
        // them.
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool chooseFileToSave(const char* extension, const char*, const std::string& folder, const std::string& name,
        std::string& path) override
    {
        log.push_back(std::string("file ") + extension + " " + name);
        lastFolder = folder;
        // An empty chosenFile plays a dialog that was cancelled: false comes back and `path` is
        // left untouched.
        if (chosenFile.empty())
            return false;
        path = chosenFile;
        return true;
    }
    int fieldProperties(FieldDef& def, bool newField) override
    {
        log.push_back(newField ? "field new" : "field edit");
        return onFieldProperties ? onFieldProperties(def, newField) : 0;
    }
    int userDialog(Table& users, uint8_t* record, bool newUser) override
    {
        log.push_back(newUser ? "user new" : "user edit");
        return onUserDialog ? onUserDialog(users, record, newUser) : 0;
    }

    std::vector<std::string> shownTexts;
    std::string lastFolder;
};

// A field properties dialog that fills in a text field.
std::function<int(FieldDef&, bool)> makesTextField(const char* name)
{
    // Only the pointer is captured and the function runs later, when the wizard asks for the
    // dialog, so `name` must live at least that long. The string literals passed in this file do.
    return [name](FieldDef& def, bool) {
        Table::defineField(&def, name, FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 0,
            0, nullptr);
        return 1;
    };
}

// Holds one working copy, one set of recorded services and one wizard. A test calls open(), drives
// the form through notifications and reads the controls, the log or the working copy. To open a
// second time in the same test, reset the wizard and end the setup first, as the looping tests do;
// the services stay, and with them their log, answers and dialog functions.
class SetupWizardTest : public ToolkitTest {
public:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A fixed seed makes the random numbers the same in each run.
        setRandomSeed(42);
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        folder = kelvra::test::Sandbox::current()->path("wizard");
        // The folder must exist before a path is typed: the path page refuses a file whose folder
        // is missing, with message 181.
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // The wizard goes before the working copy it edits, and both before the blob count at the
        // end, which can be 0 only once the tables have let go of their memo data.
        wizard.reset();
        DatabaseSetup::end(setup, 0, nullptr);
        setUiTextSource(nullptr);
        ToolkitTest::TearDown();
        EXPECT_EQ(BlobStore::instance().liveCount(), 0u) << "Memo data leaked";
    }

    // The lowest hash cost keeps creating a database and logging in quick. The same settings serve
    // for building a database and for opening it again.
    static DatabaseSettings cheapSettings()
    {
        DatabaseSettings s;
        s.ownerEmail = "owner@example.org";
        s.hashCost = platform::PasswordHashCost::minimum();
        return s;
    }

    // The wizard in `mode` on a working copy begun for it, created and laid out as the first
    // frame does.
    void open(WizardMode mode, MemDBFile* document = nullptr, const std::function<void()>& prepare = {})
    {
        // Fields and SortKeys share one kind of working copy, Structure; the wizard mode alone
        // decides which of the two pages is shown.
        const SetupMode setupMode = mode == WizardMode::NewDatabase ? SetupMode::NewDatabase
            : mode == WizardMode::Users                           ? SetupMode::Users
                                                                  : SetupMode::Structure;
        // The order matters: begin() makes the tables, prepare() changes them, and only then is
        // the wizard made, so its lists and combos are filled from the prepared fields. The
        // ASSERTs here leave this function only; the calling test runs on.
        DatabaseSetup::begin(setup, setupMode, document);
        if (prepare)
            prepare();
        wizard = std::make_unique<DatabaseSetupWizard>(mode, setup, services, listTemplateFolders());
        ASSERT_TRUE(wizard->createForm(nullptr, -1, "wizard", 0x8a, 100, 100, 600, 410));
        WindowManager::drawAll();
        ASSERT_TRUE(wizard->initialUpdateDone());
    }

    // Goes straight to the wizard, past the control, and does not look at whether the button is
    // enabled or even visible. Tests that care about that state check it on its own.
    void notify(int32_t id, intptr_t code = msg::Clicked) { Window::sendTo(wizard.get(), msg::Notify, id, code); }
    void next() { notify(wizardId::Next); }
    void back() { notify(wizardId::Back); }
    // A click on a radio button or a check box: its state changes, then its notification.
    void click(int32_t id)
    {
        Button& b = wizard->button(id);
        if (b.kindStyle() & buttonStyle::Radio) {
            // These are the radio buttons of several groups; radioGroup() picks out the ones that
            // belong with the clicked button. A new radio button must be added here, or it would
            // stay checked beside its mate. All states are set before the notification goes out,
            // so its handler finds one button checked.
            for (int32_t mate : { wizardId::WithoutUsers, wizardId::WithUsers, wizardId::DefaultFields,
                     wizardId::FromTemplate, 403, 404, 407, 408, 411, 412 })
                if (mate != id && wizard->button(mate).radioGroup() == b.radioGroup())
                    wizard->button(mate).setCheck(0);
            b.setCheck(1);
        } else if (b.kindStyle() & buttonStyle::CheckBox) {
            b.setCheck(!b.getCheck());
        }
        notify(id);
    }
    void selectRow(int32_t listId, int32_t row)
    {
        ASSERT_TRUE(wizard->list(listId).setCurSel(row));
        notify(listId, msg::Clicked);
    }
    // Looks for the exact text of a row. A text that is not there marks the test as failed, but
    // the steps after it still run.
    void chooseInCombo(int32_t comboId, const std::string& text)
    {
        ComboBox& c = wizard->combo(comboId);
        for (int32_t i = 0; i < c.getCount(); ++i) {
            if (c.list().itemText(i) == text) {
                c.setCurSel(i);
                notify(comboId, msg::Changed);
                return;
            }
        }
        ADD_FAILURE() << text << " is not in combo " << comboId;
    }
    void typePath(const std::string& path) { wizard->edit(wizardId::Path).setText(path.c_str()); }
    // The group comes first, because choosing it fills the list that is then searched. Templates
    // are listed without their ending: "Contacts" here is the file Contacts.txt.
    void chooseTemplate(const std::string& group, const std::string& name)
    {
        chooseInCombo(wizardId::Folders, group);
        ListBox& templates = wizard->list(wizardId::Templates);
        for (int32_t i = 0; i < templates.getCount(); ++i) {
            if (templates.itemText(i) == name) {
                selectRow(wizardId::Templates, i);
                return;
            }
        }
        ADD_FAILURE() << name << " is not among the templates of " << group;
    }
    std::vector<std::string> rows(int32_t listId)
    {
        std::vector<std::string> out;
        ListBox& l = wizard->list(listId);
        for (int32_t i = 0; i < l.getCount(); ++i)
            out.push_back(l.itemText(i));
        return out;
    }
    // Gives -1 when no row has the text, and the first match when several do.
    int32_t rowOf(int32_t listId, const std::string& text)
    {
        const std::vector<std::string> r = rows(listId);
        const auto it = std::find(r.begin(), r.end(), text);
        return it == r.end() ? -1 : int32_t(it - r.begin());
    }
    std::string nextCaption() { return wizard->button(wizardId::Next).caption(); }
    // Both parts are needed: the first page of a new database shows Back but disables it, while
    // the wizards for an open database hide it.
    bool backUsable() { return wizard->button(wizardId::Back).isEnabled() && wizard->button(wizardId::Back).isVisible(); }
    // Hands over the entries so far and leaves the log empty, so the next check sees only what
    // came after. The clear() is needed because a moved-from vector is not promised to be empty.
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> l = std::move(services.log);
        services.log.clear();
        return l;
    }

    // Page 2 to page 4 with the default fields and one text field "Name" added and shown on the
    // card preview: the fields page then passes its checks.
    void reachSortPageWithDefaultFields()
    {
        // Must start on page 2. The default fields need no template, so Next goes from page 2 to
        // page 4 without page 3. The log keeps one "field new" from here, which the callers have
        // to expect.
        typePath(folder + "/new.kvd");
        click(wizardId::DefaultFields);
        next();
        ASSERT_EQ(wizard->currentPage(), 4);
        services.onFieldProperties = makesTextField("Name");
        notify(wizardId::AddField);
        // The new field is put above "Notes" and "Image", so its row is looked up by name and not
        // taken as the last one.
        selectRow(wizardId::Fields, rowOf(wizardId::Fields, "Name"));
        click(wizardId::ShowOnPreview);
        next();
        ASSERT_EQ(wizard->currentPage(), 5);
    }

    // Saves the new document, closes it and opens the file again as the program does.
    std::unique_ptr<MemDBFile> saveAndReopen(std::unique_ptr<MemDBFile> made, const std::string& path)
    {
        EXPECT_EQ(made->save(), 1);
        // The first document has to be gone before the file is opened again; what the caller then
        // checks was read from disk and not left over in memory. The owner of a new database logs
        // in with an empty password.
        made.reset();
        auto doc = std::make_unique<MemDBFile>();
        doc->applySettings(cheapSettings());
        EXPECT_EQ(doc->open(path), OpenResult::Opened);
        EXPECT_EQ(doc->login("owner", ""), 1);
        return doc;
    }

    std::string folder;
    DatabaseSetup setup;
    FakeWizardServices services;
    // Declared last, so it is destroyed first, ahead of the working copy and the services it was
    // given.
    std::unique_ptr<DatabaseSetupWizard> wizard;
};

TEST_F(SetupWizardTest, NewDatabaseStartsOnThePathPageWithATemplateOffered)
{
    open(WizardMode::NewDatabase);
    EXPECT_EQ(wizard->currentPage(), 2);
    EXPECT_FALSE(wizard->button(wizardId::Back).isEnabled());
    EXPECT_TRUE(wizard->button(wizardId::Back).isVisible());
    EXPECT_EQ(nextCaption(), "T102");
    EXPECT_TRUE(wizard->button(wizardId::FromTemplate).getCheck());
    EXPECT_FALSE(wizard->button(wizardId::DefaultFields).getCheck());
    EXPECT_TRUE(wizard->button(wizardId::WithoutUsers).getCheck());
    // Only page 2's controls are shown.
    EXPECT_TRUE(wizard->edit(wizardId::Path).isVisible());
    EXPECT_FALSE(wizard->list(wizardId::Templates).isVisible());
    EXPECT_FALSE(wizard->list(wizardId::Fields).isVisible());
    // The template groups of the program, the first one's templates listed.
    EXPECT_EQ(rows(wizardId::Templates).empty(), listTemplateFolders().empty() || listTemplateFiles(listTemplateFolders()[0]).empty());
    // The working copy of a new database: "Notes" and "Image" at positions 0 and 1.
    EXPECT_EQ(fieldsByDisplay(*setup.data), (std::vector<std::string> { "Notes", "Image" }));
    // Layout in the 600 x 410 form: the buttons on their row under the rule.
    Rect c;
    wizard->getClientRect(c);
    // The client rectangle counts from inside the frame, while control rectangles count from where
    // the form's own does. The border is therefore added on both axes, and the caption on the
    // vertical one.
    const double originX = wizard->rect().left + wizard->borderSize() + c.left;
    const double originY = wizard->rect().top + wizard->borderSize() + wizard->captionSize() + c.top;
    const Rect& next = wizard->button(wizardId::Next).rect();
    // Next begins 205 before the right edge of the client area and is 90 wide, which leaves 115 to
    // its right.
    EXPECT_EQ(next.left, originX + (c.right - c.left) - 205);
    EXPECT_EQ(next.top, originY + 345);
    EXPECT_EQ(next.right - next.left, 90);
}

// Next and Back through every page of a new database, in both kinds: the page shown, whether
// Back can be used and the caption Next has, after each step.
TEST_F(SetupWizardTest, NavigationThroughANewDatabase)
{
    // One step and what must hold right after it; `what` is only there to name the step when a
    // check fails.
    struct Step {
        const char* what;
        std::function<void(SetupWizardTest&)> act;
        int page;
        bool backUsable;
        const char* nextCaption;
    };
    // The runs cover the routes between the pages. With a template and no users it is 2, 3, 4, 5;
    // the default fields leave out 3; with users, 6 and 7 follow 5. Next reads T104 only on the
    // last page of the route, so page 5 has T104 without users and T102 with them. Back is usable
    // on page 2 once the default fields are chosen, and then leads to page 1.
    const struct {
        const char* name;
        std::vector<Step> steps;
        int result; // -1: still running
    } runs[] = {
        { "template, no users",
            {
                { "path typed, Next", [](SetupWizardTest& t) { t.typePath(t.folder + "/a.kvd"); t.next(); }, 3, true, "T102" },
                { "Back", [](SetupWizardTest& t) { t.back(); }, 2, false, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 3, true, "T102" },
                { "template chosen, Next", [](SetupWizardTest& t) { t.chooseTemplate("Contacts", "Contacts"); t.next(); }, 4, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 5, true, "T104" },
                { "Back", [](SetupWizardTest& t) { t.back(); }, 4, true, "T102" },
                { "Back without changes", [](SetupWizardTest& t) { t.back(); }, 3, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 4, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 5, true, "T104" },
                { "Next finishes", [](SetupWizardTest& t) { t.next(); }, 5, true, "T104" },
            },
            1 },
        { "default fields, back to page 1, with users",
            {
                { "default fields, Next", [](SetupWizardTest& t) { t.typePath(t.folder + "/b.kvd"); t.click(wizardId::DefaultFields); t.next(); }, 4, true, "T102" },
                { "Back", [](SetupWizardTest& t) { t.back(); }, 2, true, "T102" },
                { "Back", [](SetupWizardTest& t) { t.back(); }, 1, false, "T102" },
                { "with users, Next", [](SetupWizardTest& t) { t.click(wizardId::WithUsers); t.next(); }, 2, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 4, true, "T102" },
                { "a field, Next", [](SetupWizardTest& t) {
                      // Adding leaves the new field selected, so ShowOnPreview applies to it
                      // without a row being chosen first.
                      t.services.onFieldProperties = makesTextField("Name");
                      t.notify(wizardId::AddField);
                      t.click(wizardId::ShowOnPreview);
                      t.next(); }, 5, true, "T102" },
                { "a sort key, Next", [](SetupWizardTest& t) { t.chooseInCombo(wizardId::KeyCombo[0], "Name"); t.next(); }, 6, true, "T102" },
                { "Back", [](SetupWizardTest& t) { t.back(); }, 5, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 6, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 7, true, "T104" },
                { "Back", [](SetupWizardTest& t) { t.back(); }, 6, true, "T102" },
                { "Next", [](SetupWizardTest& t) { t.next(); }, 7, true, "T104" },
                { "depot path, Next finishes", [](SetupWizardTest& t) {
                      // The folder exists, so page 7 accepts the file; a path in a missing folder
                      // would be refused with message 181.
                      t.wizard->edit(wizardId::Depot).setText((t.folder + "/depot.dpt").c_str());
                      t.next(); }, 7, true, "T104" },
            },
            1 },
        { "cancel on page 4",
            {
                { "default fields, Next", [](SetupWizardTest& t) { t.typePath(t.folder + "/c.kvd"); t.click(wizardId::DefaultFields); t.next(); }, 4, true, "T102" },
                { "Cancel", [](SetupWizardTest& t) { t.notify(wizardId::Cancel); }, 4, true, "T102" },
            },
            0 },
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // Each run needs a fresh start: the form goes first, then its working copy, and open()
        // begins a new one. Without this, fields and choices of the run before would show up in
        // the next.
        wizard.reset();
        DatabaseSetup::end(setup, 0, nullptr);
        open(WizardMode::NewDatabase);
        for (const Step& s : run.steps) {
            SCOPED_TRACE(s.what);
            s.act(*this);
            EXPECT_EQ(wizard->currentPage(), s.page);
            EXPECT_EQ(backUsable(), s.backUsable);
            EXPECT_EQ(nextCaption(), s.nextCaption);
        }
        // Whether the wizard has ended is checked apart from its result, because a result of 0 has
        // to mean that it was cancelled and not that it is still running.
        EXPECT_EQ(wizard->ended() != 0, run.result >= 0);
        if (run.result >= 0) {
            EXPECT_EQ(wizard->result(), run.result);
        }
        // No message on the way: every step was allowed.
        for (const std::string& entry : takeLog())
            EXPECT_EQ(entry.rfind("message", 0), std::string::npos) << entry;
    }
}

// Modes 1 to 3 edit the open database: Back is hidden, the start page's title too, Next reads
// "Finish" and the first Next ends the wizard.
TEST_F(SetupWizardTest, TheOpenDatabaseModesFinishOnTheirOnePage)
{
    const struct {
        WizardMode mode;
        int page;
        int32_t hiddenTitle;
    } modes[] = {
        { WizardMode::Fields, 4, wizardId::FieldsTitle },
        { WizardMode::SortKeys, 5, wizardId::SortTitle },
        { WizardMode::Users, 6, wizardId::UsersTitle },
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.page);
        wizard.reset();
        DatabaseSetup::end(setup, 0, nullptr);
        // The working copy of no open database: the default fields and the owner; the sort
        // wizard gets a sort key to keep.
        open(m.mode, nullptr, [this, &m] {
            if (m.mode != WizardMode::SortKeys)
                return;
            // The sort page refuses to be left without a key, so one is put in before the form is
            // made. A sortIndex of 1 makes the field the first key, which the first combo must
            // then show.
            FieldDef d {};
            Table::defineField(&d, "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0,
                0, 0, nullptr);
            d.sortIndex = 1;
            ASSERT_EQ(setup.data->addFields(&d, 1), 1);
        });
        if (m.mode == WizardMode::Fields) {
            // The fields page refuses to be left with only the fixed fields, and also with nothing
            // on the card. One added field that is shown there meets both rules.
            services.onFieldProperties = makesTextField("Name");
            notify(wizardId::AddField);
            click(wizardId::ShowOnPreview);
        }
        if (m.mode == WizardMode::SortKeys) {
            EXPECT_EQ(wizard->combo(wizardId::KeyCombo[0]).editText(), "Name");
        }
        EXPECT_EQ(wizard->currentPage(), m.page);
        EXPECT_FALSE(wizard->button(wizardId::Back).isVisible());
        EXPECT_FALSE(wizard->control(m.hiddenTitle)->isVisible());
        EXPECT_EQ(nextCaption(), "T100");
        next();
        EXPECT_TRUE(wizard->ended());
        EXPECT_EQ(wizard->result(), 1);
    }
}

// Every check that refuses to leave a page says why, and keeps the page.
TEST_F(SetupWizardTest, EachCheckShowsItsMessageAndKeepsThePage)
{
    const std::string existing = folder + "/existing.kvd";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the wizard looks at it.
    std::ofstream(existing) << "x";
    struct Case {
        const char* name;
        std::function<void(SetupWizardTest&)> reach; // from page 2 to the page of the check
        std::function<void(SetupWizardTest&)> act;   // the step that is refused
        // What the whole case logs, `reach` included: where a field is added on the way, "field
        // new" stands before the refusal.
        std::vector<std::string> log;
        int page;
    };
    const std::vector<Case> cases {
        { "no path", [](SetupWizardTest&) {}, [](SetupWizardTest& t) { t.next(); }, { "message 155" }, 2 },
        { "a path no file can take", [](SetupWizardTest&) {},
            [](SetupWizardTest& t) { t.typePath(t.folder + "/missing/folder/x.kvd"); t.next(); }, { "message 181" }, 2 },
        { "a folder", [](SetupWizardTest&) {}, [](SetupWizardTest& t) { t.typePath(t.folder); t.next(); },
            { "message 181" }, 2 },
        { "an existing file, not replaced", [](SetupWizardTest&) {},
            [existing](SetupWizardTest& t) {
                // A single No for the question about replacing the file. Without it the empty
                // queue would say Yes, and the wizard would go on to page 3.
                t.services.answers = { false };
                t.typePath(existing);
                t.next();
            },
            { "ask 180" }, 2 },
        { "no template chosen", [](SetupWizardTest& t) { t.typePath(t.folder + "/n.kvd"); t.next(); },
            [](SetupWizardTest& t) { t.next(); }, { "message 157" }, 3 },
        { "an empty template folder leaves nothing to choose",
            [](SetupWizardTest& t) { t.typePath(t.folder + "/n.kvd"); t.next(); },
            [](SetupWizardTest& t) {
                // Emptied after the page has been shown, which leaves the page as a group without
                // templates would.
                t.wizard->list(wizardId::Templates).resetContent();
                t.next();
            },
            { "message 157" }, 3 },
        { "only the fixed fields",
            [](SetupWizardTest& t) { t.typePath(t.folder + "/n.kvd"); t.click(wizardId::DefaultFields); t.next(); },
            [](SetupWizardTest& t) { t.next(); }, { "message 169" }, 4 },
        { "nothing on the card",
            [](SetupWizardTest& t) {
                // The field is added but not put on the card, so the check for fixed fields only
                // (169) passes and the next one (174) is what refuses.
                t.typePath(t.folder + "/n.kvd");
                t.click(wizardId::DefaultFields);
                t.next();
                t.services.onFieldProperties = makesTextField("Name");
                t.notify(wizardId::AddField);
            },
            [](SetupWizardTest& t) { t.next(); }, { "field new", "message 174" }, 4 },
        { "back after a change, staying",
            [](SetupWizardTest& t) {
                t.typePath(t.folder + "/n.kvd");
                t.click(wizardId::DefaultFields);
                t.next();
                t.services.onFieldProperties = makesTextField("Name");
                t.notify(wizardId::AddField);
            },
            [](SetupWizardTest& t) {
                // Going back from changed fields asks first, and No keeps both the page and the
                // fields. Without changes, Back simply goes to the page before.
                t.services.answers = { false };
                t.back();
            },
            { "field new", "ask 166" }, 4 },
        { "no sort key", [](SetupWizardTest& t) { t.reachSortPageWithDefaultFields(); },
            [](SetupWizardTest& t) { t.next(); }, { "field new", "message 168" }, 5 },
        { "nobody with the owner's access",
            [](SetupWizardTest& t) {
                t.wizard->button(wizardId::FromTemplate).setCheck(0);
                t.click(wizardId::WithUsers);
                t.reachSortPageWithDefaultFields();
                t.chooseInCombo(wizardId::KeyCombo[0], "Name");
                t.next();
                // The owner's row loses its access level behind the page.
                Table& users = *t.setup.users;
                // The record is read whole, changed in one column and written back, so the owner's
                // other columns stay as they were. The owner is the only user, so with Access at 1
                // nobody is left who has full access, and the check on leaving page 6 must notice
                // it from the table.
                std::vector<uint8_t> record(size_t(users.recordSize()));
                ASSERT_EQ(users.readRecord(record.data(), 0), 1);
                users.setNumber(record.data(), "Access", 1);
                ASSERT_EQ(users.updateRecord(record.data(), 0), 1);
            },
            [](SetupWizardTest& t) { t.next(); }, { "field new", "message 289" }, 6 },
        { "a depot path no file can take",
            [](SetupWizardTest& t) {
                // The choice of users belongs to page 1, which is not on show here. It works all
                // the same, because click() sets the button and notifies the wizard directly.
                t.click(wizardId::WithUsers);
                t.reachSortPageWithDefaultFields();
                t.chooseInCombo(wizardId::KeyCombo[0], "Name");
                t.next();
                // The first Next goes from the sort keys to the users, and this one on to the
                // depot page.
                t.next();
            },
            [](SetupWizardTest& t) {
                t.wizard->edit(wizardId::Depot).setText((t.folder + "/missing/depot.dpt").c_str());
                t.next();
            },
            { "field new", "message 181" }, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wizard.reset();
        DatabaseSetup::end(setup, 0, nullptr);
        open(WizardMode::NewDatabase);
        c.reach(*this);
        c.act(*this);
        // The whole log is compared, so a second message or a question too many fails the case as
        // well.
        EXPECT_EQ(services.log, c.log);
        EXPECT_EQ(wizard->currentPage(), c.page);
        EXPECT_FALSE(wizard->ended());
        // The services outlive the wizard, so entries and unused answers would otherwise carry
        // over into the next case.
        services.log.clear();
        services.answers.clear();
    }
}

TEST_F(SetupWizardTest, AnExistingFileIsReplacedOnlyWhenConfirmedAndNeverWhenHeld)
{
    const std::string existing = folder + "/existing.kvd";
    std::ofstream(existing) << "x";
    open(WizardMode::NewDatabase);
    typePath(existing);
    // A Yes moves on to page 3 after one question, and the path is stored in the setup.
    services.answers = { true };
    next();
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "ask 180" }));
    EXPECT_EQ(wizard->currentPage(), 3);
    EXPECT_EQ(setup.path, existing);
    // The wizard itself deletes nothing: the file goes only when the database is built.
    EXPECT_TRUE(std::filesystem::exists(existing));

    // Held by another open file description (as another Kelvra holds its database).
    back();
    // Stays open until the test ends, so the lock is held during all the steps below.
    platform::UniqueFd holder(platform::openFile(existing, O_RDWR));
    ASSERT_TRUE(platform::lockFd(holder.get(), platform::LockKind::Exclusive, platform::LockWait::Try));
    next();
    // Only the refusal is logged: "ask 180" does not come up, so a held file is turned down before
    // there is any question of replacing it.
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 4001" }));
    EXPECT_EQ(wizard->currentPage(), 2);
    // A path free to take leaves nothing behind.
    typePath(folder + "/fresh.kvd");
    next();
    EXPECT_EQ(wizard->currentPage(), 3);
    // The wizard has to find out whether the path can be taken, yet no empty file may remain from
    // that.
    EXPECT_FALSE(std::filesystem::exists(folder + "/fresh.kvd"));
}

// A name without a folder is a Kelvra file in the data folder, where the open dialog looks, not a
// file in whatever folder the program was started from; the box then shows where it goes. A path
// with a folder is taken as typed.
TEST_F(SetupWizardTest, ABareNameIsAKelvraFileInTheDataFolder)
{
    // The folder comes with its trailing slash, which is why the names below are added to it
    // directly.
    std::string data;
    ASSERT_EQ(getDataFolder(data), 1);
    struct Case {
        // An empty text means that `path` itself is typed. "MyContacts" gets the folder and the
        // ending, "Club.kvd" gets only the folder and not a second ending, and "/Plain" after a
        // folder is left without any.
        const char* typed;
        std::string path;
    };
    const Case cases[] = {
        { "MyContacts", data + "MyContacts.kvd" },
        { "Club.kvd", data + "Club.kvd" },
        { "", folder + "/Plain" }, // typed with its folder: as it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string typed = *c.typed ? std::string(c.typed) : c.path;
        open(WizardMode::NewDatabase);
        typePath(typed);
        next();
        EXPECT_EQ(wizard->currentPage(), 3);
        EXPECT_EQ(setup.path, c.path);
        // Coming back to page 2 shows what the box now holds: the full path, not the bare name
        // that was typed.
        back();
        EXPECT_EQ(wizard->edit(wizardId::Path).text(), c.path);
        // Nothing logged also means that no file was there yet, or the wizard would have asked
        // whether to replace it.
        EXPECT_TRUE(takeLog().empty());
        wizard.reset();
        DatabaseSetup::end(setup, 0, nullptr);
    }
}

TEST_F(SetupWizardTest, ANewDatabaseFromAShippedTemplate)
{
    open(WizardMode::NewDatabase);
    const std::string path = folder + "/Contacts.kvd";
    typePath(path);
    next();
    chooseTemplate("Contacts", "Contacts");
    // The preview lists the template's fields, then the two every database has.
    std::vector<std::string> preview = rows(wizardId::Preview);
    // An ASSERT, because front() and end() - 2 below are undefined on a list that is too short.
    // Three is the least: one field of the template and the two fixed ones.
    ASSERT_GE(preview.size(), 3u);
    EXPECT_EQ(preview.front(), "Last name");
    EXPECT_EQ(std::vector<std::string>(preview.end() - 2, preview.end()),
        (std::vector<std::string> { "Notes", "Image" }));
    next();
    EXPECT_EQ(rows(wizardId::Fields), preview);
    next();
    ASSERT_EQ(wizard->currentPage(), 5);
    // Nobody chose these: the key and its linked field come from the template, which is why the
    // page can be left at once without message 168.
    EXPECT_EQ(wizard->combo(wizardId::KeyCombo[0]).editText(), "Last name");
    EXPECT_EQ(wizard->combo(wizardId::LinkCombo[0]).editText(), "First name");
    next();
    ASSERT_TRUE(wizard->ended());
    EXPECT_EQ(wizard->result(), 1);
    EXPECT_TRUE(services.log.empty());
    // The form is gone before the database is built; all that the build needs is in `setup`.
    wizard.reset();

    NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
    ASSERT_EQ(made.result, NewDatabaseResult::Created);
    std::unique_ptr<MemDBFile> doc = saveAndReopen(std::move(made.document), path);
    Table& data = *doc->tableByName("DATA");
    // The file read back has the same fields in the same order as the preview on the template
    // page, so nothing was lost or moved between choosing, building and saving.
    EXPECT_EQ(fieldsByDisplay(data), preview);
    EXPECT_EQ(value(data.field("Last name")->sortIndex), 1);
    EXPECT_EQ(std::string(data.field("Last name")->companionName), "First name");
    doc.reset();
}

// "Default fields" replaces whatever a template put into the working copy; a field added on the
// fields page goes above "Notes" and "Image", and the database is built with it.
TEST_F(SetupWizardTest, ANewDatabaseFromTheDefaultFields)
{
    open(WizardMode::NewDatabase);
    const std::string path = folder + "/Plain.kvd";
    typePath(path);
    next();
    // Puts the template's fields and lists into the working copy first, so that there is something
    // for the default fields to replace.
    chooseTemplate("Contacts", "Contacts");
    back();
    EXPECT_EQ(wizard->currentPage(), 2);
    click(wizardId::DefaultFields);
    next();
    ASSERT_EQ(wizard->currentPage(), 4);
    EXPECT_EQ(fieldsByDisplay(*setup.data), (std::vector<std::string> { "Notes", "Image" }));
    // The rows of the template's lists have to go together with its fields; otherwise they would
    // belong to fields that are no longer there.
    EXPECT_EQ(setup.listItems->activeCount(), 0);

    services.onFieldProperties = makesTextField("Name");
    notify(wizardId::AddField);
    services.onFieldProperties = makesTextField("City");
    notify(wizardId::AddField);
    EXPECT_EQ(rows(wizardId::Fields), (std::vector<std::string> { "Name", "City", "Notes", "Image" }));
    // The newest field is the selected one: City is at row 1, after Name and above the fixed rows.
    EXPECT_EQ(wizard->list(wizardId::Fields).getCurSel(), 1);
    EXPECT_EQ(setupSession().added().count, 2);
    // City moves up above Name; down is refused on the row above "Notes".
    EXPECT_FALSE(wizard->button(wizardId::MoveDown).isEnabled());
    // City changes places with Name and stays selected. The ShowOnPreview click below therefore
    // marks City, as the check on the reopened file confirms.
    notify(wizardId::MoveUp);
    EXPECT_EQ(rows(wizardId::Fields), (std::vector<std::string> { "City", "Name", "Notes", "Image" }));
    click(wizardId::ShowOnPreview);
    next();
    chooseInCombo(wizardId::KeyCombo[0], "Name");
    // The descending button of the first key; it is stored as a sortDirection of 1.
    click(wizardId::DescendingRadio[0]);
    next();
    ASSERT_TRUE(wizard->ended());
    EXPECT_EQ(wizard->result(), 1);
    wizard.reset();

    NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
    ASSERT_EQ(made.result, NewDatabaseResult::Created);
    std::unique_ptr<MemDBFile> doc = saveAndReopen(std::move(made.document), path);
    Table& data = *doc->tableByName("DATA");
    EXPECT_EQ(fieldsByDisplay(data), (std::vector<std::string> { "City", "Name", "Notes", "Image" }));
    EXPECT_EQ(value(data.field("City")->showOnPreview), 1);
    EXPECT_EQ(value(data.field("Name")->sortIndex), 1);
    EXPECT_EQ(value(data.field("Name")->sortDirection), 1);
    // Its owner opens it.
    EXPECT_EQ(doc->tableByName("USERS")->activeCount(), 1);
    doc.reset();
}

TEST_F(SetupWizardTest, FieldsPageRules)
{
    open(WizardMode::Fields, nullptr, [this] {
        FieldDef defs[3] {};
        Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr,
            0, 0, 0, nullptr);
        Table::defineField(&defs[1], "City", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr,
            0, 0, 0, nullptr);
        Table::defineField(&defs[2], "Note", FieldType::Memo, FieldType::MultiLineText, 293, nullptr, AutoValue::None,
            nullptr, 0, 0, 0, nullptr);
        // The rules below rest on these two marks: Name is the only sort key and the only field on
        // the card, so it can be neither deleted nor taken off.
        defs[0].sortIndex = 1;
        defs[0].showOnPreview = 1;
        ASSERT_EQ(setup.data->addFields(defs, 3), 3);
        // Two fields share a position: neither hides the other.
        setup.data->field("Name")->displayOrder = 0;
        setup.data->field("City")->displayOrder = 0;
        setup.data->field("Note")->displayOrder = 1;
    });
    // Name and City tie at position 0 and appear in the order they were added, and the fixed
    // fields follow the rest.
    EXPECT_EQ(rows(wizardId::Fields), (std::vector<std::string> { "Name", "City", "Note", "Notes", "Image" }));
    // Each row carries the marks of its field: Name is on the card and a sort key, the last two
    // rows are the fixed fields.
    paint.clear();
    // The recorded calls were cleared just before, so the texts counted below come from this one
    // frame.
    WindowManager::drawAll();
    std::vector<std::string> drawn;
    for (const auto& call : paint.callsNamed("text"))
        drawn.push_back(call.text);
    // The counts are exact: T165 and T197 once each for Name, T195 twice for "Notes" and "Image",
    // and T191 on no row. A mark drawn on a wrong row as well would raise its count.
    for (const auto& [mark, times] : { std::pair { "T165", 1 }, { "T197", 1 }, { "T195", 2 }, { "T191", 0 } })
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), mark), times) << mark;
    // A fixed row disables every button and box.
    selectRow(wizardId::Fields, 3);
    for (int32_t id : { wizardId::EditField, wizardId::DeleteField, wizardId::MoveUp, wizardId::MoveDown,
             wizardId::ShowOnPreview, wizardId::HideOnForm })
        EXPECT_FALSE(wizard->button(id).isEnabled()) << id;
    // The sort key cannot be deleted; another field can, after the question.
    selectRow(wizardId::Fields, 0);
    // Refused outright: "ask 167" is not logged before the message.
    notify(wizardId::DeleteField);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 196" }));
    // The only field on the card stays there; a Memo field cannot go onto it.
    click(wizardId::ShowOnPreview);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 174" }));
    // The click had already cleared the box before the wizard heard of it, so the wizard has to
    // check it again. With the Memo field below it is the other way round: the click checks the
    // box and the refusal clears it.
    EXPECT_TRUE(wizard->button(wizardId::ShowOnPreview).getCheck());
    selectRow(wizardId::Fields, 2);
    click(wizardId::ShowOnPreview);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 175" }));
    EXPECT_FALSE(wizard->button(wizardId::ShowOnPreview).getCheck());
    // A sort key field cannot become a kind that cannot be sorted.
    selectRow(wizardId::Fields, 0);
    // Plays a dialog that was confirmed after the field had been turned into a check box. The
    // wizard must test the result before storing it.
    services.onFieldProperties = [](FieldDef& def, bool) {
        def.type = FieldType::Text;
        def.subtype = FieldType::CheckBox;
        return 1;
    };
    notify(wizardId::EditField);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "field edit", "message 198" }));
    // The table still has the old subtype, so the refused change stayed out of the working copy.
    EXPECT_EQ(value(setup.data->field("Name")->subtype), FieldType::General);
    // Deleting City asks, then it is gone and logged.
    selectRow(wizardId::Fields, 1);
    services.answers = { true };
    notify(wizardId::DeleteField);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "ask 167" }));
    EXPECT_EQ(rows(wizardId::Fields), (std::vector<std::string> { "Name", "Note", "Notes", "Image" }));
    EXPECT_EQ(setupSession().deleted().count, 1);
    // 198 fields are the most: Add then says so and opens no dialog.
    for (int i = setup.data->fieldCount(); i < kWizardFieldsMax; ++i) {
        FieldDef d {};
        // Numbering from the current field count gives each field a name of its own: with four
        // fields left it runs from F4 to F197.
        const std::string name = "F" + std::to_string(i);
        Table::defineField(&d, name.c_str(), FieldType::Text, FieldType::General, 3, nullptr, AutoValue::None, nullptr, 0,
            0, 0, nullptr);
        // Goes straight into the table, past the page, so neither its dialog nor its limit takes
        // part while the table is filled.
        ASSERT_EQ(setup.data->addFields(&d, 1), 1);
    }
    notify(wizardId::AddField);
    // Without a "field new" in the log, the limit was checked before the dialog would have opened.
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 182" }));
    EXPECT_EQ(services.shownTexts.back(), "T182");
}

TEST_F(SetupWizardTest, SortPageRules)
{
    open(WizardMode::SortKeys, nullptr, [this] {
        FieldDef defs[3] {};
        const char* names[] = { "Name", "City", "Zip" };
        for (int i = 0; i < 3; ++i)
            Table::defineField(&defs[i], names[i], FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None,
                nullptr, 0, 0, 0, nullptr);
        // Name and City are the first and second key, and Zip keeps a sortIndex of 0. The third
        // combo therefore shows T212, the row for no key.
        defs[0].sortIndex = 1;
        defs[1].sortIndex = 2;
        ASSERT_EQ(setup.data->addFields(defs, 3), 3);
    });
    EXPECT_EQ(wizard->combo(wizardId::KeyCombo[0]).editText(), "Name");
    EXPECT_EQ(wizard->combo(wizardId::KeyCombo[1]).editText(), "City");
    EXPECT_EQ(wizard->combo(wizardId::KeyCombo[2]).editText(), "T212");
    EXPECT_TRUE(wizard->combo(wizardId::KeyCombo[2]).isEnabled());
    // The same field twice is refused.
    chooseInCombo(wizardId::KeyCombo[2], "Name");
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 224" }));
    // The refused choice was already in the combo when the message came, so the wizard has to put
    // T212 back.
    EXPECT_EQ(wizard->combo(wizardId::KeyCombo[2]).editText(), "T212");
    // No first key: the other two go too.
    chooseInCombo(wizardId::KeyCombo[0], "T212");
    EXPECT_FALSE(wizard->combo(wizardId::KeyCombo[1]).isEnabled());
    EXPECT_FALSE(wizard->combo(wizardId::KeyCombo[2]).isEnabled());
    // The working copy changes at once, before the page is left, and City loses its place along
    // with Name although only the first combo was touched.
    EXPECT_EQ(value(setup.data->field("Name")->sortIndex), 0);
    EXPECT_EQ(value(setup.data->field("City")->sortIndex), 0);
    next();
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 168" }));
    // A key with a linked field, stored when the page is left.
    chooseInCombo(wizardId::KeyCombo[0], "Zip");
    chooseInCombo(wizardId::LinkCombo[0], "City");
    // Now there is a key again, so the same Next that was refused above ends the wizard.
    next();
    EXPECT_TRUE(wizard->ended());
    EXPECT_EQ(value(setup.data->field("Zip")->sortIndex), 1);
    EXPECT_EQ(std::string(setup.data->field("Zip")->companionName), "City");
}

TEST_F(SetupWizardTest, UsersPageRules)
{
    setup.databaseMode = 1;
    open(WizardMode::Users);
    EXPECT_EQ(rows(wizardId::Users), (std::vector<std::string> { "owner [ T176 ]" }));
    // The owner cannot be deleted.
    selectRow(wizardId::Users, 0);
    // The button stays enabled for the owner; it is the message that refuses, and it comes without
    // a question first.
    EXPECT_TRUE(wizard->button(wizardId::DeleteUser).isEnabled());
    notify(wizardId::DeleteUser);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 292" }));
    // Four more users; a sixth is refused before any dialog opens.
    int n = 0;
    // `n` is counted through a reference, so it has to outlive the calls. The first user made gets
    // Access 1 and the others 2, which the list shows as T177 and T178.
    services.onUserDialog = [&n](Table& users, uint8_t* record, bool) {
        const std::string name = "user" + std::to_string(++n);
        users.setText(record, "Name", name.c_str(), int32_t(name.size()));
        users.setNumber(record, "Access", n == 1 ? 1 : 2);
        return 1;
    };
    for (int i = 0; i < 4; ++i)
        notify(wizardId::AddUser);
    // The owner and the four new users make five, the most the page takes.
    EXPECT_EQ(rows(wizardId::Users).size(), 5u);
    EXPECT_EQ(rows(wizardId::Users)[1], "user1 [ T177 ]");
    EXPECT_EQ(rows(wizardId::Users)[2], "user2 [ T178 ]");
    // Drops what the four additions logged, so the next check sees the refusal alone.
    takeLog();
    notify(wizardId::AddUser);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 505" }));
    // Another user is deleted after the question, and USERS packed.
    selectRow(wizardId::Users, 2);
    services.answers = { true };
    notify(wizardId::DeleteUser);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "ask 179" }));
    EXPECT_EQ(rows(wizardId::Users).size(), 4u);
    // Slots are counted here, not users: a row only marked as deleted would keep its slot and
    // leave five.
    EXPECT_EQ(setup.users->slotCount(), 4);
    next();
    EXPECT_TRUE(wizard->ended());
}

TEST_F(SetupWizardTest, TheUsersWizardNeedsADatabaseWithUsers)
{
    DatabaseSetup::begin(setup, SetupMode::Users, nullptr);
    // Set after begin(), so it is the value that runUsersWizard finds. With 0 it gives the message
    // and returns 0.
    setup.databaseMode = 0;
    EXPECT_EQ(runUsersWizard(nullptr, setup, services), 0);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "message 551" }));
}

} // namespace
