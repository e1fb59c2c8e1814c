/*
 * Checks the window manager's table: registration and serials, stacking order, focus and tab
 * order, the two captures, iteration, and the passes that reach the windows. Windows are
 * registered by create() and leave the table when destroyed, so the tests drive the manager by
 * making and resetting owned pointers. The table order is also the stacking order, with index 0 at
 * the bottom, and most lookups follow from it. Spy windows write their handler calls to a shared
 * log, which shows the order in which the manager calls them.
 */
#include "ToolkitFixture.h"

#include <memory>

using namespace kelvra;

namespace {

class WindowManagerTest : public ToolkitTest {
protected:
    // Creates a registered spy window with id 0 and its name as caption. The caller owns it, and
    // resetting the pointer takes it out of the table. Rect lists left, right, top, bottom, so the
    // default is 10 by 10 at the origin. A log passed in must outlive the window, which is why
    // tests declare it first.
    std::unique_ptr<SpyWindow> make(const char* name, Window* parent = nullptr, uint32_t style = 0, int32_t kind = windowKind::Plain,
        Rect r = Rect { 0, 10, 0, 10 }, std::vector<SlotCall>* log = nullptr)
    {
        auto w = std::make_unique<SpyWindow>(log, name);
        EXPECT_EQ(w->create(parent, 0, name, kind, style, r.left, r.top, r.width(), r.height()), 1);
        return w;
    }
};

TEST_F(WindowManagerTest, HoldsAtMost4999WindowsAndSerialsStartAtOne)
{
    std::vector<std::unique_ptr<Window>> windows;
    windows.reserve(5000);
    for (int i = 0; i < 4999; ++i) {
        windows.push_back(std::make_unique<Window>());
        ASSERT_EQ(windows.back()->create(nullptr, i, nullptr, windowKind::Plain, 0, 0, 0, 1, 1), 1) << i;
    }
    EXPECT_EQ(windows.front()->serial(), 1);
    EXPECT_EQ(windows.back()->serial(), 4999);
    EXPECT_EQ(WindowManager::count(), 4999);
    Window extra;
    // With the table full, create() returns 0 and leaves the object unregistered with serial -1.
    // The same object can be created again once there is room, as happens below.
    EXPECT_EQ(extra.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(extra.registered(), 0);
    EXPECT_EQ(extra.serial(), -1);
    // One gone, one more fits; serials are never handed out twice.
    windows.erase(windows.begin() + 10);
    EXPECT_EQ(extra.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(extra.serial(), 5000);
    // The erased window stood at index 10 and so had serial 11. The newcomer got 5000 rather than
    // the freed number, so an old serial finds nothing instead of a stranger.
    EXPECT_EQ(WindowManager::findBySerial(11), nullptr);
}

TEST_F(WindowManagerTest, UnregisteredWindowNeverTouchesAnotherOnDestruction)
{
    auto a = make("a");
    {
        // Never created: its destructor must not unregister anything.
        Window stray;
    }
    EXPECT_EQ(WindowManager::count(), 1);
    // -1 is what serial() gives for an unregistered window, so it must match no table entry.
    EXPECT_EQ(WindowManager::unregisterWindow(-1), 0);
    EXPECT_EQ(WindowManager::unregisterWindow(12345), 0);
    EXPECT_EQ(WindowManager::count(), 1);
}

TEST_F(WindowManagerTest, RemovalKeepsTheZOrderOfTheOthers)
{
    auto a = make("a");
    auto b = make("b");
    auto c = make("c");
    auto d = make("d");
    b.reset();
    ASSERT_EQ(WindowManager::count(), 3);
    // The gap left by b closes without reordering: c moves from index 2 to 1 and d from 3 to 2,
    // still on top.
    EXPECT_EQ(WindowManager::windowAtIndex(0), a.get());
    EXPECT_EQ(WindowManager::windowAtIndex(1), c.get());
    EXPECT_EQ(WindowManager::windowAtIndex(2), d.get());
    EXPECT_EQ(WindowManager::topWindow(), d.get());
    EXPECT_EQ(WindowManager::indexOf(d.get()), 2);
}

TEST_F(WindowManagerTest, WindowAtFindsTheTopmostVisibleWindowEdgesIncluded)
{
    auto low = make("low", nullptr, 0, windowKind::Plain, Rect { 0, 100, 0, 100 });
    auto high = make("high", nullptr, 0, windowKind::Plain, Rect { 50, 150, 50, 150 });
    EXPECT_EQ(WindowManager::windowAt(60, 60), high.get());
    // Right and bottom edges belong to the window: 150 still hits "high", 151 misses it.
    EXPECT_EQ(WindowManager::windowAt(150, 150), high.get());
    EXPECT_EQ(WindowManager::windowAt(10, 10), low.get());
    EXPECT_EQ(WindowManager::windowAt(151, 60), nullptr);
    high->show(0);
    EXPECT_EQ(WindowManager::windowAt(60, 60), low.get());
    // Disabled windows are still found.
    low->enable(0);
    EXPECT_EQ(WindowManager::windowAt(60, 60), low.get());
}

TEST_F(WindowManagerTest, FindByIdAndFormLookups)
{
    auto a = std::make_unique<SpyWindow>();
    a->create(nullptr, 42, "a", windowKind::Plain, 0, 0, 0, 1, 1);
    auto f = make("form", nullptr, 0, windowKind::Form);
    auto child = make("child", f.get());
    auto b = std::make_unique<SpyWindow>();
    b->create(nullptr, 42, "b", windowKind::Plain, 0, 0, 0, 1, 1);
    // Ids need not be unique. Both a and b carry 42, and the one higher in the stacking order is
    // found.
    EXPECT_EQ(WindowManager::findById(42), b.get());
    EXPECT_EQ(WindowManager::topForm(), f.get());
    // The answer is 1 when a form lies above the given window's own form. The child belongs to f,
    // so f itself does not count against it, but the later f2 does. With nullptr any form is
    // enough, and a, which has no form, lies below f.
    EXPECT_EQ(WindowManager::modalFormAbove(nullptr), 1);
    EXPECT_EQ(WindowManager::modalFormAbove(a.get()), 1);
    EXPECT_EQ(WindowManager::modalFormAbove(child.get()), 0);
    auto f2 = make("form2", nullptr, 0, windowKind::Form);
    EXPECT_EQ(WindowManager::modalFormAbove(child.get()), 1);
    EXPECT_EQ(WindowManager::modalFormAbove(f2.get()), 0);
}

TEST_F(WindowManagerTest, FocusFollowsRegistrationOfFocusableWindows)
{
    std::vector<SlotCall> log;
    auto f = make("form", nullptr, 0, windowKind::Form, Rect { 0, 100, 0, 100 }, &log);
    // A form gets the focusable style only after registering, so creating it takes no focus.
    f->setStyle(f->style() | windowStyle::Focusable);
    EXPECT_EQ(WindowManager::focus(), nullptr);
    auto e1 = make("e1", f.get(), windowStyle::Focusable, windowKind::Plain, Rect { 0, 10, 0, 10 }, &log);
    EXPECT_EQ(WindowManager::focus(), e1.get());
    auto e2 = make("e2", f.get(), windowStyle::Focusable, windowKind::Plain, Rect { 0, 10, 0, 10 }, &log);
    EXPECT_EQ(WindowManager::focus(), e2.get());
    // The number logged with KillFocus is the serial of the window gaining the focus, and with
    // SetFocus that of the window losing it, -1 meaning none. The loser is told before the winner.
    EXPECT_EQ(log, (std::vector<SlotCall> { { "e1.SetFocus", -1 }, { "e1.KillFocus", int(e2->serial()) }, { "e2.SetFocus", int(e1->serial()) } }));

    log.clear();
    // Focusing the window that already has the focus, or one without the focusable style, returns
    // 0 and calls no handler.
    EXPECT_EQ(WindowManager::setFocus(e2.get()), 0);
    auto plain = make("plain", f.get());
    EXPECT_EQ(WindowManager::setFocus(plain.get()), 0);
    EXPECT_EQ(WindowManager::focus(), e2.get());
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(WindowManager::setFocus(nullptr), 1);
    EXPECT_EQ(log, (std::vector<SlotCall> { { "e2.KillFocus", -1 } }));
    EXPECT_EQ(WindowManager::focus(), nullptr);
}

TEST_F(WindowManagerTest, RemovingAnyFocusableWindowMovesFocusToTheTopmostFocusable)
{
    auto a = make("a", nullptr, windowStyle::Focusable);
    auto b = make("b", nullptr, windowStyle::Focusable);
    auto c = make("c", nullptr, windowStyle::Focusable);
    // Each focusable window took the focus when created, so it has to be moved from c to a before
    // c's removal says anything.
    WindowManager::setFocus(a.get());
    // c does not hold the focus, yet its removal hands the focus to the topmost focusable one.
    c.reset();
    EXPECT_EQ(WindowManager::focus(), b.get());
    WindowManager::setFocus(a.get());
    a.reset();
    EXPECT_EQ(WindowManager::focus(), b.get());
    // Hidden and disabled windows still count.
    auto d = make("d", nullptr, windowStyle::Focusable);
    d->show(0);
    d->enable(0);
    // Removing b leaves d as the last focusable window; being hidden and disabled does not keep it
    // from getting the focus.
    b.reset();
    EXPECT_EQ(WindowManager::focus(), d.get());
    d.reset();
    EXPECT_EQ(WindowManager::focus(), nullptr);
}

TEST_F(WindowManagerTest, TabOrderWrapsAndSkipsUnfitControls)
{
    auto f = make("form", nullptr, 0, windowKind::Form);
    auto a = make("a", f.get(), windowStyle::Focusable);
    auto hidden = make("hidden", f.get(), windowStyle::Focusable);
    hidden->show(0);
    auto b = make("b", f.get(), windowStyle::Focusable);
    auto disabled = make("disabled", f.get(), windowStyle::Focusable);
    disabled->enable(0);
    auto label = make("label", f.get());
    auto c = make("c", f.get(), windowStyle::Focusable);
    // It has no parent and so is no candidate in the form's tab order, yet it can hold the focus
    // itself.
    auto other = make("other", nullptr, windowStyle::Focusable);

    struct Case {
        Window* focused;
        Window* next;
        Window* prev;
    };
    // Candidates are a, b and c in creation order. From b, going forward skips the disabled window
    // and the label and reaches c; from a, going back wraps round to c. With the focus outside,
    // the walk begins at the end it would enter from: a going forward, c going back.
    const Case cases[] = {
        { a.get(), b.get(), c.get() },
        { b.get(), c.get(), a.get() },
        { c.get(), a.get(), b.get() },
        // Focus outside the form's candidates: the first candidate either way.
        { other.get(), a.get(), c.get() },
    };
    for (const Case& k : cases) {
        WindowManager::setFocus(k.focused);
        EXPECT_EQ(WindowManager::nextFocusable(f.get()), k.next) << k.focused->caption();
        EXPECT_EQ(WindowManager::prevFocusable(f.get()), k.prev) << k.focused->caption();
    }
    auto empty = make("empty", nullptr, 0, windowKind::Form);
    EXPECT_EQ(WindowManager::nextFocusable(empty.get()), nullptr);
}

TEST_F(WindowManagerTest, MemoThatTakesTabKeepsIt)
{
    auto f = make("form", nullptr, 0, windowKind::Form);
    auto a = make("a", f.get(), windowStyle::Focusable);
    auto memo = make("memo", f.get(), windowStyle::Focusable, windowKind::Memo);
    // With 0x20 in its kind style a focused memo holds on to the forward step, so nextFocusable()
    // gives nullptr. The backward step still works, and clearing the bits brings the wrap to a
    // back.
    memo->setKindStyle(0x20);
    WindowManager::setFocus(memo.get());
    EXPECT_EQ(WindowManager::nextFocusable(f.get()), nullptr);
    EXPECT_EQ(WindowManager::prevFocusable(f.get()), a.get());
    memo->setKindStyle(0);
    EXPECT_EQ(WindowManager::nextFocusable(f.get()), a.get());
}

TEST_F(WindowManagerTest, CapturesExcludeEachOther)
{
    auto a = make("a");
    auto b = make("b");
    EXPECT_EQ(WindowManager::setMouseCapture(a.get()), 1);
    EXPECT_TRUE(settablePlatform().captured());
    // Mouse capture and drag share one claim: while a holds the mouse, b gets neither. The refused
    // calls leave a's capture as it was.
    EXPECT_EQ(WindowManager::beginDrag(b.get()), 0);
    EXPECT_EQ(WindowManager::setMouseCapture(b.get()), 0);
    EXPECT_EQ(WindowManager::endDrag(), 1);
    // Ending the drag that never was leaves the mouse capture alone.
    EXPECT_EQ(WindowManager::mouseCapture(), a.get());
    EXPECT_EQ(WindowManager::releaseMouseCapture(), 1);
    EXPECT_EQ(WindowManager::mouseCapture(), nullptr);
    EXPECT_EQ(WindowManager::beginDrag(b.get()), 1);
    EXPECT_EQ(WindowManager::dragCapture(), b.get());
    // Releasing the mouse capture does not end a drag; that takes endDrag() or the end of the
    // window.
    WindowManager::releaseMouseCapture();
    EXPECT_EQ(WindowManager::dragCapture(), b.get());
    // A captured window that goes away is simply not found.
    b.reset();
    EXPECT_EQ(WindowManager::dragCapture(), nullptr);
    Window outside;
    // A window that is not in the table cannot take a capture.
    EXPECT_EQ(WindowManager::setMouseCapture(&outside), 0);
}

// A dialog closed while one of its buttons holds the mouse (or a drag) must not leave the
// capture behind: later captures are taken and the platform capture is off.
TEST_F(WindowManagerTest, CaptureEndsWithItsWindow)
{
    // Both ways to take a capture have the same signature, so one loop runs the same checks for
    // each.
    struct Case {
        const char* name;
        int (*take)(Window*);
    };
    const Case cases[] = {
        { "mouse", WindowManager::setMouseCapture },
        { "drag", WindowManager::beginDrag },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = make("dialog");
        auto button = make("button", dialog.get());
        auto other = make("other");
        ASSERT_EQ(c.take(button.get()), 1);
        ASSERT_TRUE(settablePlatform().captured());
        // The window holding the capture goes while its dialog stays. Both captures and the
        // platform's must be off, or the takes that follow would be refused.
        button.reset();
        EXPECT_EQ(WindowManager::mouseCapture(), nullptr);
        EXPECT_EQ(WindowManager::dragCapture(), nullptr);
        EXPECT_FALSE(settablePlatform().captured());
        EXPECT_EQ(WindowManager::setMouseCapture(other.get()), 1);
        EXPECT_EQ(WindowManager::releaseMouseCapture(), 1);
        EXPECT_EQ(WindowManager::beginDrag(other.get()), 1);
        EXPECT_EQ(WindowManager::endDrag(), 1);
        // Another window's capture survives a window that goes without holding one.
        ASSERT_EQ(c.take(other.get()), 1);
        dialog.reset();
        EXPECT_TRUE(settablePlatform().captured());
        EXPECT_EQ(c.take == WindowManager::setMouseCapture ? WindowManager::mouseCapture() : WindowManager::dragCapture(), other.get());
        // Both are ended so that the next round starts with neither held, whichever one this round
        // took.
        WindowManager::releaseMouseCapture();
        WindowManager::endDrag();
    }
}

TEST_F(WindowManagerTest, ChildIterationBothWays)
{
    auto p = make("p");
    auto c1 = make("c1", p.get());
    auto x = make("x");
    auto c2 = make("c2", p.get());
    // The cursor holds the serial of the child last returned; -1 starts a walk. Running out sets
    // it back to -1, so the same variable can go straight on into a walk the other way. The
    // unrelated x between the children is passed over.
    int64_t cursor = -1;
    EXPECT_EQ(WindowManager::nextChild(p.get(), cursor), c1.get());
    EXPECT_EQ(cursor, c1->serial());
    EXPECT_EQ(WindowManager::nextChild(p.get(), cursor), c2.get());
    EXPECT_EQ(WindowManager::nextChild(p.get(), cursor), nullptr);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(WindowManager::prevChild(p.get(), cursor), c2.get());
    EXPECT_EQ(WindowManager::prevChild(p.get(), cursor), c1.get());
    EXPECT_EQ(WindowManager::prevChild(p.get(), cursor), nullptr);
}

TEST_F(WindowManagerTest, PopupIteration)
{
    auto p1 = make("p1", nullptr, 0, windowKind::Popup);
    auto x = make("x");
    auto p2 = make("p2", nullptr, 0, windowKind::Popup);
    // popupBelow() and popupAbove() take no argument: they go on from a position the manager
    // keeps. A walk therefore has to begin with topPopup() or bottomPopup(), and two walks cannot
    // be interleaved.
    EXPECT_EQ(WindowManager::topPopup(), p2.get());
    EXPECT_EQ(WindowManager::popupBelow(), p1.get());
    EXPECT_EQ(WindowManager::popupBelow(), nullptr);
    EXPECT_EQ(WindowManager::bottomPopup(), p1.get());
    EXPECT_EQ(WindowManager::popupAbove(), p2.get());
    EXPECT_EQ(WindowManager::popupAbove(), nullptr);
}

TEST_F(WindowManagerTest, TimerPassSurvivesHandlersThatDestroyAndCreate)
{
    std::vector<SlotCall> log;
    auto a = make("a", nullptr, 0, windowKind::Plain, Rect { 0, 1, 0, 1 }, &log);
    auto b = make("b", nullptr, 0, windowKind::Plain, Rect { 0, 1, 0, 1 }, &log);
    auto c = make("c", nullptr, 0, windowKind::Plain, Rect { 0, 1, 0, 1 }, &log);
    // Declared before the hook, which fills it by reference during the pass, and after the log, so
    // the new window is gone before the log it writes to.
    std::unique_ptr<SpyWindow> late;
    // The top window's handler destroys the one below it and creates a new one.
    c->onTimerHook = [&] {
        b.reset();
        late = make("late", nullptr, 0, windowKind::Plain, Rect { 0, 1, 0, 1 }, &log);
    };
    c->post(msg::Notify, 1, 0);
    // The pass goes from the top down. c's handler runs first, so b is gone before its turn and a
    // must still get its own.
    WindowManager::onTimer();
    std::vector<std::string> got;
    for (const SlotCall& k : log)
        got.push_back(k.slot);
    // Posted messages first; the destroyed window is skipped (a deleted window's own onDestroy
    // no longer runs: its destructor reaches the base one), the new one waits for the next pass.
    EXPECT_EQ(got, (std::vector<std::string> { "c.Message", "c.Timer", "a.Timer" }));
}

TEST_F(WindowManagerTest, ShutdownDeletesOnlyWhatItOwns)
{
    std::vector<SlotCall> log;
    auto owned = new SpyWindow(&log, "owned");
    owned->create(nullptr, 1, "owned", windowKind::Plain, 0, 0, 0, 1, 1);
    // Adopting hands the object to the manager, which deletes it in shutdown(). The test must not
    // delete it as well.
    WindowManager::adopt(owned);
    auto member = make("member", nullptr, windowStyle::Focusable, windowKind::Plain, Rect { 0, 1, 0, 1 }, &log);
    WindowManager::shutdown();
    EXPECT_EQ(WindowManager::count(), 0);
    EXPECT_EQ(WindowManager::focus(), nullptr);
    std::vector<std::string> got;
    for (const SlotCall& k : log)
        if (k.slot.find("Destroy") != std::string::npos)
            got.push_back(k.slot);
    // Both windows get their destroy handler, topmost first, although one of them is deleted. For
    // the owned window the call has to come before deletion, since a virtual call from the base
    // destructor would no longer reach the spy.
    EXPECT_EQ(got, (std::vector<std::string> { "member.Destroy", "owned.Destroy" }));
    // The member still belongs to its owner; deleting it later runs no second unregister.
    EXPECT_EQ(member->serial(), -1);
    log.clear();
    member.reset();
    EXPECT_TRUE(log.empty());
    // Serials start again after init.
    WindowManager::init();
    auto fresh = make("fresh");
    EXPECT_EQ(fresh->serial(), 1);
}

TEST_F(WindowManagerTest, RegisterOnceRefusesAWindowAlreadyInTheTable)
{
    auto a = make("a");
    auto b = make("b");
    EXPECT_EQ(WindowManager::registerOnce(a.get()), 0);
    EXPECT_EQ(WindowManager::removeWindow(a.get()), 1);
    EXPECT_EQ(WindowManager::isRegistered(a.get()), 0);
    EXPECT_EQ(WindowManager::registerOnce(a.get()), 1);
    // Back on top under a new serial.
    EXPECT_EQ(WindowManager::topWindow(), a.get());
    // Serials 1 and 2 went to a and b. Registering a again gives it a new one, so its old serial
    // no longer stands for it.
    EXPECT_EQ(a->serial(), 3);
    EXPECT_EQ(WindowManager::registerWindow(a.get()), 0);
    EXPECT_EQ(WindowManager::count(), 2);
}

TEST_F(WindowManagerTest, FramePassSkipsAnimatingWindowsAndResizePassReachesAll)
{
    struct FrameSpy : SpyWindow {
        int frames { 0 };
        int w { 0 }, h { 0 };
        void onFrame() override { ++frames; }
        void onParentResize(int width, int height) override
        {
            w = width;
            h = height;
        }
    };
    FrameSpy a;
    FrameSpy b;
    a.create(nullptr, 1, "a", windowKind::Plain, 0, 0, 0, 10, 10);
    b.create(nullptr, 2, "b", windowKind::Plain, 0, 0, 0, 10, 10);
    // An animating window is left out of the frame pass until its animation ends, so its onFrame()
    // cannot count on running in each frame.
    b.startAnimation(1, -1);
    WindowManager::onFrame();
    EXPECT_EQ(a.frames, 1);
    EXPECT_EQ(b.frames, 0);
    WindowManager::onResize();
    // The resize pass hands over the client size, 1000 by 800 here, and the animating b gets it
    // too.
    EXPECT_EQ(a.w, 1000);
    EXPECT_EQ(b.h, 800);
}

TEST_F(WindowManagerTest, ShowTopLevelTouchesWindowsWithoutParent)
{
    auto top = make("top");
    auto child = make("child", top.get());
    auto grandchild = make("grandchild", child.get());
    // Child windows are reached through their parent: hiding top passes the state on to child, and
    // it ends there.
    WindowManager::showTopLevel(0);
    EXPECT_EQ(top->isVisible(), 0);
    EXPECT_EQ(child->isVisible(), 0);
    // show() reaches direct children only.
    EXPECT_EQ(grandchild->isVisible(), 1);
}

} // namespace
