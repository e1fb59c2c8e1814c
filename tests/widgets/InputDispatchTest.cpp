/*
 * Sends mouse, key and command events to WindowManager's static entry points and checks which
 * window's handler ran, in what order and with what arguments. Spy windows write their handler
 * calls into one log, which a test compares whole or by its last entry. An answer of 1 means the
 * event was taken, possibly without any handler running; 0 hands it back to the caller. Focus,
 * captures and open forms are state that lasts between events, so creation order matters: a
 * focusable window takes the focus when it is created. The last tests use windows that delete
 * themselves inside a handler.
 */
#include "ToolkitFixture.h"

#include <memory>

using namespace kelvra;

namespace {

class InputDispatchTest : public ToolkitTest {
protected:
    // Rect runs left, right, top, bottom, while create() takes width and height. A failed create
    // is reported with EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a
    // value. The caller owns the window.
    std::unique_ptr<SpyWindow> make(const char* name, Window* parent, uint32_t style, int32_t kind, Rect r)
    {
        auto w = std::make_unique<SpyWindow>(&log, name);
        EXPECT_EQ(w->create(parent, 0, name, kind, style, r.left, r.top, r.width(), r.height()), 1);
        return w;
    }
    std::vector<SlotCall> log;
};

TEST_F(InputDispatchTest, HitTestScenarios)
{
    auto plain = make("plain", nullptr, 0, windowKind::Plain, Rect { 0, 100, 0, 100 });
    auto captioned = make("cap", nullptr, windowStyle::Caption, windowKind::Plain, Rect { 200, 300, 0, 100 });
    Window* hit = nullptr;
    EXPECT_EQ(WindowManager::hitTest(500, 500, &hit), WindowManager::HitNothing);
    EXPECT_EQ(WindowManager::hitTest(50, 50, &hit), WindowManager::HitClient);
    EXPECT_EQ(hit, plain.get());
    // The caption of a window at top 0 reaches down to y = 20 inclusive; 21 is the first client
    // row.
    EXPECT_EQ(WindowManager::hitTest(250, 20, &hit), WindowManager::HitCaption);
    EXPECT_EQ(hit, captioned.get());
    EXPECT_EQ(WindowManager::hitTest(250, 21, &hit), WindowManager::HitClient);
    auto form = make("form", nullptr, 0, windowKind::Form, Rect { 400, 600, 400, 600 });
    // With a form open, the empty area and the plain window that answered HitClient before are
    // both blocked; the form's own area is still hit.
    EXPECT_EQ(WindowManager::hitTest(500, 700, &hit), WindowManager::HitBlocked);
    EXPECT_EQ(WindowManager::hitTest(50, 50, &hit), WindowManager::HitBlocked);
    EXPECT_EQ(WindowManager::hitTest(450, 450, &hit), WindowManager::HitClient);
}

TEST_F(InputDispatchTest, ClicksByWhereTheyLand)
{
    // Without a border, client coordinates are the point minus the window's corner: 15 - 10 = 5
    // and 20 - 10 = 10 for the button, 410 - 400 = 10 and 105 - 100 = 5 for the dialog, although
    // that has the Border style.
    toolkitLook().w2d_border_size = 0;
    auto lowForm = make("low", nullptr, 0, windowKind::Form, Rect { 0, 300, 0, 300 });
    auto lowButton = make("lowButton", lowForm.get(), windowStyle::Focusable, windowKind::Button, Rect { 10, 50, 10, 30 });
    // Nothing open above: the button takes the click in its own coordinates.
    log.clear();
    EXPECT_EQ(WindowManager::onLButtonDown({ 1, 15, 20 }), 1);
    EXPECT_EQ(log.back(), (SlotCall { "lowButton.LDown", 1, 5, 10 }));

    auto dialog = make("dialog", nullptr, windowStyle::Caption | windowStyle::Border, windowKind::Form, Rect { 400, 800, 100, 300 });
    log.clear();
    // A control below another form: swallowed, no slot.
    EXPECT_EQ(WindowManager::onLButtonDown({ 1, 15, 20 }), 1);
    // Outside everything while a form is open: swallowed.
    EXPECT_EQ(WindowManager::onLButtonDown({ 1, 900, 700 }), 1);
    EXPECT_TRUE(log.empty());
    // The caption strip: slot 18 in main-window coordinates.
    EXPECT_EQ(WindowManager::onLButtonDown({ 1, 410, 105 }), 1);
    EXPECT_EQ(log.back(), (SlotCall { "dialog.CapLDown", 1, 410, 105 }));
    WindowManager::endDrag();
    // Without the caption style the same point is an ordinary client click.
    dialog->setStyle(windowStyle::Border);
    log.clear();
    EXPECT_EQ(WindowManager::onLButtonDown({ 1, 410, 105 }), 1);
    EXPECT_EQ(log.back(), (SlotCall { "dialog.LDown", 1, 10, 5 }));
    dialog.reset();
    // The parent goes before its child here, so lowButton has to outlive lowForm; once no form is
    // left, an empty spot is no longer swallowed.
    lowForm.reset();
    lowButton.reset();
    log.clear();
    // No window, no form: the scene may take it.
    EXPECT_EQ(WindowManager::onLButtonDown({ 1, 900, 700 }), 0);
}

TEST_F(InputDispatchTest, HiddenOrDisabledTargetSwallowsTheClick)
{
    auto w = make("w", nullptr, windowStyle::Focusable, windowKind::Button, Rect { 0, 100, 0, 100 });
    w->enable(0);
    log.clear();
    // The answer is still 1 although no handler runs, so the click does not fall through to what
    // lies behind the window.
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 10, 10 }), 1);
    EXPECT_EQ(WindowManager::onLButtonUp({ 0, 10, 10 }), 1);
    EXPECT_EQ(WindowManager::onLButtonDblClk({ 0, 10, 10 }), 1);
    EXPECT_EQ(WindowManager::onRButtonDown({ 0, 10, 10 }), 1);
    EXPECT_TRUE(log.empty());
    // Moves still reach it.
    EXPECT_EQ(WindowManager::onMouseMove({ 0, 10, 10 }), 1);
    EXPECT_EQ(log.back().slot, "w.Move");
}

TEST_F(InputDispatchTest, ButtonTakesFocusBeforeItsClickButAFormDoesNot)
{
    auto form = make("form", nullptr, 0, windowKind::Form, Rect { 0, 500, 0, 500 });
    // The form may take the focus by its style, so the focus that stays on edit after the click at
    // 200, 200 is due to its kind.
    form->setStyle(windowStyle::Focusable);
    auto edit = make("edit", form.get(), windowStyle::Focusable, windowKind::Plain, Rect { 300, 400, 300, 320 });
    auto button = make("button", form.get(), windowStyle::Focusable, windowKind::Button, Rect { 10, 100, 10, 40 });
    WindowManager::setFocus(edit.get());
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 20, 20 }), 1);
    EXPECT_TRUE(button->focusedAtLButtonDown);
    WindowManager::setFocus(edit.get());
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 200, 200 }), 1);
    EXPECT_EQ(WindowManager::focus(), edit.get());
    // A button-up moves no focus.
    EXPECT_EQ(WindowManager::onLButtonUp({ 0, 20, 20 }), 1);
    EXPECT_EQ(WindowManager::focus(), edit.get());
}

TEST_F(InputDispatchTest, CapturedWindowGetsEverythingInMainWindowCoordinates)
{
    auto w = make("w", nullptr, windowStyle::Caption, windowKind::Plain, Rect { 100, 200, 100, 200 });
    auto other = make("other", nullptr, 0, windowKind::Plain, Rect { 0, 50, 0, 50 });
    ASSERT_EQ(w->captureMouse(), 1);
    log.clear();
    // The point lies outside both windows and is passed on as it is, without taking off w's corner
    // at 100, 100. The later 10, 10 and 5, 6 lie over other, yet go to w while it holds the
    // capture.
    EXPECT_EQ(WindowManager::onMouseMove({ 0, -50, 900 }), 1);
    EXPECT_EQ(WindowManager::onLButtonUp({ 0, 10, 10 }), 1);
    EXPECT_EQ(WindowManager::onLButtonDblClk({ 0, 5, 6 }), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "w.Move", 0, -50, 900 }, { "w.LUp", 0, 10, 10 }, { "w.LDbl", 0, 5, 6 } }));
    w->releaseMouse();
    log.clear();
    EXPECT_EQ(WindowManager::onMouseMove({ 0, 10, 10 }), 1);
    EXPECT_EQ(log.back().slot, "other.Move");
}

TEST_F(InputDispatchTest, HooksComeFirstEvenBelowAModalForm)
{
    auto popup = make("popup", nullptr, 0, windowKind::Popup, Rect { 0, 10, 0, 10 });
    auto form = make("form", nullptr, 0, windowKind::Form, Rect { 0, 100, 0, 100 });
    popup->mouseHookAnswer = true;
    popup->keyHookAnswer = true;
    log.clear();
    // The form was opened last and the point is outside the popup, but the popup's hook is asked
    // all the same. Answering true ends the dispatch, so the form's handlers log nothing.
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 50, 50 }), 1);
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), 1);
    EXPECT_EQ(WindowManager::onChar({ uint32_t(0xA3), 0 }), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "popup.MouseHook", hookType::LButtonDown, 50, 50 }, { "popup.KeyHook", hookType::KeyDown, 65 }, { "popup.KeyHook", hookType::Char, 0xA3 } }));
}

TEST_F(InputDispatchTest, WheelGoesToTheFocusedWindowOnly)
{
    auto focused = make("focused", nullptr, windowStyle::Focusable, windowKind::Plain, Rect { 0, 10, 0, 10 });
    auto under = make("under", nullptr, 0, windowKind::Plain, Rect { 100, 200, 100, 200 });
    log.clear();
    EXPECT_EQ(WindowManager::onMouseWheel({ 0, 150, 150, -120 }), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "focused.Wheel", 0, -120 } }));
    WindowManager::setFocus(nullptr);
    EXPECT_EQ(WindowManager::onMouseWheel({ 0, 150, 150, 120 }), 0);
}

TEST_F(InputDispatchTest, WheelOverAListScrollsThatListWhereverTheFocusIs)
{
    auto form = make("form", nullptr, 0, windowKind::Form, Rect { 0, 400, 0, 400 });
    auto button = make("button", form.get(), windowStyle::Focusable, windowKind::Button, Rect { 300, 380, 350, 380 });
    auto list = make("list", form.get(), windowStyle::Focusable, windowKind::ListBox, Rect { 10, 200, 10, 200 });
    // The list's rows are a window of their own inside it.
    auto rows = make("rows", list.get(), 0, windowKind::Plain, Rect { 14, 180, 14, 196 });
    WindowManager::setFocus(button.get());
    log.clear();
    // 100, 100 is over rows, and the wheel goes up to the list that holds it.
    EXPECT_EQ(WindowManager::onMouseWheel({ 0, 100, 100, -120 }), 1);
    EXPECT_EQ(WindowManager::onMouseWheel({ 0, 190, 190, 120 }), 1);
    // Elsewhere the focused window has it; a disabled list does not take it.
    EXPECT_EQ(WindowManager::onMouseWheel({ 0, 300, 300, -120 }), 1);
    list->enable(0);
    EXPECT_EQ(WindowManager::onMouseWheel({ 0, 100, 100, 120 }), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "list.Wheel", 0, -120 }, { "list.Wheel", 0, 120 },
                       { "button.Wheel", 0, -120 }, { "button.Wheel", 0, 120 } }));
}

TEST_F(InputDispatchTest, SetCursorAsksTheWindowUnderTheCursor)
{
    auto w = make("w", nullptr, 0, windowKind::Plain, Rect { 0, 100, 0, 100 });
    settablePlatform().setCursorPos(50, 50);
    EXPECT_EQ(WindowManager::onSetCursor(), 1002);
    settablePlatform().setCursorPos(500, 500);
    EXPECT_EQ(WindowManager::onSetCursor(), NoCursorChosen);
    Window plain;
    // This window covers 500, 500 but Window itself chooses no cursor, so the answer is the same
    // as over empty space.
    plain.create(nullptr, 0, nullptr, windowKind::Plain, 0, 400, 400, 200, 200);
    EXPECT_EQ(WindowManager::onSetCursor(), NoCursorChosen);
}

TEST_F(InputDispatchTest, EscCancelsTheDialogOfTheFocusedControl)
{
    auto dialog = make("dialog", nullptr, 0, windowKind::Form, Rect { 0, 300, 0, 300 });
    auto edit = make("edit", dialog.get(), windowStyle::Focusable, windowKind::Plain, Rect { 10, 100, 10, 30 });
    log.clear();
    // Esc becomes a Notify message with IdCancel to the dialog around the focused control, and the
    // control sees no key when the dialog answers it.
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "dialog.Message", msg::Notify, msg::IdCancel, 0 } }));
    // A dialog that does not answer leaves Esc to the control.
    dialog->messageAnswer = 0;
    log.clear();
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }), 0);
    EXPECT_EQ(log.back(), (SlotCall { "edit.KeyDown", vkey::Escape, 0 }));

    // A plain window is not a dialog: Esc goes to the control at once and panel gets no message.
    auto panel = make("panel", nullptr, 0, windowKind::Plain, Rect { 400, 600, 0, 300 });
    auto box = make("box", panel.get(), windowStyle::Focusable, windowKind::Plain, Rect { 10, 100, 10, 30 });
    log.clear();
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }), 0);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "box.KeyDown", vkey::Escape, 0 } }));
}

TEST_F(InputDispatchTest, TabMovesThroughTheDialogAndResetsTheKeyQueue)
{
    auto dialog = make("dialog", nullptr, 0, windowKind::Form, Rect { 0, 300, 0, 300 });
    auto a = make("a", dialog.get(), windowStyle::Focusable, windowKind::Plain, Rect { 10, 100, 10, 30 });
    auto b = make("b", dialog.get(), windowStyle::Focusable, windowKind::Plain, Rect { 10, 100, 40, 60 });
    auto memo = make("memo", dialog.get(), windowStyle::Focusable, windowKind::Memo, Rect { 10, 100, 70, 90 });
    // With 0x20 set the memo takes plain Tab as a key. Ctrl+Tab still leaves it, as the step back
    // to b further down shows.
    memo->setKindStyle(0x20);
    const int resets = settablePlatform().keyQueueResets();
    WindowManager::setFocus(b.get());
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Tab), 0 }), 1);
    EXPECT_EQ(WindowManager::focus(), memo.get());
    EXPECT_EQ(settablePlatform().keyQueueResets(), resets + 1);
    // The memo keeps Tab for itself: it reaches its key handler.
    log.clear();
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Tab), 0 }), 0);
    EXPECT_EQ(log.back(), (SlotCall { "memo.KeyDown", vkey::Tab, 0 }));
    // Shift+Tab and Ctrl+Tab go backwards, wrapping.
    WindowManager::setFocus(a.get());
    // a is first in the order of creation, so going back from it wraps round to memo, the last.
    settablePlatform().setKey(vkey::Shift, true);
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Tab), 0 }), 1);
    EXPECT_EQ(WindowManager::focus(), memo.get());
    settablePlatform().setKey(vkey::Shift, false);
    settablePlatform().setKey(vkey::Control, true);
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Tab), 0 }), 1);
    EXPECT_EQ(WindowManager::focus(), b.get());
    settablePlatform().setKey(vkey::Control, false);
    memo->setKindStyle(0);
    WindowManager::setFocus(memo.get());
    EXPECT_EQ(WindowManager::onKeyDown({ uint32_t(vkey::Tab), 0 }), 1);
    EXPECT_EQ(WindowManager::focus(), a.get());
}

TEST_F(InputDispatchTest, KeyAnswersPassThroughAndFormsTakeWhatTheyIgnore)
{
    auto w = make("w", nullptr, windowStyle::Focusable, windowKind::Plain, Rect { 0, 10, 0, 10 });
    w->keyAnswer = InputDefer;
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), InputDefer);
    EXPECT_EQ(WindowManager::onChar({ uint32_t('a'), 0 }), InputDefer);
    w->keyAnswer = 0;
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), 0);
    EXPECT_EQ(WindowManager::onKeyUp({ 65, 0 }), 0);
    EXPECT_EQ(WindowManager::onChar({ uint32_t('a'), 0 }), 0);

    auto form = make("form", nullptr, 0, windowKind::Form, Rect { 0, 10, 0, 10 });
    form->setStyle(windowStyle::Focusable);
    WindowManager::setFocus(form.get());
    // The spy answers 0 as w did before, but for a Form the manager turns an ignored key into 1,
    // so it goes no further.
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), 1);
    EXPECT_EQ(WindowManager::onKeyUp({ 65, 0 }), 1);
    EXPECT_EQ(WindowManager::onChar({ uint32_t('a'), 0 }), 1);
}

TEST_F(InputDispatchTest, HiddenFocusedWindowGetsNoKeysAndTheQueueIsEmptied)
{
    auto w = make("w", nullptr, windowStyle::Focusable, windowKind::Plain, Rect { 0, 10, 0, 10 });
    w->keyAnswer = 1;
    w->show(0);
    const int resets = settablePlatform().keyQueueResets();
    log.clear();
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), 0);
    EXPECT_EQ(WindowManager::onChar({ uint32_t('a'), 0 }), 0);
    // Two calls but one reset: of KeyDown and Char, one empties the queue and the other just
    // answers 0.
    EXPECT_EQ(settablePlatform().keyQueueResets(), resets + 1);
    // Key-up makes no visibility test.
    EXPECT_EQ(WindowManager::onKeyUp({ 65, 0 }), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "w.KeyUp", 65, 0 } }));
    WindowManager::setFocus(nullptr);
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), 0);
}

TEST_F(InputDispatchTest, CommandGoesToTheFocusedWindow)
{
    EXPECT_EQ(WindowManager::onCommand(1001, 0), 0);
    auto w = make("w", nullptr, windowStyle::Focusable, windowKind::Plain, Rect { 0, 10, 0, 10 });
    log.clear();
    // Both arguments travel on as the two parameters of a Notify message, and the window's answer
    // comes back.
    EXPECT_EQ(WindowManager::onCommand(1001, 2), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "w.Message", msg::Notify, 1001, 2 } }));
}

TEST_F(InputDispatchTest, CaptionDragMovesTheWindowWithinLimits)
{
    toolkitLook().w2d_caption_size = 20;
    auto w = make("w", nullptr, windowStyle::Caption, windowKind::Plain, Rect { 100, 300, 100, 200 });
    ASSERT_EQ(WindowManager::onLButtonDown({ 0, 150, 110 }), 1);
    ASSERT_EQ(WindowManager::dragCapture(), w.get());

    struct Case {
        int cx, cy;
        Rect expected;
    };
    // Grab offset (50, 10); client area 1000 x 800; caption 20.
    const Case cases[] = {
        { 250, 310, Rect { 200, 400, 300, 400 } },
        // Far left: 10 pixels stay visible.
        { -500, 310, Rect { -190, 10, 300, 400 } },
        // Up: half the caption may leave the top.
        { 250, -100, Rect { 200, 400, -10, 90 } },
        // Down: the top stops half a caption above the bottom.
        { 250, 2000, Rect { 200, 400, 790, 890 } },
        // Right: 10 pixels stay visible.
        { 5000, 310, Rect { 990, 1190, 300, 400 } },
    };
    // The new corner is the cursor less the grab offset: 250 - 50 = 200, 310 - 10 = 300. Beyond
    // the limits it is held: -550 becomes 10 - 200 = -190, -110 becomes -20 / 2 = -10, 1990
    // becomes 800 - 10 = 790, 4950 becomes 1000 - 10 = 990. The size stays 200 x 100.
    for (const Case& c : cases) {
        settablePlatform().setCursorPos(c.cx, c.cy);
        EXPECT_EQ(WindowManager::onMouseMove({ 0, c.cx, c.cy }), 1);
        EXPECT_EQ(w->rect(), c.expected) << c.cx << "," << c.cy;
    }
    // A release far from the window still ends the drag and gives back the platform's capture.
    EXPECT_EQ(WindowManager::onLButtonUp({ 0, 0, 0 }), 1);
    EXPECT_EQ(WindowManager::dragCapture(), nullptr);
    EXPECT_FALSE(settablePlatform().captured());
}

TEST_F(InputDispatchTest, CaptionDragRefusedWhileAMouseCaptureIsHeld)
{
    auto w = make("w", nullptr, windowStyle::Caption, windowKind::Plain, Rect { 100, 300, 100, 200 });
    auto other = make("other", nullptr, 0, windowKind::Plain, Rect { 0, 10, 0, 10 });
    other->captureMouse();
    // Called directly, because a press sent through WindowManager would go to other, which holds
    // the capture.
    EXPECT_EQ(w->onCaptionLButtonDown(0, 150, 110), 0);
    EXPECT_EQ(WindowManager::dragCapture(), nullptr);
}

} // namespace

namespace {

class HandlerLifetimeTest : public ToolkitTest { };

// A window that deletes itself from inside its handlers, as a panel closing on a key does.
class SelfClosing : public Window {
public:
    // holder is the pointer that owns this very object; resetting it inside a handler runs the
    // destructor before that handler returns.
    explicit SelfClosing(std::unique_ptr<SelfClosing>* holder)
        : m_holder(holder)
    {
    }
    int onKeyDown(int, int32_t) override { return close(0); }
    int onKeyUp(int, int32_t) override { return close(0); }
    int onChar(uint32_t, int32_t) override { return close(0); }
    int onLButtonDown(int32_t, int, int) override { return close(1); }
    int onSetFocus(Window*) override
    {
        if (closeOnFocus)
            m_holder->reset();
        return 0;
    }
    int onInitialUpdate() override
    {
        if (closeOnInitialUpdate)
            m_holder->reset();
        return 0;
    }
    bool closeOnFocus { false };
    bool closeOnInitialUpdate { false };

private:
    // answer is a parameter, so it can still be returned when the object is gone; after the reset
    // no member may be touched.
    int close(int answer)
    {
        m_holder->reset();
        return answer;
    }
    std::unique_ptr<SelfClosing>* m_holder;
};

TEST_F(HandlerLifetimeTest, WindowsMayDeleteThemselvesInTheirHandlers)
{
    std::unique_ptr<SelfClosing> w;
    auto open = [&](int32_t kind) {
        // w owns the window before create() runs, so a reset from inside a handler finds the
        // object in its holder.
        w = std::make_unique<SelfClosing>(&w);
        w->create(nullptr, 1, nullptr, kind, windowStyle::Focusable, 0, 0, 100, 100);
    };
    open(windowKind::Form);
    // The handler answered 0 and the window is gone, yet the form rule still gives 1: the
    // dispatcher needs the kind without reading it from the deleted window. A plain window gives
    // its 0 below.
    EXPECT_EQ(WindowManager::onKeyDown({ 65, 0 }), 1);
    EXPECT_EQ(w, nullptr);
    open(windowKind::Form);
    EXPECT_EQ(WindowManager::onKeyUp({ 65, 0 }), 1);
    open(windowKind::Plain);
    EXPECT_EQ(WindowManager::onChar({ uint32_t('a'), 0 }), 0);
    open(windowKind::Plain);
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 10, 10 }), 1);
    EXPECT_EQ(w, nullptr);
    open(windowKind::Plain);
    Window other;
    // Creating other takes the focus from w, so the click has to move it back and runs onSetFocus.
    // w is deleted there, before its button handler, and the click still counts as taken.
    other.create(nullptr, 2, nullptr, windowKind::Plain, windowStyle::Focusable, 200, 200, 10, 10);
    w->closeOnFocus = true;
    EXPECT_EQ(WindowManager::onLButtonDown({ 0, 10, 10 }), 1);
    EXPECT_EQ(w, nullptr);
    open(windowKind::Plain);
    // The initial update comes with the draw pass and not with create(), so setting the flag here
    // is early enough; the pass has to go on without w.
    w->closeOnInitialUpdate = true;
    WindowManager::drawAll();
    EXPECT_EQ(w, nullptr);
}

} // namespace
