// Menus and the file dialog driven the way a person drives them: SDL key and mouse events pushed
// into the queue, translated by the platform's event translator, routed by the frame to the
// toolkit, inside nested popup loops and the dialog's modal loop on the program's own pump,
// every frame drawn by the GL painter.

#include "platform/gui/MessagePump.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/Form.h"
#include "widgets/Message.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"
#include "widgets/controls/SampleMenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

constexpr int32_t MenuId = 400;
constexpr int32_t OpenId = 401;

class Opener : public Form {
public:
    int onInitialUpdate() override
    {
        menuButton.createButton(this, MenuId, "Menu", buttonStyle::Push, 20, 20, 100, 25);
        openButton.createButton(this, OpenId, "Open", buttonStyle::Push, 140, 20, 100, 25);
        return 1;
    }
    int onMessage(const Message& m) override
    {
        if (m.category != msg::Notify)
            return 1;
        if (m.p1 == MenuId && m.p2 == msg::Clicked) {
            const Rect& r = menuButton.rect();
            runMenuSample(this, int(r.left), int(r.bottom));
        } else if (m.p1 == OpenId && m.p2 == msg::Clicked) {
            opened = runFileDialog(this, fileDialogType::Open, "kvd", "Kelvra file", 0, folder.c_str(), path);
        } else if (m.p2 == 0) {
            command = int(m.p1);
        }
        return 1;
    }
    Button menuButton;
    Button openButton;
    int command { 0 };
    std::string folder;
    std::string path;
    int opened { -2 };
};

class SdlMenuAndFileDialogTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        opener = std::make_unique<Opener>();
        ASSERT_EQ(opener->createForm(nullptr, -1, "Records", 0x8a, 40, 40, 300, 120), 1);
    }
    void TearDown() override
    {
        platform::gui::setPoller({});
        opener.reset();
        SdlAppTest::TearDown();
    }

    // The person's pace: one action at a time, each after the last has had its effect and the
    // menus' key pacing (25 ms) has passed.
    bool ready()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(60))
            return false;
        last = now;
        return true;
    }
    void chooseFile(bool mouse);
    static PopupMenu* top() { return dynamic_cast<PopupMenu*>(WindowManager::topPopup()); }

    std::unique_ptr<Opener> opener;
    std::chrono::steady_clock::time_point last {};
};

TEST_F(SdlMenuAndFileDialogTest, MenuTreeOpenedByKeysAndChosenByTheMouse)
{
    int stage = 0;
    platform::gui::setPoller([&] {
        if (!ready())
            return;
        switch (stage) {
        case 0:
            if (opener->menuButton.layoutDone()) {
                pushClick(&opener->menuButton);
                ++stage;
            }
            break;
        case 1:
            if (popupMenuDepth() == 1) {
                pushKey(SDLK_2, SDL_SCANCODE_2); // "Submenu 2"
                ++stage;
            }
            break;
        case 2:
            if (popupMenuDepth() == 2) {
                pushKey(SDLK_UP, SDL_SCANCODE_UP); // "Pod-Sub", the last item
                ++stage;
            }
            break;
        case 3:
            if (top() && top()->current() == 4) {
                pushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
                ++stage;
            }
            break;
        case 4:
            if (popupMenuDepth() == 3 && top()) {
                // "Pod-Sub Menu 5", clicked with the mouse.
                Rect r;
                top()->itemRect(5, r);
                const int x = int(top()->rect().left + 30);
                const int y = int(top()->rect().top + (r.top + r.bottom) / 2);
                pushMove(x, y);
                pushButton(x, y, true, 1);
                pushButton(x, y, false, 1);
                ++stage;
            }
            break;
        default:
            break;
        }
    });
    EXPECT_TRUE(kelvra::test::pumpUntil([&] { return opener->command != 0; }, 60000)) << "stage " << stage;
    EXPECT_EQ(opener->command, 107);
    EXPECT_EQ(popupMenuDepth(), 0);
    EXPECT_EQ(WindowManager::topPopup(), nullptr);
}


void SdlMenuAndFileDialogTest::chooseFile(bool mouse)
{
    const std::string data = kelvra::test::Sandbox::current()->path("Data");
    kelvra::test::writeFile(data + "/a.kvd", "x");
    kelvra::test::writeFile(data + "/b.kvd", "x");
    kelvra::test::writeFile(data + "/Sub/c.kvd", "x");
    kelvra::test::writeFile(data + "/Sub/d.kvd", "x");
    opener->folder = data;

    {
        opener->opened = -2;
        int stage = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        platform::gui::setPoller([&] {
            if (!ready())
                return;
            auto* dialog = dynamic_cast<FileDialog*>(WindowManager::topForm());
            // A key that went astray leaves the dialog open: Esc ends it, and the test fails
            // instead of waiting inside the dialog's loop for ever.
            if (dialog && std::chrono::steady_clock::now() > giveUp) {
                pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
                return;
            }
            switch (stage) {
            case 0:
                if (opener->openButton.layoutDone() && !dialog) {
                    pushClick(&opener->openButton);
                    ++stage;
                }
                break;
            case 1:
                if (dialog && !dialog->isAnimating() && dialog->fileList().layoutDone() && dialog->fileList().getCount() == 3) {
                    if (mouse) {
                        // Row 2 is "b" (after the folder "Sub" and "a"): a double click.
                        Rect r;
                        dialog->fileList().rowScreenRect(2, r);
                        const int x = int(r.left + 40);
                        const int y = int((r.top + r.bottom) / 2);
                        pushClick(x, y, 1);
                        pushClick(x, y, 2);
                    } else {
                        // A key-queue reset with no keystroke in flight, as a popup menu's
                        // last key leaves one when its submenu loop took the key's release:
                        // the next key press still arrives. Into "Sub" with Enter, then Down
                        // to "d" and Enter chooses it.
                        toolkitPlatform().resetKeyQueue();
                        pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
                    }
                    ++stage;
                }
                break;
            case 2:
                if (!mouse && dialog && dialog->fileList().getCount() == 2) {
                    pushKey(SDLK_DOWN, SDL_SCANCODE_DOWN);
                    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
                    ++stage;
                }
                break;
            default:
                break;
            }
        });
        EXPECT_TRUE(kelvra::test::pumpUntil([&] { return opener->opened != -2; }, 60000)) << "stage " << stage;
        platform::gui::setPoller({});
        EXPECT_EQ(opener->opened, 1);
        EXPECT_EQ(opener->path, mouse ? data + "/b.kvd" : data + "/Sub/d.kvd");
        EXPECT_EQ(WindowManager::topForm(), opener.get());
    }
}

TEST_F(SdlMenuAndFileDialogTest, FileDialogChoosesAFileWithTheMouse) { chooseFile(true); }
TEST_F(SdlMenuAndFileDialogTest, FileDialogChoosesAFileWithTheKeyboard) { chooseFile(false); }

} // namespace
