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
    // A key-up the widgets answer with anything but 0 counts as taken; it is never deferred.
    KeyQueue::dispatch(WM_KEYUP, 'A', 0);
    EXPECT_EQ(KeyQueue::count(), 3);
    wm.log.clear();
    app.onTimer(); // still busy: offered once, not queued again
    EXPECT_EQ(wm.log, (std::vector<std::string> { "keydown 65", "char 97", "keydown 66" }));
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
