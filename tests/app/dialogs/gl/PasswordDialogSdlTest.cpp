// The database password dialogs as a person meets them: the program's frame and window, the
// toolkit drawn by GL over llvmpipe, and keys and clicks pushed as SDL events that travel the
// platform's translator, the frame's window procedure and the toolkit's window manager inside the
// dialog's modal loop.

#include "app/dialogs/PasswordDialogs.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "frame/AppFrame.h"
#include "frame/ToolkitBridge.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/gl/ToolkitDrawing.h"
#include "tests/support/Display.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
        // The back buffer is undefined after a swap: read the region just before it.
        if (regionWanted) {
            int w, h;
            window()->size(w, h);
            int ox = 0;
            int oy = 0;
            clientOffset(ox, oy);
            region.assign(size_t(regionW * regionH * 4), 0);
            glReadBuffer(GL_BACK);
            glReadPixels(regionX + ox, h - (regionY + oy) - regionH, regionW, regionH, GL_RGBA, GL_UNSIGNED_BYTE, region.data());
            regionWanted = false;
        }
        AppFrame::swapBuffers();
    }
    // Asks for the pixels of a client rectangle from the next frame drawn.
    void readRegion(int x, int y, int w, int h)
    {
        regionX = x;
        regionY = y;
        regionW = w;
        regionH = h;
        region.clear();
        regionWanted = true;
    }
    bool regionWanted { false };
    int regionX { 0 };
    int regionY { 0 };
    int regionW { 0 };
    int regionH { 0 };
    std::vector<unsigned char> region;
};

// One thing the person does once the screen shows what it waits for.
struct Stage {
    std::function<bool()> ready;
    std::function<void()> act;
};

class PasswordDialogSdlTest : public testing::Test {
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
                if (AppFrame* a = AppFrame::instance())
                    a->set2DMode(float(depth));
            },
            [] {
                if (AppFrame* a = AppFrame::instance())
                    a->sceneProjection();
            });
        app = std::make_unique<DialogApp>();
        ASSERT_TRUE(app->osCreateWindow());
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

    void push(SDL_Event e) { SDL_PushEvent(&e); }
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
        push(e);
        for (const bool down : { true, false }) {
            SDL_Event b {};
            b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            push(b);
        }
    }
    void pushKey(SDL_Keycode sym, const char* text = nullptr)
    {
        const Uint32 id = app->window()->id();
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        push(e);
        if (text) {
            SDL_Event t {};
            t.type = SDL_TEXTINPUT;
            t.text.windowID = id;
            std::strncpy(t.text.text, text, sizeof t.text.text - 1);
            push(t);
        }
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        push(e);
    }
    // Typing, one key a stage: lower-case letters and digits.
    void addTyping(std::vector<Stage>& stages, const std::string& text)
    {
        for (char c : text)
            stages.push_back({ [] { return true; }, [this, c] {
                                  const char s[2] = { c, 0 };
                                  pushKey(SDL_Keycode(c), s);
                              } });
    }

    // Runs an opener while the poller plays the stages, each once the last has had its effect
    // and the ready condition holds, at a person's pace (the edit box takes 40 keys a second).
    // A dialog that does not end in time is ended by a quit.
    int play(const std::function<int()>& open, const std::vector<Stage>& stages)
    {
        size_t next = 0;
        auto last = std::chrono::steady_clock::now();
        const auto deadline = last + std::chrono::seconds(60);
        platform::gui::setPoller([&] {
            const auto now = std::chrono::steady_clock::now();
            if (now > deadline) {
                timedOut = true;
                platform::gui::requestQuit();
                return;
            }
            if (next >= stages.size() || now - last < std::chrono::milliseconds(60))
                return;
            if (!stages[next].ready())
                return;
            stages[next].act();
            ++next;
            last = now;
        });
        const int result = open();
        platform::gui::setPoller({});
        stagesPlayed = next;
        return result;
    }

    // The dialog on top once it has opened and come to rest.
    template <class Dialog>
    static Dialog* settled()
    {
        auto* d = dynamic_cast<Dialog*>(WindowManager::topForm());
        return d && !d->isAnimating() && d->layoutDone() ? d : nullptr;
    }

    std::unique_ptr<DialogApp> app;
    bool timedOut { false };
    size_t stagesPlayed { 0 };
};

TEST_F(PasswordDialogSdlTest, TypedPasswordConfirmedWithOk)
{
    std::string buffer = "previous";
    std::string caption;
    bool okOffAtFirst = false;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [&] {
                          auto* d = settled<DatabasePasswordDialog>();
                          caption = d->caption();
                          okOffAtFirst = !d->okButton().isEnabled() && d->passwordBox().text().empty();
                      } });
    addTyping(stages, "secret7");
    stages.push_back({ [] {
                          auto* d = settled<DatabasePasswordDialog>();
                          return d && d->passwordBox().text() == "secret7" && d->okButton().isEnabled();
                      },
        [&] { pushClick(settled<DatabasePasswordDialog>()->okButton()); } });
    const int result = play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer, "secret7");
    EXPECT_EQ(caption, uiText(passwordDialogText::EnterCaption));
    EXPECT_FALSE(caption.empty());
    EXPECT_TRUE(okOffAtFirst) << "the box starts empty with OK disabled, whatever the buffer held";
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

TEST_F(PasswordDialogSdlTest, TwentyFiveTypedCharactersKeepNineteen)
{
    std::string buffer;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [] { } });
    addTyping(stages, "abcdefghijklmnopqrstuvwxy");
    // Every key has been taken (the box holds 19 and refused the rest), then OK.
    stages.push_back({ [] { return settled<DatabasePasswordDialog>()->passwordBox().text().size() == 19; },
        [&] { pushClick(settled<DatabasePasswordDialog>()->okButton()); } });
    const int result = play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer, "abcdefghijklmnopqrs");
}

TEST_F(PasswordDialogSdlTest, EmptyBoxKeepsOkDisabledAndEscCancels)
{
    std::string buffer = "previous";
    bool stayedOpen = false;
    bool okEnabled = true;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [&] {
                          auto* d = settled<DatabasePasswordDialog>();
                          okEnabled = d->okButton().isEnabled();
                          pushClick(d->okButton());
                      } });
    stages.push_back({ [] { return true; }, [&] {
                          auto* d = settled<DatabasePasswordDialog>();
                          stayedOpen = d != nullptr && dynamic_cast<MsgBoxForm*>(WindowManager::topForm()) == nullptr;
                          pushKey(SDLK_ESCAPE);
                      } });
    const int result = play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(stayedOpen) << "a click on the disabled OK ended the dialog or opened a box";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(buffer, "previous");
}

TEST_F(PasswordDialogSdlTest, DifferentNewPasswordsKeepTheSetDialogOpen)
{
    std::string buffer = "previous";
    std::string boxText;
    std::string keptNew;
    std::string keptRepeat;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<SetPasswordDialog>() != nullptr; }, [] { } });
    addTyping(stages, "alpha1");
    stages.push_back({ [] { return true; }, [this] { pushKey(SDLK_TAB); } });
    addTyping(stages, "alpha2");
    stages.push_back({ [] {
                          auto* d = settled<SetPasswordDialog>();
                          return d && d->repeatBox().text() == "alpha2";
                      },
        [&] { pushClick(settled<SetPasswordDialog>()->okButton()); } });
    // The box over the dialog says so; Enter closes it and the dialog is still there.
    stages.push_back({ [] {
                          auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
                          return box && !box->isAnimating() && box->layoutDone();
                      },
        [&] {
            boxText = dynamic_cast<MsgBoxForm*>(WindowManager::topForm())->label()->text();
            pushKey(SDLK_RETURN);
        } });
    stages.push_back({ [] { return settled<SetPasswordDialog>() != nullptr; }, [&] {
                          auto* d = settled<SetPasswordDialog>();
                          keptNew = d->newBox().text();
                          keptRepeat = d->repeatBox().text();
                          pushKey(SDLK_ESCAPE);
                      } });
    const int result = play([&] { return runSetPasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(boxText, uiText(passwordDialogText::SetDiffer));
    EXPECT_EQ(keptNew, "alpha1");
    EXPECT_EQ(keptRepeat, "alpha2");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(buffer, "previous");
}

// On the screen a password is stars: two passwords of the same length but different letters
// draw the same pixels in the box, and those pixels are not the empty box's.
TEST_F(PasswordDialogSdlTest, TheBoxShowsTheSameStarsForDifferentPasswords)
{
    auto boxPixels = [this](const std::string& typed) {
        std::string buffer;
        std::vector<Stage> stages;
        stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [] { } });
        addTyping(stages, typed);
        // The text left of the caret, inside the frame: the caret blinks, the stars stay.
        stages.push_back({ [&] {
                              auto* d = settled<DatabasePasswordDialog>();
                              return d && d->passwordBox().text() == typed;
                          },
            [this] {
                MaskedEditBox& box = settled<DatabasePasswordDialog>()->passwordBox();
                box.setFont(box.textFontId(), box.textFontWeight());
                const double stars = toolkitFonts().charWidth('*') * 4;
                const Rect& r = box.rect();
                app->readRegion(int(r.left + box.viewRect().left) + 1, int(r.top) + 3, int(stars) - 2, int(r.bottom - r.top) - 6);
            } });
        stages.push_back({ [this] { return !app->regionWanted; }, [this] { pushKey(SDLK_ESCAPE); } });
        EXPECT_EQ(play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages), 0);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(stagesPlayed, stages.size());
        return app->region;
    };
    const std::vector<unsigned char> m = boxPixels("mwmw");
    const std::vector<unsigned char> i = boxPixels("ilil");
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m, i) << "the letters shape what is drawn";
    // Something is drawn: the stars make more than the box's one background colour.
    std::set<uint32_t> colours;
    for (size_t k = 0; k + 3 < m.size(); k += 4)
        colours.insert(uint32_t(m[k]) << 16 | uint32_t(m[k + 1]) << 8 | m[k + 2]);
    EXPECT_GT(colours.size(), 1u);
}

} // namespace
