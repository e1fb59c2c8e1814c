// The setup wizard as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and clicks pushed as SDL mouse events that travel the platform's translator, the
// frame's window procedure and the toolkit's window manager inside the wizard's modal loop. A new
// database is set up from a shipped template, page by page, by clicks alone.

#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/BlobStore.h"
#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/wizard/SetupWizardOpeners.h"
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
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

class SetupWizardSdlTest : public testing::Test {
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

    // Runs the new-database wizard. Whenever it rests (no animation, laid out, nothing clicked
    // since the last step took effect), the next step runs: it may set a text, and names the
    // control to click, or -1 to click nothing this time. A wizard that does not end in time is
    // ended by a quit.
    struct Step {
        std::function<bool(DatabaseSetupWizard&)> ready; // the wizard shows what the step needs
        std::function<void(DatabaseSetupWizard&)> prepare;
        int32_t click;
        int32_t row { -1 }; // for a list: the row clicked
    };
    int runWizard(DatabaseSetup& setup, std::vector<Step> steps)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        size_t next = 0;
        platform::gui::setPoller([this, &steps, &next, deadline] {
            if (std::chrono::steady_clock::now() > deadline) {
                timedOut = true;
                platform::gui::requestQuit();
                return;
            }
            auto* wizard = dynamic_cast<DatabaseSetupWizard*>(WindowManager::topForm());
            if (next >= steps.size() || !wizard || wizard->isAnimating() || !wizard->layoutDone())
                return;
            Step& s = steps[next];
            if (!s.ready(*wizard))
                return;
            if (s.prepare)
                s.prepare(*wizard);
            Window* target = wizard->control(s.click);
            if (!target || !target->layoutDone() || !target->isVisible())
                return;
            ++next;
            stepsDone = int(next);
            if (s.row >= 0)
                pushClickOnRow(*static_cast<ListBox*>(target), s.row);
            else
                pushClick(*target);
        });
        ToolkitSetupWizardServices services;
        const int result = runNewDatabaseWizard(nullptr, setup, services);
        platform::gui::setPoller({});
        return result;
    }

    // A left click in the middle of a control, as SDL reports it (window coordinates).
    void pushClickAt(int x, int y)
    {
        int ox = 0;
        int oy = 0;
        app->clientOffset(ox, oy);
        const Uint32 id = app->window()->id();
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x + ox;
        e.motion.y = y + oy;
        SDL_PushEvent(&e);
        for (const bool down : { true, false }) {
            SDL_Event b {};
            b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x + ox;
            b.button.y = y + oy;
            SDL_PushEvent(&b);
        }
    }
    void pushClick(const Window& target)
    {
        const Rect& r = target.rect();
        pushClickAt(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
    }
    void pushClickOnRow(ListBox& list, int32_t row)
    {
        const Rect& r = list.core().rect();
        pushClickAt(int(r.left + 20), int(r.top + list.itemHeight() * (row + 0.5)));
    }

    std::unique_ptr<DialogApp> app;
    bool timedOut { false };
    int stepsDone { 0 };
};

TEST_F(SetupWizardSdlTest, ANewDatabaseFromATemplateByClicks)
{
    const std::string folder = kelvra::test::Sandbox::current()->path("wizard");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Collection.kvd";
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    auto onPage = [](int page) { return [page](DatabaseSetupWizard& w) { return w.currentPage() == page; }; };
    const int result = runWizard(setup,
        {
            // Page 2: the path (typed by the program), a template, Next.
            { onPage(2), [&path](DatabaseSetupWizard& w) { w.edit(wizardId::Path).setText(path.c_str()); },
                wizardId::Next },
            // Page 3: the first template of the first group, then Next once its preview is there.
            { [](DatabaseSetupWizard& w) { return w.currentPage() == 3 && w.list(wizardId::Templates).getCount() > 0; },
                nullptr, wizardId::Templates, 0 },
            { [](DatabaseSetupWizard& w) { return w.list(wizardId::Preview).getCount() > 2; }, nullptr, wizardId::Next },
            // Pages 4 and 5 as the template made them.
            { onPage(4), nullptr, wizardId::Next },
            { onPage(5), nullptr, wizardId::Next },
        });
    EXPECT_FALSE(timedOut) << "steps done: " << stepsDone;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(setup.path, path);
    EXPECT_EQ(WindowManager::topForm(), nullptr);
    // The working copy holds the template's fields, then "Notes" and "Image".
    ASSERT_TRUE(setup.data);
    EXPECT_GT(setup.data->fieldCount(), 2);
    EXPECT_NE(setup.data->field("Notes"), nullptr);
    EXPECT_NE(setup.data->field("Image"), nullptr);
    DatabaseSetup::end(setup, result, nullptr);
}

TEST_F(SetupWizardSdlTest, CancelEndsTheWizardWithNothing)
{
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    const int result = runWizard(setup,
        {
            { [](DatabaseSetupWizard& w) { return w.currentPage() == 2; }, nullptr, wizardId::Cancel },
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(setup.path.empty());
    DatabaseSetup::end(setup, result, nullptr);
}

} // namespace
