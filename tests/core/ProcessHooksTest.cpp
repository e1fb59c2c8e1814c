#include "core/ProcessHooks.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
int g_mouse = 0;
int g_key = 0;
void countingFlusher(PendingEventKind kind)
{
    (kind == PendingEventKind::Mouse ? g_mouse : g_key)++;
}
} // namespace

TEST(ProcessHooks, SmallServicesAnswerAsTheFrameExpects)
{
    EXPECT_EQ(setGammaRamp(1.4f), 1);
    EXPECT_FLOAT_EQ(powFloat(2.0f, 10.0f), 1024.0f);
    EXPECT_FLOAT_EQ(powFloat(9.0f, 0.5f), 3.0f);
    EXPECT_EQ(wasRestarted(), 0);
    setWasRestarted(true);
    EXPECT_EQ(wasRestarted(), 1);
    setWasRestarted(false);

}

TEST(ProcessHooks, EventsAreDroppedOnlyWhileTheWindowIsOpen)
{
    g_mouse = g_key = 0;
    osStartupHook();
    EXPECT_TRUE(osWindowOpen());
    flushMouseMessage(); // nothing installed: nothing happens
    setEventFlusher(countingFlusher);
    flushMouseMessage();
    flushKeyMessage();
    flushKeyMessage();
    EXPECT_EQ(g_mouse, 1);
    EXPECT_EQ(g_key, 2);

    // The event queue goes with the window: the shut-down hook forgets the flusher, and a
    // flusher installed while no window is open is not called.
    osShutdownHook();
    EXPECT_FALSE(osWindowOpen());
    flushMouseMessage();
    setEventFlusher(countingFlusher);
    flushKeyMessage();
    setEventFlusher(nullptr);
    EXPECT_EQ(g_mouse, 1);
    EXPECT_EQ(g_key, 2);
}
