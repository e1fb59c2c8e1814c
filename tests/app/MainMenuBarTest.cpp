// The main menu bar in the application: the five menus hang on it, a click through a drop-down
// reaches the command dispatcher, an opening drop-down shows the current item states, and the
// full-screen and close buttons do their work.
#include "AppFixture.h"

#include "app/menus/MainMenuBar.h"
#include "core/IniFile.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class MainMenuBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        WindowManager::init();
        setToolkitPlatform(nullptr);
        settablePlatform().setClientSize(1000, 800);
        settablePlatform().setCursorPos(-1000, -1000);
        setApplicationQuitting(false);
        setModalPump(&pump);
        platform::setFakeMonotonicMs(1'000'000);
        // What the bar posts to the application reaches it as in the running program.
        setAppMessageHandler([this](const Message& m) {
            posted.push_back(m);
            return app ? app->onMessage(m) : 0;
        });
    }
    void TearDown() override
    {
        AppTest::TearDown();
        setModalPump(nullptr);
        platform::useRealClocks();
        WindowManager::shutdown();
    }
    void click(int x, int y)
    {
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    void clickBarItem(int index)
    {
        Rect r;
        ASSERT_TRUE(app->menuBar()->itemRect(index, r));
        const Rect& bar = app->menuBar()->rect();
        click(int(bar.left + (r.left + r.right) / 2), int(bar.top + (r.top + r.bottom) / 2));
    }
    static void clickPopupItem(int index)
    {
        auto* popup = dynamic_cast<PopupMenu*>(WindowManager::topPopup());
        ASSERT_NE(popup, nullptr);
        Rect r;
        ASSERT_TRUE(popup->itemRect(index, r));
        const int x = int(popup->rect().left + 20);
        const int y = int(popup->rect().top + (r.top + r.bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    static bool enabled(const MenuWindow& menu, int32_t command)
    {
        for (int i = 0; i < menu.itemCount(); ++i)
            if (menu.item(i)->id == command)
                return menu.isItemEnabled(i) == 1;
        ADD_FAILURE() << "no item " << command;
        return false;
    }
    bool dispatched(int32_t command) const
    {
        for (const Message& m : posted)
            if (m.category == msg::Notify && m.p1 == MainApp::kMenuBarId && m.p2 == command)
                return true;
        return false;
    }

    ScriptedPump pump;
};

TEST_F(MainMenuBarTest, TheFiveMenusHangOnTheBarAtTheTop)
{
    app->buildMainMenus();
    MainMenuBar* bar = app->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(MenuBar::instance(), bar);
    EXPECT_EQ(bar->id(), 100);
    EXPECT_EQ(bar->position(), menuBarPosition::Top);
    ASSERT_EQ(bar->count(), 5);
    const int32_t ids[] { 1000, 1001, 1002, 1003, 1005 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->item(i)->id, ids[i]);
        EXPECT_EQ(bar->findMenu(ids[i]), app->mainMenu(i));
    }
    EXPECT_EQ(bar->item(0)->text, "#2000");
    app->buildMainMenus();
    EXPECT_EQ(app->menuBar(), bar) << "built once";
    app->teardownMenus();
    EXPECT_EQ(app->menuBar(), nullptr);
    EXPECT_EQ(MenuBar::instance(), nullptr);
}

TEST_F(MainMenuBarTest, AClickOnAFileMenuItemReachesTheDispatcher)
{
    app->buildMainMenus();
    pump.addAction([] { clickPopupItem(8); }); // File: the last item, Exit
    clickBarItem(0);
    WindowManager::deliverPosted();
    EXPECT_TRUE(dispatched(1007));
    EXPECT_EQ(closeRequests, 1);

    // The import wizard opens on the open database's DATA.
    openContacts({ "Ann" });
    pump.addAction([] { clickPopupItem(5); }); // File: Import
    clickBarItem(0);
    WindowManager::deliverPosted();
    EXPECT_TRUE(dispatched(1005));
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run import" }));
}

TEST_F(MainMenuBarTest, AnOpeningDropDownShowsTheCurrentItemStates)
{
    openContacts({ "Ann", "Bob" });
    app->buildMainMenus();
    MenuWindow& records = *app->mainMenu(1);
    MenuWindow& help = *app->mainMenu(4);
    // As built, every item is enabled.
    ASSERT_TRUE(enabled(records, 1008));
    ASSERT_TRUE(enabled(records, 1014));
    bool bin = true;
    bool paste = true;
    bool copy = false;
    pump.addAction([&] {
        bin = enabled(records, 1008);
        paste = enabled(records, 1014);
        copy = enabled(records, 1013);
        clickPopupItem(0); // the recycle bin, disabled: nothing happens
    });
    pump.addAction([] { WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }); });
    clickBarItem(1);
    EXPECT_FALSE(bin) << "the recycle bin is empty";
    EXPECT_FALSE(paste) << "nothing was copied";
    EXPECT_EQ(copy, app->recordScene()->selected() >= 0);
    EXPECT_FALSE(dispatched(1008));

    // The Example database's own command is off while it is open.
    app->showRecordAt(1, 1);
    bool example = false;
    pump.addAction([&] {
        example = enabled(help, 1035);
        WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 });
    });
    clickBarItem(4);
    EXPECT_TRUE(example) << "a database of the user's is open";
    // That Esc came sooner than the bar takes keys: the popup closed itself, and stays closed.
    WindowManager::deliverPosted();
    EXPECT_EQ(app->menuBar()->dropDownOpen(), 0);
    int opened = 0;
    for (const Message& m : posted)
        opened += m.category == msg::Broadcast && m.p1 == 1;
    EXPECT_EQ(opened, 2);
}

TEST_F(MainMenuBarTest, TheFullScreenButtonSwitchesAndIsRememberedAndTheCloseButtonExits)
{
    app->buildMainMenus();
    MainMenuBar& bar = *app->menuBar();
    ASSERT_FALSE(app->isFullscreen());
    Rect c;
    bar.getClientRect(c);
    // Framed: the full-screen button at the right end, the close button out of sight.
    EXPECT_EQ(bar.fullScreenButton().rect().right, bar.rect().left + c.right);
    EXPECT_LT(bar.closeButton().rect().right, 0);
    EXPECT_EQ(bar.closeButton().isVisible(), 0);

    bar.onMessage(notify(MainMenuBar::kFullScreenButton, msg::Clicked));
    EXPECT_TRUE(app->isFullscreen());
    EXPECT_EQ(globalParam.fullscreen, 1);
    int32_t stored = 0;
    EXPECT_EQ(readSettingInt("Global", "GlobalParam.fullscreen", stored), 1);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(bar.closeButton().isVisible(), 1);
    EXPECT_EQ(bar.closeButton().rect().right, bar.rect().left + c.right);
    EXPECT_EQ(bar.fullScreenButton().rect().right, bar.rect().left + c.right - 24);
    // The next start opens in full screen.
    EXPECT_EQ(app->beforeCreate(), 1);
    EXPECT_EQ(app->settings().fullscreen, 1);

    // The close button exits at once.
    bar.onMessage(notify(MainMenuBar::kCloseButton, msg::Clicked));
    EXPECT_EQ(closeRequests, 1);

    bar.onMessage(notify(MainMenuBar::kFullScreenButton, msg::Clicked));
    EXPECT_FALSE(app->isFullscreen());
    ASSERT_EQ(readSettingInt("Global", "GlobalParam.fullscreen", stored), 1);
    EXPECT_EQ(stored, 0);
    EXPECT_LT(bar.closeButton().rect().right, 0);
    EXPECT_EQ(app->beforeCreate(), 1);
    EXPECT_EQ(app->settings().fullscreen, 0);
}

TEST_F(MainMenuBarTest, WithoutAStoredChoiceKelvraOpensFramed)
{
    EXPECT_EQ(app->beforeCreate(), 1);
    EXPECT_EQ(app->settings().fullscreen, 0);
}

} // namespace
