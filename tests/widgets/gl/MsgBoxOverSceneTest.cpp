// A Yes/No message box opened over a scene by a dialog's button, driven to its end through the
// window manager's input entries while every pump step draws a real frame.

#include "ToolkitGlFixture.h"

#include "platform/Clock.h"
#include "tests/support/Sandbox.h"
#include "widgets/Form.h"
#include "widgets/Message.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MsgBox.h"

#include <functional>

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

constexpr int32_t AskId = 300;

// The opener: a dialog whose button asks the question and keeps the answer.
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
            answer = msgBoxYesNo(this, "Delete the record?", msg::IdNo);
        }
        return 1;
    }
    Button ask;
    int asked { 0 };
    int answer { 0 };
};

// Each step draws a frame (with a timer tick every seventh) and then runs the test's step;
// after 400 steps it ends the application so a stuck box cannot hang the test.
class FramePump : public ModalPump {
public:
    explicit FramePump(std::function<void()> frame) : m_frame(std::move(frame)) { }
    int pumpOnce() override
    {
        if (++m_steps > 400)
            return 0;
        platform::advanceFakeMonotonicMs(14);
        if (m_steps % 7 == 0)
            WindowManager::onTimer();
        m_frame();
        if (onStep)
            onStep();
        return 1;
    }
    std::function<void()> onStep;
    int steps() const { return m_steps; }

private:
    std::function<void()> m_frame;
    int m_steps { 0 };
};

class MsgBoxOverSceneTest : public ToolkitGlTest {
protected:
    void SetUp() override
    {
        ToolkitGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::setFakeMonotonicMs(1'000'000);
        setModalPump(&pump);
        opener = std::make_unique<Opener>();
        ASSERT_EQ(opener->createForm(nullptr, -1, "Records", 0x8a, 40, 40, 300, 120), 1);
        drawFrame();
        drawFrame();
    }
    void TearDown() override
    {
        opener.reset();
        ToolkitGlTest::TearDown();
    }
    static void centre(const Window* w, int& x, int& y)
    {
        x = int((w->rect().left + w->rect().right) / 2);
        y = int((w->rect().top + w->rect().bottom) / 2);
    }
    static void click(int x, int y)
    {
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
        WindowManager::onLButtonDown({ 1, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    // The box once it is open, laid out and past its opening animation; null before.
    static MsgBoxForm* openBox()
    {
        auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
        if (!box || box->isAnimating() || !box->layoutDone() || !box->yesButton() || !box->yesButton()->layoutDone())
            return nullptr;
        return box;
    }
    void clickAsk()
    {
        int x = 0;
        int y = 0;
        centre(&opener->ask, x, y);
        click(x, y);
    }

    FramePump pump { [this] { drawFrame(); } };
    std::unique_ptr<Opener> opener;
};

TEST_F(MsgBoxOverSceneTest, ClickingYesOrNoAnswersItToTheOpener)
{
    for (const int choice : { msg::IdYes, msg::IdNo }) {
        SCOPED_TRACE(choice);
        bool clicked = false;
        pump.onStep = [&] {
            MsgBoxForm* box = openBox();
            if (!box || clicked)
                return;
            // One more frame with the box laid out, then the click.
            clicked = true;
            int x = 0;
            int y = 0;
            centre(choice == msg::IdYes ? static_cast<Window*>(box->yesButton()) : box->noButton(), x, y);
            click(x, y);
        };
        const int askedBefore = opener->asked;
        clickAsk();
        EXPECT_EQ(opener->asked, askedBefore + 1);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(opener->answer, choice);
        EXPECT_LT(pump.steps(), 400);
        // The box is gone; the opener is on top again.
        EXPECT_EQ(WindowManager::topForm(), opener.get());
    }
}

TEST_F(MsgBoxOverSceneTest, EnterAnswersTheFocusedButtonAndEscCancels)
{
    const struct {
        int key;
        int expected;
    } cases[] = { { vkey::Return, msg::IdNo }, { vkey::Escape, msg::IdCancel } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        bool sent = false;
        pump.onStep = [&] {
            if (!openBox() || sent)
                return;
            sent = true;
            WindowManager::onKeyDown({ uint32_t(c.key), 1 });
            WindowManager::onKeyUp({ uint32_t(c.key), int32_t(0xC0000001u) });
        };
        clickAsk();
        EXPECT_TRUE(sent);
        EXPECT_EQ(opener->answer, c.expected);
    }
}

TEST_F(MsgBoxOverSceneTest, OpenBoxShowsFrameShadowAndPressedButtonOverTheScene)
{
    enum { Waiting, Pressed, Done } phase = Waiting;
    Rect boxRect;
    Rect yesRect;
    Px yesNormal {};
    Px yesPressed {};
    std::vector<Px> shot;
    pump.onStep = [&] {
        MsgBoxForm* box = openBox();
        if (!box)
            return;
        if (phase == Waiting) {
            // This frame shows the open box at rest.
            boxRect = box->rect();
            yesRect = box->yesButton()->rect();
            shot = gl().frame();
            yesNormal = gl().pixel(int(yesRect.left) + 8, int(yesRect.top) + 5);
            int x = 0;
            int y = 0;
            centre(box->yesButton(), x, y);
            settablePlatform().setCursorPos(x, y);
            WindowManager::onMouseMove({ 0, x, y });
            WindowManager::onLButtonDown({ 1, x, y });
            phase = Pressed;
        } else if (phase == Pressed) {
            yesPressed = gl().pixel(int(yesRect.left) + 8, int(yesRect.top) + 5);
            int x = 0;
            int y = 0;
            centre(box->yesButton(), x, y);
            WindowManager::onLButtonUp({ 0, x, y });
            phase = Done;
        }
    };
    clickAsk();
    ASSERT_EQ(phase, Done);
    EXPECT_EQ(opener->answer, msg::IdYes);

    // Centred in the 800 x 600 main window.
    EXPECT_EQ(boxRect.left, 200);
    EXPECT_EQ(boxRect.top, 200);
    EXPECT_EQ(boxRect.right, 600);
    EXPECT_EQ(boxRect.bottom, 400);
    const auto at = [&shot](int x, int y) { return shot[size_t(y) * kWidth + size_t(x)]; };
    // Border: light top and left, dark right and bottom.
    EXPECT_TRUE(near(at(400, 200), Px { 255, 255, 255, 255 })) << at(400, 200);
    EXPECT_TRUE(near(at(200, 300), Px { 255, 255, 255, 255 })) << at(200, 300);
    EXPECT_TRUE(near(at(600, 300), Px { 90, 90, 90, 255 })) << at(600, 300);
    EXPECT_TRUE(near(at(400, 400), Px { 90, 90, 90, 255 })) << at(400, 400);
    // Shadow: the darkest line right beside the box, the scene beyond the seventh.
    const Px scene = sceneAt(300);
    const Px dark = at(601, 300);
    EXPECT_LT(dark.b, scene.b - 20) << dark << " over " << scene;
    EXPECT_TRUE(near(at(610, 300), scene)) << at(610, 300);
    // The box's text is printed inside it: dark pixels in the label's area.
    int ink = 0;
    for (int y = 215; y < 260; ++y)
        for (int x = 215; x < 585; ++x)
            ink += at(x, y).r < 80 ? 1 : 0;
    EXPECT_GT(ink, 50);
    // Yes: the lit upper half at rest, the face colour while held down.
    EXPECT_TRUE(near(yesNormal, Px { 77, 167, 37, 255 })) << yesNormal;
    EXPECT_TRUE(near(yesPressed, Px { 57, 147, 17, 255 })) << yesPressed;
    if (HasFailure())
        gl().savePng(kelvra::test::Sandbox::current()->path("box.png"));
}

} // namespace
