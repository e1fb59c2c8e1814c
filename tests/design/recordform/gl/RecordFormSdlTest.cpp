// The record form as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and keys and clicks pushed as SDL events that travel the platform's translator,
// the frame's window procedure and the toolkit's window manager inside the form's modal loop.

#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/recordform/RecordForm.h"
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
#include "widgets/controls/EditBox.h"
#include "widgets/gl/ToolkitDrawing.h"
#include "tests/support/Display.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

class RecordFormSdlTest : public testing::Test {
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
        buildTable();
    }
    void buildTable()
    {
        struct Spec {
            const char* name;
            int32_t type;
            int32_t subtype;
            int32_t size;
            uint8_t mustHave;
        };
        const Spec specs[] = {
            { "Name", FieldType::Text, FieldType::General, 40, 1 },
            { "City", FieldType::Text, FieldType::General, 40, 0 },
            { "Age", FieldType::Numeric, FieldType::Integer, 8, 0 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 0, 0 },
            { "Image", FieldType::Memo, FieldType::EmbeddedImage, 0, 0 },
        };
        FieldDef defs[5] {};
        for (int i = 0; i < 5; ++i) {
            const int32_t size = std::max(specs[i].size, FieldType::minimumDataSize(specs[i].type));
            Table::defineField(&defs[i], specs[i].name, specs[i].type, specs[i].subtype, size, "", 0, "", 0, 1, '+', "");
            defs[i].displayOrder = i;
            defs[i].mustHaveData = specs[i].mustHave;
        }
        ASSERT_EQ(data.addFields(defs, 5), 5);
        record = data.newRecBuffer();
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override
    {
        if (record)
            data.freeRecBuffer(record);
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

    Table data;
    Table listItems;
    uint8_t* record { nullptr };
    std::unique_ptr<DialogApp> app;
    bool timedOut { false };
    size_t stagesPlayed { 0 };
};

TEST_F(RecordFormSdlTest, ANameTypedIntoTheFormIsStoredWithOk)
{
    std::string caption;
    std::string seen;
    bool okOffAtFirst = false;
    bool nameFocused = false;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<RecordForm>() != nullptr; }, [&] {
                          auto* f = settled<RecordForm>();
                          caption = f->caption();
                          okOffAtFirst = !f->okButton().isEnabled();
                          nameFocused = WindowManager::focus() == f->slot(0).control.get();
                      } });
    addTyping(stages, "zed");
    // Tab passes City on the way to Age.
    for (int i = 0; i < 2; ++i)
        stages.push_back({ [] { return true; }, [this] { pushKey(SDLK_TAB); } });
    addTyping(stages, "42");
    stages.push_back({ [&seen] {
                          auto* f = settled<RecordForm>();
                          auto* age = f ? dynamic_cast<EditBox*>(f->slot(2).control.get()) : nullptr;
                          if (f) {
                              seen.clear();
                              for (int i = 0; i < 3; ++i)
                                  if (auto* box = dynamic_cast<EditBox*>(f->slot(i).control.get()))
                                      seen += "[" + box->text() + "]";
                          }
                          return age && age->text() == "42" && f->okButton().isEnabled();
                      },
        [this] { pushClick(settled<RecordForm>()->okButton()); } });
    uint8_t origin = 9;
    const int result = play([&] { return showRecordForm(nullptr, data, listItems, record, 0, &origin); }, stages);
    EXPECT_FALSE(timedOut) << seen;
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(caption, "Record");
    EXPECT_TRUE(okOffAtFirst);
    EXPECT_TRUE(nameFocused);
    char name[41] {};
    data.getTextField(record, "Name", name);
    EXPECT_STREQ(name, "zed");
    double age = 0;
    data.getNumber(record, "Age", &age);
    EXPECT_EQ(age, 42);
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

} // namespace
