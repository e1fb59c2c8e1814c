/*
 * Runs the application's commands by id and checks the answer, the log of the fake dialogs and the
 * state left in the document, scene, camera and settings. Hooks on the fake dialogs act as the
 * user while a command runs, so the effect can be checked as soon as the command returns. The
 * dialog log grows from one command to the next, so tests that run several commands clear it
 * before comparing. Posted messages reach the checks after the window manager delivers them, and
 * work that waits for a black screen is set off by a hand-made transition message. Tests that need
 * other services build a second application over the one from the fixture.
 */
#include "tests/app/AppFixture.h"

#include "app/commands/KeyBindings.h"
#include "core/Shell.h"
#include "core/StringTable.h"
#include "core/table/TableFileLimits.h"
#include "frame/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Every command of the table reaches its action: the dialog it opens, the message it shows or the
// effect it has, with the result 1.
TEST_F(AppTest, EveryCommandReachesItsAction)
{
    // An empty dialog list is a check too: the command must answer 1 without opening a dialog or
    // showing a message.
    struct Case {
        int32_t id;
        std::vector<std::string> dialogs;
    };
    // The rows run in this order in one application, so a row starts from whatever the rows before
    // it left behind.
    const std::vector<Case> cases {
        { 1001, { "run new" } },
        { 1002, { "file open" } },
        { 1003, { "message 4046" } },
        { 1004, { "file save" } },
        { 1005, { "run import" } },
        { 1006, { "run export" } },
        { 1007, {} },
        { 1008, {} }, // the bin is empty
        { 1009, { "form 0" } },
        { 1010, { "run deletemode" } },
        { 1011, {} },
        { 1012, {} },
        { 1013, {} },
        { 1014, {} },
        { 1015, { "run find" } },
        { 1016, { "run fields" } },
        { 1017, { "run filter" } },
        { 1018, { "run print" } },
        { 1020, { "run sort" } },
        { 1022, { "run password" } },
        { 1023, { "run graphics" } },
        { 1024, { "run sound" } },
        { 1025, { "run general" } },
        { 1031, { "run help" } },
        { 1032, { "run guide" } },
        { 1033, {} },
        { 1034, { "run about" } },
        { 1035, {} }, // the Example database passes its checks: transition 110 opens it
        { 1036, { "run update" } },
        { 1050, {} },
        { 1051, {} },
        { 1052, {} },
        { 2002, {} },
    };
    openContacts({ "Ann", "Bob", "Cleo" });
    makeExampleMaster({ "Example" });
    for (const Case& c : cases) {
        // Cleared for each row, so the comparison sees the entries of this command alone.
        dialogs->log.clear();
        EXPECT_EQ(command(c.id), 1) << c.id;
        EXPECT_EQ(dialogs->log, c.dialogs) << c.id;
    }
    // These two are totals over the whole table: one row asked to close and one row opened an
    // address, so a second row doing either would fail here.
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(opened, (std::vector<std::string> { "https://kelvra.org/" }));
}

TEST_F(AppTest, RecordCommandsActOnTheSelectedRecord)
{
    openContacts({ "Ann", "Bob", "Cleo" });
    RecordScene& scene = *app->recordScene();
    // Nothing selected: edit, cut, copy and paste do nothing.
    for (int32_t id : { 1011, 1012, 1013, 1014 })
        EXPECT_EQ(command(id), 1);
    // The copy without a selection stored nothing, so the paste after it had no record to add
    // either.
    EXPECT_EQ(app->document().hasCopiedRecord(), 0);
    EXPECT_TRUE(posted.empty());

    // Rows count from 0, so parameter 1 selects Bob. Copy and paste then give a second Bob beside
    // the first, which makes four records.
    EXPECT_EQ(command(1052, 1), 1);
    EXPECT_EQ(scene.selected(), 1);
    EXPECT_EQ(command(1013), 1);
    EXPECT_EQ(app->document().hasCopiedRecord(), 1);
    EXPECT_EQ(command(1014), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Bob", "Cleo" }));

    // Both the recorded list and the queue are emptied. A message still queued by the copy or
    // paste would otherwise be delivered together with that of the cut and be taken for it.
    posted.clear();
    WindowManager::clearPosted();
    EXPECT_EQ(command(1012), 1);
    WindowManager::deliverPosted();
    // Ends the test when nothing arrived, because back() on an empty vector is undefined.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().p1, RecordScene::kSceneId);
    EXPECT_EQ(posted.back().p2, RecordScene::kBurst);
}

TEST_F(AppTest, NewRecordIsAddedAndSelectedWhenTheFormStoresIt)
{
    openContacts({ "Bob" });
    // Plays the user filling in the form: it writes the name straight into the new record, and its
    // 1 tells the command to store it.
    dialogs->editRecord = [](Table& t, uint8_t* record) {
        t.setText(record, "Name", "Ann", 4);
        return 1;
    };
    EXPECT_EQ(command(1009), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
    // The selection follows the new record to its place in the order. Ann goes in front of Bob, so
    // the index is 0 and not 1.
    EXPECT_EQ(app->recordScene()->selected(), 0);
}

TEST_F(AppTest, FailedSaveShows4003AndKeepsTheChanges)
{
    openContacts({ "Ann" });
    addContact("Bob");
    // The hook ignores its arguments, so whichever save step asks first gets the error. The test
    // therefore does not depend on the order of the steps.
    app->document().setSaveFaultHook([](SaveStep, int) { return 28; }); // ENOSPC
    EXPECT_EQ(command(1003), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "message 4003" }));
    EXPECT_EQ(app->document().isSaved(), 0);
}

// A database whose path another user has pointed at another file since it was opened: the save
// writes nothing, says why, and the changes stay; Save a copy then keeps them.
TEST_F(AppTest, SaveOverAReplacedPathShows4036AndWritesNothing)
{
    openContacts({ "Ann" });
    addContact("Bob");
    const std::string other = folder + "/other.kvd";
    writeFile(other, "someone else's");
    // The open database lives on as moved.kvd while its old path becomes a link to a different
    // file. A save that simply wrote to the path would follow the link and overwrite that file,
    // which the comparison of its contents below would show.
    ASSERT_EQ(::rename(path.c_str(), (folder + "/moved.kvd").c_str()), 0);
    ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(command(1003), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "message 4036" }));
    EXPECT_EQ(readFile(other), "someone else's");
    EXPECT_EQ(app->document().isSaved(), 0);

    dialogs->log.clear();
    dialogs->chosenPath = folder + "/rescue.kvd";
    EXPECT_EQ(command(1004), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file save", "message 4046" }));
    // The copy is read back by a separate reader, so the count comes from the file and not from
    // the open document. Ann and the unsaved Bob make 2.
    MemDBFile rescue;
    ASSERT_EQ(rescue.open(folder + "/rescue.kvd"), OpenResult::Opened);
    EXPECT_EQ(rescue.table(TableSlot::Data)->activeCount(), 2);
}

// A new record that finds no room (here: the block as large as a database file holds) is not
// added, the user is told, and the records already there stay.
TEST_F(AppTest, NewRecordWithoutRoomShows4035AndKeepsTheRecords)
{
    openContacts({ "Bob" });
    dialogs->editRecord = [](Table& t, uint8_t* record) {
        t.setText(record, "Name", "Ann", 4);
        return 1;
    };
    const TableFileLimits saved = tableFileLimits();
    // The limit is set to exactly the present block size: what is there still fits, but any growth
    // for another record goes over it.
    tableFileLimits().maxBlockBytes = size_t(app->document().table(TableSlot::Data)->blockSize());
    EXPECT_EQ(command(1009), 1);
    // The limits are shared by the whole process, so they are put back straight after the command.
    // Left in place, they would stop tables from growing in later tests.
    tableFileLimits() = saved;
    // The form comes first in the log: the lack of room shows when the filled-in record is to be
    // added, not before the user has typed it.
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "form 0", "message 4035" }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Bob" }));
}

// Covers the gaps in the command numbers: 5 single ids, 1026 to 1030 and 1037 to 1049, 23 in all.
// Answering 0 tells them apart from commands that do nothing for now, such as paste without a
// copy, which answer 1.
TEST_F(AppTest, CommandsWithoutActionAndIdsAbove2002AnswerZero)
{
    openContacts({ "Ann" });
    std::vector<int32_t> ids { 1019, 1021, 2003, 2004, 5000 };
    for (int32_t id = 1026; id <= 1030; ++id)
        ids.push_back(id);
    for (int32_t id = 1037; id <= 1049; ++id)
        ids.push_back(id);
    for (int32_t id : ids)
        EXPECT_EQ(command(id), 0) << id;
    EXPECT_TRUE(dialogs->log.empty());
}

// Records the keys it is given and answers 7. The commands in these tests otherwise answer 0 or 1,
// so a 7 proves that the result came from the scene.
class FakeIntro : public Scene {
public:
    int onKeyDown(const KeyInput& in) override
    {
        keys.push_back(int(in.code));
        return 7;
    }
    std::vector<int> keys;
};

TEST_F(AppTest, TheIntroSwallowsEveryCommandButItsEnd)
{
    openContacts({ "Ann" });
    // The start made the program's intro scene; one that records its keys stands in its place.
    app->destroyIntroScene();
    FakeIntro intro;
    ASSERT_EQ(intro.create(MainApp::kIntroSceneId, 0), 1);
    ASSERT_EQ(SceneManager::activate(MainApp::kIntroSceneId, 0), 1);
    // The list includes 2003 and 1019, which answer 0 when no intro is showing. Here they answer 1
    // as well, so the intro is considered before it matters whether an id has an action.
    for (int32_t id : { 1001, 1003, 1007, 1010, 1050, 1052, 2002, 2003, 1019 })
        EXPECT_EQ(command(id), 1) << id;
    EXPECT_TRUE(dialogs->log.empty());
    EXPECT_EQ(closeRequests, 0);
    // Command 1051 is turned into key 27 for the scene, and the scene's own answer is passed back
    // unchanged.
    EXPECT_EQ(command(1051), 7);
    EXPECT_EQ(intro.keys, (std::vector<int> { 27 }));
    // The record scene takes over before the local intro object is destroyed at the end of the
    // test, so the active scene is not one about to disappear.
    SceneManager::activate(MainApp::kRecordSceneId, 0);
}

TEST_F(AppTest, EveryCommandButDeleteModeAndQuickSearchLeavesDeleteMode)
{
    openContacts({ "Ann" });
    RecordScene& scene = *app->recordScene();
    const struct {
        int32_t id;
        // The value expected in deleteMode after the command. 2003 and 1019 have no action and
        // still end the mode, so leaving it does not depend on the command being carried out.
        int staysOn;
    } cases[] { { 1010, 1 }, { 1050, 1 }, { 1051, 0 }, { 1013, 0 }, { 2002, 0 }, { 2003, 0 }, { 1019, 0 } };
    for (const auto& c : cases) {
        // Set again for each row, since the row before may have switched it off. The flag is
        // written directly, without going through command 1010.
        scene.deleteMode = 1;
        command(c.id);
        EXPECT_EQ(scene.deleteMode, c.staysOn) << c.id;
    }
}

TEST_F(AppTest, F3TwiceGivesBackTheIdleKind)
{
    CameraController& camera = CameraController::instance();
    // Kind 4 differs from the 1 that the command sets, so the second press has to bring back a
    // remembered value: 4, then 1, then 4.
    camera.setIdleKind(4);
    command(2002);
    EXPECT_EQ(camera.idleKind(), 1);
    EXPECT_EQ(camera.mode(), CameraController::kIdle);
    command(2002);
    EXPECT_EQ(camera.idleKind(), 4);
}

// Three rounds with the same target file. While another holder has it open, the copy is refused
// with 4001 and no question is asked. Once it is closed, the user is asked whether to replace it:
// No leaves the bytes as they were, and Yes makes the file equal to the open database's own.
TEST_F(AppTest, SaveACopyOverALockedFileWritesNothing)
{
    openContacts({ "Ann" });
    const std::string other = folder + "/other.kvd";
    MemDBFile holder;
    holder.applySettings(app->document().settings());
    ASSERT_EQ(createContactDatabase(holder, other), 1);
    ASSERT_EQ(holder.save(), 1);
    const std::string before = readFile(other);
    dialogs->chosenPath = other;
    EXPECT_EQ(command(1004), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file save", "message 4001" }));
    EXPECT_EQ(readFile(other), before);

    // Closing the holder gives up its lock, so the next rounds get as far as the question.
    holder.close();
    dialogs->log.clear();
    dialogs->yesNoAnswer = boxAnswer::No;
    EXPECT_EQ(command(1004), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file save", "yesno 4004" }));
    EXPECT_EQ(readFile(other), before);

    dialogs->log.clear();
    dialogs->yesNoAnswer = boxAnswer::Yes;
    EXPECT_EQ(command(1004), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file save", "yesno 4004", "message 4046" }));
    EXPECT_EQ(readFile(other), readFile(path));
}

TEST_F(AppTest, TheWebPageSettingOpensOnlyWebAddresses)
{
    const struct {
        const char* setting;
        bool opens;
    } cases[] { { "https://example.org/kelvra", true }, { "http://example.org", true }, { "file:///etc/passwd", false },
        { "javascript:alert(1)", false }, { "-x", false } };
    for (const auto& c : cases) {
        // The fixture is taken down and set up by hand, so each row starts with an empty list of
        // opened addresses. The framework's own final TearDown then pairs with the SetUp of the
        // last row.
        TearDown();
        SetUp();
        // The setting comes in with the services; a test rebuilds the application with it.
        auto fake = std::make_unique<FakeDialogs>();
        // The plain pointer has to be taken before the move below, which leaves fake empty. The
        // services own the object from then on, and the test only looks at it.
        dialogs = fake.get();
        AppServices services;
        services.dialogs = std::move(fake);
        services.webPage = c.setting;
        services.shellOpen = [this](const char* target) {
            opened.push_back(target);
            return 42;
        };
        // The new application is constructed while the one from SetUp still exists; the assignment
        // destroys the old one afterwards.
        app = std::make_unique<MainApp>(std::move(services));
        command(1033);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.setting;
    }
}

// F1 opens the contents topic of the Help folder's index, else the folder's index.htm, and only a
// page that is there; otherwise the help-missing message.
TEST_F(AppTest, HelpOpensTheContentsPageOfTheHelpIndex)
{
    // The fallback to index.htm is narrow. It applies when there is no index, when the index
    // cannot be read, or when its contents topic has no file. An index that names a missing page
    // leads to the message, even with index.htm in the folder.
    const struct {
        const char* name;
        // The content is a std::string because the damaged index holds null bytes. Its explicit
        // length of 14 keeps all of them, where a plain literal would end at the first null, after
        // 8 bytes.
        std::vector<std::pair<std::string, std::string>> files;  // name in the Help folder, content
        const char* opened;                                       // "": the message instead
    } cases[] {
        { "nothing installed", {}, "" },
        { "index.htm without an index", { { "index.htm", "<html></html>" } }, "index.htm" },
        { "the index names the contents page",
            { { "index.htm", "<html></html>" }, { "contents.htm", "<html></html>" },
                { "index.txt", "[Index]\nTitle_0=Contents\nFile_0=contents.htm\nTitle_1=Keys\nFile_1=keys.htm\n" } },
            "contents.htm" },
        { "the index names a page in a subfolder",
            { { "en/start.htm", "<html></html>" }, { "index.txt", "[Index]\nTitle_0=Contents\nFile_0=en/start.htm\n" } },
            "en/start.htm" },
        { "the index names a page that is not there",
            { { "index.htm", "<html></html>" }, { "index.txt", "[Index]\nTitle_0=Contents\nFile_0=gone.htm\n" } }, "" },
        { "the contents topic has no file",
            { { "index.htm", "<html></html>" }, { "index.txt", "[Index]\nTitle_0=Contents\nTitle_1=Keys\nFile_1=keys.htm\n" } },
            "index.htm" },
        { "a damaged index",
            { { "index.htm", "<html></html>" }, { "index.txt", std::string("\x89PNG\r\n\x1a\n\0\0[Ind", 14) } },
            "index.htm" },
        { "the contents page is a folder",
            { { "index.htm/page.htm", "<html></html>" } }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The difference of the two addresses is the row number, which works because c is a
        // reference into the array. The rows get folders Help-0 to Help-7, so the pages of one row
        // cannot serve another.
        const std::string help = folder + "/Help-" + std::to_string(&c - cases);
        std::filesystem::create_directories(help);
        for (const auto& [name, content] : c.files)
            writeFile(help + "/" + name, content);
        auto fake = std::make_unique<FakeDialogs>();
        dialogs = fake.get();
        AppServices services;
        services.dialogs = std::move(fake);
        services.helpFolder = help;
        services.shellOpen = [this](const char* target) {
            opened.push_back(target);
            return 42;
        };
        app = std::make_unique<MainApp>(std::move(services));
        command(1031);
        // Tests the first character: an empty string marks the rows that expect the message
        // instead of a page.
        if (*c.opened) {
            EXPECT_TRUE(dialogs->log.empty());
            EXPECT_EQ(opened, (std::vector<std::string> { help + "/" + c.opened }));
        } else {
            EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run help" }));
            EXPECT_TRUE(opened.empty());
        }
    }
}

// F1 with the help pages installed but no program to show them (xdg-open not on PATH): the
// program's own shell service fails to start it, and the user is told so instead of nothing.
TEST_F(AppTest, HelpWithoutAProgramToShowThePagesSaysSo)
{
    const std::string help = folder + "/Help";
    std::filesystem::create_directories(help);
    writeFile(help + "/index.htm", "<html></html>");
    // PATH is pointed at an empty folder and not unset, because without PATH the system may search
    // a default list of folders and find the program after all.
    const std::string emptyBin = folder + "/bin";
    std::filesystem::create_directories(emptyBin);
    const char* oldPath = std::getenv("PATH");
    // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // oldPath serves only to tell an unset PATH from an empty one.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", emptyBin.c_str(), 1);
    TearDown();
    SetUp();
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    AppServices services;
    services.dialogs = std::move(fake);
    services.helpFolder = help;
    services.shellOpen = [](const char* target) { return shellOpen(target, 1); }; // as the program's main
    app = std::make_unique<MainApp>(std::move(services));
    command(1031);
    // PATH belongs to the whole process, so it is restored before the checks, or unset again if it
    // was not set at the start.
    if (oldPath)
        ::setenv("PATH", savedPath.c_str(), 1);
    else
        ::unsetenv("PATH");
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "message " + std::to_string(kHelpViewerMissingText) }));
    // The text is one of the program's own.
    StringTable::loadFrom(kelvra::test::sourceDir() + "/assets/Resources/strings.txt");
    EXPECT_NE(std::string(StringTable::get(kHelpViewerMissingText)).find("xdg-open"), std::string::npos);
    StringTable::loadFrom(folder + "/no-strings.txt"); // back to no texts, as the other tests have
}

TEST_F(AppTest, ShortcutTableHasTheTwentyRows)
{
    const struct {
        int32_t modifier, key, command;
    } rows[] { { 17, 78, 1001 }, { 17, 79, 1002 }, { 17, 83, 1003 }, { 17, 73, 1005 }, { 17, 90, 1008 },
        { 17, 82, 1009 }, { 17, 69, 1011 }, { 17, 68, 1010 }, { 17, 88, 1012 }, { 17, 67, 1013 }, { 17, 86, 1014 },
        { 17, 70, 1015 }, { 17, 85, 1016 }, { 17, 76, 1017 }, { 17, 80, 1018 }, { 17, 84, 1020 }, { 0, 112, 1031 },
        { 0, 113, 1032 }, { 0, 114, 2002 }, { 17, 75, 2003 } };
    const auto table = mainKeyBindings();
    // Stops the test on a different length, because the loop runs over the table's size and would
    // otherwise read past the end of rows.
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].modifier, rows[i].modifier) << i;
        EXPECT_EQ(table[i].key, rows[i].key) << i;
        // All shortcuts send the same command, 100, with the id of the action as its parameter.
        // The rows are compared by position, so their order is checked as well.
        EXPECT_EQ(table[i].command, 100) << i;
        EXPECT_EQ(table[i].parameter, rows[i].command) << i;
    }
}

} // namespace

namespace {

TEST_F(AppTest, SaveShows4046AndRemembersTheFileAsLastUsed)
{
    openContacts({ "Ann" });
    addContact("Bob");
    EXPECT_EQ(command(1003), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "message 4046" }));
    EXPECT_EQ(app->document().isSaved(), 1);
    std::string last;
    // A successful save also stores the path of the database, which is what this call reads back.
    EXPECT_EQ(app->loadLastUsedFile(last), 1);
    EXPECT_EQ(last, path);
}

} // namespace

namespace {

TEST_F(AppTest, GeneralOptionsSwitchTheQuickSearchPanelAndRebuildTheShellForANewTheme)
{
    openContacts({ "Ann" });
    // The switch starts at 0 and is not reset between rows. The third row turns it to 1, so the
    // panel must exist, and the fourth, with the same data, turns it back to 0, so it must be
    // gone.
    globalParam.generalOptions.quick_search_window = 0;
    const struct {
        const char* name;
        int result;
        bool changeTheme;
        int transition;
        bool switchQuickSearch;
    } cases[] = {
        { "OK with a new theme", 1, true, 1, false },
        { "OK, only the intro changed", 1, false, 0, false },
        { "OK, the quick-search panel switched on", 1, false, 0, true },
        { "OK, the quick-search panel switched off", 1, false, 0, true },
        { "Cancel", 0, false, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Remembered so that the end of the loop can undo the change of theme and every row starts
        // from the same one.
        const int32_t theme = globalParam.generalOptions._2d_interface_type;
        dialogs->dialogResult = c.result;
        // Changes the options while the dialog is up, as a user would. The lambda refers to loop
        // variables, which holds because the dialog runs inside the command call below. On Cancel
        // it changes nothing.
        dialogs->whileRunning = [&](AppDialog) {
            if (c.changeTheme)
                globalParam.generalOptions._2d_interface_type = theme == 0 ? 1 : 0;
            else if (c.switchQuickSearch)
                globalParam.generalOptions.quick_search_window = globalParam.generalOptions.quick_search_window ? 0 : 1;
            else if (c.result)
                globalParam.generalOptions.intro = globalParam.generalOptions.intro ? 0 : 1;
        };
        EXPECT_EQ(command(1025), 1);
        EXPECT_EQ(app->transitionState(), c.transition) << "transition 109 builds the shell again";
        if (c.switchQuickSearch) {
            EXPECT_EQ(app->quickSearchPanel() != nullptr, globalParam.generalOptions.quick_search_window != 0)
                << "the panel follows the option at once";
        }
        if (c.transition) {
            // The shell comes back at the end of the transition, with input.
            Message black;
            black.setAll(msg::Transition, 109, 2, 0, nullptr);
            app->onMessage(black);
            // Resets the transition state, so that the next row, which expects 0, does not see the
            // 1 of this one.
            app->startTransition(0, 0, 0);
        }
        globalParam.generalOptions._2d_interface_type = theme;
    }
}

TEST_F(AppTest, SwitchingAntialiasingOnRestartsTheProgramThroughTheOrdinaryExit)
{
    openContacts({ "Ann" });
    const struct {
        const char* name;
        int result;
        // The Cancel row stores 1 here and still expects no restart: a changed value counts only
        // together with a result of 1.
        int antialiasing; // what the dialog leaves stored
        bool starts; // a new instance could be started
        // Counts attempts, not successes. In the second row one attempt is made and fails, so the
        // count is 1 but no exit is posted.
        int restarts;
        bool exitPosted;
    } cases[] = {
        { "switched on", 1, 1, true, 1, true },
        { "switched on, no new instance: this one stays", 1, 1, false, 1, false },
        { "left off", 1, 0, true, 0, false },
        { "Cancel", 0, 1, true, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->log.clear();
        posted.clear();
        restarts = 0;
        restartStarts = c.starts;
        globalParam.graphicOptions.antialiasing = 0;
        dialogs->dialogResult = c.result;
        dialogs->whileRunning = [&](AppDialog) { globalParam.graphicOptions.antialiasing = c.antialiasing; };
        EXPECT_EQ(command(1023), 1);
        WindowManager::deliverPosted();
        // The optional tells a dialog that was opened with false from one that was never opened.
        EXPECT_EQ(dialogs->graphicsOpenedInUse, std::optional<bool>(false));
        EXPECT_EQ(restarts, c.restarts);
        const bool told = std::find(dialogs->log.begin(), dialogs->log.end(), "message 1063") != dialogs->log.end();
        EXPECT_EQ(told, c.restarts > 0) << "the user hears of the restart first";
        // The exit must be the single posted message and have the form a shortcut sends: command
        // 100 with parameter 1007. The program thus leaves by its exit command and is not closed
        // directly.
        const bool exitPosted = posted.size() == 1 && posted[0].p1 == 100 && posted[0].p2 == 1007;
        EXPECT_EQ(exitPosted, c.exitPosted);
    }
}

TEST_F(AppTest, SoundSettingsSwitchTheSceneSoundsAsStored)
{
    openContacts({ "Ann" });
    for (int enabled : { 0, 1 }) {
        SCOPED_TRACE(enabled);
        dialogs->dialogResult = 1;
        // The dialog writes to the stored settings and not to globalParam, so the check on
        // globalParam below shows that the command read them back.
        dialogs->whileRunning = [enabled](AppDialog) { writeSettingInt("Sound", "effects_enabled", enabled); };
        EXPECT_EQ(command(1024), 1);
        EXPECT_EQ(globalParam.effects_enabled, enabled);
        // Guards the subtraction in the loop: with fewer than ten entries the unsigned difference
        // would wrap around. The list keeps growing over both rounds, so only its last ten entries
        // are looked at.
        ASSERT_GE(soundSwitches.size(), 10u);
        for (size_t i = soundSwitches.size() - 10; i < soundSwitches.size(); ++i)
            EXPECT_EQ(soundSwitches[i], enabled) << "sound " << i;
    }
}

TEST_F(AppTest, OpenChecksTheFileThenOpensItInTransition110)
{
    openContacts({ "Ann" });
    const std::string other = folder + "/other.kvd";
    {
        // The block ends the life of this database object before the command runs, so the command
        // does not meet a file that is still held open.
        MemDBFile second;
        second.applySettings(app->document().settings());
        ASSERT_EQ(createContactDatabase(second, other), 1);
        ASSERT_EQ(second.save(), 1);
    }
    dialogs->chosenPath = other;
    EXPECT_EQ(command(1002), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file open" }));
    EXPECT_EQ(app->transitionState(), 1) << "transition 110 started";
    EXPECT_EQ(app->document().path(), path) << "nothing opens before the screen is black";
    Message black;
    // Stands for the moment when transition 110 has made the screen black. The new file is opened
    // on this message, and only then do the document's path and the last used file change.
    black.setAll(msg::Transition, 110, 2, 0, nullptr);
    app->onMessage(black);
    EXPECT_EQ(app->document().path(), other);
    std::string last;
    ASSERT_EQ(app->loadLastUsedFile(last), 1);
    EXPECT_EQ(last, other);
}

TEST_F(AppTest, OpeningAProtectedFileAsksForThePasswordAndRefusesAWrongOne)
{
    openContacts({ "Ann" });
    const std::string other = folder + "/locked.kvd";
    {
        MemDBFile second;
        second.applySettings(app->document().settings());
        ASSERT_EQ(createContactDatabase(second, other), 1);
        ASSERT_EQ(second.setUserPassword("owner", "Secret"), 1);
        ASSERT_EQ(second.save(), 1);
    }
    dialogs->chosenPath = other;
    dialogs->typedPassword = "secret"; // not the password: the letter case differs
    EXPECT_EQ(command(1002), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file open", "password", "message 4020" }));
    // A refused password stops the command before the transition starts, so the database already
    // open stays in use.
    EXPECT_EQ(app->transitionState(), 0);
    EXPECT_EQ(app->document().path(), path);

    dialogs->log.clear();
    dialogs->typedPassword = "Secret";
    EXPECT_EQ(command(1002), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "file open", "password" }));
    EXPECT_EQ(app->transitionState(), 1) << "transition 110 started";
    Message black;
    black.setAll(msg::Transition, 110, 2, 0, nullptr);
    app->onMessage(black);
    EXPECT_EQ(app->document().path(), other);
}

// The database password command: the set-password dialog starts empty (no stored password is
// read back for it); a confirmed password is stored as the owner's and the database counts as
// changed; two empty entries take the password off again, once the user said yes to it.
TEST_F(AppTest, DatabasePasswordCommandStoresTheConfirmedPasswordAndMarksTheDatabaseChanged)
{
    openContacts({ "Ann" });
    ASSERT_EQ(app->document().isSaved(), 1);
    // The saved file, read through a copy (the open database is locked).
    auto storedPasswordAccepts = [&](const char* typed) {
        const std::string copy = folder + "/copy.kvd";
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        PasswordVerifier verifier;
        MemDBFile reader;
        return reader.peekPassword(copy, "owner", &verifier) == 1 && verifier.verify(typed);
    };

    // No new password has been given to the fake dialog yet, so this run is a cancelled one and
    // must leave the database unchanged.
    EXPECT_EQ(command(1022), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run password" }));
    EXPECT_EQ(dialogs->setPasswordGiven, "");
    EXPECT_EQ(app->document().hasPassword("owner"), 0) << "cancelled";
    EXPECT_EQ(app->document().isSaved(), 1);

    dialogs->newPassword = "N3w pass";
    EXPECT_EQ(command(1022), 1);
    EXPECT_EQ(dialogs->setPasswordGiven, "");
    EXPECT_EQ(app->document().hasPassword("owner"), 1);
    EXPECT_EQ(app->document().isSaved(), 0);
    // The command changes only the open document. The save is needed before the helper can find
    // the new password in the file.
    ASSERT_EQ(app->document().save(), 1);
    EXPECT_TRUE(storedPasswordAccepts("N3w pass"));
    EXPECT_FALSE(storedPasswordAccepts("n3w pass"));

    // Two empty boxes: No keeps the password and changes nothing.
    dialogs->log.clear();
    dialogs->newPassword = "";
    dialogs->yesNoAnswer = boxAnswer::No;
    EXPECT_EQ(command(1022), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run password", "yesno 3134" }));
    EXPECT_EQ(app->document().hasPassword("owner"), 1);
    EXPECT_EQ(app->document().isSaved(), 1);
    EXPECT_TRUE(storedPasswordAccepts("N3w pass"));
    // Esc on the question keeps it too.
    dialogs->yesNoAnswer = boxAnswer::Cancel;
    EXPECT_EQ(command(1022), 1);
    EXPECT_EQ(app->document().hasPassword("owner"), 1);

    dialogs->log.clear();
    dialogs->yesNoAnswer = boxAnswer::Yes;
    EXPECT_EQ(command(1022), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run password", "yesno 3134" }));
    EXPECT_EQ(dialogs->setPasswordGiven, "") << "the dialog is never handed the stored password";
    EXPECT_EQ(app->document().hasPassword("owner"), 0);
    EXPECT_EQ(app->document().isSaved(), 0);
    ASSERT_EQ(app->document().save(), 1);
    EXPECT_FALSE(storedPasswordAccepts(""));

    // Without a password, two empty boxes have nothing to remove: no question, no change.
    dialogs->log.clear();
    // The empty entries and the answer Yes are still set from the step before, so a question asked
    // by mistake would show up in the log.
    EXPECT_EQ(command(1022), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run password" }));
    EXPECT_EQ(app->document().isSaved(), 1);
}

} // namespace

