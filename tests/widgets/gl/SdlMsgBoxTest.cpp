// The whole path a person's click takes: SDL mouse events pushed into the queue, translated by
// the platform's event translator, routed by the frame's window procedure to the toolkit's window
// manager, inside the message box's modal loop that runs on the program's own pump, with every
// frame drawn by the GL painter. The box answers the button clicked to the dialog that opened it.

#include "platform/gui/MessagePump.h"
#include "widgets/Form.h"
#include "widgets/Message.h"
#include "widgets/ToolkitLook.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MsgBox.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace kelvra;

namespace {

constexpr int32_t AskId = 400;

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

class SdlMsgBoxTest : public test::SdlAppTest {
protected:
    void TearDown() override
    {
        opener.reset();
        SdlAppTest::TearDown();
    }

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
