// Page jumps and step scrolling on the 14 ms frame clock: where each run ends, how long it takes,
// what the bar and the sounds are told.
#include "SceneFixture.h"

#include "scene/SceneLayout.h"

using namespace kelvra;
using namespace kelvra::test;

TEST_F(SceneTest, APageJumpSlidesOutAndInAndEndsOnItsTarget)
{
    RecordScene& s = make(100);
    s.setFirstVisible(20, 1);
    EXPECT_EQ(s.pagingState(), 1);
    EXPECT_EQ(bar.active, 0);
    EXPECT_EQ(sounds.plays, std::vector<int>({ 108 }));   // "sliderrelease.wav"
    int outFrames = 0;
    while (s.pagingState() == 1 && outFrames < 200) {
        frame();
        ++outFrames;
    }
    EXPECT_EQ(s.pagingState(), 2);
    EXPECT_EQ(s.firstVisible(), 20);
    // The new page enters from the left, faded in from 0.001.
    EXPECT_LT(s.slot(0).x, SceneLayout::place(1, 0).x);
    int inFrames = frameUntilRest();
    // Half a second each way at 14 ms a frame.
    EXPECT_GE(outFrames, 35);
    EXPECT_LE(outFrames, 38);
    EXPECT_GE(inFrames, 35);
    EXPECT_LE(inFrames, 38);
    EXPECT_EQ(s.firstVisible(), 20);
    EXPECT_EQ(bar.position, 20);
    EXPECT_EQ(bar.active, 1);
    EXPECT_DOUBLE_EQ(s.slot(0).x, SceneLayout::place(1, 0).x);
    EXPECT_EQ(s.slot(0).alpha, 0.0);
}

TEST_F(SceneTest, APageJumpTakesHalfASecondEachWayAlsoWithoutObjectScrolling)
{
    globalParam.generalOptions.object_scrolling = 0;
    RecordScene& s = make(100);
    s.setFirstVisible(40, 1);
    const int frames = frameUntilRest();
    EXPECT_GE(frames, 70);
    EXPECT_LE(frames, 76);
    EXPECT_EQ(s.firstVisible(), 40);
}

TEST_F(SceneTest, TheThumbReleasedPagesToWhereItWasLetGo)
{
    RecordScene& s = make(100);
    s.selectRecord(3, 0);
    bar.dragging = 1;
    Message release;
    release.setAll(msg::Notify, 100, 40, 101, nullptr);
    s.onEvent(release);
    EXPECT_EQ(s.pagingState(), 1);
    EXPECT_EQ(s.target(), 40);
    frameUntilRest();
    EXPECT_EQ(s.firstVisible(), 40);
    EXPECT_EQ(s.selected(), 3);
    EXPECT_EQ(bar.position, 40);
}

TEST_F(SceneTest, AThumbReleaseDuringAPageJumpCompletesItAndPagesAgain)
{
    RecordScene& s = make(100);
    s.setFirstVisible(20, 1);
    frame(10);
    bar.dragging = 1;
    Message release;
    release.setAll(msg::Notify, 100, 60, 101, nullptr);
    s.onEvent(release);
    frameUntilRest();
    EXPECT_EQ(s.firstVisible(), 60);
}

TEST_F(SceneTest, StepTimelinesEndOnTheRightFirst)
{
    struct Case {
        int32_t total;
        int32_t first;
        int32_t to;
        int32_t mode;
        int32_t finalFirst;
        int minFrames;
        int maxFrames;
    } cases[] = {
        { 100, 0, 1, 1, 1, 35, 38 },     // one step forward, half a second
        { 100, 0, 6, 2, 5, 5 * 23, 5 * 25 },   // a page forward by five steps of a third of a second
        { 7, 2, 7, 2, 6, 4 * 23, 4 * 25 },     // near the end only the last record stays
        { 100, 5, 4, 3, 4, 35, 38 },     // one step back
        { 100, 2, 0, 4, 0, 2 * 23, 2 * 25 },   // a page back from 2 stops at 0
        { 100, 20, 10, 4, 15, 5 * 23, 5 * 25 }, // a page back by five steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total << " first " << c.first << " to " << c.to);
        sounds = SoundLog();
        RecordScene& s = make(c.total);
        s.setFirstVisible(c.first, 0);
        lineStep(c.to);
        EXPECT_EQ(s.stepMode(), c.mode);
        EXPECT_EQ(s.stepRunning(), 1);
        EXPECT_EQ(bar.active, 0);
        EXPECT_EQ(s.drawnSlots(), 6);   // the card that enters or leaves is slot 5
        const int frames = frameUntilRest();
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(s.firstVisible(), c.finalFirst);
        EXPECT_EQ(bar.position, c.finalFirst);
        EXPECT_EQ(bar.active, 1);
        EXPECT_EQ(s.drawnSlots(), 5);
        const int played = c.to > c.first ? 105 : 106;   // "scrollup.wav" or "scrolldn.wav"
        ASSERT_FALSE(sounds.plays.empty());
        EXPECT_EQ(sounds.plays.front(), played);
    }
}

TEST_F(SceneTest, WithoutObjectScrollingAStepEndsInsideTheRequestAndPlaysNothing)
{
    globalParam.generalOptions.object_scrolling = 0;
    struct Case {
        int32_t first;
        int32_t to;
        int32_t finalFirst;
    } cases[] = { { 0, 1, 1 }, { 0, 6, 5 }, { 5, 4, 4 }, { 20, 10, 15 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.to);
        sounds = SoundLog();
        RecordScene& s = make(100);
        s.setFirstVisible(c.first, 0);
        lineStep(c.to);
        EXPECT_EQ(s.stepRunning(), 0);
        EXPECT_EQ(s.firstVisible(), c.finalFirst);
        EXPECT_TRUE(sounds.plays.empty());
    }
}

TEST_F(SceneTest, AForwardStepMovesEachCardOnePlaceAndFadesTheEnds)
{
    RecordScene& s = make(100);
    lineStep(1);
    frame(18);
    // Halfway: slot 0 heads behind the table fading out, slot 5 comes in from the front.
    EXPECT_LT(s.slot(0).z, SceneLayout::place(1, 0).z);
    EXPECT_GT(s.slot(0).alpha, 0.0);
    EXPECT_LT(s.slot(0).alpha, 1.0);
    EXPECT_GT(s.slot(5).z, SceneLayout::place(1, 4).z);
    EXPECT_GT(s.slot(5).alpha, 0.0);
    EXPECT_LT(s.slot(5).alpha, 1.0);
    frameUntilRest();
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(s.slot(i).z, SceneLayout::place(1, i).z);
}

TEST_F(SceneTest, AStepAfterABurstKeepsTheCardsBeforeTheGap)
{
    RecordScene& s = make(100);
    s.burstRecord(2);
    lineStep(1);
    frame(5);
    // Slots 0 and 1 stay where they are; 3 and 4 close the gap.
    EXPECT_DOUBLE_EQ(s.slot(0).x, SceneLayout::place(1, 0).x);
    EXPECT_DOUBLE_EQ(s.slot(1).z, SceneLayout::place(1, 1).z);
    EXPECT_NE(s.slot(3).z, SceneLayout::place(1, 3).z);
    frameUntilRest();
    EXPECT_EQ(s.firstVisible(), 1);
    EXPECT_EQ(s.burstSlot(), -1);
    EXPECT_EQ(s.slot(2).visible, 1);
}

TEST_F(SceneTest, AStepRequestWhileAStepRunsChangesNothing)
{
    RecordScene& s = make(100);
    lineStep(1);
    frame(3);
    lineStep(9);
    EXPECT_EQ(s.stepMode(), 1);
    EXPECT_EQ(s.target(), 1);
    frameUntilRest();
    EXPECT_EQ(s.firstVisible(), 1);
}

TEST_F(SceneTest, APageJumpEndsARunningStep)
{
    RecordScene& s = make(100);
    lineStep(1);
    frame(3);
    s.setFirstVisible(50, 1);
    EXPECT_EQ(s.stepRunning(), 0);
    EXPECT_EQ(bar.resets, 1);
    frameUntilRest();
    EXPECT_EQ(s.firstVisible(), 50);
}

TEST_F(SceneTest, AStepRequestDuringAPageJumpOnlyLaysTheCardsOut)
{
    RecordScene& s = make(100);
    s.setFirstVisible(20, 1);
    frame(5);
    lineStep(30);
    EXPECT_EQ(s.stepRunning(), 0);
    frameUntilRest();
    // The page animation goes on and ends at the new target.
    EXPECT_EQ(s.firstVisible(), 30);
}
