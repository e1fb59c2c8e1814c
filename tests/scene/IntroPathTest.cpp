// The intro's path, fades and picture placement as numbers: angles interpolated the short way,
// the path wrapped over its length, paths the first design divided by zero on, the ramp of a
// fade, and where a picture stands in the letterboxed view.
#include "scene/intro/IntroPath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

namespace {

Keyframe at(double time, double yaw, double x = 0)
{
    Keyframe k;
    k.time = time;
    k.yaw = yaw;
    k.x = x;
    return k;
}

TEST(IntroPath, AnglesTakeTheShortWayThrough360)
{
    struct Case {
        double from, to, f, expected;
    } cases[] = {
        { 350, 10, 0.5, 0 },     // 10 + 360 = 370, halfway 360, wrapped to 0 (not 180)
        { 10, 350, 0.5, 0 },     // the same the other way round
        { 350, 10, 0.25, 355 },
        { 10, 350, 0.75, 355 },
        { 0, 90, 0.5, 45 },      // no wrap when the angles are close
        { 100, 280, 0.5, 190 },  // exactly 180 apart: straight
    };
    for (const Case& c : cases) {
        const Keyframe k = interpolateKeyframes(at(0, c.from), at(4000, c.to), c.f);
        EXPECT_DOUBLE_EQ(k.yaw, c.expected) << c.from << " -> " << c.to << " at " << c.f;
    }
}

TEST(IntroPath, SamplesBetweenKeyframesAndWrapsOverTheLength)
{
    const std::vector<Keyframe> path { at(0, 350, 0), at(4000, 10, 4), at(6000, 10, 8) };
    EXPECT_DOUBLE_EQ(samplePath(path, 2000).yaw, 0);
    EXPECT_DOUBLE_EQ(samplePath(path, 2000).x, 2);
    EXPECT_DOUBLE_EQ(samplePath(path, 2000).time, 2000);
    EXPECT_DOUBLE_EQ(samplePath(path, 5000).x, 6);
    // 8000 ms wraps to 2000 over a path 6000 long.
    EXPECT_DOUBLE_EQ(samplePath(path, 8000).x, 2);
}

TEST(IntroPath, PathsWithoutLengthGiveAKeyframeNotNaN)
{
    // One keyframe, or all at one time: the first design took t modulo 0.
    const std::vector<Keyframe> one { at(500, 30, 1) };
    const std::vector<Keyframe> same { at(0, 30, 1), at(0, 60, 2) };
    EXPECT_DOUBLE_EQ(samplePath(one, 1234).x, 1);
    EXPECT_DOUBLE_EQ(samplePath(same, 1234).x, 1);
    // Equal neighbours in the middle: the later one, not 0/0.
    const std::vector<Keyframe> pause { at(0, 0, 0), at(1000, 0, 5), at(1000, 0, 7), at(2000, 0, 9) };
    const Keyframe k = samplePath(pause, 1000);
    EXPECT_FALSE(std::isnan(k.x));
    EXPECT_DOUBLE_EQ(k.x, 5);
    EXPECT_DOUBLE_EQ(samplePath({}, 10).x, 0);
}

TEST(IntroPath, FadeRampRisesHoldsAndFalls)
{
    const FadeKeyframe fade { 1000, 500, 1000, 500, 1, 1, 1 };
    struct Case {
        double t, expected;
    } cases[] = { { 999, -1 }, { 1000, 0 }, { 1250, 0.5 }, { 2000, 1 }, { 2750, 0.5 }, { 3000, -1 }, { 5000, -1 } };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(fadeRamp(c.t, fade), c.expected) << "t = " << c.t;
}

TEST(IntroPath, PicturesAreSizedAndAligned)
{
    struct Case {
        PicturePlacement p;
        Rect expected;   // left, right, top, bottom
    } cases[] = {
        // Half the width of an 800 x 450 view, height from the 2:1 picture, centred.
        { { 0.5, 0, 1, 1, 0, 0 }, { 200, 600, 125, 325 } },
        // The whole view.
        { { 0, 0, 0, 0, 0, 0 }, { 0, 800, 0, 450 } },
        // A quarter of the height, width from the picture, bottom-right.
        { { 0, 0.25, 2, 2, 0, 0 }, { 576, 800, 338, 450 } },
        // Both sizes, top-left, moved by 10 % of the view.
        { { 0.5, 0.5, 0, 0, 0.1, 0.1 }, { 80, 480, 45, 270 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureRect(800, 450, 200, 100, c.p), c.expected)
            << c.p.sizeX << " " << c.p.sizeY << " " << c.p.alignX << " " << c.p.alignY;
}

TEST(IntroPath, LetterboxLeavesAnEighthAboveAndBelow)
{
    const Letterbox box = letterbox(800, 600);
    EXPECT_EQ(box.y, 75);
    EXPECT_EQ(box.height, 450);
    EXPECT_EQ(box.width, 800);
    EXPECT_EQ(letterbox(800, 0).height, 1);
}

} // namespace
