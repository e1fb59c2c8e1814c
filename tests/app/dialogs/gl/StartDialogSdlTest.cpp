// The start dialog as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and clicks pushed as SDL mouse events that travel the platform's translator, the
// frame's window procedure and the toolkit's window manager inside the dialog's modal loop.

#include "app/dialogs/StartDialog.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "frame/AppFrame.h"
#include "frame/ToolkitBridge.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/ToolkitDrawing.h"
#include "tests/support/Display.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

using namespace kelvra;

namespace {

class DialogApp : public AppFrame {
public:
    DialogApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
    int beforeCreate() override
    {
        settings().fullscreen = 0;
        return 1;
    }
    int afterCreate() override
    {
        enableSceneRender();
        return 1;
    }
    void swapBuffers() override
    {
        // The back buffer is undefined after a swap: read the probe just before it.
        if (probeWanted) {
            int w, h;
            window()->size(w, h);
            glReadBuffer(GL_BACK);
            glReadPixels(probeX, h - 1 - probeY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe);
            probeWanted = false;
            probed = true;
        }
        AppFrame::swapBuffers();
    }
    void probeClientPoint(int x, int y)
    {
        int ox = 0;
        int oy = 0;
        clientOffset(ox, oy);
        probeX = x + ox;
        probeY = y + oy;
        probeWanted = true;
        probed = false;
    }
    bool probeWanted { false };
    bool probed { false };
    int probeX { 0 };
    int probeY { 0 };
    unsigned char probe[4] {};
};

class StartDialogSdlTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        std::string error;
        if (!platform::gui::initVideo(error))
            KELVRA_NO_DISPLAY(error);
        installToolkit();
        installToolkitDrawing(
            [](double depth) {
                if (AppFrame* app = AppFrame::instance())
                    app->set2DMode(float(depth));
            },
            [] {
                if (AppFrame* app = AppFrame::instance())
                    app->sceneProjection();
            });
        app = std::make_unique<DialogApp>();
        ASSERT_TRUE(app->osCreateWindow());
        // Creating the window read the sandbox's fresh settings: a first start. The dialog runs
        // on the starts after it.
        globalParam.first_time_started = 0;
        DialogApp* a = app.get();
        platform::gui::setWindowProcedure([a](const WinMessage& m) { return a->wndProc(m); });
        platform::gui::setIdleStep([a]() -> uint64_t { return a->tick(); });
        platform::gui::eventTranslator().setHitTester([a](int x, int y) {
            int w, h;
            a->window()->size(w, h);
            return a->frameHitTest(x, y, w, h);
        });
        ASSERT_TRUE(kelvra::test::pumpUntilQuiet());
    }
    void TearDown() override
    {
        platform::gui::setPoller({});
        if (app) {
            app->sysDestroy();
            app.reset();
        }
        platform::gui::resetPump();
        removeToolkitDrawing();
        setWindowManager(nullptr);
        setToolkitPlatform(nullptr);
        setModalPump(nullptr);
        setApplicationQuitting(false);
        GlobalParam::setDefaults();
    }

    // A left click in the middle of a control, as SDL reports it (window coordinates).
    void pushClick(const Window& target)
    {
        int ox = 0;
        int oy = 0;
        app->clientOffset(ox, oy);
        const Rect& r = target.rect();
        const int x = int((r.left + r.right) / 2) + ox;
        const int y = int((r.top + r.bottom) / 2) + oy;
        const Uint32 id = app->window()->id();
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        for (const bool down : { true, false }) {
            SDL_Event b {};
            b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
        }
    }

    // Runs the start dialog; once it has opened and come to rest, a frame is probed on the
    // button, then the button is clicked. A dialog that does not end in time is ended by a quit
    // (which would answer the stay choice too, so the test tells the two apart).
    int runAndClick(int32_t buttonId)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        platform::gui::setPoller([this, buttonId, deadline] {
            if (std::chrono::steady_clock::now() > deadline) {
                timedOut = true;
                platform::gui::requestQuit();
                return;
            }
            auto* dialog = dynamic_cast<StartDialog*>(WindowManager::topForm());
            if (clicked || !dialog || dialog->isAnimating() || !dialog->layoutDone())
                return;
            Window* button = WindowManager::findById(buttonId);
            if (!button || !button->layoutDone())
                return;
            if (!app->probed) {
                if (!app->probeWanted) {
                    shownCaption = button->caption();
                    const Rect& r = button->rect();
                    app->probeClientPoint(int(r.left) + 8, int(r.top) + 5);
                }
                return;
            }
            clicked = true;
            pushClick(*button);
        });
        const int result = runStartDialog([](std::string& path) {
            path = "/nowhere/Contacts.kvd";
            return 1;
        });
        platform::gui::setPoller({});
        return result;
    }

    std::unique_ptr<DialogApp> app;
    bool clicked { false };
    bool timedOut { false };
    std::string shownCaption;
};

TEST_F(StartDialogSdlTest, ClickingExampleDatabaseStaysWithIt)
{
    const int result = runAndClick(startDialogId::Stay);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(applicationQuitting());
    ASSERT_TRUE(clicked);
    EXPECT_EQ(result, startDialogId::Stay);
    EXPECT_EQ(shownCaption, "Example database");
    EXPECT_EQ(WindowManager::topForm(), nullptr);
    // The button's lit upper face was drawn where the toolkit placed it.
    const ToolkitLook& look = toolkitLook();
    const Rgba face = look.w2d_color_button_back_normal;
    const int step = look.w2d_button_highlight_step;
    EXPECT_EQ(app->probe[0], std::min(255, face.r + step));
    EXPECT_EQ(app->probe[1], std::min(255, face.g + step));
    EXPECT_EQ(app->probe[2], std::min(255, face.b + step));
}

TEST_F(StartDialogSdlTest, ClickingOpenDatabaseAnswersOpen)
{
    const int result = runAndClick(startDialogId::Open);
    EXPECT_FALSE(timedOut);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(result, startDialogId::Open);
    EXPECT_EQ(shownCaption, "Open database...");
}

} // namespace
