/*
 * Runs the modal message boxes from inside their own loops. SetUp queues forty frames on a
 * scripted pump, a test appends steps that inspect or answer the box, and only then calls msgBox
 * or msgBoxYesNo, which works through those steps and returns the answer. Steps must therefore be
 * queued before the call, and anything about the open box has to be checked within a step. The
 * final test covers the text lookup with its built-in fallbacks.
 */
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/UiText.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"

using namespace kelvra;

namespace {

class MsgBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        setModalPump(&pump);
        // The expected rectangles below depend on this size.
        settablePlatform().setClientSize(1000, 800);
        // Enough frames for the opening animation, the initial update and the first layout.
        for (int i = 0; i < 40; ++i)
            pump.addAction([] { frame(); });
    }
    void TearDown() override
    {
        // The pump is a member of the fixture, so it is unhooked before it is destroyed.
        setModalPump(nullptr);
        setApplicationQuitting(false);
        ToolkitTest::TearDown();
    }
    static void frame()
    {
        // Time moves only here, 14 ms a frame, so the forty opening frames cover 560 ms of
        // animation.
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        WindowManager::drawAll();
    }
    static void centreOf(int32_t id, int& x, int& y)
    {
        Window* w = WindowManager::findById(id);
        // A failed assertion leaves only this helper, so the caller's x and y keep their old
        // values. For an OK button at 600 to 690 by 465 to 490 the result is (645, 477), the half
        // being cut off.
        ASSERT_NE(w, nullptr);
        x = int((w->rect().left + w->rect().right) / 2);
        y = int((w->rect().top + w->rect().bottom) / 2);
    }
    ScriptedPump pump;
};

TEST_F(MsgBoxTest, OkByClickEnterOrSpaceAndCancelByEsc)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        int expected;
    };
    const Case cases[] = {
        { "click",
            [] {
                int x = -1;
                int y = -1;
                centreOf(msg::IdOk, x, y);
                settablePlatform().setCursorPos(x, y);
                WindowManager::onLButtonDown({ 0, x, y });
                WindowManager::onLButtonUp({ 0, x, y });
            },
            msg::IdOk },
        { "enter",
            [] {
                WindowManager::onKeyDown({ uint32_t(vkey::Return), 0 });
                WindowManager::onKeyUp({ uint32_t(vkey::Return), 0 });
            },
            msg::IdOk },
        { "space",
            [] {
                WindowManager::onKeyDown({ uint32_t(vkey::Space), 0 });
                WindowManager::onKeyUp({ uint32_t(vkey::Space), 0 });
            },
            msg::IdOk },
        { "esc", [] { WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }); }, msg::IdCancel },
    };
    for (const Case& c : cases) {
        // Each case needs a pump of its own, since the opening frames are used up by a single box.
        ScriptedPump local;
        for (int i = 0; i < 40; ++i)
            local.addAction([] { frame(); });
        local.addAction(c.act);
        local.addAction([] { frame(); });
        setModalPump(&local);
        EXPECT_EQ(msgBox(nullptr, "Saved."), c.expected) << c.name;
        // The box and its controls are already gone when msgBox returns.
        EXPECT_EQ(WindowManager::count(), 0) << c.name;
    }
}

TEST_F(MsgBoxTest, GeometryIsCentredWithoutCaptionStrip)
{
    pump.addAction([] {
        Window* box = WindowManager::topForm();
        ASSERT_NE(box, nullptr);
        // Left, right, top, bottom: a 400 by 200 box in a 1000 by 800 area, so (1000 - 400) / 2 =
        // 300 and (800 - 200) / 2 = 300.
        EXPECT_EQ(box->rect(), (Rect { 300, 700, 300, 500 }));
        EXPECT_EQ(box->style(), 0x82u | windowStyle::Focusable);
        // The 90 by 25 button sits 10 in from the box's right and bottom edges.
        EXPECT_EQ(WindowManager::findById(msg::IdOk)->rect(), (Rect { 600, 690, 465, 490 }));
        Window* label = WindowManager::findById(-1);
        ASSERT_NE(label, nullptr);
        // Inset 20 at the left, right and top, and ending 10 above the button.
        EXPECT_EQ(label->rect(), (Rect { 320, 680, 320, 455 }));
        EXPECT_EQ(static_cast<WindowText*>(label)->text(), "Disk full");
        EXPECT_EQ(WindowManager::focus()->id(), msg::IdOk);
        // Answers the box with the notification directly, without going through mouse or keys.
        Window::sendTo(box, msg::Notify, msg::IdOk, msg::Clicked);
    });
    EXPECT_EQ(msgBox(nullptr, "Disk full"), msg::IdOk);
}

TEST_F(MsgBoxTest, YesNoFocusFollowsThePreference)
{
    const struct {
        // Here -1 means no preference, and the focus then falls on No.
        int preference;
        int focused;
    } cases[] = { { msg::IdYes, msg::IdYes }, { -1, msg::IdNo }, { msg::IdNo, msg::IdNo } };
    for (const auto& c : cases) {
        ScriptedPump local;
        for (int i = 0; i < 40; ++i)
            local.addAction([] { frame(); });
        int focused = 0;
        local.addAction([&] {
            // Read while the box is open, because its buttons no longer exist after the call.
            focused = WindowManager::focus() ? WindowManager::focus()->id() : 0;
            WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 });
        });
        setModalPump(&local);
        // Esc gives IdCancel even though the box offers just Yes and No.
        EXPECT_EQ(msgBoxYesNo(nullptr, "Delete?", c.preference), msg::IdCancel);
        EXPECT_EQ(focused, c.focused) << c.preference;
    }
}

TEST_F(MsgBoxTest, TypedLetterAnswersAtTheNextTimerPass)
{
    bool endedEarly = false;
    // The letter o matches neither answer, so the timer pass after it must leave the box open.
    pump.addAction([] { EXPECT_EQ(WindowManager::onChar({ uint32_t('o'), 0 }), 0); });
    pump.addAction([] { WindowManager::onTimer(); });
    pump.addAction([] { EXPECT_EQ(WindowManager::onChar({ uint32_t('Y'), 0 }), 0); });
    // Runs between the typed Y and the timer pass; no form on top here would mean that the key
    // itself had closed the box.
    pump.addAction([&] { endedEarly = WindowManager::topForm() == nullptr; });
    pump.addAction([] { WindowManager::onTimer(); });
    // Reached only if the second timer pass failed to end the loop.
    pump.addAction([] { ADD_FAILURE() << "the box did not end"; });
    EXPECT_EQ(msgBoxYesNo(nullptr, "Delete?", -1), msg::IdYes);
    EXPECT_FALSE(endedEarly);
}

TEST_F(MsgBoxTest, LongTextIsCutAndQuitEndsTheBox)
{
    std::string text(1500, 'x');
    pump.addAction([] {
        auto* label = static_cast<WindowText*>(WindowManager::findById(-1));
        ASSERT_NE(label, nullptr);
        // Of the 1500 characters, 1023 are kept.
        EXPECT_EQ(label->textLength(), 1023);
    });
    // A step returning 0 stands for the application ending, and the box then gives -1 instead of a
    // button's id.
    pump.add([] { return 0; });
    EXPECT_EQ(msgBox(nullptr, text.c_str()), -1);
}

} // namespace

TEST(UiText, FallsBackForTheToolkitsOwnIdsOnly)
{
    EXPECT_EQ(uiText(100), "OK");
    EXPECT_EQ(uiText(109), "No");
    // An id without a built-in text gives an empty string.
    EXPECT_EQ(uiText(4321), "");
    setUiTextSource([](int id) { return "text " + std::to_string(id); });
    // An installed source takes precedence over the built-in "OK".
    EXPECT_EQ(uiText(100), "text 100");
    // Taken out again so that later tests do not get their texts from it.
    setUiTextSource(nullptr);
}
