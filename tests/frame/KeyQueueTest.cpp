#include "tests/frame/FrameTestSupport.h"

#include "frame/KeyQueue.h"

#include <gtest/gtest.h>

using namespace kelvra;

using kelvra::test::FakeWindowManager;
using kelvra::test::RecordingApp;

TEST(KeyQueue, BusyKeysReplayOnceInArrivalOrderOnTheNextTick)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.keyAnswer = -101;
    KeyQueue::dispatch(WM_KEYDOWN, 'A', 0);
    KeyQueue::dispatch(WM_CHAR, 'a', 0);
    KeyQueue::dispatch(WM_KEYDOWN, 'B', 0);
    // Behind waiting keys even a key-up waits: nothing overtakes what was typed first.
    KeyQueue::dispatch(WM_KEYUP, 'A', 0);
    EXPECT_EQ(KeyQueue::count(), 4);
    // Only the first key was offered; the rest queued behind it unseen.
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 65" }));
    wm.log.clear();
    app.onTimer(); // still busy: offered once, not queued again
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 65", "char 97", "keydown 66", "keyup 65" }));
    EXPECT_EQ(KeyQueue::count(), 0);
    wm.log.clear();
    app.onTimer();
    EXPECT_TRUE(wm.log.empty());
}

TEST(KeyQueue, HoldsFiveHundredKeys)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.keyAnswer = -101;
    for (int i = 0; i < 501; ++i)
        KeyQueue::dispatch(WM_CHAR, 'x', i);
    EXPECT_EQ(KeyQueue::count(), 500);
}

TEST(KeyQueue, ResetDropsTheQueueAndTheNextKey)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.keyAnswer = -101;
    KeyQueue::dispatch(WM_CHAR, 'a', 0);
    KeyQueue::reset();
    EXPECT_EQ(KeyQueue::count(), 0);
    wm.keyAnswer = 1;
    wm.log.clear();
    KeyQueue::dispatch(WM_CHAR, 'b', 0);
    KeyQueue::dispatch(WM_CHAR, 'c', 0);
    EXPECT_EQ(wm.log, (std::vector<std::string> { "char 99" }));
}

// A reset drops only what is left of the keystroke in flight: a reset after a popup menu's last
// key, whose release had already arrived, once ate the first key pressed in the next dialog.
TEST(KeyQueue, ResetNeverDropsTheNextKeyPress)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.keyAnswer = 1;
    KeyQueue::reset();
    KeyQueue::dispatch(WM_KEYDOWN, VK_RETURN, 0);
    KeyQueue::dispatch(WM_CHAR, 13, 0);
    KeyQueue::reset(); // the Tab moved the focus: its character and release stay behind
    KeyQueue::dispatch(WM_KEYUP, VK_TAB, 0);
    KeyQueue::dispatch(WM_KEYUP, VK_RETURN, 0);
    KeyQueue::reset();
    KeyQueue::dispatch(WM_SYSKEYDOWN, 'F', 0);
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 13", "char 13", "keyup 13", "keydown 70" }));
}

TEST(KeyQueue, ReplayingIsSetOnlyDuringTheReplay)
{
    struct Probe : FakeWindowManager {
        int onChar(const KeyInput&) override
        {
            seen.push_back(KeyQueue::isReplaying());
            return InputDefer;
        }
        std::vector<bool> seen;
    };
    RecordingApp app;
    Probe wm;
    KeyQueue::dispatch(WM_CHAR, 'a', 0);
    EXPECT_FALSE(KeyQueue::isReplaying());
    KeyQueue::replay();
    EXPECT_FALSE(KeyQueue::isReplaying());
    EXPECT_EQ(wm.seen, (std::vector<bool> { false, true }));
}

TEST(KeyQueue, OtherMessagesAreIgnored)
{
    RecordingApp app;
    FakeWindowManager wm;
    wm.keyAnswer = -101;
    KeyQueue::dispatch(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(KeyQueue::count(), 0);
    EXPECT_TRUE(wm.log.empty());
}
