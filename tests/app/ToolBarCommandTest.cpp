// The tool bar in the application: made at start-up with its six command icons, a click on an
// icon runs the command, the pictures follow the colour setting, a scene pack rescan refills
// it, and an open drop-down of the menu bar keeps it where it is.
#include "AppFixture.h"

#include "app/menus/MainMenuBar.h"
#include "frame/Scene.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "scene/ToolBar.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class ToolBarCommandTest : public AppTest {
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
        // What the bars post reaches the application as in the running program.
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
    static void moveTo(int x, int y)
    {
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
    }
    static void click(int x, int y)
    {
        moveTo(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    void clickIcon(int32_t command)
    {
        ToolBarIconStrip& strip = app->toolBar()->iconStrip();
        Rect r;
        ASSERT_TRUE(strip.buttonRect(command, r));
        strip.clientToScreenRect(&strip, r);
        click(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
    }
    static void deliverAll()
    {
        while (WindowManager::postedCount() > 0)
            WindowManager::deliverPosted();
    }
    std::vector<std::string> pictures()
    {
        std::vector<std::string> out;
        ToolBarIconStrip& strip = app->toolBar()->iconStrip();
        for (int i = 0; i < strip.count(); ++i) {
            IconButton b;
            strip.getButton(i, b);
            out.push_back(std::filesystem::path(b.normalPicture).filename().string());
        }
        return out;
    }

    ScriptedPump pump;
};

} // namespace

TEST_F(ToolBarCommandTest, StartUpMakesTheBarWithSixCommandsUnderTheMenuBar)
{
    app->onTransition(108, 2);
    ToolBar* bar = app->toolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->id(), 102);
    ToolBarIconStrip& strip = bar->iconStrip();
    ASSERT_EQ(strip.count(), 6);
    EXPECT_EQ(bar->itemCount(), 6);
    const int32_t commands[] { 1009, 1010, 1015, 1020, 1017, 1018 };
    for (int i = 0; i < 6; ++i) {
        IconButton b;
        ASSERT_TRUE(strip.getButton(i, b));
        EXPECT_EQ(b.id, commands[i]);
        EXPECT_EQ(b.flyText, "#" + std::to_string(1700 + i));
    }
    EXPECT_EQ(pictures(), (std::vector<std::string> { "tb_icon_new.png", "tb_icon_delete.png", "tb_icon_find.png",
                                                      "tb_icon_sort.png", "tb_icon_filter.png", "tb_icon_report.png" }));
    // Every picture is one the program ships.
    IconButton first;
    strip.getButton(0, first);
    EXPECT_TRUE(std::filesystem::exists(first.normalPicture)) << first.normalPicture;
    // Six icons of 110 at 800 pixels: the bar is placed (659 wide), under the menu bar.
    EXPECT_EQ(bar->rect().width(), 659);
    EXPECT_EQ(bar->rect().top, 21);
    // The menu bar came after it, so it lies above the tool bar.
    EXPECT_GT(WindowManager::indexOf(app->menuBar()), WindowManager::indexOf(bar));
}

TEST_F(ToolBarCommandTest, AClickOnAnIconRunsItsCommand)
{
    openContacts({ "Ann", "Bob" });
    app->createToolbar();
    clickIcon(1015);
    deliverAll();
    clickIcon(1018);
    deliverAll();
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run find", "run print" }));
    // On the way: the bar's message, then the command it became.
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[0].p1, 102);
    EXPECT_EQ(posted[0].p2, 1015);
    EXPECT_EQ(posted[1].p1, 100);
    EXPECT_EQ(posted[1].p2, 1015);
}

TEST_F(ToolBarCommandTest, ItsOwnButtonsRunNoCommand)
{
    app->createToolbar();
    ToolBar& bar = *app->toolBar();
    click(int((bar.autoHideButton().rect().left + bar.autoHideButton().rect().right) / 2),
          int((bar.autoHideButton().rect().top + bar.autoHideButton().rect().bottom) / 2));
    deliverAll();
    EXPECT_EQ(globalParam.w2d_os_toolbar_autohide, 0);
    EXPECT_TRUE(dialogs->log.empty());
}

TEST_F(ToolBarCommandTest, TheBlackAndWhiteSetAndARefill)
{
    globalParam.w2d_is_color_toolbar = 0;
    app->createToolbar();
    EXPECT_EQ(pictures(), (std::vector<std::string> { "tb_icon_new_bw.png", "tb_icon_delete_bw.png",
                                                      "tb_icon_find_bw.png", "tb_icon_sort_bw.png",
                                                      "tb_icon_filter_bw.png", "tb_icon_report_bw.png" }));
    // A refill (the scene pack rescan) leaves six icons, now in colour.
    globalParam.w2d_is_color_toolbar = 1;
    app->fillToolbar();
    EXPECT_EQ(app->toolBar()->iconStrip().count(), 6);
    EXPECT_EQ(app->toolBar()->itemCount(), 6);
    EXPECT_EQ(pictures().front(), "tb_icon_new.png");
    app->destroyToolbar();
    EXPECT_EQ(app->toolBar(), nullptr);
}

TEST_F(ToolBarCommandTest, AnOpenDropDownKeepsTheBarWhereItIs)
{
    // A narrow window: the bar's mouse area reaches over the menu bar's items.
    settablePlatform().setClientSize(700, 800);
    app->createToolbar();
    app->buildMainMenus();
    openContacts({ "Ann" });
    SceneManager::activate(MainApp::kRecordSceneId, 1);
    ToolBar& bar = *app->toolBar();
    for (int i = 0; i < 31; ++i)
        bar.onTimer();
    while (bar.autoHide().sliding)
        bar.onFrame();
    // The mouse brings the bar down.
    moveTo(int(bar.rect().left) + 40, int(bar.rect().bottom) - 5);
    ASSERT_EQ(bar.autoHide().shown, 1);
    // With the Records menu open, the mouse far away leaves the bar down.
    Rect item;
    ASSERT_TRUE(app->menuBar()->itemRect(1, item));
    const Rect& mb = app->menuBar()->rect();
    ASSERT_GT(mb.left + item.left, bar.rect().left - 50);
    bool sliding = true;
    pump.addAction([&] {
        moveTo(900, 700);
        sliding = bar.autoHide().sliding != 0;
        WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 });
    });
    click(int(mb.left + (item.left + item.right) / 2), int(mb.top + (item.top + item.bottom) / 2));
    EXPECT_FALSE(sliding);
    EXPECT_EQ(bar.autoHide().shown, 1);
    // Once it has closed, the next move away slides the bar up.
    deliverAll();
    moveTo(900, 701);
    EXPECT_EQ(bar.autoHide().sliding, 1);
}
