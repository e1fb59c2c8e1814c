/*
 * Sends activation, close and set-text messages straight to the application's window procedure and
 * checks what follows, with no message loop running. Each test sets up a recording application and
 * a fake window manager, whose flags choose the situation and whose log shows what was asked of
 * it. The close tests cover the possible outcomes: a modal form gets a key, open menus are closed,
 * the application refuses, or quitting is requested.
 */
#include "tests/frame/FrameTestSupport.h"

#include "platform/gui/MessagePump.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;

using kelvra::test::FakeWindowManager;
using kelvra::test::RecordingApp;
using kelvra::test::RecordingScene;

TEST(AppFrameLifecycle, LosingTheFocusPausesOnlyOverTheRecordScene)
{
    RecordingApp app;
    FakeWindowManager wm;
    // Stands for a scene that wants the pause, and counts how often it is told that the focus
    // went.
    struct Record : RecordingScene {
        bool pausesWhenInactive() const override { return true; }
        void onFocusLost() override { ++focusLost; }
        int focusLost { 0 };
    } record;
    RecordingScene intro;
    record.create(103, 0);
    // The intro is created last and is the active scene for the first message; the record scene
    // has to be activated before it can cause a pause.
    intro.create(104, 0);
    app.wndProc({ WM_ACTIVATE, WA_INACTIVE, 0 });
    EXPECT_EQ(app.framePaused(), 0) << "the intro keeps playing";
    SceneManager::activate(103, 0);
    app.wndProc({ WM_ACTIVATE, WA_INACTIVE, 0 });
    EXPECT_EQ(app.framePaused(), 1);
    EXPECT_EQ(record.focusLost, 1) << "a drag the scene held ends with the focus";
    app.wndProc({ WM_ACTIVATE, WA_ACTIVE, 0 });
    EXPECT_EQ(app.framePaused(), 0);
}

TEST(AppFrameLifecycle, CloseUnderAModalFormActsAsEscapeAndTheWindowStays)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.modal = true;
    wm.keyAnswer = 1;
    app.wndProc({ WM_CLOSE, 0, 0 });
    // Comparing the whole log also proves that nothing but the one key went to the window manager.
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 27" }));
    EXPECT_FALSE(platform::gui::quitRequested());
}

TEST(AppFrameLifecycle, CloseWhileMenusAreOpenClosesEveryMenuAndTheWindowStays)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.menus = true;
    app.wndProc({ WM_CLOSE, 0, 0 });
    EXPECT_EQ(wm.log, (std::vector<std::string> { "closeMenus" }));
    EXPECT_FALSE(platform::gui::quitRequested());
}

TEST(AppFrameLifecycle, ApplicationMayRefuseTheClose)
{
    struct Refusing : RecordingApp {
        // The comma counts the question and then answers 0, which refuses the close.
        int onExit() override { return ++asked, 0; }
        int asked { 0 };
    } app;
    FakeWindowManager wm;
    app.wndProc({ WM_CLOSE, 0, 0 });
    EXPECT_EQ(app.asked, 1);
    EXPECT_FALSE(platform::gui::quitRequested());
}

TEST(AppFrameLifecycle, AgreedCloseEndsEveryLoop)
{
    RecordingApp app;
    FakeWindowManager wm;
    app.wndProc({ WM_CLOSE, 0, 0 });
    EXPECT_TRUE(platform::gui::quitRequested());
    // Once quitting is requested the pump answers false, which ends a loop that runs on its
    // result.
    EXPECT_FALSE(platform::gui::pumpOnce());
}

// The window shows the new text; the program's name, which the single-instance and restart locks
// are named by, stays the one it was made with.
TEST(AppFrameLifecycle, SetTextChangesTheWindowTextAndNeverTheProgramName)
{
    RecordingApp app;
    FakeWindowManager wm;
    // A copy, so that the comparison after the change is against the old characters.
    const std::string name = app.appName();
    EXPECT_EQ(std::string(app.windowText()), name) << "the window starts with the program's name";
    const std::string title = "Kelvra – Kontakte.kdb";
    app.wndProc({ WM_SETTEXT, 0, reinterpret_cast<intptr_t>(title.c_str()) });
    EXPECT_EQ(std::string(app.windowText()), title);
    EXPECT_EQ(std::string(app.appName()), name);
    app.wndProc({ WM_SETTEXT, 0, 0 });
    EXPECT_EQ(std::string(app.windowText()), title) << "no text keeps the old one";
}
