/*
 * Checks how forms run modally and how the window manager draws its windows. A modal run takes its
 * steps from a scripted pump: each queued action is one step, until endModal supplies the result
 * or the application quits. Posted messages wait in a queue for a timer tick or deliverPosted,
 * while sent ones reach the form at once. The drawing tests let windows log the slots called on
 * them and compare order, depth and layout over one or two passes. The pump and the quit flag are
 * global, so every test sets them up afresh.
 */
#include "ToolkitFixture.h"

#include "widgets/Form.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/MsgBox.h"

#include <memory>
#include <vector>

using namespace kelvra;

namespace {

class FormTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setApplicationQuitting(false);
        setModalPump(&pump);
    }
    void TearDown() override
    {
        // The global pointer is dropped before the pump, a member of this fixture, goes away. The
        // quit flag is cleared because one of the tests leaves it set.
        setModalPump(nullptr);
        setApplicationQuitting(false);
        ToolkitTest::TearDown();
    }
    ScriptedPump pump;
};

// A dialog that ends on OK, Cancel and the other standard buttons.
class TestDialog : public Form {
public:
    int onMessage(const Message& m) override
    {
        // For a notification p1 is the id of the control, and that id becomes the result of the
        // run. Other messages are left unhandled.
        if (m.category == msg::Notify && (m.p1 == msg::IdOk || m.p1 == msg::IdCancel || m.p1 == msg::IdYes || m.p1 == msg::IdNo)) {
            endModal(m.p1);
            return 1;
        }
        return 0;
    }
};

TEST_F(FormTest, CreatingAFormTakesNoFocusButItsControlsDo)
{
    Window edit;
    // This window takes the focus when created, which gives the test a holder to compare with
    // after the form is made.
    edit.create(nullptr, 1, nullptr, windowKind::Plain, windowStyle::Focusable, 0, 0, 10, 10);
    TestDialog dialog;
    ASSERT_EQ(dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200), 1);
    EXPECT_EQ(dialog.kind(), windowKind::Form);
    // createForm adds Focusable to the style it is given.
    EXPECT_EQ(dialog.style(), 0x8au | windowStyle::Focusable);
    EXPECT_EQ(WindowManager::focus(), &edit);
    Window ok;
    ok.create(&dialog, msg::IdOk, "OK", windowKind::Button, windowStyle::Focusable, 10, 10, 90, 25);
    Window cancel;
    cancel.create(&dialog, msg::IdCancel, "Cancel", windowKind::Button, windowStyle::Focusable, 110, 10, 90, 25);
    // Each focusable control takes the focus as it is created, so the last one made holds it.
    EXPECT_EQ(WindowManager::focus(), &cancel);
}

TEST_F(FormTest, NotificationEndsTheRunWithTheButtonsId)
{
    TestDialog dialog;
    dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200);
    Window ok;
    ok.create(&dialog, msg::IdOk, "OK", windowKind::Button, windowStyle::Focusable, 10, 10, 90, 25);
    pump.addAction([] { WindowManager::onTimer(); });
    // The button posts its click; the timer tick of the next step delivers it.
    pump.addAction([&] { ok.postTo(&dialog, msg::Notify, msg::IdOk, msg::Clicked); });
    pump.addAction([] { WindowManager::onTimer(); });
    // This fourth action must stay in the queue: the tick before it ends the dialog, and the loop
    // checks that before pumping again.
    pump.addAction([] { ADD_FAILURE() << "the run went on after endModal"; });
    EXPECT_EQ(dialog.runModal(), msg::IdOk);
    EXPECT_EQ(pump.stepsRun(), 3u);
}

TEST_F(FormTest, EscEndsTheDialogAsCancel)
{
    TestDialog dialog;
    dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200);
    Window edit;
    edit.create(&dialog, 1, nullptr, windowKind::Plain, windowStyle::Focusable, 10, 10, 90, 25);
    // The key goes to the focused edit, not to the dialog, and still ends the run.
    pump.addAction([] { EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }), 1); });
    EXPECT_EQ(dialog.runModal(), msg::IdCancel);
}

TEST_F(FormTest, EndModalDropsEverythingStillPosted)
{
    TestDialog dialog;
    dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200);
    // One message is for the application and one for the dialog, so both kinds of posted entry are
    // covered.
    postAppCommand(msg::Notify, 1, 0, 0);
    dialog.postTo(&dialog, msg::Notify, 77, 0);
    dialog.endModal(msg::IdOk);
    EXPECT_EQ(WindowManager::postedCount(), 0);
    // The form ended before its run began, so the run returns the stored result without needing a
    // pump step.
    EXPECT_EQ(dialog.runModal(), msg::IdOk);
    WindowManager::deliverPosted();
    EXPECT_TRUE(appMessages.empty());
}

TEST_F(FormTest, NestedRunsEndInnermostFirst)
{
    TestDialog outer;
    outer.createForm(nullptr, -1, "Outer", 0x8a, 0, 0, 400, 200);
    std::vector<std::string> order;
    int innerResult = 0;
    // The inner run takes place inside a single step of the outer one. Both loops draw on the same
    // queue, so the action added here is consumed by the inner loop.
    pump.addAction([&] {
        TestDialog inner;
        inner.createForm(&outer, -1, "Inner", 0x8a, 0, 0, 200, 100);
        pump.addAction([&] { Window::sendTo(&inner, msg::Notify, msg::IdYes, 0); });
        innerResult = inner.runModal();
        order.push_back("inner");
        // Sent straight to the outer form, this ends it before its loop gets control back.
        Window::sendTo(&outer, msg::Notify, msg::IdNo, 0);
    });
    EXPECT_EQ(outer.runModal(), msg::IdNo);
    order.push_back("outer");
    EXPECT_EQ(innerResult, msg::IdYes);
    EXPECT_EQ(order, (std::vector<std::string> { "inner", "outer" }));
}

TEST_F(FormTest, QuitDuringANestedRunEndsEveryLevel)
{
    TestDialog outer;
    outer.createForm(nullptr, -1, "Outer", 0x8a, 0, 0, 400, 200);
    int innerResult = 0;
    pump.addAction([&] {
        TestDialog inner;
        inner.createForm(&outer, -1, "Inner", 0x8a, 0, 0, 200, 100);
        // A step that returns 0 stands for the quit, unlike the plain actions added elsewhere.
        pump.add([] { return 0; }); // the quit arrives inside the inner loop
        // A step no loop may run once the quit was seen.
        pump.addAction([] { ADD_FAILURE() << "a loop pumped after the quit"; });
        innerResult = inner.runModal();
    });
    // The outer loop regains control only after the inner run has returned, finds the quit flag
    // set and ends with -1 without another step.
    EXPECT_EQ(outer.runModal(), -1);
    EXPECT_EQ(innerResult, -1);
    EXPECT_TRUE(applicationQuitting());
}

TEST_F(FormTest, RunWithoutAPumpReturnsAtOnce)
{
    setModalPump(nullptr);
    TestDialog dialog;
    dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200);
    // With nothing to pump, the run gives -1 instead of waiting.
    EXPECT_EQ(dialog.runModal(), -1);
}

TEST_F(FormTest, AFormThatCouldNotBeMadeEndsItsRunAtOnce)
{
    // Steps a run would take; none is, as nothing shown could ever end it.
    for (int i = 0; i < 10; ++i)
        pump.addAction([] { });
    // The vector keeps the filler windows alive, and with them their places in the table, until
    // the test ends.
    std::vector<std::unique_ptr<Window>> filler;
    while (WindowManager::count() < WindowManager::MaxWindows) {
        filler.push_back(std::make_unique<Window>());
        ASSERT_EQ(filler.back()->create(nullptr, -1, nullptr, windowKind::Plain, 0, 0, 0, 1, 1), 1);
    }
    TestDialog dialog;
    EXPECT_EQ(dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200), 0);
    EXPECT_EQ(dialog.runModal(), -1);
    // The helpers that create and run a form in one call must report the same failure, not wait on
    // a window that does not exist.
    EXPECT_EQ(runCentredForm(dialog, nullptr, "Dialog", 0x8a, 400, 200), -1);
    EXPECT_EQ(msgBox(nullptr, "The table is full."), -1);
    EXPECT_EQ(pump.stepsRun(), 0u);
    // Here -1 means the form could not be shown; it must not be taken for a quit.
    EXPECT_FALSE(applicationQuitting());
}

// Enter typed into a box of a form: key down, the character the translation makes of it, key up.
void pressEnter()
{
    // The fake clock moves only when told to, so each press is given a time of its own.
    platform::advanceFakeMonotonicMs(30);
    WindowManager::onKeyDown({ uint32_t(vkey::Return), 0 });
    WindowManager::onChar({ uint32_t('\r'), 0 });
    WindowManager::onKeyUp({ uint32_t(vkey::Return), 0 });
    // Delivers what the keys caused to be posted, so the caller can check the dialog straight
    // after the press.
    WindowManager::deliverPosted();
}

TEST_F(FormTest, EnterInAOneLineBoxPressesTheDefaultButton)
{
    platform::setFakeMonotonicMs(2'000'000);
    TestDialog dialog;
    ASSERT_EQ(dialog.createForm(nullptr, -1, "Dialog", 0x8a, 0, 0, 400, 200), 1);
    EditBox box;
    ASSERT_EQ(box.createControl(&dialog, 10, 0, 0, 10, 10, 200, 24), 1);
    MemoBox memo;
    ASSERT_EQ(memo.createMemo(&dialog, 11, 0, textStyle::AcceptsEnter, 10, 40, 200, 60), 1);
    Button ok;
    ASSERT_EQ(ok.createButton(&dialog, msg::IdOk, "OK", buttonStyle::Push, 300, 10, 90, 25), 1);

    // Without a default button Enter in the box does nothing to the dialog.
    box.setFocus();
    pressEnter();
    EXPECT_FALSE(dialog.ended());

    dialog.setDefaultButton(&ok);
    // Not while the button is disabled, nor from the memo, where Enter is a line break.
    ok.enable(0);
    pressEnter();
    EXPECT_FALSE(dialog.ended());
    ok.enable(1);
    memo.setFocus();
    pressEnter();
    EXPECT_FALSE(dialog.ended());
    // The typed carriage return is stored as a line feed, and only the one press made in the memo
    // has left a trace.
    EXPECT_EQ(memo.text(), "\n");
    // Nor while another form lies above.
    {
        // The end of the block destroys this form, which puts the dialog back on top for the final
        // press.
        TestDialog above;
        ASSERT_EQ(above.createForm(nullptr, -1, "Above", 0x8a, 0, 0, 100, 100), 1);
        box.setFocus();
        pressEnter();
        EXPECT_FALSE(dialog.ended());
        EXPECT_FALSE(above.ended());
    }
    box.setFocus();
    pressEnter();
    // No modal run is needed for this: the default button's click alone marks the dialog as ended
    // and stores its id.
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.result(), msg::IdOk);
}

TEST_F(FormTest, ShowControlsCountsTheList)
{
    Window a;
    Window b;
    a.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 1, 1);
    b.create(nullptr, 2, nullptr, windowKind::Plain, 0, 0, 0, 1, 1);
    Window* list[] = { &a, &b };
    // The array has no end marker. The 0 hides the windows, and the returned 2 is the number of
    // entries.
    EXPECT_EQ(showControls(list, 0), 2);
    EXPECT_EQ(a.isVisible(), 0);
    EXPECT_EQ(b.isVisible(), 0);
}

// Logs the draw-pass slots with the depth each ran at.
class DrawSpy : public Window {
public:
    // The log is held by reference, so several spies write into one list and the order between
    // windows can be checked.
    DrawSpy(std::vector<std::string>& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    int onInitialUpdate() override { return note("init"); }
    int onLayout() override { return note("layout"); }
    void drawBackground() override { note("background"); }
    void fillBackground() override { note("fill"); }
    void drawLayer51() override { note("layer51"); }
    void draw() override { note("draw"); }
    void drawFrame() override { note("frame"); }
    void drawAnimation() override { note("animation"); }

private:
    // Adds an entry such as "a.draw". The 0 serves as the return value of the two slots that need
    // one.
    int note(const char* what)
    {
        m_log.push_back(m_name + "." + what);
        return 0;
    }
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST_F(FormTest, DrawAllDrawsEachVisibleWindowInTwoDepthSteps)
{
    // Each window stands for one case: a has both optional layers, hidden is not shown, b has no
    // background and c is a form.
    std::vector<std::string> log;
    DrawSpy a(log, "a");
    DrawSpy hidden(log, "hidden");
    DrawSpy b(log, "b");
    DrawSpy c(log, "c");
    a.create(nullptr, 1, nullptr, windowKind::Plain, windowStyle::Fill | windowStyle::Layer51, 0, 0, 10, 10);
    hidden.create(nullptr, 2, nullptr, windowKind::Plain, 0, 0, 0, 10, 10);
    b.create(nullptr, 3, nullptr, windowKind::Plain, windowStyle::NoBackground, 0, 0, 10, 10);
    c.create(nullptr, 4, nullptr, windowKind::Form, 0, 0, 0, 10, 10);
    hidden.show(0);
    hidden.setPlacement(placement::Centered);
    WindowManager::drawAll();
    EXPECT_EQ(log, (std::vector<std::string> { "a.init", "a.layout", "a.layer51", "a.fill", "a.background", "a.draw", "a.frame",
        "b.init", "b.layout", "b.draw", "b.frame", "c.init", "c.layout", "c.background", "c.draw", "c.frame" }));
    // Three visible windows take two steps of 0.0001 each, so the depth ends at 0.1006. The hidden
    // one uses up no depth.
    EXPECT_DOUBLE_EQ(WindowManager::currentDepth(), 0.1 + 2 * 3 * 0.0001);
    // The hidden window keeps its pending placement, initial update and layout.
    EXPECT_EQ(hidden.placementBits(), placement::Centered);
    EXPECT_EQ(hidden.initialUpdateDone(), 0);
    EXPECT_EQ(hidden.layoutDone(), 0);
    // The pass hands back the state for the 3D scene: lighting on and the scene projection set
    // last.
    EXPECT_TRUE(paint.lighting());
    EXPECT_EQ(paint.calls().back().op, "sceneProjection");

    // Second frame: no initial update, no layout.
    log.clear();
    WindowManager::drawAll();
    EXPECT_EQ(log, (std::vector<std::string> { "a.layer51", "a.fill", "a.background", "a.draw", "a.frame", "b.draw", "b.frame", "c.background",
        "c.draw", "c.frame" }));
}

TEST_F(FormTest, AnimatingDialogDrawsOnlyItsAnimationAndIsCentredFromTheFirstFrame)
{
    settablePlatform().setClientSize(1000, 800);
    std::vector<std::string> log;
    DrawSpy dialog(log, "dialog");
    dialog.create(nullptr, -1, nullptr, windowKind::Form, 0x8a, 0, 0, 400, 200);
    dialog.setPlacement(placement::Centered);
    dialog.startAnimation(1, -1);
    WindowManager::drawAll();
    EXPECT_EQ(log, (std::vector<std::string> { "dialog.animation" }));
    // Centred in 1000 by 800, the form starts at (1000 - 400) / 2 = 300 across and (800 - 200) / 2
    // = 300 down.
    EXPECT_EQ(dialog.rect(), (Rect { 300, 700, 300, 500 }));
    // An animating window takes no depth steps, so the depth is still at its starting value.
    EXPECT_DOUBLE_EQ(WindowManager::currentDepth(), 0.1);
    dialog.stopAnimation();
    log.clear();
    WindowManager::drawAll();
    // The initial update was only put off by the animation and comes first in the next pass.
    EXPECT_EQ(log.front(), "dialog.init");
}

TEST_F(FormTest, BackgroundLiesOneDepthStepBehindTheContent)
{
    class Filled : public Window {
    public:
        void draw() override { fillRect(Rect { 0, 1, 0, 1 }, 1, 1, 1, -1); }
    };
    Filled w;
    w.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 10, 10);
    WindowManager::drawAll();
    auto fills = paint.callsNamed("fillRect");
    // One fill comes from the window's standard background and the other from the draw override
    // above.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_DOUBLE_EQ(fills[0].depth, 0.1);
    EXPECT_EQ(fills[0].color, (Rgba { 255, 255, 255, 200 }));
    EXPECT_DOUBLE_EQ(fills[1].depth, 0.1001);
}

TEST_F(FormTest, PassSurvivesALayoutThatDestroysALaterWindow)
{
    // Declared ahead of the killer, which needs its address, but filled only after the killer is
    // in the table. The victim's turn in the pass thus comes later.
    std::unique_ptr<Window> victim;
    class Killer : public Window {
    public:
        std::unique_ptr<Window>* target { nullptr };
        int onLayout() override
        {
            // Deletes the other window in the middle of the pass. A pass that went on with a
            // pointer noted earlier would then call into freed memory.
            target->reset();
            return 0;
        }
    };
    Killer k;
    k.target = &victim;
    k.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 10, 10);
    victim = std::make_unique<Window>();
    victim->create(nullptr, 2, nullptr, windowKind::Plain, 0, 0, 0, 10, 10);
    WindowManager::drawAll();
    // Only the killer remains registered, so the deleted window took itself out of the table.
    EXPECT_EQ(WindowManager::count(), 1);
}

} // namespace
