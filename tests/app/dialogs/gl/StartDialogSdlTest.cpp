// The start dialog as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and clicks pushed as SDL mouse events that travel the platform's translator, the
// frame's window procedure and the toolkit's window manager inside the dialog's modal loop.

#include "app/dialogs/StartDialog.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitLook.h"
#include "widgets/WindowManager.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace kelvra;

namespace {

class StartDialogSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
    }
    void windowCreated() override
    {
        // Creating the window read the sandbox's fresh settings: a first start. The dialog runs
        // on the starts after it.
        globalParam.first_time_started = 0;
    }
    void TearDown() override
    {
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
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
            pushClick(button);
        });
        const int result = runStartDialog([](std::string& path) {
            path = "/nowhere/Contacts.kvd";
            return 1;
        });
        platform::gui::setPoller({});
        return result;
    }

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
