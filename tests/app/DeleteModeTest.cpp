// Delete mode as the user meets it without a window: the notice once per entry unless its box
// was ticked, the panel while the mode is on, the panel's list following the bin, restoring from
// it, and command 1008 over an empty and a filled bin. Then deleting and restoring every way a
// person does it, over the database the start put in place and over one opened after it.

#include "tests/app/AppFixture.h"

#include "app/recyclebin/DeleteNotice.h"
#include "app/recyclebin/DeletePanel.h"
#include "app/recyclebin/RecycleBin.h"
#include "app/recyclebin/RecycleBinWindow.h"
#include "core/IniFile.h"
#include "platform/Clock.h"
#include "platform/gui/InputState.h"
#include "platform/gui/ModalPump.h"
#include "app/FieldText.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

#include <algorithm>
#include <deque>
#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class DeleteModeTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::setFakeMonotonicMs(1000);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        platform::useRealClocks();
    }

    // Bursts the card of the record at the position and lets the delete flow finish.
    void deleteAt(int32_t position) { app->deleteRecordAt(position, 0); }

    // One tick of the panel's 100-per-second timer.
    void tick()
    {
        platform::advanceFakeMonotonicMs(20);
        app->deletePanel()->onFrame();
    }

    std::vector<std::string> rows(ListBox& list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.getCount(); ++i)
            out.push_back(list.itemText(i));
        return out;
    }

    int notices() const { return int(std::count(dialogs->log.begin(), dialogs->log.end(), "run deletemode")); }
};

TEST_F(DeleteModeTest, EnteringShowsTheNoticeOncePerEntryAndThePanelWhileOn)
{
    openContacts({ "Ann", "Bob" });
    RecordScene& scene = *app->recordScene();
    EXPECT_EQ(command(1010), 1);
    EXPECT_EQ(scene.deleteMode, 1);
    ASSERT_NE(app->deletePanel(), nullptr);
    EXPECT_TRUE(app->deletePanel()->registered());
    EXPECT_EQ(command(1010), 1);
    EXPECT_EQ(notices(), 1) << "entering twice shows the notice once";

    // The tool bar's delete button while the mode is on leaves it; input comes back on even when
    // a burst was cut short.
    scene.deletionPending = 1;
    app->onMessage(notify(102, 1010));
    EXPECT_EQ(scene.deleteMode, 0);
    EXPECT_EQ(app->deletePanel(), nullptr);
    EXPECT_EQ(scene.deletionPending, 0);

    command(1010);
    EXPECT_EQ(notices(), 2) << "left and entered again: the notice again";
    command(1051);
    EXPECT_EQ(app->deletePanel(), nullptr);
}

TEST_F(DeleteModeTest, TickedNoticeIsNeverShownAgain)
{
    openContacts({ "Ann" });
    // The notice as the user leaves it: ticked, then OK or Esc.
    for (int32_t ending : { msg::IdOk, msg::IdCancel }) {
        writeSettingInt("Global", "delete_explanation", 0);
        DeleteNotice notice;
        ASSERT_EQ(notice.createForm(nullptr, -1, "", 138, 0, 0, 450, 200), 1);
        notice.checkBox().setCheck(1);
        EXPECT_EQ(notice.onMessage(notify(ending, msg::Clicked)), 1);
        EXPECT_EQ(notice.result(), 1);
        int32_t stored = 0;
        ASSERT_EQ(readSettingInt("Global", "delete_explanation", stored), 1);
        EXPECT_EQ(stored, 1) << ending;
    }
    EXPECT_FALSE(deleteNoticeWanted());
    for (int i = 0; i < 2; ++i) {
        command(1010);
        command(1051);
    }
    EXPECT_EQ(notices(), 0);
    EXPECT_EQ(showDeleteNotice(nullptr), 1) << "the opener returns at once";

    // Unticked, it comes back.
    DeleteNotice notice;
    ASSERT_EQ(notice.createForm(nullptr, -1, "", 138, 0, 0, 450, 200), 1);
    notice.onMessage(notify(msg::IdOk, msg::Clicked));
    EXPECT_TRUE(deleteNoticeWanted());
}

TEST_F(DeleteModeTest, PanelListFollowsTheBinWithinATickAndRestoresTheSelectedRow)
{
    openContacts({ "Ann", "Bob", "Cleo", "Dan" });
    command(1010);
    DeletePanel& panel = *app->deletePanel();
    tick();
    EXPECT_EQ(panel.list().getCount(), 0);
    EXPECT_FALSE(panel.restoreSelectedButton().isEnabled());

    deleteAt(1); // Bob
    deleteAt(2); // Dan (Cleo moved up to 1)
    deleteAt(0); // Ann
    tick();
    EXPECT_EQ(rows(panel.list()), (std::vector<std::string> { "Bob", "Dan", "Ann" }));
    EXPECT_EQ(panel.list().getCurSel(), 2) << "the newest row is selected";
    EXPECT_TRUE(panel.restoreSelectedButton().isEnabled());
    EXPECT_TRUE(panel.restoreAllButton().isEnabled());

    // Restore Dan: the row above it is selected, and Dan is back in the view, selected.
    panel.list().setCurSel(1);
    EXPECT_EQ(panel.onMessage(notify(DeletePanel::kRestoreSelectedId, msg::Clicked)), 1);
    EXPECT_EQ(rows(panel.list()), (std::vector<std::string> { "Bob", "Ann" }));
    EXPECT_EQ(panel.list().getCurSel(), 0);
    EXPECT_EQ(names(), (std::vector<std::string> { "Cleo", "Dan" }));
    EXPECT_EQ(app->recordScene()->selected(), 1);

    // Restore all: the list empties on the next tick and the buttons go off.
    panel.onMessage(notify(DeletePanel::kRestoreAllId, msg::Clicked));
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Cleo", "Dan" }));
    tick();
    EXPECT_EQ(panel.list().getCount(), 0);
    EXPECT_FALSE(panel.restoreSelectedButton().isEnabled());
}

TEST_F(DeleteModeTest, EscAndTheCloseButtonLeaveDeleteMode)
{
    openContacts({ "Ann" });
    command(1010);
    DeletePanel& panel = *app->deletePanel();
    EXPECT_EQ(panel.keyHook(hookType::KeyDown, 27, 0), 1) << "Esc is consumed";
    EXPECT_EQ(panel.keyHook(hookType::KeyDown, 65, 0), 0) << "other keys go on";
    EXPECT_EQ(panel.onMessage(notify(DeletePanel::kCloseId, msg::Clicked)), 1);
    WindowManager::deliverPosted();
    ASSERT_EQ(posted.size(), 2u);
    for (const Message& m : posted) {
        EXPECT_EQ(m.p1, 100);
        EXPECT_EQ(m.p2, 1051);
    }
    app->onMessage(posted[0]);
    EXPECT_EQ(app->recordScene()->deleteMode, 0);
    EXPECT_EQ(app->deletePanel(), nullptr);
}

TEST_F(DeleteModeTest, PanelStandsAtTheRightAndItsDragStaysInsideTheWindowBelowTheMenu)
{
    const Rect client { 0, 1024, 0, 768 };
    EXPECT_EQ(DeletePanel::placement(client, 24), (Rect { 804, 1004, 154, 454 }));
    const Rect panel { 804, 1004, 154, 454 };
    const struct {
        double x, y;
        Rect want;
    } drags[] {
        { 500, 300, { 495, 695, 290, 590 } },        // anywhere inside
        { 1100, 300, { 824, 1024, 290, 590 } },      // past the right edge
        { 500, 900, { 495, 695, 468, 768 } },        // past the bottom
        { 500, 5, { 495, 695, 24, 324 } },           // under the menu bar
        { -50, 300, { 0, 200, 290, 590 } },          // past the left edge
    };
    for (const auto& d : drags)
        EXPECT_EQ(FloatingPanel::dragRect(panel, d.x, d.y, 5, 10, client, 24), d.want) << d.x << "," << d.y;
    // A window smaller than the panel: top and left win.
    EXPECT_EQ(FloatingPanel::dragRect(panel, 50, 50, 5, 10, Rect { 0, 150, 0, 200 }, 24), (Rect { 0, 200, 24, 324 }));
}

TEST_F(DeleteModeTest, RecycleBinCommandOpensNothingOverAnEmptyBin)
{
    openContacts({ "Ann", "Bob" });
    command(1008);
    EXPECT_TRUE(dialogs->log.empty());
    deleteAt(0);
    command(1008);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run bin" }));
    ASSERT_EQ(app->recycleBin().restore(-1), 1);
    EXPECT_EQ(showRecycleBin(nullptr, app->recycleBin()), 0);
}

TEST_F(DeleteModeTest, RecycleBinWindowClosesWhenItsLastRecordIsRestored)
{
    openContacts({ "Ann", "Bob", "Cleo" });
    deleteAt(0);
    deleteAt(0);
    RecycleBinWindow window(app->recycleBin());
    ASSERT_EQ(window.createForm(nullptr, -1, "", 138, 0, 0, 450, 400), 1);
    window.onInitialUpdate();
    EXPECT_EQ(rows(window.list()), (std::vector<std::string> { "Ann", "Bob" }));
    window.list().setCurSel(0);
    window.onMessage(notify(RecycleBinWindow::kRestoreSelectedId, msg::Clicked));
    EXPECT_EQ(window.ended(), 0);
    EXPECT_EQ(rows(window.list()), (std::vector<std::string> { "Bob" }));
    EXPECT_STREQ(window.closeButton().caption(), "#107");
    window.onMessage(notify(RecycleBinWindow::kRestoreSelectedId, msg::Clicked));
    EXPECT_EQ(window.ended(), 1);
    EXPECT_EQ(window.result(), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Cleo" }));
}

TEST_F(DeleteModeTest, ListShowsTheShownWithValueAndStaysWithoutASortKey)
{
    openContacts({ "Ann", "Bob" });
    // Name is sort key 1; City shown with it.
    FieldDef* name = const_cast<FieldDef*>(sortKeyField(data(), 1));
    ASSERT_NE(name, nullptr);
    std::strncpy(name->companionName, "City", sizeof name->companionName);
    deleteAt(0);
    ListBox list;
    ASSERT_EQ(list.createList(nullptr, 1, 0, listStyle::StringType, 0, 0, 100, 100), 1);
    app->recycleBin().fillList(list);
    EXPECT_EQ(rows(list), (std::vector<std::string> { "Ann Oslo" }));
    name->sortIndex = 0;
    list.addString("kept");
    fillDeleteList(app->document(), list);
    EXPECT_EQ(rows(list), (std::vector<std::string> { "Ann Oslo", "kept" }));
}

// The modal loops (the context menu, the recycle-bin window) as the running program pumps them:
// each step is a frame (the clock moves on, the windows animate, draw and get their posted
// reports), after which the next action runs once it finds what it acts on. A loop that never
// ends quits, as the program's end would.
class FramePump : public ModalPump {
public:
    // Each answers true when it acted, false to wait for another frame.
    std::deque<std::function<bool()>> actions;

    int pumpOnce() override
    {
        if (++m_frames > 2000)
            return 0;
        frame();
        if (!actions.empty() && actions.front()())
            actions.pop_front();
        return 1;
    }

    // One frame of the program's loop with its timer pass.
    static void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        WindowManager::onTimer();
        WindowManager::drawAll();
    }

private:
    int m_frames { 0 };
};

// Every change of database puts a new document in place and destroys the one before: the start
// (the Example database, then the contacts) and Open. Whatever deletes or restores must reach the
// document in place at that moment. Here the posted messages reach the application as in the
// running program.
class DeleteAfterOpeningTest : public DeleteModeTest {
protected:
    enum class Way { ContextMenu, DeleteModeClick, Cut };

    void SetUp() override
    {
        DeleteModeTest::SetUp();
        WindowManager::init();
        setToolkitPlatform(nullptr);
        setToolkitFonts(nullptr);
        settablePlatform().setClientSize(1000, 800);
        settablePlatform().setCursorPos(-1000, -1000);
        setApplicationQuitting(false);
        pump = std::make_unique<FramePump>();
        setModalPump(pump.get());
        setAppMessageHandler([this](const Message& m) {
            posted.push_back(m);
            return app ? app->onMessage(m) : 0;
        });
        dialogs->realBinWindow = true;
    }
    void TearDown() override
    {
        DeleteModeTest::TearDown();
        setModalPump(nullptr);
        pump.reset();
        setApplicationQuitting(false);
        WindowManager::shutdown();
        WindowManager::clearPosted();
    }

    static const char* wayName(Way way)
    {
        switch (way) {
        case Way::ContextMenu: return "the context menu's Delete";
        case Way::DeleteModeClick: return "a click in delete mode";
        case Way::Cut: return "Cut";
        }
        return "?";
    }

    // Deletes the record at the position the way a person does; the card bursts, and the burst
    // effect's end (and the end of the line step it asks for) report as the scene reports them.
    void deleteRecord(Way way, int32_t position)
    {
        RecordScene& scene = *app->recordScene();
        switch (way) {
        case Way::ContextMenu:
            // Item 4 of the card's menu: Delete.
            pump->actions.push_back([] { return clickPopupItem(4); });
            sceneAction(RecordScene::kRightClick, position);
            break;
        case Way::DeleteModeClick:
            command(1010);
            frames();
            // What a click on the card does while delete mode is on.
            scene.burstRecord(position - scene.firstVisible());
            break;
        case Way::Cut:
            command(1052, position);
            command(1012);
            break;
        }
        frames();
        ASSERT_EQ(scene.deletionPending, 1) << "the card burst";
        const int downs = steps.downs;
        app->onMessage(notify(RecordScene::kSceneId, 103, position));
        if (steps.downs > downs)
            app->onMessage(notify(RecordScene::kSceneId, RecordScene::kStepEnded, position));
        frames();
    }

    // The program running on between two things the person does (a tenth of a second).
    static void frames()
    {
        for (int i = 0; i < 8; ++i)
            FramePump::frame();
    }

    // Ctrl+Z, as the key reaches the frame.
    void pressCtrlZ()
    {
        platform::gui::setKeyDown(17, true);
        app->onKeyBinding('Z', 0);
        platform::gui::setKeyDown(17, false);
        WindowManager::deliverPosted();
    }

    // A click on the item of the open popup menu; false while there is none.
    static bool clickPopupItem(int index)
    {
        auto* popup = dynamic_cast<PopupMenu*>(WindowManager::topPopup());
        Rect r;
        if (!popup || !popup->itemRect(index, r))
            return false;
        const int x = int(popup->rect().left + 20);
        const int y = int(popup->rect().top + (r.top + r.bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
        return true;
    }

    // The recycle-bin window once it stands open and filled; null before.
    static RecycleBinWindow* openBinWindow()
    {
        auto* window = dynamic_cast<RecycleBinWindow*>(WindowManager::topForm());
        return window && window->initialUpdateDone() && window->layoutDone() && !window->isAnimating() ? window : nullptr;
    }

    // The city of the record of that name in the view; "" when it is not there.
    std::string cityOf(const std::string& name)
    {
        Table& t = data();
        RecordBuffer r(t);
        for (int i = 0; i < t.filterCount(kViewName); ++i) {
            char found[61] {};
            char city[61] {};
            if (t.filterReadAt(kViewName, r.get(), i) && t.getTextField(r.get(), "Name", found) && name == found) {
                t.getTextField(r.get(), "City", city);
                return city;
            }
        }
        return {};
    }

    std::unique_ptr<FramePump> pump;
};

// Each way of deleting, over the contacts the start opened in place of the first document and
// over a database opened after them: the record leaves the view for the bin, the delete panel
// lists it with its Restore buttons on and brings it back; Ctrl+Z's window lists it with Restore
// on, brings it back with its data and closes.
TEST_F(DeleteAfterOpeningTest, EveryWayOfDeletingReachesTheBinOfTheDatabaseInPlaceAndComesBack)
{
    int n = 0;
    for (bool openedAnother : { false, true }) {
        for (Way way : { Way::ContextMenu, Way::DeleteModeClick, Way::Cut }) {
            SCOPED_TRACE(testing::Message() << wayName(way) << (openedAnother ? ", after Open" : ", after the start"));
            TearDown();
            SetUp();
            path = folder + "/start" + std::to_string(++n) + ".kvd";
            openContacts({ "Ann", "Bob", "Cleo" });
            std::vector<std::string> all { "Ann", "Bob", "Cleo" };
            if (openedAnother) {
                openOtherContacts(folder + "/other" + std::to_string(n) + ".kvd", { "Dora", "Eli", "Finn" });
                all = { "Dora", "Eli", "Finn" };
            }
            const std::string gone = all[1];

            deleteRecord(way, 1);
            EXPECT_EQ(names(), (std::vector<std::string> { all[0], all[2] }));
            EXPECT_EQ(app->document().recycleBinCount(), 1);

            // The panel lists it within a tick, and its Restore brings it back.
            command(1010);
            frames();
            DeletePanel* panel = app->deletePanel();
            ASSERT_NE(panel, nullptr);
            frames();
            EXPECT_EQ(rows(panel->list()), (std::vector<std::string> { gone }));
            EXPECT_TRUE(panel->restoreSelectedButton().isEnabled());
            EXPECT_TRUE(panel->restoreAllButton().isEnabled());
            panel->onMessage(notify(DeletePanel::kRestoreSelectedId, msg::Clicked));
            EXPECT_EQ(names(), all);
            EXPECT_EQ(app->document().recycleBinCount(), 0);
            frames();
            EXPECT_EQ(panel->list().getCount(), 0);
            EXPECT_FALSE(panel->restoreSelectedButton().isEnabled());
            command(1051);
            frames();

            // Deleted again, Ctrl+Z: the window lists it, Restore is on and brings it back.
            deleteRecord(way, 1);
            ASSERT_EQ(names(), (std::vector<std::string> { all[0], all[2] }));
            std::vector<std::string> listed;
            bool restoreOn = false;
            pump->actions.push_back([&] {
                RecycleBinWindow* window = openBinWindow();
                if (!window)
                    return false;
                listed = rows(window->list());
                restoreOn = window->restoreSelectedButton().isEnabled();
                window->onMessage(notify(RecycleBinWindow::kRestoreSelectedId, msg::Clicked));
                return true;
            });
            dialogs->log.clear();
            pressCtrlZ();
            EXPECT_EQ(dialogs->log, (std::vector<std::string> { "bin window" }));
            EXPECT_TRUE(pump->actions.empty()) << "the window came and was used";
            EXPECT_EQ(listed, (std::vector<std::string> { gone }));
            EXPECT_TRUE(restoreOn);
            EXPECT_EQ(WindowManager::topForm(), nullptr) << "the window closed with the bin empty";
            EXPECT_EQ(names(), all);
            EXPECT_EQ(cityOf(gone), "Oslo") << "back with its data";
            EXPECT_EQ(app->recordScene()->selected(), 1) << "the restored record is shown selected";
            EXPECT_EQ(app->document().recycleBinCount(), 0);
        }
    }
}

// The bin belongs to the database it was filled in: opening another one leaves its records
// behind, and the new database's bin starts empty (Ctrl+Z opens nothing, the panel lists
// nothing); what is deleted there is its own and comes back into it.
TEST_F(DeleteAfterOpeningTest, OpeningAnotherDatabaseLeavesTheBinOfTheOneBeforeBehind)
{
    openContacts({ "Ann", "Bob", "Cleo" });
    deleteRecord(Way::ContextMenu, 0);
    ASSERT_EQ(app->document().recycleBinCount(), 1);
    // The question before the contacts are left: not saved.
    dialogs->yesNoAnswer = boxAnswer::No;
    openOtherContacts(folder + "/other.kvd", { "Dora", "Eli" });
    EXPECT_EQ(app->document().recycleBinCount(), 0);
    dialogs->log.clear();
    pressCtrlZ();
    EXPECT_TRUE(dialogs->log.empty()) << "nothing to show";
    command(1010);
    frames();
    EXPECT_EQ(app->deletePanel()->list().getCount(), 0);
    EXPECT_FALSE(app->deletePanel()->restoreAllButton().isEnabled());

    app->deletePanel()->onMessage(notify(DeletePanel::kRestoreAllId, msg::Clicked));
    EXPECT_EQ(names(), (std::vector<std::string> { "Dora", "Eli" })) << "nothing of the contacts comes in";
    app->recordScene()->burstRecord(1);
    frames();
    app->onMessage(notify(RecordScene::kSceneId, 103, 1));
    EXPECT_EQ(names(), (std::vector<std::string> { "Dora" }));
    frames();
    EXPECT_EQ(rows(app->deletePanel()->list()), (std::vector<std::string> { "Eli" }));
    app->deletePanel()->onMessage(notify(DeletePanel::kRestoreAllId, msg::Clicked));
    EXPECT_EQ(names(), (std::vector<std::string> { "Dora", "Eli" }));
}

// Ctrl+D and Esc typed before the next timer pass: the panel comes and goes within one drain of
// the posted messages. What its controls reported to it meanwhile (its list lost the focus to a
// button: id 100, code 1003) goes with it; handed to the application it would read as the command
// Save, and the deletion would be on disk without the person's word.
TEST_F(DeleteAfterOpeningTest, DeleteModeEnteredAndLeftWithinOneTickRunsNoCommand)
{
    writeSettingInt("Global", "delete_explanation", 1); // the notice was ticked away
    openContacts({ "Ann", "Bob", "Cleo" });
    deleteRecord(Way::ContextMenu, 0);
    const std::string before = readFile(path);
    dialogs->log.clear();

    platform::gui::setKeyDown(17, true);
    app->onKeyBinding('D', 0);
    platform::gui::setKeyDown(17, false);
    ASSERT_NE(app->deletePanel(), nullptr);
    WindowManager::onKeyDown({ 27, 0 });
    frames();
    EXPECT_EQ(app->deletePanel(), nullptr) << "Esc left delete mode";
    EXPECT_TRUE(dialogs->log.empty()) << "no command ran";
    EXPECT_EQ(app->document().isSaved(), 0);
    EXPECT_TRUE(readFile(path) == before) << "the file was written";
}

} // namespace
