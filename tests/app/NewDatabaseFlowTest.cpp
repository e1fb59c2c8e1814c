// A new database the way a person makes one: Ctrl+N runs the program's own setup wizard (the
// dialogs' fake hands the call on to ToolkitDialogs), a name is typed without a folder, the shipped
// Contacts template is chosen and the wizard finished; the program's own open dialog then lists the
// file, and records are added and edited through the program's own record form. Everything is
// typed and clicked headless inside the dialogs' modal loops.

#include "tests/app/AppFixture.h"
#include "tests/widgets/ToolkitFixture.h"

#include "app/ToolkitDialogs.h"
#include "app/dialogs/DatabaseFileDialog.h"
#include "core/Folders.h"
#include "design/recordform/RecordForm.h"
#include "design/wizard/DatabaseSetupWizard.h"
#include "scene/RecordScene.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/FileIconSource.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class NoIcons : public FileIconSource {
public:
    std::string iconFileFor(const std::string&, bool) override { return {}; }
    void clear() override { }
};

// The working folder is changed back however a test ends, so no later test runs in it.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) { std::filesystem::current_path(folder); }
    ~WorkingFolder() { std::filesystem::current_path(m_before); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_before { std::filesystem::current_path() };
};

class NewDatabaseFlowTest : public AppTest {
protected:
    using Script = std::vector<std::function<void()>>;

    void SetUp() override
    {
        AppTest::SetUp();
        WindowManager::init();
        setToolkitPlatform(nullptr);
        setToolkitFonts(nullptr);
        settablePlatform().setClientSize(1200, 900);
        platform::setFakeMonotonicMs(9'000'000);
        setFileIconSource(&icons);
        // The fake's wizard and form calls go on to the program's own, each run by its script.
        dialogs->fillSetup = [this](AppDialog dialog, DatabaseSetup& setup) {
            ToolkitDialogs real;
            return play(wizardScript, [&] { return real.setupWizard(dialog, setup); });
        };
        dialogs->editRecord = [this](Table& data, uint8_t* record) {
            ToolkitDialogs real;
            uint8_t flag = 0;
            return play(formScript, [&] {
                return real.recordForm(formMode, data, *app->document().table(TableSlot::ListItem), record, flag);
            });
        };
    }
    void TearDown() override
    {
        setFileIconSource(nullptr);
        WindowManager::shutdown();
        WindowManager::clearPosted();
        platform::useRealClocks();
        AppTest::TearDown();
    }

    static void frame()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onFrame();
        WindowManager::drawAll();
        WindowManager::deliverPosted();
    }
    // Runs `open` in a modal loop: frames until its dialog has come up, each action followed by
    // frames, then the script's end, which quits whatever still runs (no test can hang).
    static int play(const Script& script, const std::function<int()>& open)
    {
        ScriptedPump pump;
        for (int i = 0; i < 40; ++i)
            pump.addAction([] { frame(); });
        for (const auto& a : script) {
            pump.addAction(a);
            for (int i = 0; i < 5; ++i)
                pump.addAction([] { frame(); });
        }
        setModalPump(&pump);
        const int result = open();
        setModalPump(nullptr);
        setApplicationQuitting(false);
        return result;
    }

    static DatabaseSetupWizard* wizard() { return dynamic_cast<DatabaseSetupWizard*>(WindowManager::topForm()); }
    static void next() { clickWindow(wizard()->button(wizardId::Next)); }
    // The choice of an entry in one of the wizard's lists, reported as the list reports it.
    static void choose(int32_t id, const std::string& text, bool combo)
    {
        DatabaseSetupWizard* w = wizard();
        ASSERT_NE(w, nullptr);
        ListBox& list = combo ? w->combo(id).list() : w->list(id);
        for (int32_t i = 0; i < list.getCount(); ++i) {
            if (list.itemText(i) != text)
                continue;
            if (combo)
                w->combo(id).setCurSel(i);
            else
                list.setCurSel(i);
            Window::sendTo(w, msg::Notify, id, combo ? msg::Changed : msg::Clicked);
            return;
        }
        ADD_FAILURE() << text << " is not offered in " << id;
    }
    // Ctrl+N with a name typed on the path page, the shipped Contacts template, Next to the end.
    void makeDatabaseNamed(const std::string& typed)
    {
        wizardScript = {
            [typed] {
                ASSERT_NE(wizard(), nullptr);
                wizard()->edit(wizardId::Path).setFocus();
                typeKeys(typed);
            },
            [] { next(); },
            [] { choose(wizardId::Folders, "Contacts", true); },
            [] { choose(wizardId::Templates, "Contacts", false); },
            [] { next(); },
            [] { next(); },
            [] { next(); },
        };
        EXPECT_EQ(command(1001), 1);
        EXPECT_EQ(wizard(), nullptr) << "the wizard did not finish";
    }

    static RecordForm* form() { return dynamic_cast<RecordForm*>(WindowManager::topForm()); }
    static Window* control(const char* name)
    {
        RecordForm* f = form();
        for (int i = 0; f && i < f->slotCount(); ++i)
            if (std::strcmp(f->slot(i).field.name, name) == 0)
                return f->slot(i).control.get();
        return nullptr;
    }
    static void typeInto(const char* name, const std::string& text)
    {
        Window* c = control(name);
        ASSERT_NE(c, nullptr) << name;
        c->setFocus();
        typeKeys(text);
    }
    static void clickOk() { clickWindow(form()->okButton()); }

    // A new record through Ctrl+R: its last name typed, then OK (or Esc).
    void addContact(const std::string& lastName, bool ok = true)
    {
        formMode = 0;
        formScript = { [lastName] { typeInto("Last name", lastName); },
            [ok] {
                if (ok)
                    clickOk();
                else
                    pressKey(vkey::Escape);
            } };
        command(1009);
    }

    // The automatic number of the record with that last name; NaN when there is none.
    double numberOf(const std::string& lastName)
    {
        Table& t = data();
        RecordBuffer r(t);
        for (int slot = 0; slot < t.slotCount(); ++slot) {
            if (!t.readRecord(r.get(), slot))
                continue;
            char name[64] {};
            t.getTextField(r.get(), "Last name", name);
            double x = 0;
            if (name == lastName && t.getNumber(r.get(), "Number", &x))
                return x;
        }
        return std::nan("");
    }

    NoIcons icons;
    Script wizardScript;
    Script formScript;
    int formMode { 0 };
};

// "MyContacts" with no folder is written as MyContacts.kvd in the data folder, where the open
// dialog starts and which it lists; nothing lands in the folder kelvra was started from.
TEST_F(NewDatabaseFlowTest, ANameWithoutAFolderIsAKelvraFileInTheDataFolderThatTheOpenDialogLists)
{
    openContacts({ "Ann" });
    const std::string working = Sandbox::current()->path("working");
    std::filesystem::create_directories(working);
    std::string dataFolder;
    ASSERT_EQ(getDataFolder(dataFolder), 1);
    {
        WorkingFolder inWorking(working);
        makeDatabaseNamed("MyContacts");
    }
    EXPECT_EQ(app->document().path(), dataFolder + "MyContacts.kvd");
    EXPECT_EQ(app->document().fileName(), "MyContacts.kvd");
    EXPECT_TRUE(std::filesystem::is_regular_file(dataFolder + "MyContacts.kvd"));
    EXPECT_TRUE(std::filesystem::is_empty(working)) << "a file landed in the working folder";
    ASSERT_EQ(app->document().save(), 1);

    std::string shownFolder;
    std::vector<std::string> listed;
    std::string chosen;
    const int result = play({ [&] {
        auto* dialog = dynamic_cast<FileDialog*>(WindowManager::topForm());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->currentPath();
        for (const FolderEntry& e : dialog->browser().shown())
            listed.push_back(e.name.substr(e.name.find_last_of('/') + 1));
        pressKey(vkey::Escape);
    } },
        [&] { return chooseDatabaseFile(nullptr, chosen); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shownFolder + (shownFolder.ends_with('/') ? "" : "/"), dataFolder);
    EXPECT_EQ(listed, (std::vector<std::string> { "MyContacts.kvd" }));
}

// Automatic numbers of a new database count from 1; an edited record keeps its number and takes
// none; a new record that is cancelled takes none either (the number is taken only when OK stores
// a new record). The shipped Contacts template hides its "Number" on the form.
TEST_F(NewDatabaseFlowTest, AutomaticNumbersStartAtOneAndOnlyANewRecordTakesOne)
{
    openContacts({ "Ann" });
    makeDatabaseNamed("Numbered");
    ASSERT_EQ(app->document().fileName(), "Numbered.kvd");

    bool numberHidden = false;
    formMode = 0;
    formScript = { [&] {
                      ASSERT_NE(control("Number"), nullptr);
                      numberHidden = !control("Number")->isVisible();
                      typeInto("Last name", "Ash");
                  },
        [] { clickOk(); } };
    command(1009);
    EXPECT_TRUE(numberHidden) << "the hidden \"Number\" shows on the form";
    addContact("Birch");
    EXPECT_EQ(numberOf("Ash"), 1);
    EXPECT_EQ(numberOf("Birch"), 2);

    // Ash's card opened and its form confirmed with a changed first name.
    formMode = 1;
    formScript = { [] { typeInto("First name", "Alma"); }, [] { clickOk(); } };
    sceneAction(RecordScene::kArrived, 0);
    EXPECT_EQ(numberOf("Ash"), 1);
    addContact("Cedar");
    EXPECT_EQ(numberOf("Cedar"), 3) << "the edit took a number";

    addContact("Dale", false);
    EXPECT_TRUE(std::isnan(numberOf("Dale")));
    addContact("Elm");
    EXPECT_EQ(numberOf("Elm"), 4) << "the cancelled record took a number";
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "wizard new", "form 0", "form 0", "form 1", "form 0",
                                "form 0", "form 0" }));
}

} // namespace
