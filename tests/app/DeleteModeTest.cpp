// Delete mode as the user meets it without a window: the notice once per entry unless its box
// was ticked, the panel while the mode is on, the panel's list following the bin, restoring from
// it, and command 1008 over an empty and a filled bin.

#include "tests/app/AppFixture.h"

#include "app/recyclebin/DeleteNotice.h"
#include "app/recyclebin/DeletePanel.h"
#include "app/recyclebin/RecycleBin.h"
#include "app/recyclebin/RecycleBinWindow.h"
#include "core/IniFile.h"
#include "platform/Clock.h"
#include "app/FieldText.h"

#include <algorithm>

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

} // namespace
