/*
 * Checks the arithmetic behind the loading screens without drawing anything: the percentage, its
 * texts, and the rectangles and fading of two kinds of progress bar.
 */
#include "frame/LoadingScreens.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(LoadingScreens, PercentIsWholeCappedAndFullOnceTheTotalIsReached)
{
    // Fractions are cut off, not rounded: 2 of 3 gives 66. A total of 0 counts as reached and
    // gives 100.
    struct Case {
        int total, step, percent;
    } cases[] = {
        { 4, 2, 50 }, { 3, 1, 33 }, { 3, 2, 66 }, { 3, 3, 100 }, { 7, 9, 100 }, { 1, 0, 0 }, { 0, 0, 100 },
        { 2'000'000'000, 1'999'999'999, 99 }, // step x 100 would not fit an int
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadingPercent(c.total, c.step), c.percent) << c.total << "/" << c.step;
}

TEST(LoadingScreens, TextsCarryOnePercentSign)
{
    EXPECT_EQ(loadingText(50), "Loading 50%");
    EXPECT_EQ(loadingText(100), "Loading 100%");
    EXPECT_EQ(percentText(7), "7%");
}

TEST(LoadingScreens, BarOutlineIsThreePixelsOutExceptTwoBelow)
{
    const LoadingBarLayout l = loadingBarLayout(800, 600, 4, 2);
    // The rectangles read left, right, top, bottom. Step 2 of 4 fills half of the 200 wide bar, up
    // to 400.
    EXPECT_EQ(l.bar, (Rect { 300, 500, 298, 302 }));
    EXPECT_EQ(l.outline, (Rect { 297, 503, 295, 304 }));
    EXPECT_EQ(l.fill, (Rect { 300, 400, 298, 302 }));
}

TEST(LoadingScreens, PercentBarTrailStopsShortOfTheBarStart)
{
    // Head at 320 + 20 = 420 on an 840 wide client: 4 trail pieces fit before 325.
    PercentBarLayout l = percentBarLayout(840, 600, 10, 1);
    EXPECT_EQ(l.head, (Rect { 338, 340, 296, 305 }));
    ASSERT_EQ(l.trail.size(), 4u);
    EXPECT_EQ(l.trail[0].rect, (Rect { 335, 338, 296, 305 }));
    EXPECT_EQ(l.trail[3].rect, (Rect { 326, 329, 296, 305 }));
    EXPECT_EQ(l.trail[3].alpha, 225);

    l = percentBarLayout(840, 600, 2, 1);
    ASSERT_EQ(l.trail.size(), 26u);
    // Here the fade ends the trail, not the lack of room: alpha drops by 10 a piece, from 225 at
    // index 3 to 5 at index 25.
    EXPECT_EQ(l.trail.back().alpha, 5);

    // No total: the head stands at the bar's right end.
    l = percentBarLayout(840, 600, 0, 0);
    EXPECT_EQ(l.head.right, 520);
    l = percentBarLayout(840, 600, 3, 9);
    EXPECT_EQ(l.head.right, 520) << "a step past the total stays inside the bar";
}
