/*
 * Checks that the toolkit's platform layer reads pointer and keys from the platform::gui input
 * state and passes cursor changes and queue resets on to the application and KeyQueue.
 */
#include "tests/frame/FrameTestSupport.h"

#include "frame/FrameToolkitPlatform.h"
#include "frame/KeyQueue.h"
#include "platform/gui/InputState.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(FrameToolkitPlatform, AnswersFromTheStateTheWindowProcedureSaw)
{
    kelvra::test::RecordingApp app;
    kelvra::test::FakeWindowManager wm;
    FrameToolkitPlatform p;
    platform::gui::resetInputState();
    platform::gui::setMousePosition(-3, 40);
    platform::gui::setKeyDown(VK_RCONTROL, true);
    int x, y;
    p.cursorPos(x, y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 40);
    // Only the right Control key was set as down, yet the query by the general VK_CONTROL code has
    // to find it.
    EXPECT_TRUE(p.keyDown(VK_CONTROL));
    EXPECT_FALSE(p.keyDown(VK_SHIFT));
    EXPECT_EQ(p.frameFactor(), 100.0);
    p.setCursor(1002);
    EXPECT_EQ(app.currentCursor(), 1002);

    // A focus move empties the frame's key queue and drops the next key.
    wm.keyAnswer = -101;
    KeyQueue::dispatch(WM_CHAR, 'a', 0);
    p.resetKeyQueue();
    EXPECT_EQ(KeyQueue::count(), 0);
    wm.log.clear();
    KeyQueue::dispatch(WM_CHAR, 'b', 0);
    EXPECT_TRUE(wm.log.empty());
}
