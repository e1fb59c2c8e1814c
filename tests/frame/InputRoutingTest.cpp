/*
 * Feeds mouse and key events to an application object and checks who gets them and in which order,
 * using the logs of the widget fake, the scene and the application. The widgets' answer is
 * scripted: 1 takes an event, 0 passes it on and -101 defers a key, while the recording scene
 * answers a mouse event with 7. The scene flags and the input state are shared between tests, so
 * the fixture resets them first. The last three tests cover plain helpers for placement, angles,
 * extension names and window borders.
 */
#include "tests/frame/FrameTestSupport.h"

#include "frame/Scene.h"
#include "frame/KeyQueue.h"
#include "frame/Placement.h"
#include "frame/SceneState.h"
#include "platform/gui/InputState.h"

#include <gtest/gtest.h>

using namespace kelvra;

using kelvra::test::FakeWindowManager;
using kelvra::test::RecordingApp;
using kelvra::test::RecordingScene;

namespace {

struct RoutingFixture : testing::Test {
    void SetUp() override
    {
        platform::gui::resetInputState();
        scene.create(103, 0);
        SceneManager::state().dragActive = SceneManager::state().mouseLook = SceneManager::state().ctrlHeld = 0;
    }

    RecordingApp app;
    FakeWindowManager wm;
    std::vector<std::string> sceneLog;
    // The scene keeps the address of sceneLog, so the log is declared before it: members are built
    // in this order and destroyed in reverse.
    RecordingScene scene { &sceneLog };
};

} // namespace

TEST_F(RoutingFixture, MouseGoesToWidgetsFirstThenTheScene)
{
    // In the last two rows the widgets would take the click if they were asked, so a result of 7
    // shows that they were skipped.
    struct Case {
        const char* name;
        int widgetAnswer;
        int32_t leftState;
        int32_t look;
        int32_t drag;
        bool widgetsAsked;
        bool sceneAsked;
        int result;
    } cases[] = {
        { "widgets take it", 1, kInputOn, 0, 0, true, false, 0 },
        { "widgets pass", 0, kInputOn, 0, 0, true, true, 7 },
        { "left input off", 0, kInputOff, 0, 0, false, false, 0 },
        { "left off during mouse-look", 1, kInputOff, 1, 0, false, true, 7 },
        { "scene drag skips widgets", 1, kInputOn, 0, 1, false, true, 7 },
    };
    for (const Case& c : cases) {
        wm.log.clear();
        sceneLog.clear();
        wm.mouseAnswer = c.widgetAnswer;
        app.setLeftButtonInput(c.leftState);
        SceneManager::state().mouseLook = c.look;
        SceneManager::state().dragActive = c.drag;
        EXPECT_EQ(app.onLButtonDown(0, 10, 10), c.result) << c.name;
        EXPECT_EQ(!wm.log.empty(), c.widgetsAsked) << c.name;
        EXPECT_EQ(!sceneLog.empty(), c.sceneAsked) << c.name;
        app.setLeftButtonInput(kInputOn);
    }
}

TEST_F(RoutingFixture, SwitchingInputOffClearsTheSceneFlags)
{
    SceneManager::state().dragActive = SceneManager::state().mouseLook = 1;
    app.setMouseInput(kInputOff);
    EXPECT_EQ(SceneManager::state().dragActive, 0);
    EXPECT_EQ(SceneManager::state().mouseLook, 0);
    wm.log.clear();
    EXPECT_EQ(app.onMouseMove(0, 1, 1), 0);
    EXPECT_TRUE(wm.log.empty());
    app.setMouseInput(kInputOn);
    SceneManager::state().mouseLook = 1;
    app.setRightButtonInput(kInputOff);
    EXPECT_EQ(SceneManager::state().mouseLook, 0);
}

TEST_F(RoutingFixture, DragOverADialogStaysWithTheScene)
{
    // The widgets would take this move, as a dialog under the pointer does; the drag flag sends it
    // straight to the scene.
    wm.mouseAnswer = 1;
    SceneManager::state().dragActive = 1;
    EXPECT_EQ(app.onMouseMove(MK_LBUTTON, 300, 200), 7);
    EXPECT_TRUE(wm.log.empty());
    EXPECT_EQ(sceneLog, (std::vector<std::string> { "scene mousemove" }));
}

TEST_F(RoutingFixture, KeyBindingsMatchByModifierAndKey)
{
    // A row holds modifier, key, command and a parameter that arrives as p2. Modifier 0 asks for
    // none and forbids none, so Shift+F1 still fires 1002. Key 0 matches whatever key comes with
    // the modifier, so Alt+Q fires 1003. Ctrl+Alt+N fits the first and the last row, and only the
    // first one's 1001 is sent.
    const KeyBinding table[] = { { VK_CONTROL, 'N', 1001, 0 }, { 0, VK_F1, 1002, 5 }, { VK_MENU, 0, 1003, 0 } };
    app.setKeyBindings(table, 3);
    app.messageAnswer = 1;
    struct Case {
        const char* name;
        std::vector<int> held;
        int key;
        int command; // 0: none fires
    } cases[] = {
        { "ctrl+n", { VK_LCONTROL }, 'N', 1001 },
        { "n alone", {}, 'N', 0 },
        { "f1", {}, VK_F1, 1002 },
        { "shift+f1", { VK_LSHIFT }, VK_F1, 1002 },
        { "any key under alt", { VK_LMENU }, 'Q', 1003 },
        { "first match wins", { VK_LCONTROL, VK_LMENU }, 'N', 1001 },
    };
    for (const Case& c : cases) {
        platform::gui::resetInputState();
        for (int vk : c.held)
            platform::gui::setKeyDown(vk, true);
        app.messages.clear();
        wm.log.clear();
        SceneManager::state().ctrlHeld = 1;
        app.onKeyDown(c.key, 0);
        if (c.command) {
            ASSERT_EQ(app.messages.size(), 1u) << c.name;
            EXPECT_EQ(app.messages[0].category, msg::Notify) << c.name;
            EXPECT_EQ(app.messages[0].p1, c.command) << c.name;
            EXPECT_TRUE(wm.log.empty()) << "a handled binding ends the key: " << c.name;
        } else {
            EXPECT_TRUE(app.messages.empty()) << c.name;
        }
    }
    // A binding with a modifier clears the scene's Control flag; one without leaves it.
    platform::gui::resetInputState();
    platform::gui::setKeyDown(VK_LCONTROL, true);
    SceneManager::state().ctrlHeld = 1;
    app.onKeyDown('N', 0);
    EXPECT_EQ(SceneManager::state().ctrlHeld, 0);
    platform::gui::resetInputState();
    SceneManager::state().ctrlHeld = 1;
    app.onKeyDown(VK_F1, 0);
    EXPECT_EQ(SceneManager::state().ctrlHeld, 1);
    EXPECT_EQ(app.messages.back().p2, 5);
}

TEST_F(RoutingFixture, OpenMenusKeepTheKeysFromTheShortcuts)
{
    const KeyBinding table[] = { { 0, VK_DOWN, 1020, 0 } };
    app.setKeyBindings(table, 1);
    // With a menu open the widgets get the key before the bindings are tried, and their answer of
    // 1 ends it there.
    wm.menus = true;
    wm.keyAnswer = 1;
    app.onKeyDown(VK_DOWN, 0);
    EXPECT_TRUE(app.messages.empty()) << "the menu moves, no shortcut fires";
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 40" }));
}

TEST_F(RoutingFixture, UnhandledBindingAndModalFormsLetTheKeyThrough)
{
    const KeyBinding table[] = { { 0, VK_ESCAPE, 1020, 0 } };
    app.setKeyBindings(table, 1);
    app.messageAnswer = 0; // the application does not handle it
    // The command is sent but answered with 0, so the key goes on to the widgets and, as they pass
    // too, to the scene.
    app.onKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 27" }));
    EXPECT_EQ(sceneLog, (std::vector<std::string> { "scene keydown 27" }));

    app.messages.clear();
    wm.log.clear();
    sceneLog.clear();
    wm.modal = true;
    app.onKeyDown(VK_ESCAPE, 0);
    EXPECT_TRUE(app.messages.empty()) << "no binding is tried while a form is open";
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 27" }));
    EXPECT_TRUE(sceneLog.empty()) << "the scene does not see keys under a modal form";

    app.setKeyInput(kInputOff);
    wm.modal = false;
    app.onKeyDown(VK_ESCAPE, 0);
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(RoutingFixture, BusyWidgetsDeferKeysAndWithoutSceneTheHooksAnswer)
{
    wm.keyAnswer = -101;
    // Calling onChar directly only hands back the busy answer; it is onKeyMessage that queues the
    // key, hence one waiting key after two calls. The timer replays it, the widgets now pass, and
    // the scene sees 97 once.
    EXPECT_EQ(app.onChar('a', 0), -101);
    app.onKeyMessage(WM_CHAR, 'a', 0);
    EXPECT_EQ(KeyQueue::count(), 1);
    wm.keyAnswer = 0;
    app.onTimer();
    EXPECT_EQ(KeyQueue::count(), 0);
    EXPECT_EQ(sceneLog, (std::vector<std::string> { "scene char 97" }));
}

TEST(InputRoutingNoScene, KeysReachTheApplicationHooksWithoutAScene)
{
    RecordingApp app;
    FakeWindowManager wm;
    app.onKeyDown('K', 0);
    app.onChar('k', 0);
    EXPECT_EQ(app.log, (std::vector<std::string> { "hook-keydown 75", "hook-char 107" }));
}

TEST(Placement, SavedRectangleMustLieOnTheDesktop)
{
    const int desktop[4] { 0, 0, 1280, 1024 };
    const int inside[4] { 100, 100, 800, 600 };
    // 900 + 800 = 1700 lies past the right edge at 1280, and one side outside is enough to refuse.
    const int partly[4] { 900, 100, 800, 600 };
    const int edge[4] { 0, 0, 1280, 1024 };
    EXPECT_TRUE(placementInsideDesktop(inside, desktop));
    EXPECT_FALSE(placementInsideDesktop(partly, desktop));
    EXPECT_TRUE(placementInsideDesktop(edge, desktop));
    int out[5];
    defaultPlacement(1280, 1024, out);
    // The margins are equal on opposite sides: 1280 - 2 x 42 = 1196 and 1024 - 2 x 34 = 956.
    EXPECT_EQ(out[0], 42);
    EXPECT_EQ(out[1], 34);
    EXPECT_EQ(out[2], 1196);
    EXPECT_EQ(out[3], 956);
    EXPECT_EQ(out[4], 0);
}

TEST(AppFrameHelpers, WrapAngleAndExtensionWords)
{
    // Results lie above 0 and go up to 360, so a full turn comes out as 360 and not 0.
    struct Case {
        double in, out;
    } cases[] = { { 0.0, 360.0 }, { 370.0, 10.0 }, { -10.0, 350.0 }, { 720.0, 360.0 }, { 180.0, 180.0 } };
    for (const Case& c : cases) {
        double a = c.in;
        wrapAngle(a);
        EXPECT_EQ(a, c.out) << c.in;
    }
    // The longer name stands first and begins with the one looked for, so the search must go on
    // past it to the whole word at the end.
    const char* ext = "GL_ARB_multisample_extra GL_EXT_bgra GL_ARB_multisample";
    EXPECT_TRUE(AppFrame::hasGLExtension("GL_ARB_multisample", ext));
    EXPECT_TRUE(AppFrame::hasGLExtension("GL_EXT_bgra", ext));
    EXPECT_FALSE(AppFrame::hasGLExtension("GL_EXT_bgr", ext));
    EXPECT_FALSE(AppFrame::hasGLExtension("GL_ARB_multisample", "GL_ARB_multisample_extra"));
}

TEST(WindowFrame, HitTestFindsBordersCaptionAndButtons)
{
    RecordingApp app;
    const int W = 1000, H = 700;
    // The borders are 4 wide: x = 997 is already the right border, x = 983 the close button. The
    // last row has the maximize button's x but y = 24, below the button and still above the client
    // area, which starts at 26.
    struct Case {
        int x, y, expected;
    } cases[] = {
        { 500, 300, HTCLIENT },        { 500, 10, HTCAPTION },      { 1, 300, HTLEFT },
        { 998, 300, HTRIGHT },         { 500, 1, HTTOP },           { 500, 698, HTBOTTOM },
        { 1, 1, HTTOPLEFT },           { 998, 698, HTBOTTOMRIGHT }, { W - 4 - 16 + 3, 12, HTCLOSE },
        { W - 4 + 1, 12, HTRIGHT },    { W - 4 - 35 + 5, 12, HTMAXBUTTON }, { W - 4 - 54 + 5, 12, HTMINBUTTON },
        { W - 4 - 35 + 5, 24, HTCAPTION },
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.frameHitTest(c.x, c.y, W, H), c.expected) << c.x << "," << c.y;
    int ox, oy;
    app.clientOffset(ox, oy);
    EXPECT_EQ(ox, 4);
    EXPECT_EQ(oy, 26);
}
