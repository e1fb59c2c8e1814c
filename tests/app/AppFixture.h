#pragma once
// What the application's tests share: a recording fake of the dialogs, a page bar that counts its
// line steps, and a headless MainApp on a contact database of the test's own (the owner, DATA with
// the program's contact fields, records by name), with the UI texts shown as "#<id>".

#include "app/AppDialogs.h"
#include "app/ContactDatabase.h"
#include "app/MainApp.h"
#include "app/RecordBuffer.h"
#include "app/ToolkitDialogs.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/table/BlobStore.h"
#include "core/table/RandomId.h"
#include "core/table/Table.h"
#include "frame/Effect.h"
#include "scene/CameraController.h"
#include "scene/SceneSound.h"
#include "tests/support/Sandbox.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::test {

// Everything the dialogs (the commands', the lifecycle's, the start dialog and the notices) were
// asked, in order: "message 4046", "yesno 4000", "file open", "file save", "password", "form 0",
// "form 1", "start", "first run", "software", "run <dialog name>".
class FakeDialogs : public AppDialogs {
public:
    std::vector<std::string> log;
    int yesNoAnswer { boxAnswer::Yes };
    int dialogResult { 0 };
    int choice { startDialogId::Stay };
    std::string chosenPath;
    // The password typed into the password dialog; unset: the dialog is cancelled.
    std::optional<std::string> typedPassword;
    // The new owner password confirmed in the set-password dialog; unset: the dialog is
    // cancelled. The dialog is handed what the command gives it, kept here.
    std::optional<std::string> newPassword;
    std::optional<std::string> setPasswordGiven;
    std::function<int(Table&, uint8_t*)> editRecord;
    std::function<void()> duringStartDialog;

    void message(int textId) override { log.push_back("message " + std::to_string(textId)); }
    // When set, answers the questions instead of yesNoAnswer (the program's own box, say).
    std::function<int(int textId, bool defaultYes)> answerYesNo;
    int askYesNo(int textId, bool defaultYes) override
    {
        log.push_back("yesno " + std::to_string(textId));
        return answerYesNo ? answerYesNo(textId, defaultYes) : yesNoAnswer;
    }
    // When set, runs the set-password dialog instead of newPassword (the program's own, say).
    std::function<int(std::string& password)> setPassword;
    int chooseCopyFile(const std::string&, std::string& path) override
    {
        log.push_back("file save");
        path = chosenPath;
        return chosenPath.empty() ? 0 : 1;
    }
    int recordForm(int mode, Table& data, Table&, uint8_t* record, uint8_t& flag) override
    {
        log.push_back("form " + std::to_string(mode));
        flag = 0;
        return editRecord ? editRecord(data, record) : 0;
    }
    int run(AppDialog dialog, std::string* text) override
    {
        log.push_back(std::string("run ") + dialogName(dialog));
        if (dialog == AppDialog::SetPassword && text) {
            setPasswordGiven = *text;
            if (setPassword)
                return setPassword(*text);
            if (!newPassword)
                return 0;
            *text = *newPassword;
            return 1;
        }
        if (whileRunning)
            whileRunning(dialog);
        return dialogResult;
    }
    // What the dialog does while it runs (an options dialog storing its options), before it
    // answers dialogResult.
    std::function<void(AppDialog)> whileRunning;
    // The multisample flag the graphics options were opened with.
    std::optional<bool> graphicsOpenedInUse;
    int graphicOptions(bool multisampleInUse) override
    {
        graphicsOpenedInUse = multisampleInUse;
        return run(AppDialog::GraphicsOptions, nullptr);
    }
    // The record the find dialog goes to; unset: the dialog is cancelled.
    std::optional<int64_t> foundRecord;
    int findRecord(Table&, int64_t& recordId) override
    {
        log.push_back("run find");
        if (!foundRecord)
            return 0;
        recordId = *foundRecord;
        return 1;
    }
    // What the person does in the filter editor; unset: the editor is cancelled.
    std::function<int(MemDBFile&)> editFilters;
    int filterEditor(MemDBFile& document) override
    {
        log.push_back("run filter");
        return editFilters ? editFilters(document) : 0;
    }
    // What the person does in the import wizard on the table it was given; unset: cancelled.
    std::function<int(Table&)> runImport;
    int importRecords(Table& data) override
    {
        log.push_back("run import");
        return runImport ? runImport(data) : 0;
    }
    // What the person does in the export dialog on the table it was given; unset: cancelled.
    std::function<int(Table&)> runExport;
    int exportRecords(Table& data) override
    {
        log.push_back("run export");
        return runExport ? runExport(data) : 0;
    }
    // The table printout of command 1018; unset, it runs like any dialog.
    std::function<int(MemDBFile&)> print;
    int printRecords(MemDBFile& document) override
    {
        if (!print)
            return AppDialogs::printRecords(document);
        log.push_back("print");
        return print(document);
    }
    // The setup wizard fills the record as `fillSetup` says; unset, it runs like any dialog.
    std::function<int(AppDialog, DatabaseSetup&)> fillSetup;
    int setupWizard(AppDialog dialog, DatabaseSetup& setup) override
    {
        if (!fillSetup)
            return AppDialogs::setupWizard(dialog, setup);
        log.push_back(std::string("wizard ") + dialogName(dialog));
        return fillSetup(dialog, setup);
    }
    // Command 1008 runs the program's own recycle-bin window over the bin it hands over (a
    // modal pump drives it); unset, it runs like any dialog.
    bool realBinWindow { false };
    int recycleBin(RecycleBin& bin) override
    {
        if (!realBinWindow)
            return AppDialogs::recycleBin(bin);
        log.push_back("bin window");
        return ToolkitDialogs().recycleBin(bin);
    }
    static const char* dialogName(AppDialog dialog);
};

// The lifecycle's side of the user, answering from FakeDialogs and writing into its log.
class FakeLifecycleUi : public LifecycleUi {
public:
    explicit FakeLifecycleUi(FakeDialogs& dialogs) : m_dialogs(dialogs) { }
    void message(int textId) override { m_dialogs.message(textId); }
    Answer askYesNo(int textId, Answer focused) override
    {
        switch (m_dialogs.askYesNo(textId, focused == Answer::Yes)) {
        case boxAnswer::Yes: return Answer::Yes;
        case boxAnswer::No: return Answer::No;
        default: return Answer::Cancel;
        }
    }
    bool askDatabasePassword(std::string& typed) override
    {
        m_dialogs.log.push_back("password");
        if (!m_dialogs.typedPassword)
            return false;
        typed = *m_dialogs.typedPassword;
        return !typed.empty();
    }
    bool chooseDatabaseFile(std::string& path) override
    {
        m_dialogs.log.push_back("file open");
        path = m_dialogs.chosenPath;
        return !path.empty();
    }
    void setBusy(bool) override { }
    void fatalStop(int textId) override { m_dialogs.log.push_back("fatal " + std::to_string(textId)); }

private:
    FakeDialogs& m_dialogs;
};

class FakeStartDialog : public StartDialogService {
public:
    explicit FakeStartDialog(FakeDialogs& dialogs) : m_dialogs(dialogs) { }
    int runStartDialog() override
    {
        m_dialogs.log.push_back("start");
        if (m_dialogs.duringStartDialog)
            m_dialogs.duringStartDialog();
        return m_dialogs.choice;
    }

private:
    FakeDialogs& m_dialogs;
};

// The notices as StartupNotices shows them (the first-run one on the first start only), logged.
class FakeNotices : public StartupNoticeService {
public:
    explicit FakeNotices(FakeDialogs& dialogs) : m_dialogs(dialogs) { }
    int showFirstRunNotice() override
    {
        if (globalParam.first_time_started)
            m_dialogs.log.push_back("first run");
        return 1;
    }
    int showSoftwareRenderNotice() override
    {
        m_dialogs.log.push_back("software");
        return 0;
    }

private:
    FakeDialogs& m_dialogs;
};

struct StepLog {
    int ups { 0 };
    int downs { 0 };
};

// A scene sound that only keeps whether it may play, in a list the test reads.
class SwitchOnlySound : public SceneSound {
public:
    explicit SwitchOnlySound(std::vector<int>* flags) : m_flags(flags), m_index(flags->size()) { flags->push_back(-1); }
    int load(const std::string&, int32_t) override { return 1; }
    int play(int) override { return 0; }
    void setEnabled(int flag) override { (*m_flags)[m_index] = flag; }
    int setVolume(int32_t) override { return 1; }

private:
    std::vector<int>* m_flags;
    size_t m_index;
};

class CountingPageBar : public ScenePageBar {
public:
    explicit CountingPageBar(StepLog* log) : m_log(log) { }
    void setRange(int32_t, int32_t) override { }
    void setPos(int32_t p) override { m_pos = p; }
    int32_t pos() const override { return m_pos; }
    void activate() override { }
    void deactivate() override { }
    void reset() override { }
    int isDragging() const override { return 0; }
    void scrollUp() override { ++m_log->ups; }
    void scrollDown() override { ++m_log->downs; }

private:
    StepLog* m_log;
    int32_t m_pos { 0 };
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        steps = StepLog();
        posted.clear();
        opened.clear();
        closeRequests = 0;
        soundSwitches.clear();
        restarts = 0;
        restartStarts = true;
        setRandomSeed(7);
        GlobalParam::setDefaults();
        // Start-up goes straight to the record scene unless a test plays the intro.
        globalParam.generalOptions.intro = 0;
        EffectRegistry::init();
        WindowManager::clearPosted();
        CameraController::instance().resetAll();
        cameraTransform() = CameraTransform();
        SceneManager::state() = SceneInputState();
        setUiTextSource([](int id) { return "#" + std::to_string(id); });
        setAppMessageHandler([this](const Message& m) {
            posted.push_back(m);
            return 0;
        });
        auto fake = std::make_unique<FakeDialogs>();
        dialogs = fake.get();
        AppServices services;
        services.lifecycleUi = std::make_unique<FakeLifecycleUi>(*fake);
        services.startDialog = std::make_unique<FakeStartDialog>(*fake);
        services.notices = std::make_unique<FakeNotices>(*fake);
        services.dialogs = std::move(fake);
        // The Example database: a master copy of the test's own (made by makeExampleMaster) and
        // its working copy, in the sandbox.
        example.master = Sandbox::current()->path("templates/Example.kvd");
        example.templateFile = Sandbox::current()->path("templates/ETemplate.txt");
        example.workingCopy = Sandbox::current()->path("temp/Example.kvd");
        std::filesystem::create_directories(Sandbox::current()->path("templates"));
        std::filesystem::create_directories(Sandbox::current()->path("temp"));
        services.example = example;
        services.sceneServices = [this] {
            RecordScene::Services s;
            s.pageBar = std::make_unique<CountingPageBar>(&steps);
            s.soundFactory = [this] { return std::make_unique<SwitchOnlySound>(&soundSwitches); };
            return s;
        };
        services.shellOpen = [this](const char* target) {
            opened.push_back(target);
            return 42;
        };
        services.helpFolder = Sandbox::current()->path("no-help");
        services.restartSelf = [this] {
            ++restarts;
            return restartStarts;
        };
        // No test starts the real updater: its starts are recorded as argument vectors.
        updaterStarts.clear();
        services.startUpdater = [this](const std::vector<std::string>& argv) {
            updaterStarts.push_back(argv);
            return true;
        };
        app = std::make_unique<MainApp>(std::move(services));
        app->setHeadless(true);
        app->requestClose = [this] { ++closeRequests; };
        DatabaseSettings cheap;
        cheap.hashCost = platform::PasswordHashCost::minimum();
        app->applyDatabaseSettings(cheap);
        folder = Sandbox::current()->path("db");
        std::filesystem::create_directories(folder);
        path = folder + "/contacts.kvd";
    }
    void TearDown() override
    {
        app.reset();
        setAppMessageHandler(nullptr);
        setUiTextSource(nullptr);
        EffectRegistry::clear();
        WindowManager::clearPosted();
        CameraController::instance().resetAll();
        EXPECT_EQ(BlobStore::instance().liveCount(), 0u) << "Memo data leaked";
    }

    Table& data() { return *app->document().table(TableSlot::Data); }

    int64_t addContact(const std::string& name, const std::string& city = "Oslo", const std::string& notes = {})
    {
        Table& t = data();
        RecordBuffer r(t);
        t.setText(r.get(), "Name", name.c_str(), int32_t(name.size() + 1));
        t.setText(r.get(), "City", city.c_str(), int32_t(city.size() + 1));
        if (!notes.empty())
            t.setBlob(r.get(), "Notes", nullptr, nullptr, "notes.txt", notes.data(), int32_t(notes.size()));
        int64_t id = 0;
        EXPECT_EQ(t.addRecord(r.get(), 0, &id), 1);
        return id;
    }

    // A contact database with the names at `file`, saved and closed, as an earlier run left it.
    void writeContacts(const std::string& file, const std::vector<std::string>& contactNames)
    {
        MemDBFile written;
        written.applySettings(app->document().settings());
        ASSERT_EQ(createContactDatabase(written, file), 1);
        written.login("owner", "");
        Table& t = *written.table(TableSlot::Data);
        for (const std::string& n : contactNames) {
            RecordBuffer r(t);
            t.setText(r.get(), "Name", n.c_str(), int32_t(n.size() + 1));
            t.setText(r.get(), "City", "Oslo", 5);
            ASSERT_EQ(t.addRecord(r.get(), 0, nullptr), 1);
        }
        ASSERT_EQ(written.save(), 1);
        written.close();
    }

    // The start of kelvra, as the frame delivers it: the loading transition builds the shell and
    // the scene and puts the Example database in place of the application's first document; the
    // start dialog answers `choice` on the first tick, the next tick starts the transition that
    // fades over to the chosen database, which opens once the screen is black.
    void startAsKelvra(int choice)
    {
        if (!fileExists(example.master))
            makeExampleMaster({ "Example" });
        // The window's creation reads the database settings from the user's: the cheapest
        // password hash, as SetUp gave the first document.
        const DatabaseSettings cheap = app->document().settings();
        writeSettingInt("Database", "PasswordHashPasses", int32_t(cheap.hashCost.passes));
        writeSettingInt("Database", "PasswordHashMemoryKiB", int32_t(cheap.hashCost.memoryBytes / 1024));
        const int kept = dialogs->choice;
        dialogs->choice = choice;
        ASSERT_EQ(app->beforeCreate(), 1);
        ASSERT_EQ(app->afterCreate(), 1);
        ASSERT_EQ(app->transitionState(), 2) << "the loading transition waits for its work phase";
        deliverTransition(108, 2);
        deliverTransition(108, 3);
        app->onTick();
        app->onTick();
        deliverTransition(111, 1);
        deliverTransition(111, 2);
        deliverTransition(111, 3);
        dialogs->choice = kept;
    }

    // A saved contact database with the names, opened the way a person opens it: kelvra starts
    // and "Last used database" is chosen in its start dialog. The document in place is then the
    // third of the run (the first, the Example database, the contacts), so nothing may hold on
    // to the one before. What the start asked is left out of the dialogs' log.
    void openContacts(const std::vector<std::string>& contactNames)
    {
        writeContacts(path, contactNames);
        writeSettingString("Info", "LastUsedFile", path);
        startAsKelvra(startDialogId::LastFile);
        ASSERT_EQ(app->document().path(), path) << "the contacts opened at the start";
        ASSERT_NE(app->recordScene(), nullptr);
        dialogs->log.clear();
        WindowManager::clearPosted();
        posted.clear();
    }

    // Another contact database, opened through the Open command and its transition.
    void openOtherContacts(const std::string& file, const std::vector<std::string>& contactNames)
    {
        writeContacts(file, contactNames);
        dialogs->chosenPath = file;
        ASSERT_EQ(command(1002), 1);
        deliverTransition(110, 2);
        deliverTransition(110, 3);
        ASSERT_EQ(app->document().path(), file) << "the other database opened";
        dialogs->chosenPath.clear();
        dialogs->log.clear();
    }

    // One phase of a transition, as the frame hands it to the application; after the last the
    // frame has no transition running.
    void deliverTransition(int operation, int phase)
    {
        Message m;
        m.setAll(msg::Transition, operation, phase, 0, nullptr);
        app->onMessage(m);
        if (phase == 3)
            app->startTransition(operation, 0, 1);
    }

    // The Example master copy: a contact database with the names.
    void makeExampleMaster(const std::vector<std::string>& exampleNames)
    {
        std::filesystem::remove(example.master);
        MemDBFile master;
        master.applySettings(app->document().settings());
        ASSERT_EQ(createContactDatabase(master, example.master), 1);
        master.login("owner", "");
        Table& t = *master.table(TableSlot::Data);
        for (const std::string& n : exampleNames) {
            RecordBuffer r(t);
            t.setText(r.get(), "Name", n.c_str(), int32_t(n.size() + 1));
            ASSERT_EQ(t.addRecord(r.get(), 0, nullptr), 1);
        }
        ASSERT_EQ(master.save(), 1);
        master.close();
    }

    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        Table& t = data();
        RecordBuffer r(t);
        for (int i = 0; i < t.filterCount(kViewName); ++i) {
            if (!t.filterReadAt(kViewName, r.get(), i))
                continue;
            char name[61] {};
            t.getTextField(r.get(), "Name", name);
            out.emplace_back(name);
        }
        return out;
    }

    static Message notify(intptr_t p1, intptr_t p2, intptr_t p3 = 0)
    {
        Message m;
        m.setAll(msg::Notify, p1, p2, p3, nullptr);
        return m;
    }
    int command(int32_t id, intptr_t parameter = 0) { return app->onMenuCommand(notify(100, id, parameter)); }
    void sceneAction(int32_t action, int32_t position) { app->onSceneAction(notify(103, action, position)); }

    FakeDialogs* dialogs { nullptr };
    StepLog steps;
    std::vector<Message> posted;
    std::vector<std::string> opened;
    int closeRequests { 0 };
    // Whether each sound the record scene made may play (-1 until it is told).
    std::vector<int> soundSwitches;
    // Restarts of the program asked for, and whether one starts.
    int restarts { 0 };
    std::vector<std::vector<std::string>> updaterStarts;
    bool restartStarts { true };
    std::unique_ptr<MainApp> app;
    ExamplePaths example;
    std::string folder;
    std::string path;
};

inline const char* FakeDialogs::dialogName(AppDialog dialog)
{
    switch (dialog) {
    case AppDialog::NewDatabaseWizard: return "new";
    case AppDialog::Import: return "import";
    case AppDialog::Export: return "export";
    case AppDialog::RecycleBin: return "bin";
    case AppDialog::Find: return "find";
    case AppDialog::FieldsWizard: return "fields";
    case AppDialog::FilterEditor: return "filter";
    case AppDialog::Print: return "print";
    case AppDialog::SortWizard: return "sort";
    case AppDialog::SetPassword: return "password";
    case AppDialog::GraphicsOptions: return "graphics";
    case AppDialog::SoundSettings: return "sound";
    case AppDialog::GeneralOptions: return "general";
    case AppDialog::Guide: return "guide";
    case AppDialog::About: return "about";
    case AppDialog::UpdateSettings: return "update";
    case AppDialog::DeleteMode: return "deletemode";
    case AppDialog::Help: return "help";
    case AppDialog::RecordForm: return "form";
    }
    return "?";
}

} // namespace kelvra::test
