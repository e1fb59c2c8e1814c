// The delete panel as a person meets it: drawn by GL over llvmpipe beside a black scene, its
// rows filled from the bin within a tick, a click on a row and on a button, its drag handle and
// Esc, all as SDL events through the platform's translator, the frame and the toolkit.

#include "app/recyclebin/DeletePanel.h"
#include "app/recyclebin/RecycleBin.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/Message.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A bin of named rows; restoring takes them out.
class FakeBin : public RecycleBin {
public:
    std::vector<std::string> rows;
    std::vector<int> restored;
    int count() const override { return int(rows.size()); }
    int restore(int row) override
    {
        restored.push_back(row);
        if (row == -1)
            rows.clear();
        else
            rows.erase(rows.begin() + row);
        return 1;
    }
    void fillList(ListBox& list) override
    {
        list.resetContent();
        for (const std::string& r : rows)
            list.addString(r.c_str());
        list.setCurSel(list.getCount() - 1);
    }
};

class DeletePanelSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        StringTable::load();
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setAppMessageHandler([this](const Message& m) {
            commands.push_back(m);
            return 0;
        });
        // The scene's black behind the panel.
        app->setBackColor(0, 0, 0);
        bin.rows = { "Ann", "Bob", "Cleo" };
        panel = std::make_unique<DeletePanel>(bin);
        ASSERT_EQ(panel->createPanel(), 1);
        ASSERT_TRUE(pumpUntil([this] { return panel->list().getCount() == 3 && panel->layoutDone(); }));
    }
    void TearDown() override
    {
        panel.reset();
        setAppMessageHandler(nullptr);
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    // The colour at a client point in the next frame.
    std::vector<int> pixel(int x, int y)
    {
        app->probeClientPoint(x, y);
        EXPECT_TRUE(pumpUntil([this] { return app->probed; }));
        return { app->probe[0], app->probe[1], app->probe[2] };
    }

    FakeBin bin;
    std::unique_ptr<DeletePanel> panel;
    std::vector<Message> commands;
};

TEST_F(DeletePanelSdlTest, PanelStandsAtTheRightOverTheSceneWithTheBinsRows)
{
    Rect client;
    getAppClientRect(client);
    const Rect r = panel->rect();
    EXPECT_EQ(r, DeletePanel::placement(client, globalParam.os_menu_height));
    // The panel's background over the black scene, at the spin bar's alpha: a light theme's
    // colour as it stands, a dark one raised by 40 so the panel still shows.
    const int alpha = globalParam.w2d_os_spinbar_alpha_back;
    for (const auto& [theme, shown] : { std::pair { 240, 240 }, std::pair { 0, 40 } }) {
        for (int c = 0; c < 3; ++c)
            globalParam.w2d_color_background[c] = theme;
        // In the handle strip, under its picture.
        const std::vector<int> inside = pixel(int(r.left) + 8, int(r.top) + 120);
        const int want = shown * alpha / 255;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(inside[size_t(c)], want, 2) << "theme " << theme;
    }
    EXPECT_EQ(pixel(int(r.left) - 20, int(r.top) + 120), (std::vector<int> { 0, 0, 0 }));
    // The handle's first dot, white (softened by the picture's filtering), 10 pixels below the top
    // over the dark ground.
    EXPECT_GT(pixel(int(r.left) + 5, int(r.top) + 12)[0], 120);
    EXPECT_EQ(panel->list().getCurSel(), 2) << "the newest row is selected";
    EXPECT_TRUE(panel->restoreSelectedButton().isEnabled());

    // A row that is added to the bin shows within a tick.
    bin.rows.push_back("Dan");
    ASSERT_TRUE(pumpUntil([this] { return panel->list().getCount() == 4; }));
    EXPECT_EQ(panel->list().itemText(3), "Dan");
}

TEST_F(DeletePanelSdlTest, ClickOnARowSelectsItAndRestoreSelectedTakesItBack)
{
    ListCore& core = panel->list().core();
    const Rect rows = core.rect();
    // The first row, as the list lays its rows from its client top.
    pushClick(int(rows.left) + 20, int(rows.top + core.rowHeight() / 2));
    ASSERT_TRUE(pumpUntil([this] { return panel->list().getCurSel() == 0; }));
    pushClick(&panel->restoreSelectedButton());
    ASSERT_TRUE(pumpUntil([this] { return !bin.restored.empty(); }));
    EXPECT_EQ(bin.restored, (std::vector<int> { 0 }));
    ASSERT_TRUE(pumpUntil([this] { return panel->list().getCount() == 2; }));
    EXPECT_EQ(panel->list().itemText(0), "Bob");
    EXPECT_EQ(panel->list().getCurSel(), 0);
}

TEST_F(DeletePanelSdlTest, DragByTheHandleStopsUnderTheMenuAndEscAsksToLeave)
{
    const Rect start = panel->rect();
    const int x = int(start.left) + 6;
    const int y = int(start.top) + 60;
    pushMove(x, y);
    pushButton(x, y, true, 1);
    pushMove(x - 100, y - 40);
    pushMove(x - 100, 2);
    pushButton(x - 100, 2, false, 1);
    ASSERT_TRUE(pumpUntil([this] { return !panel->dragging() && panel->rect().left != panel->rect().right; }));
    ASSERT_TRUE(pumpUntilQuiet());
    EXPECT_EQ(panel->rect().left, start.left - 100);
    EXPECT_EQ(panel->rect().top, globalParam.os_menu_height) << "the top stops under the menu bar";
    EXPECT_EQ(panel->rect().width(), start.width());

    pushKey(SDLK_ESCAPE);
    ASSERT_TRUE(pumpUntil([this] { return !commands.empty(); }));
    EXPECT_EQ(commands[0].p1, 100);
    EXPECT_EQ(commands[0].p2, DeletePanel::kLeaveCommand);
}

} // namespace
