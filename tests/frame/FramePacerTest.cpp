#include "frame/FramePacer.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(FramePacer, OneFrameEvery14MsStandingForAtMost50Ms)
{
    FramePacer pacer;
    double elapsed = -1;
    uint64_t wait = 0;
    struct Step {
        double now;
        bool due;
        double elapsed;  // when due
        uint64_t wait;   // when not due
    };
    const Step steps[] = {
        { 5.0, false, 0, 9 },
        { 14.0, true, 14.0, 0 },
        { 20.5, false, 0, 8 },   // 6.5 ms after the last frame: 7.5 ms to go, rounded up
        { 28.0, true, 14.0, 0 },
        { 1028.0, true, 50.0, 0 }, // a stall animates as 50 ms
    };
    for (const Step& s : steps) {
        EXPECT_EQ(pacer.due(s.now, elapsed, wait), s.due) << s.now;
        if (s.due)
            EXPECT_DOUBLE_EQ(elapsed, s.elapsed) << s.now;
        else
            EXPECT_EQ(wait, s.wait) << s.now;
    }
    EXPECT_EQ(pacer.waitAfterFrame(1030.0), 12u);
    EXPECT_EQ(pacer.waitAfterFrame(1050.0), 0u);
}

TEST(FramePacer, RateIsMeasuredOver500FramesOrOneAndAHalfSeconds)
{
    FramePacer pacer;
    // 500 frames 2 ms apart: measured when the 500th is shown.
    for (int i = 0; i < 500; ++i) {
        pacer.frameDrawn(i * 2.0);
        pacer.frameShown(i * 2.0 + 1.0);
    }
    EXPECT_NEAR(pacer.framesPerSecond(), 500 * 1000.0 / 999.0, 1e-9);
    // Slow frames: the rate is taken once 1.5 s have passed, whatever the count.
    FramePacer slow;
    for (int i = 0; i < 4; ++i) {
        slow.frameDrawn(i * 500.0);
        slow.frameShown(i * 500.0 + 10.0);
    }
    EXPECT_NEAR(slow.framesPerSecond(), 4 * 1000.0 / 1510.0, 1e-9);
}
