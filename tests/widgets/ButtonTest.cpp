/*
 * Drives buttons through the window manager's entry points with a settable cursor, a fake clock
 * and recorded drawing, and checks what the parent is told, what state the button is in and what
 * it draws. Input goes in as mouse, key or frame events; the shared parent window records its
 * messages, and the tests count the clicks among them. Time passes only when a test advances it,
 * and posted messages need an explicit delivery. The last test has a parent of its own that
 * deletes the button during its click.
 */
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "widgets/controls/Button.h"

#include <memory>

using namespace kelvra;

namespace {

class ButtonTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        parent.create(nullptr, -1, nullptr, windowKind::Form, 0, 0, 0, 500, 400);
    }
    // Press and release at a point, the cursor following.
    void clickAt(int x, int y, int releaseX, int releaseY)
    {
        // The cursor moves before each event, so that code asking the platform for its position
        // gets the same point as the event.
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        settablePlatform().setCursorPos(releaseX, releaseY);
        WindowManager::onLButtonUp({ 0, releaseX, releaseY });
    }
    // Counts over the whole test, since parent.messages is not cleared; the expected values are
    // running totals.
    int clicksFrom(int32_t id) const
    {
        int n = 0;
        for (const Message& m : parent.messages)
            if (m.category == msg::Notify && m.p1 == id && m.p2 == msg::Clicked)
                ++n;
        return n;
    }
    void frameTick()
    {
        // 34 ms is just over a thirtieth of a second (33.3 ms), so one tick is enough for a timer
        // of that rate to fire.
        platform::advanceFakeMonotonicMs(34);
        WindowManager::onFrame();
    }
    SpyWindow parent;
};

TEST_F(ButtonTest, ReleaseInsideClicksOnceAndOutsideNotAtAll)
{
    Button b;
    b.createButton(&parent, msg::IdOk, "OK", buttonStyle::Push, 10, 10, 90, 25);
    clickAt(20, 20, 300, 300);
    EXPECT_EQ(clicksFrom(msg::IdOk), 0);
    // A release outside must still give up the capture, or later mouse input would keep going to
    // this button.
    EXPECT_EQ(WindowManager::mouseCapture(), nullptr);
    clickAt(20, 20, 30, 30);
    EXPECT_EQ(clicksFrom(msg::IdOk), 1);
    // The cursor still lies on the button, but hover shows only after a frame and none has run, so
    // the state is 0.
    EXPECT_EQ(b.state(), 0);
}

TEST_F(ButtonTest, DoubleClickOnAPushButtonClicksTwice)
{
    Button b;
    b.createButton(&parent, 7, "Go", buttonStyle::Push, 10, 10, 90, 25);
    clickAt(20, 20, 20, 20);
    // The second press of a double click arrives as this event in place of a button-down, so it
    // has to count as a press for the release to click.
    WindowManager::onLButtonDblClk({ 0, 20, 20 });
    WindowManager::onLButtonUp({ 0, 20, 20 });
    EXPECT_EQ(clicksFrom(7), 2);
}

// A release that follows no press on the button (the release of the double click that opened
// its dialog under the cursor) never clicks it, whatever its kind.
TEST_F(ButtonTest, ReleaseWithoutAPressNeverClicks)
{
    const struct {
        const char* kind;
        uint32_t style;
    } cases[] = {
        { "push", buttonStyle::Push },
        { "check box", buttonStyle::CheckBox },
        { "radio", buttonStyle::Radio },
        { "arrow", buttonStyle::Arrow },
    };
    // Each kind gets an id of its own, 41 to 44, because the clicks of earlier passes stay in
    // parent.messages.
    int32_t id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Button b;
        b.createButton(&parent, ++id, "Yes", c.style, 10, 10, 90, 25);
        settablePlatform().setCursorPos(20, 20);
        WindowManager::onLButtonUp({ 0, 20, 20 });
        EXPECT_EQ(clicksFrom(id), 0);
        EXPECT_EQ(b.isChecked(), 0);
        EXPECT_EQ(b.state(), 0);
        // A press and release afterwards still clicks (an arrow steps once).
        clickAt(20, 20, 20, 20);
        EXPECT_EQ(clicksFrom(id), 1);
    }
}

// The double click on a list opens a dialog whose button lies under the cursor: the release
// that ends the double click reaches that button and must not press it.
TEST_F(ButtonTest, DialogOpenedByADoubleClickIgnoresItsRelease)
{
    // Its double-click handler puts the button into the outer parent, over the list, so the button
    // appears between a press and its release.
    class List : public Window {
    public:
        explicit List(SpyWindow& dialogParent) : m_parent(dialogParent) { }
        int onLButtonDblClk(int32_t, int, int) override
        {
            yes = std::make_unique<Button>();
            yes->createButton(&m_parent, msg::IdYes, "Yes", buttonStyle::Push, 10, 10, 90, 25);
            return 1;
        }
        std::unique_ptr<Button> yes;

    private:
        SpyWindow& m_parent;
    };
    List list(parent);
    list.create(&parent, 5, nullptr, windowKind::Plain, 0, 0, 0, 200, 200);
    clickAt(20, 20, 20, 20);
    WindowManager::onLButtonDblClk({ 0, 20, 20 });
    ASSERT_NE(list.yes, nullptr);
    // Without this the last check could pass merely because the release went to another window.
    ASSERT_EQ(WindowManager::windowAt(20, 20), list.yes.get());
    WindowManager::onLButtonUp({ 0, 20, 20 });
    EXPECT_EQ(clicksFrom(msg::IdYes), 0);
}

// The ids are 1 to 3, the groups 5, 5 and 6. Only a click excludes the others of the group; after
// the final setCheck both a and b are checked.
TEST_F(ButtonTest, RadioButtonsOfAGroupExcludeEachOther)
{
    Button a;
    Button b;
    Button otherGroup;
    a.createRadio(&parent, 1, 5, "A", 10, 10, 90, 25);
    b.createRadio(&parent, 2, 5, "B", 10, 40, 90, 25);
    otherGroup.createRadio(&parent, 3, 6, "C", 10, 70, 90, 25);
    a.setCheck(1);
    otherGroup.setCheck(1);
    clickAt(20, 50, 20, 50);
    EXPECT_EQ(b.isChecked(), 1);
    EXPECT_EQ(a.isChecked(), 0);
    EXPECT_EQ(otherGroup.isChecked(), 1);
    EXPECT_EQ(clicksFrom(2), 1);
    // Clicking the radio button that is already checked changes nothing and sends no second
    // notification, unlike a check box.
    clickAt(20, 50, 20, 50);
    EXPECT_EQ(b.isChecked(), 1);
    EXPECT_EQ(clicksFrom(2), 1);
    // setCheck touches only its own button.
    a.setCheck(1);
    EXPECT_EQ(b.isChecked(), 1);
}

TEST_F(ButtonTest, CheckBoxTogglesAndNotifiesEveryClick)
{
    Button box;
    box.createButton(&parent, 4, "Remember", buttonStyle::CheckBox, 10, 10, 200, 25);
    clickAt(20, 20, 20, 20);
    EXPECT_EQ(box.isChecked(), 1);
    clickAt(20, 20, 20, 20);
    EXPECT_EQ(box.isChecked(), 0);
    EXPECT_EQ(clicksFrom(4), 2);
}

TEST_F(ButtonTest, ArrowHeldWithTheMouseRepeatsAfterFiveSilentTicks)
{
    Button arrow;
    arrow.createButton(&parent, 9, nullptr, buttonStyle::Arrow, 10, 10, 20, 20);
    settablePlatform().setCursorPos(15, 15);
    WindowManager::onLButtonDown({ 0, 15, 15 });
    std::vector<int> clicksAfterTick;
    for (int i = 0; i < 9; ++i) {
        frameTick();
        clicksAfterTick.push_back(clicksFrom(9));
    }
    // Tick 1 ends with one click, ticks 2 to 6 add none, and 7, 8 and 9 add one each. The mouse
    // release then adds nothing, while releasing the space key does add a click.
    EXPECT_EQ(clicksAfterTick, (std::vector<int> { 1, 1, 1, 1, 1, 1, 2, 3, 4 }));
    WindowManager::onLButtonUp({ 0, 15, 15 });
    EXPECT_EQ(clicksFrom(9), 4);
}

TEST_F(ButtonTest, ArrowHeldWithSpaceRepeatsThenClicksOnRelease)
{
    Button arrow;
    arrow.createButton(&parent, 9, nullptr, buttonStyle::Arrow, 10, 10, 20, 20);
    // Creating the button gave it the focus; the key events below name no window and depend on
    // that.
    ASSERT_EQ(WindowManager::focus(), &arrow);
    WindowManager::onKeyDown({ uint32_t(vkey::Space), 0 });
    for (int i = 0; i < 8; ++i)
        WindowManager::onKeyDown({ uint32_t(vkey::Space), 0x40000000 });
    // The repeats post their clicks, so the parent has them only after this delivery. The click on
    // release arrives without one.
    WindowManager::deliverPosted();
    // Repeats 1 and 7, 8 post; 2..6 are silent.
    EXPECT_EQ(clicksFrom(9), 3);
    WindowManager::onKeyUp({ uint32_t(vkey::Space), 0 });
    EXPECT_EQ(clicksFrom(9), 4);
}

// The key is taken on the way down, but the click comes only when it goes up.
TEST_F(ButtonTest, EnterOnAFocusedButtonClicks)
{
    Button ok;
    ok.createButton(&parent, msg::IdOk, "OK", buttonStyle::Push, 10, 10, 90, 25);
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Return), 0 }), 1);
    EXPECT_EQ(clicksFrom(msg::IdOk), 0);
    EXPECT_EQ(WindowManager::onKeyUp({ uint32_t(vkey::Return), 0 }), 1);
    EXPECT_EQ(clicksFrom(msg::IdOk), 1);
    // Other keys are taken and ignored.
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t('A'), 0 }), 1);
}

// No mouse event is sent here: the button notices the cursor only when its timer fires in a frame.
TEST_F(ButtonTest, HoverFollowsTheCursorAtThirtyPerSecond)
{
    Button b;
    b.createButton(&parent, 1, "B", buttonStyle::Push, 10, 10, 90, 25);
    settablePlatform().setCursorPos(20, 20);
    frameTick();
    EXPECT_EQ(b.state(), 1);
    settablePlatform().setCursorPos(200, 200);
    // Too soon: the timer has not fired yet.
    platform::advanceFakeMonotonicMs(5);
    WindowManager::onFrame();
    EXPECT_EQ(b.state(), 1);
    frameTick();
    EXPECT_EQ(b.state(), 0);
}

TEST_F(ButtonTest, DisabledButtonDrawsOnlyItsDisabledFace)
{
    Button b;
    b.createButton(&parent, 1, "Off", buttonStyle::Push, 10, 10, 90, 25);
    b.enable(0);
    // Drops the calls recorded so far, so that the counts below come from this one draw.
    paint.clear();
    b.draw();
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Off");
    EXPECT_EQ(texts[0].color, (Rgba { 160, 160, 160, -1 }));
    // No focus or mouse-on outline: the face edge only.
    auto outlines = paint.callsNamed("roundRect");
    ASSERT_EQ(outlines.size(), 3u);
    EXPECT_FALSE(outlines[0].flag);
    EXPECT_EQ(outlines[0].color, toolkitLook().w2d_color_button_face_edge);
}

// If handling the broadcast gave the box the look of a push button, its text would lose the colour
// 1, 2, 3 and the check box font weight.
TEST_F(ButtonTest, CheckBoxKeepsItsLookAfterTheSettingsBroadcast)
{
    toolkitLook().w2d_color_checkbox_text = Rgba { 1, 2, 3, -1 };
    Button box;
    box.createButton(&parent, 4, "Label", buttonStyle::CheckBox, 10, 10, 200, 25);
    Message m;
    m.setAll(msg::Broadcast, 3, 0, 0, nullptr);
    WindowManager::broadcast(m);
    WindowManager::deliverPosted();
    paint.clear();
    box.draw();
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, (Rgba { 1, 2, 3, -1 }));
    EXPECT_EQ(toolkitFonts().weight(), toolkitLook().BT_FW_checkbox);
}

} // namespace

namespace {

class ButtonClosingTest : public ToolkitTest { };

TEST_F(ButtonClosingTest, ParentMayDeleteTheButtonWhileHandlingItsClick)
{
    // Deletes the button inside the notification, while the button's own handler is still on the
    // call stack. Neither the button nor the window manager may touch it once the parent has been
    // told.
    class Panel : public Window {
    public:
        std::unique_ptr<Button> close = std::make_unique<Button>();
        int onMessage(const Message& m) override
        {
            if (m.category == msg::Notify && m.p1 == 1)
                close.reset();
            return 1;
        }
    };
    Panel panel;
    panel.create(nullptr, -1, nullptr, windowKind::Plain, 0, 0, 0, 300, 300);
    panel.close->createButton(&panel, 1, "Close", buttonStyle::Push, 10, 10, 90, 25);
    settablePlatform().setCursorPos(20, 20);
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 20, 20 }), 1);
    // The deletion happens within this call, as nothing is delivered separately, and the call must
    // still return 1.
    EXPECT_EQ(WindowManager::onLButtonUp({ 0, 20, 20 }), 1);
    EXPECT_EQ(panel.close, nullptr);
    // Again by keyboard.
    panel.close = std::make_unique<Button>();
    panel.close->createButton(&panel, 1, "Close", buttonStyle::Push, 10, 10, 90, 25);
    // The new button took the focus when it was created, so the key reaches it.
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Space), 0 }), 1);
    EXPECT_EQ(WindowManager::onKeyUp({ uint32_t(vkey::Space), 0 }), 1);
    EXPECT_EQ(panel.close, nullptr);
}

} // namespace
