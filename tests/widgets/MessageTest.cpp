/*
 * Exercises how toolkit messages travel. A post lands on a stack that deliverPosted drains newest
 * first; a send reaches its target before the call returns; a null target means the application's
 * handler. SpyWindow objects keep what they receive in messages, or react through onMessageHook,
 * while application messages gather in appMessages, so a test posts, drains, then compares order,
 * sender and p3. The closing tests cover the rectangle's edge rules, rounding, and message words
 * wide enough for a pointer.
 */
#include "ToolkitFixture.h"

#include <memory>

using namespace kelvra;

namespace {

class MessageTest : public ToolkitTest { };

TEST_F(MessageTest, PostedMessagesAreDeliveredLastInFirstOutWithReentry)
{
    SpyWindow w;
    ASSERT_EQ(w.create(nullptr, 1, "w", windowKind::Plain, 0, 0, 0, 10, 10), 1);
    std::vector<int> order;
    w.onMessageHook = [&](const Message& m) {
        order.push_back(m.p1);
        // C's handler posts D: it lands on top and comes before B and A.
        if (m.p1 == 'C')
            w.post(msg::Notify, 'D', 0);
    };
    w.post(msg::Notify, 'A', 0);
    w.post(msg::Notify, 'B', 0);
    w.post(msg::Notify, 'C', 0);
    EXPECT_EQ(WindowManager::postedCount(), 3);
    WindowManager::deliverPosted();
    EXPECT_EQ(order, (std::vector<int> { 'C', 'D', 'B', 'A' }));
    // One drain also delivers what handlers post while it runs, so D does not wait for a second
    // deliverPosted.
    EXPECT_EQ(WindowManager::postedCount(), 0);
}

TEST_F(MessageTest, StackHoldsAThousandAndRefusesTheNext)
{
    // The loop index travels in p1, so the drain order can be read back: 999 is on top and arrives
    // first, 0 last.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(postAppCommand(msg::Notify, i, 0, 0), 1) << i;
    // A full stack answers 0 and keeps what it has; the refused message pushes nothing out, as 999
    // at the front shows after the drain.
    EXPECT_EQ(postAppCommand(msg::Notify, 1000, 0, 0), 0);
    EXPECT_EQ(WindowManager::postedCount(), 1000);
    WindowManager::deliverPosted();
    ASSERT_EQ(appMessages.size(), 1000u);
    EXPECT_EQ(appMessages.front().p1, 999);
    EXPECT_EQ(appMessages.back().p1, 0);
    // Draining makes room again, so the refusal is not permanent.
    EXPECT_EQ(postAppCommand(msg::Notify, 1, 0, 0), 1);
}

// A control's report to a panel that closed before the drain is not the application's: its id
// and code would read as a command there.
TEST_F(MessageTest, MessageToAGoneTargetIsDroppedAndReachesNobody)
{
    // Held on the heap so that the test can destroy the target between the post and the drain.
    auto w = std::make_unique<SpyWindow>();
    ASSERT_EQ(w->create(nullptr, 1, "w", windowKind::Plain, 0, 0, 0, 10, 10), 1);
    SpyWindow other;
    ASSERT_EQ(other.create(nullptr, 2, "o", windowKind::Plain, 0, 0, 0, 10, 10), 1);
    EXPECT_EQ(Window::postMessageTo(w.get(), 5000, 100, 1003, 0), 1);
    EXPECT_EQ(Window::postMessageTo(&other, 5000, 11, 22, 33), 1);
    EXPECT_EQ(postAppCommand(5000, 100, 1009, 0), 1);
    w.reset();
    WindowManager::deliverPosted();
    ASSERT_EQ(appMessages.size(), 1u) << "only what was posted to the application";
    // The two posts with p1 100 differ only in p2, so 1009 rather than 1003 proves that the
    // application got its own message and not the one meant for the dead window.
    EXPECT_EQ(appMessages[0].p2, 1009);
    ASSERT_EQ(other.messages.size(), 1u) << "the live window still gets its own";
    EXPECT_EQ(other.messages[0].p3, 33);
    EXPECT_EQ(WindowManager::postedCount(), 0);
}

TEST_F(MessageTest, SenderThatHasGoneIsNotHandedOn)
{
    SpyWindow target;
    ASSERT_EQ(target.create(nullptr, 1, "t", windowKind::Plain, 0, 0, 0, 10, 10), 1);
    auto sender = std::make_unique<SpyWindow>();
    ASSERT_EQ(sender->create(nullptr, 2, "s", windowKind::Plain, 0, 0, 0, 10, 10), 1);
    Message m;
    m.setAll(msg::Notify, 2, msg::Clicked, 0, sender.get());
    ASSERT_EQ(Window::postRecordFullTo(&target, m), 1);
    // A post keeps its own copy of the record: changing p1 here leaves the first post at 2. Newest
    // first, 3 is delivered before 2.
    m.p1 = 3;
    ASSERT_EQ(Window::postRecordFullTo(&target, m), 1);
    // The first delivery still sees its live sender; the sender dies before the second.
    target.onMessageHook = [&](const Message& got) {
        if (got.p1 == 3) {
            EXPECT_EQ(got.sender, sender.get());
            sender.reset();
        }
    };
    WindowManager::deliverPosted();
    ASSERT_EQ(target.messages.size(), 2u);
    EXPECT_EQ(target.messages[1].p1, 2);
    // The message itself still arrives; only its sender is replaced by null, so a handler is not
    // given a pointer to a destroyed window.
    EXPECT_EQ(target.messages[1].sender, nullptr);
}

TEST_F(MessageTest, SenderKeepsItsIdentityWhileAlive)
{
    SpyWindow target;
    SpyWindow sender;
    target.create(nullptr, 1, "t", windowKind::Plain, 0, 0, 0, 10, 10);
    sender.create(nullptr, 2, "s", windowKind::Plain, 0, 0, 0, 10, 10);
    Message m;
    m.setAll(msg::Notify, 2, msg::Changed, 5, &sender);
    Window::postRecordFullTo(&target, m);
    WindowManager::deliverPosted();
    ASSERT_EQ(target.messages.size(), 1u);
    EXPECT_EQ(target.messages[0].sender, &sender);
    EXPECT_EQ(target.messages[0].p3, 5);
}

TEST_F(MessageTest, NullTargetGoesToTheApplication)
{
    // A send to null returns the application handler's own answer, whereas the post below returns
    // 1 for having been queued.
    EXPECT_EQ(Window::sendTo(nullptr, msg::Notify, 4, 5), appAnswer);
    ASSERT_EQ(appMessages.size(), 1u);
    EXPECT_EQ(appMessages[0].p1, 4);
    appMessages.clear();
    EXPECT_EQ(Window::postTo(nullptr, msg::Notify, 6, 7), 1);
    EXPECT_TRUE(appMessages.empty());
    WindowManager::deliverPosted();
    ASSERT_EQ(appMessages.size(), 1u);
    EXPECT_EQ(appMessages[0].p1, 6);
}

TEST_F(MessageTest, SendsCarryP3OnlyWhereTheyShould)
{
    SpyWindow w;
    w.create(nullptr, 1, "w", windowKind::Plain, 0, 0, 0, 10, 10);
    Message m;
    m.setAll(9, 1, 2, 3, &w);
    w.sendRecord(m);
    w.sendRecordFull(m);
    Window::sendMessage(&w, 9, 1, 2, 4);
    w.sendFull(9, 1, 2, 5);
    // All four are here without a deliverPosted call, because sends bypass the stack.
    ASSERT_EQ(w.messages.size(), 4u);
    // sendRecord drops p3 even though the record carried 3; sendRecordFull passes it on.
    EXPECT_EQ(w.messages[0].p3, 0);
    EXPECT_EQ(w.messages[1].p3, 3);
    EXPECT_EQ(w.messages[2].p3, 4);
    EXPECT_EQ(w.messages[3].p3, 5);
    // Sends build a fresh record with no sender.
    EXPECT_EQ(w.messages[1].sender, nullptr);
    EXPECT_EQ(w.send(9, 1, 2), 1);
}

TEST_F(MessageTest, PostSelfAndPostRecordToClearTheCallersP3)
{
    SpyWindow w;
    w.create(nullptr, 1, "w", windowKind::Plain, 0, 0, 0, 10, 10);
    Message a;
    a.setAll(9, 1, 2, 3, nullptr);
    // The p3 is cleared in the caller's own record, so a caller that reuses the record after
    // postSelf or postRecordTo must set it again. postRecord leaves it alone.
    w.postSelf(a);
    EXPECT_EQ(a.p3, 0);
    Message b;
    b.setAll(9, 1, 2, 3, nullptr);
    Window::postRecordTo(&w, b);
    EXPECT_EQ(b.p3, 0);
    Message c;
    c.setAll(9, 1, 2, 3, nullptr);
    w.postRecord(c);
    EXPECT_EQ(c.p3, 3);
    WindowManager::deliverPosted();
    ASSERT_EQ(w.messages.size(), 3u);
    // Last posted, first delivered: index 0 is c, the one whose p3 survived.
    EXPECT_EQ(w.messages[0].p3, 3);
}

TEST_F(MessageTest, AppMessagesDropTheSender)
{
    SpyWindow w;
    w.create(nullptr, 1, "w", windowKind::Plain, 0, 0, 0, 10, 10);
    Message m;
    m.setAll(9, 1, 2, 3, &w);
    // The sender is cleared in the caller's record as well as in what the handler sees, while p3
    // goes through.
    EXPECT_EQ(sendAppMessage(m), appAnswer);
    EXPECT_EQ(m.sender, nullptr);
    ASSERT_EQ(appMessages.size(), 1u);
    EXPECT_EQ(appMessages[0].sender, nullptr);
    EXPECT_EQ(appMessages[0].p3, 3);
    setAppMessageHandler(nullptr);
    // With no handler installed, an application event answers 0.
    EXPECT_EQ(appEvent(1, 2, 3, 4), 0);
}

TEST_F(MessageTest, BroadcastPostsToTheRightKindsThenTellsTheApplication)
{
    // Declared before the windows so that it outlives them; the spies are given its address.
    std::vector<SlotCall> log;
    struct Kinded {
        int kind;
        const char* name;
    };
    const Kinded kinds[] = { { windowKind::Plain, "plain" }, { windowKind::Form, "form" }, { windowKind::MenuBar, "bar" },
        { windowKind::Popup, "popup" }, { windowKind::ToolBar, "tools" }, { windowKind::Text, "text" }, { windowKind::Button, "button" } };
    std::vector<std::unique_ptr<SpyWindow>> windows;
    for (const Kinded& k : kinds) {
        windows.push_back(std::make_unique<SpyWindow>(&log, k.name));
        windows.back()->create(nullptr, 1, k.name, k.kind, 0, 0, 0, 10, 10);
    }
    Message m;
    m.setAll(msg::Broadcast, 3, 0, 9, nullptr);
    WindowManager::broadcast(m);
    EXPECT_EQ(m.p3, 0);
    // The application is told during the broadcast call itself, while the windows' copies wait on
    // the stack until the drain.
    ASSERT_EQ(appMessages.size(), 1u);
    EXPECT_TRUE(log.empty());
    WindowManager::deliverPosted();
    // Posted top-down, so delivered bottom-up.
    std::vector<std::string> got;
    for (const SlotCall& c : log)
        got.push_back(c.slot);
    // The popup and text kinds are passed over. A new window kind needs a decision on which side
    // it falls.
    EXPECT_EQ(got, (std::vector<std::string> { "plain.Message", "form.Message", "bar.Message", "tools.Message", "button.Message" }));
}

TEST_F(MessageTest, ClearPostedDropsEverything)
{
    postAppCommand(1, 2, 3, 4);
    postAppCommand(1, 2, 3, 4);
    // Pending messages are discarded without being delivered, so the drain that follows finds
    // nothing.
    WindowManager::clearPosted();
    WindowManager::deliverPosted();
    EXPECT_TRUE(appMessages.empty());
}

TEST(Rect, SetTakesLeftTopRightBottom)
{
    Rect r;
    r.set(1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 4);
}

TEST(Rect, ContainsCountsAllFourEdges)
{
    // Brace order is left, right, top, bottom, unlike set(), which takes left, top, right, bottom.
    // This rectangle spans x 10 to 20 and y 30 to 40, and a point on either far edge still counts
    // as inside.
    Rect r { 10, 20, 30, 40 };
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = { { 10, 35, true }, { 20, 35, true }, { 15, 30, true }, { 15, 40, true }, { 9, 35, false },
        { 21, 35, false }, { 15, 29, false }, { 15, 41, false }, { 10, 30, true }, { 20, 40, true } };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    // Halves round upwards, not away from zero: 2.5 gives 3 but -2.5 gives -2, where std::round
    // would give -3.
    EXPECT_EQ(roundToNearest(2.5), 3);
    EXPECT_EQ(roundToNearest(-2.5), -2);
}

} // namespace

TEST(MessageWords, CarryAPointerWhole)
{
    static const char text[] = "a window text";
    Message m;
    m.setAll(msg::Notify, 7, reinterpret_cast<intptr_t>(text), -1, nullptr);
    // Checked at compile time: p2 must be as wide as a pointer, or an address sent through it
    // would be cut short.
    static_assert(sizeof(m.p2) == sizeof(void*));
    EXPECT_EQ(reinterpret_cast<const char*>(m.p2), text);
    EXPECT_EQ(m.p3, -1);
}
