/*
 * Exercises the application's menu states, start-up, message handling and exit by calling its
 * handlers directly, without a running message loop. Start-up is stepped by hand: the Transition
 * message 108 in phase 2 opens the Example database, the first tick asks the start choice, the
 * second starts transition 111, whose phase 2 opens a chosen file and whose phase 3 posts a chosen
 * command. Posted commands reach `posted` only through `WindowManager::deliverPosted()`, so a test
 * delivers before it looks there. Dialogs are faked: each leaves an entry in `dialogs->log` and
 * answers what the test has set beforehand.
 */
#include "tests/app/AppFixture.h"

#include "app/menus/MainMenus.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "frame/Scene.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Looks the item up by command id, since its index shifts with the separators.
bool isEnabled(const MenuWindow& menu, int32_t id)
{
    for (int i = 0; i < menu.itemCount(); ++i)
        if (menu.item(i)->id == id)
            return menu.isItemEnabled(i) != 0;
    // An absent item must fail here: the false returned next would otherwise satisfy an
    // EXPECT_FALSE as if the item were merely disabled.
    ADD_FAILURE() << "no item " << id;
    return false;
}

// The whole matrix: bin empty or not x a record copied or not x no selection, on the page, on
// another page x the Example database open or not.
TEST(MenuStates, RecordsAndHelpMenusFollowTheState)
{
    // Captions become "#" and their text number, so no language file is needed. The source is
    // global, which is why the test ends by setting it back to nullptr.
    setUiTextSource([](int id) { return "#" + std::to_string(id); });
    const auto& specs = mainMenuSpecs();
    // 2 x 2 x 3 x 2 = 24 combinations.
    for (int bin : { 0, 2 })
        for (bool copied : { false, true })
            for (int selection : { 0, 1, 2 })
                for (bool example : { false, true }) {
                    // Both menus are built anew for each combination, so an item left disabled by
                    // the last one can't hide a state that was not applied.
                    auto records = makeMenu(specs[1].entries, 220);
                    auto help = makeMenu(specs[4].entries, 220);
                    MenuState s;
                    s.recycleBinCount = bin;
                    s.recordCopied = copied;
                    // Selection 0 gives -1, no record; 1 and 2 both select record 7 and differ
                    // only in whether it is on the visible page.
                    s.selected = selection == 0 ? -1 : 7;
                    s.selectedOnPage = selection == 1;
                    s.exampleOpen = example;
                    applyRecordsMenuStates(*records, s);
                    applyHelpMenuStates(*help, s);
                    // Bools print as words: a bin of 2, copied, selection 1 and no Example
                    // database reads "2true1false".
                    SCOPED_TRACE(testing::Message() << bin << copied << selection << example);
                    EXPECT_EQ(isEnabled(*records, 1008), bin > 0);
                    EXPECT_EQ(isEnabled(*records, 1014), copied);
                    // 1013 needs just a selection, while 1011 and 1012 below also need the record
                    // on the visible page. With selection 2 the first is enabled and the other two
                    // are not.
                    EXPECT_EQ(isEnabled(*records, 1013), selection != 0);
                    EXPECT_EQ(isEnabled(*records, 1011), selection == 1);
                    EXPECT_EQ(isEnabled(*records, 1012), selection == 1);
                    for (int32_t always : { 1009, 1010, 1015 })
                        EXPECT_TRUE(isEnabled(*records, always)) << always;
                    EXPECT_EQ(isEnabled(*help, 1035), !example);
                    for (int32_t always : { 1031, 1032, 1033, 1034, 1036 })
                        EXPECT_TRUE(isEnabled(*help, always)) << always;
                }
    setUiTextSource(nullptr);
}

TEST(MenuStates, MenusHaveTheirItemsAndSeparatorsInOrder)
{
    setUiTextSource([](int id) { return "#" + std::to_string(id); });
    // One row per menu in the order of `mainMenuSpecs()`, because the loop below uses one index
    // for both; a new menu needs its row here too.
    const struct {
        int32_t barId, caption;
        std::vector<int32_t> ids; // 0 a separator
    } menus[] {
        { 1000, 2000, { 1001, 1002, 1003, 1004, 0, 1005, 1006, 0, 1007 } },
        { 1001, 2020, { 1008, 0, 1009, 1011, 1010, 0, 1012, 1013, 1014, 0, 1015 } },
        { 1002, 2040, { 1016, 0, 1017, 1018, 0, 1020, 0, 1022 } },
        { 1003, 2060, { 1023, 0, 1024, 0, 1025 } },
        { 1005, 2080, { 1031, 0, 1032, 1035, 0, 1033, 0, 1036, 0, 1034 } },
    };
    const auto& specs = mainMenuSpecs();
    for (size_t m = 0; m < specs.size(); ++m) {
        EXPECT_EQ(specs[m].barId, menus[m].barId);
        EXPECT_EQ(specs[m].caption, menus[m].caption);
        auto menu = makeMenu(specs[m].entries, specs[m].minWidth);
        EXPECT_EQ(menu->minWidth(), 220);
        // ASSERT rather than EXPECT: the loop below indexes the expected ids by the menu's own
        // item count, so a longer menu must stop the test first.
        ASSERT_EQ(menu->itemCount(), int(menus[m].ids.size()));
        for (int i = 0; i < menu->itemCount(); ++i) {
            const int32_t want = menus[m].ids[size_t(i)];
            EXPECT_EQ(menu->item(i)->type, want ? menuItemType::Command : menuItemType::Separator);
            if (want) {
                EXPECT_EQ(menu->item(i)->id, want);
            }
        }
    }
    EXPECT_EQ(makeMenu(specs[0].entries, 220)->item(0)->text, "#2001");
    setUiTextSource(nullptr);
}

// Brings the scene to a selected record that is off the visible page, then checks that the states
// are taken from the live document and scene rather than from a hand-filled MenuState.
TEST_F(AppTest, UpdateMenuStatesReadsTheDocumentAndTheScene)
{
    // Enough records to fill more than one page, so there is a second page to turn to.
    openContacts({ "Ann", "Bob", "Cleo", "Dora", "Eve", "Finn", "Gus", "Hal", "Ida", "Jo", "Kim", "Lou" });
    app->buildMainMenus();
    RecordScene& scene = *app->recordScene();
    app->showRecordAt(0, 1);
    // The selection stays on record 0 while the first visible record becomes number `perPage()`,
    // which puts the selected one out of sight.
    scene.pageTo(scene.perPage(), 0);
    // Paging is animated and finishes over several frames; the limit of 400 keeps a paging that
    // never settles from hanging the test.
    for (int i = 0; i < 400 && scene.pagingState(); ++i) {
        GlobalParam::setFrameFactor(1000.0 / 14.0);
        scene.animate();
        EffectRegistry::updateAll();
    }
    // The frame factor is static and would otherwise carry over into later tests.
    GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
    ASSERT_EQ(scene.firstVisible(), scene.perPage());
    ASSERT_EQ(scene.selected(), 0);
    app->updateMenuStates();
    EXPECT_TRUE(isEnabled(*app->mainMenu(1), 1013));
    EXPECT_FALSE(isEnabled(*app->mainMenu(1), 1011)) << "the selected record is on another page";
    EXPECT_FALSE(isEnabled(*app->mainMenu(1), 1008));
    EXPECT_TRUE(isEnabled(*app->mainMenu(4), 1035));
    app->teardownMenus();
    EXPECT_EQ(app->mainMenu(0), nullptr);
}

// ---- Start-up ----

TEST_F(AppTest, StartUpOpensTheExampleDatabaseThenAsksTheStartChoiceThenTheOpeningTransition)
{
    makeExampleMaster({ "Ann", "Bob" });
    app->onMessage(notify(0, 0)); // nothing happens for an unknown sender
    Message loading;
    loading.setAll(msg::Transition, 108, 2, 0, nullptr);
    app->onMessage(loading);
    ASSERT_NE(app->recordScene(), nullptr);
    EXPECT_EQ(SceneManager::activeSceneId(), MainApp::kRecordSceneId);
    EXPECT_EQ(app->document().path(), example.workingCopy);
    EXPECT_EQ(app->document().isOpen(), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
    EXPECT_EQ(app->recordScene()->total(), 2);
    EXPECT_EQ(app->startState(), 1);
    // The loading message only sets start state 1; the dialog waits for the next tick.
    EXPECT_TRUE(dialogs->log.empty());

    app->onTick();
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "start" }));
    EXPECT_EQ(app->startState(), 2);
    // The tick that shows the dialog does not start the transition as well; that takes one more
    // tick, which also returns the start state to 0.
    EXPECT_EQ(app->transitionState(), 0);
    app->onTick();
    EXPECT_EQ(app->startState(), 0);
    EXPECT_EQ(app->transitionState(), 1) << "transition 111 started";
    Message black;
    black.setAll(msg::Transition, 111, 2, 0, nullptr);
    app->onMessage(black);
    EXPECT_EQ(app->document().path(), example.workingCopy) << "choice 100 stays with the Example database";
    std::string last;
    EXPECT_EQ(app->loadLastUsedFile(last), 0) << "the working copy is never the last used file";
}

TEST_F(AppTest, TheLastUsedFileChosenAtStartOpensWhenTheScreenIsBlack)
{
    writeContacts(path, { "Ann", "Bob" });
    // Must be stored before the first tick, where the start choice looks up the last used file.
    writeSettingString("Info", "LastUsedFile", path);
    makeExampleMaster({ "Example" });
    dialogs->choice = startDialogId::LastFile;
    Message loading;
    loading.setAll(msg::Transition, 108, 2, 0, nullptr);
    app->onMessage(loading);
    EXPECT_EQ(app->document().path(), example.workingCopy);
    app->onTick();
    EXPECT_EQ(app->startChoice(), startDialogId::LastFile);
    // The choice is only remembered at this point. The Example database stays open until phase 2
    // of transition 111, when the screen is dark and the switch can't be seen.
    EXPECT_EQ(app->lifecycle().pendingPath(), path);
    app->onTick();
    Message black;
    black.setAll(msg::Transition, 111, 2, 0, nullptr);
    app->onMessage(black);
    EXPECT_EQ(app->document().path(), path);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
    EXPECT_TRUE(app->lifecycle().pendingPath().empty());
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "start" }));
}

TEST_F(AppTest, FirstStartShowsTheFirstRunNoticeBeforeTheWindowThenTheGuideInsteadOfTheStartDialog)
{
    makeExampleMaster({ "Ann" });
    globalParam.first_time_started = 1;
    EXPECT_EQ(app->beforeCreate(), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "first run" }));
    Message loading;
    loading.setAll(msg::Transition, 108, 2, 0, nullptr);
    app->onMessage(loading);
    // Whatever the guide answers, the first start stays with the Example database.
    dialogs->dialogResult = startDialogId::Open;
    dialogs->choice = startDialogId::New;
    app->onTick();
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "first run", "run guide" }));
    EXPECT_EQ(app->startChoice(), startDialogId::Stay);
    app->onTick();
    // Emptied so that only what phase 3 causes is counted below.
    posted.clear();
    Message faded;
    // Phase 3 is where a choice of New or Open would post its command, so an answer wrongly taken
    // from the guide would show here.
    faded.setAll(msg::Transition, 111, 3, 0, nullptr);
    app->onMessage(faded);
    WindowManager::deliverPosted();
    EXPECT_TRUE(posted.empty()) << "no command follows the guide";
    EXPECT_EQ(app->document().path(), example.workingCopy);

    dialogs->log.clear();
    globalParam.first_time_started = 0;
    EXPECT_EQ(app->beforeCreate(), 1);
    EXPECT_TRUE(dialogs->log.empty()) << "only the first start has the notice";
}

TEST_F(AppTest, ASoftwareRendererShowsItsNoticeAndStopsTheWindow)
{
    EXPECT_EQ(app->confirmSoftwareRenderer(), 0);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "software" }));
}

TEST_F(AppTest, ChosenCommandsRunOnlyAfterTheOpeningTransitionFadedIn)
{
    makeExampleMaster({ "Ann" });
    for (int choice : { startDialogId::New, startDialogId::Open }) {
        // Two queues need emptying between the rounds: `posted` holds what was delivered, the
        // WindowManager what still waits.
        posted.clear();
        WindowManager::clearPosted();
        dialogs->choice = choice;
        Message loading;
        loading.setAll(msg::Transition, 108, 2, 0, nullptr);
        app->onMessage(loading);
        app->onTick();
        app->onTick();
        Message phase;
        phase.setAll(msg::Transition, 111, 2, 0, nullptr);
        app->onMessage(phase);
        WindowManager::deliverPosted();
        EXPECT_TRUE(posted.empty());
        phase.setAll(msg::Transition, 111, 3, 0, nullptr);
        app->onMessage(phase);
        WindowManager::deliverPosted();
        ASSERT_EQ(posted.size(), 1u);
        // 100 is the menu bar's id, so the choice arrives like a click on the File menu: 1001 for
        // New, 1002 for Open.
        EXPECT_EQ(posted[0].p1, 100);
        EXPECT_EQ(posted[0].p2, choice == startDialogId::New ? 1001 : 1002);
    }
}

TEST_F(AppTest, LastUsedChoiceOnALockedFileShowsTheLockMessageAndStays)
{
    openContacts({ "Ann" });
    writeSettingString("Info", "LastUsedFile", path);
    MemDBFile& held = app->document(); // the application itself holds it: the lock is taken
    (void)held;
    dialogs->choice = startDialogId::LastFile;
    // Called directly, without the loading message, which would open the Example database in place
    // of the one held here.
    app->startChoiceFlow();
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "start", "message 4001" }));
    // The failed lock turns the LastFile choice back into Stay, so the later phases have nothing
    // to open.
    EXPECT_EQ(app->startChoice(), startDialogId::Stay);
    EXPECT_EQ(app->document().path(), path) << "the open database stays";
}

TEST_F(AppTest, ATickInsideTheStartDialogDoesNotRunTheStartStatesAgain)
{
    makeExampleMaster({ "Ann" });
    Message loading;
    loading.setAll(msg::Transition, 108, 2, 0, nullptr);
    app->onMessage(loading);
    // Runs while the outer `onTick()` is still inside the dialog. If the state were still 1, a
    // nested tick would open a second dialog; if it were already acted on as 2, transition 111
    // would start behind the open one.
    dialogs->duringStartDialog = [this] {
        // The dialog's own message loop delivers timer ticks meanwhile.
        app->onTick();
        app->onTick();
    };
    app->onTick();
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "start" }));
    EXPECT_EQ(app->transitionState(), 0);
    EXPECT_EQ(app->startState(), 2);
}

// ---- Messages ----

TEST_F(AppTest, ToolBarAndContextMenuMessagesBecomeCommands)
{
    openContacts({ "Ann", "Bob" });
    // A tool bar message carries the bar's id 102 first and the command second; it is passed on
    // under the menu bar's id 100.
    app->onMessage(notify(102, 1015));
    WindowManager::deliverPosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].p1, 100);
    EXPECT_EQ(posted[0].p2, 1015);

    app->recordScene()->deleteMode = 1;
    posted.clear();
    app->onMessage(notify(102, 1010));
    WindowManager::deliverPosted();
    EXPECT_TRUE(posted.empty()) << "the delete button leaves delete mode instead";
    EXPECT_EQ(app->recordScene()->deleteMode, 0);

    // Copying acts on the selected record, so one has to be selected first.
    app->showRecordAt(1, 1);
    // Context menu messages carry the command id as the sender, unlike those of the tool bar.
    EXPECT_EQ(app->onMessage(notify(1013, 0)), 1);
    EXPECT_EQ(app->document().hasCopiedRecord(), 1);
    EXPECT_EQ(app->onMessage(notify(1010, 0)), 1);
    WindowManager::deliverPosted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().p2, RecordScene::kBurst);
    EXPECT_EQ(posted.back().p3, 1);
}

TEST_F(AppTest, KeyBindingsAreInstalledAfterCreate)
{
    EXPECT_EQ(app->afterCreate(), 1);
    EXPECT_EQ(app->keyBindingCount(), 20);
    // State 2 is the dark phase: start-up begins there, without the fade-out of state 1.
    EXPECT_EQ(app->transitionState(), 2);
}

// ---- Exit ----

TEST_F(AppTest, ExitSavesAfterYesAndTearsDown)
{
    openContacts({ "Ann" });
    // Leaves the document unsaved, which is what makes `onExit()` ask question 4000.
    addContact("Bob");
    app->buildMainMenus();
    EXPECT_EQ(app->onExit(), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "yesno 4000" }));
    EXPECT_EQ(app->recordScene(), nullptr);
    EXPECT_EQ(app->mainMenu(1), nullptr);
    EXPECT_EQ(app->document().isOpen(), 0);
    // A second object reads the file from disk, so the count of 2 proves that Bob was saved and
    // not just held in memory.
    MemDBFile reopened;
    ASSERT_EQ(reopened.open(path), 1);
    EXPECT_EQ(reopened.table(TableSlot::Data)->liveCount(), 2);
}

// An exit result of 0 means the program goes on with its unsaved changes; 1 means it may close,
// which after "No" drops them.
TEST_F(AppTest, ExitStopsWhenTheSaveFailsOrTheQuestionIsDismissed)
{
    const struct {
        const char* what;
        int answer;
        bool failSave;
        int result;
        std::vector<std::string> log;
    } cases[] {
        { "save fails", boxAnswer::Yes, true, 0, { "yesno 4000", "message 4003" } },
        { "Esc", boxAnswer::Cancel, false, 0, { "yesno 4000" } },
        { "No", boxAnswer::No, false, 1, { "yesno 4000" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once and will run TearDown once more at the end, so
        // this order keeps the calls paired while each case gets a fresh application.
        TearDown();
        SetUp();
        // The index of the case names its file: 0.kvd, 1.kvd, 2.kvd.
        path = folder + "/" + std::to_string(&c - cases) + ".kvd";
        openContacts({ "Ann" });
        // Read before Bob is added, so it holds the file with Ann alone, which all three cases
        // must leave on disk.
        const std::string before = readFile(path);
        addContact("Bob");
        dialogs->yesNoAnswer = c.answer;
        // The hook reports error 5 at the Replace step and 0 at the others, so the save fails just
        // when the new file would take the old one's place.
        if (c.failSave)
            app->document().setSaveFaultHook([](SaveStep step, int) { return step == SaveStep::Replace ? 5 : 0; });
        EXPECT_EQ(app->onExit(), c.result);
        EXPECT_EQ(dialogs->log, c.log);
        EXPECT_EQ(readFile(path), before) << "the file on disk is the last saved one";
        if (c.result == 0) {
            EXPECT_NE(app->recordScene(), nullptr);
            EXPECT_EQ(app->document().isSaved(), 0) << "the changes are still there";
        }
    }
}

} // namespace

namespace {

TEST_F(AppTest, TheWindowTextNamesTheOpenFile)
{
    openContacts({ "Ann" });
    EXPECT_STREQ(app->windowText(), "contacts.kvd - Kelvra");
    const std::string other = folder + "/other.kvd";
    {
        // The inner scope destroys this object before the application opens the file, so it no
        // longer holds it.
        MemDBFile second;
        ASSERT_EQ(createContactDatabase(second, other), 1);
        ASSERT_EQ(second.save(), 1);
    }
    ASSERT_EQ(app->openDatabase(other, "owner", "", 1), 1);
    EXPECT_STREQ(app->windowText(), "other.kvd - Kelvra");
    EXPECT_STREQ(app->appName(), "Kelvra") << "the locks go by the program's name";
}

TEST_F(AppTest, AFileThatDoesNotOpenLeavesTheOpenDatabaseAsItWas)
{
    openContacts({ "Ann", "Bob" });
    // An unsaved change, so that a reload from disk or a lost document would show up in the names
    // and in `isSaved()`.
    addContact("Cleo");
    writeFile(folder + "/broken.kvd", "not a database");
    // The two failures have their own codes: -4 for a file that is no database, -3 for one that
    // does not exist.
    EXPECT_EQ(app->openDatabase(folder + "/broken.kvd", "owner", "", 1), -4);
    EXPECT_EQ(app->openDatabase(folder + "/missing.kvd", "owner", "", 1), -3);
    EXPECT_EQ(app->document().path(), path);
    EXPECT_EQ(app->document().isSaved(), 0);
    app->showRecord(-1, 0);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Cleo" }));
    EXPECT_EQ(app->document().save(), 1) << "still holds its file";
}

} // namespace
