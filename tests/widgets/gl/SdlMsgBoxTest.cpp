// The whole path a person's click takes: SDL mouse events pushed into the queue, translated by
// the platform's event translator, routed by the frame's window procedure to the toolkit's window
// manager, inside the message box's modal loop that runs on the program's own pump, with every
// frame drawn by the GL painter. The box answers the button clicked to the dialog that opened it.

#include "frame/AppFrame.h"
#include "frame/ToolkitBridge.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "widgets/Form.h"
#include "widgets/Message.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/ToolkitLook.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/gl/ToolkitDrawing.h"
#include "tests/support/Display.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <memory>

using namespace kelvra;

namespace {

constexpr int32_t AskId = 400;

class ToolkitApp : public AppFrame {
public:
    ToolkitApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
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
        // The back buffer is undefined after a swap: look at the frame just before it.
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
    // The pixel at a point of the client area in the next frame shown.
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

class Opener : public Form {
public:
    int onInitialUpdate() override
    {
        ask.createButton(this, AskId, "Ask", buttonStyle::Push, 20, 20, 100, 25);
        return 1;
    }
    int onMessage(const Message& m) override
    {
        if (m.category == msg::Notify && m.p1 == AskId) {
            ++asked;
            answer = msgBoxYesNo(this, "Keep the changes?", msg::IdYes);
        }
        return 1;
    }
    Button ask;
    int asked { 0 };
    int answer { 0 };
};

class SdlMsgBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The driver the other GL tests pin, rasterising on this thread: its worker threads
        // would otherwise still be running when the leak checker stops the process at exit.
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("LP_NUM_THREADS", "0", 0);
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
        app = std::make_unique<ToolkitApp>();
        ASSERT_TRUE(app->osCreateWindow());
        ToolkitApp* a = app.get();
        platform::gui::setWindowProcedure([a](const WinMessage& m) { return a->wndProc(m); });
        platform::gui::setIdleStep([a]() -> uint64_t { return a->tick(); });
        platform::gui::eventTranslator().setHitTester([a](int x, int y) {
            int w, h;
            a->window()->size(w, h);
            return a->frameHitTest(x, y, w, h);
        });
        // Let the window's size and focus settle.
        ASSERT_TRUE(kelvra::test::pumpUntilQuiet());
    }
    void TearDown() override
    {
        opener.reset();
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
    }

    // A left click at a point of the client area, as SDL reports it (window coordinates).
    void pushClick(const Window* target)
    {
        int ox = 0;
        int oy = 0;
        app->clientOffset(ox, oy);
        const Rect& r = target->rect();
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

    std::unique_ptr<ToolkitApp> app;
    std::unique_ptr<Opener> opener;
};

TEST_F(SdlMsgBoxTest, BoxClickedThroughSdlEventsAnswersYesOrNo)
{
    for (const int choice : { msg::IdNo, msg::IdYes }) {
        SCOPED_TRACE(choice);
        opener = std::make_unique<Opener>();
        ASSERT_EQ(opener->createForm(nullptr, -1, "Records", 0x8a, 40, 40, 300, 120), 1);
        bool askPushed = false;
        bool answerPushed = false;
        // The poller runs inside every loop, the box's modal one too: it plays the person.
        platform::gui::setPoller([&] {
            if (!askPushed && opener->ask.layoutDone()) {
                askPushed = true;
                pushClick(&opener->ask);
                return;
            }
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            if (!answerPushed && box && !box->isAnimating() && box->yesButton()->layoutDone()) {
                // First a frame with the box at rest: the Yes button's lit upper face must show
                // where the toolkit placed it, inside the frame's client area.
                if (!app->probed) {
                    if (!app->probeWanted) {
                        const Rect& r = box->yesButton()->rect();
                        app->probeClientPoint(int(r.left) + 8, int(r.top) + 5);
                    }
                    return;
                }
                answerPushed = true;
                pushClick(choice == msg::IdYes ? static_cast<Window*>(box->yesButton()) : box->noButton());
            }
        });
        EXPECT_TRUE(kelvra::test::pumpUntil([&] { return opener->answer != 0; }, 60000));
        platform::gui::setPoller({});
        EXPECT_EQ(opener->asked, 1);
        EXPECT_TRUE(answerPushed);
        // The Yes button's upper face: the theme's button colour brightened by its highlight step
        // (the look follows the configuration the frame read at creation).
        const ToolkitLook& look = toolkitLook();
        const Rgba face = look.w2d_color_button_back_normal;
        const int step = look.w2d_button_highlight_step;
        EXPECT_EQ(app->probe[0], std::min(255, face.r + step));
        EXPECT_EQ(app->probe[1], std::min(255, face.g + step));
        EXPECT_EQ(app->probe[2], std::min(255, face.b + step));
        app->probed = false;
        EXPECT_EQ(opener->answer, choice);
        EXPECT_EQ(WindowManager::topForm(), opener.get());
        opener.reset();
    }
}

} // namespace
