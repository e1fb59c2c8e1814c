// The scene backgrounds without GL: the layers' timeline and placement, the scroll, the light
// beam's patch and swing, the ring bands' timeline and shapes, the choice by Back_Table's type,
// the bounds on every list a pack's file gives, and who moves the background on.
#include "SceneFixture.h"

#include "core/BackTable.h"
#include "scene/background/LayeredBackground.h"
#include "scene/background/RingBackground.h"
#include "scene/background/SceneBackground.h"
#include "scene/intro/IntroScene.h"
#include "scene/intro/IntroStore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr double kFrame = 1000.0 / 14.0;   // the frame factor of a 14 ms frame

} // namespace

TEST(PictureLayerTest, TimelineWeightFadesInHoldsAndFadesOutAroundItsStart)
{
    struct Case {
        double t, duration, fade, start, cycle, weight;
    } cases[] = {
        { 123, 0, 100, 500, 6000, 1.0 },       // no duration: always fully shown
        { 123, 4000, 100, 500, 0, 1.0 },       // no cycle: the timeline never runs, always shown
        { 450, 1000, 100, 500, 6000, 0.0 },    // s0 = 450: just starting
        { 475, 1000, 100, 500, 6000, 0.25 },   // a quarter into the fade-in
        { 550, 1000, 100, 500, 6000, 1.0 },    // the fade-in done
        { 1000, 1000, 100, 500, 6000, 1.0 },
        { 1500, 1000, 100, 500, 6000, 0.5 },   // e = 1550: half-way out
        { 1550, 1000, 100, 500, 6000, 0.0 },
        { 1600, 1000, 100, 500, 6000, 0.0 },   // after the end: not shown
        { 300, 1000, 0, 500, 6000, 0.0 },      // no fade: off before its start...
        { 500, 1000, 0, 500, 6000, 1.0 },      // ...and fully on from it
        // A layer that runs over the cycle's end is seen again at the cycle's start (t + C) and,
        // starting before 0, at its end (t - C).
        { 100, 1000, 200, 5500, 6000, 1.0 },   // 6100 lies inside 5400..6600
        { 550, 1000, 200, 5500, 6000, 0.25 },  // 6550: on its way out
        { 5950, 1000, 200, -100, 6000, 0.75 }, // -50: s0 = -200, three quarters in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " D " << c.duration << " F " << c.fade << " S " << c.start);
        EXPECT_NEAR(PictureLayer::timelineWeight(c.t, c.duration, c.fade, c.start, c.cycle), c.weight, 1e-12);
    }
}

TEST(PictureLayerTest, PlacementFollowsSizeAspectAndAlignment)
{
    struct Case {
        double sx, sy, aspect;
        int alignX, alignY;
        PixelRect r;
    } cases[] = {
        { 0, 0, 2.0, 1, 1, { 0, 0, 800, 600 } },          // both sizes 0: the whole window
        { 0.5, 0, 2.0, 0, 0, { 0, 0, 400, 200 } },        // width only: the height keeps the aspect
        { 0.5, 0, 2.0, 1, 1, { 200, 200, 600, 400 } },
        { 0.5, 0, 2.0, 2, 2, { 400, 400, 800, 600 } },
        { 0, 0.5, 2.0, 1, 0, { 100, 0, 700, 300 } },      // height only: the width keeps the aspect
        { 0.25, 0.5, 2.0, 2, 1, { 600, 150, 800, 450 } }, // both: the aspect does not count
        { 1.0, 0.55, 1.0, 1, 0, { 0, 0, 800, 330 } },
        { 0.333, 0, 3.0, 1, 1, { 267, 256, 533, 344 } },  // trunc(266.4) wide, trunc(88.7) high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy << " align " << c.alignX << "/" << c.alignY);
        const PixelRect r = PictureLayer::placement(800, 600, c.sx, c.sy, c.aspect, c.alignX, c.alignY);
        EXPECT_EQ(r.x0, c.r.x0);
        EXPECT_EQ(r.y0, c.r.y0);
        EXPECT_EQ(r.x1, c.r.x1);
        EXPECT_EQ(r.y1, c.r.y1);
    }
    // A picture shape from a broken file gives a bounded rectangle, never an overflow.
    const PixelRect wild = PictureLayer::placement(800, 600, 0.5, 0, 1.0e-30, 0, 0);
    EXPECT_LE(wild.y1, 1000000);
    const PixelRect nan = PictureLayer::placement(800, 600, 0.5, 0, std::nan(""), 0, 0);
    EXPECT_EQ(nan.y1 - nan.y0, 0);
}

TEST(PictureLayerTest, ScrollStaysBetweenZeroAndOne)
{
    EXPECT_DOUBLE_EQ(PictureLayer::scrolled(0.25, 0.5), 0.75);
    EXPECT_NEAR(PictureLayer::scrolled(0.75, 0.5), 0.25, 1e-12);
    EXPECT_NEAR(PictureLayer::scrolled(0.1, -0.3), 0.8, 1e-12);
    EXPECT_NEAR(PictureLayer::scrolled(0.1, -2.3), 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(PictureLayer::scrolled(0.5, std::nan("")), 0.0);
    // Layer speeds are per hundredth of a second: 0.0001 each, at 100 frames a second, is one
    // hundredth of the picture a second.
    PictureLayer layer;
    layer.setSpeed(0.0001, -0.0001);
    for (int i = 0; i < 100; ++i)
        layer.scroll(100.0);
    EXPECT_NEAR(layer.offsetX(), 0.01, 1e-9);
    EXPECT_NEAR(layer.offsetY(), 0.99, 1e-9);
}

TEST(LightBeamTest, TheMeshCornersAreThePatchCornersMovedUpAndScaled)
{
    LightBeam beam;
    beam.build(1.5);
    // Size 1.5 keeps the base patch, moved up by 0.85: the foot's outer points and the far end's.
    const struct {
        int i, j;
        double x, y;
    } corners[] = { { 0, 0, -0.275, 0.1 }, { 16, 0, 0.275, 0.1 }, { 0, 16, -1.0, 1.6 }, { 16, 16, 1.0, 1.6 } };
    for (const auto& c : corners) {
        const LightBeam::Vertex& v = beam.vertex(c.i, c.j);
        EXPECT_NEAR(v.x, c.x, 1e-12) << c.i << ", " << c.j;
        EXPECT_NEAR(v.y, c.y, 1e-12) << c.i << ", " << c.j;
        EXPECT_DOUBLE_EQ(v.u, c.i / 16.0);
        EXPECT_DOUBLE_EQ(v.v, c.j / 16.0);
    }
    // Size 3 doubles everything.
    beam.build(3.0);
    EXPECT_NEAR(beam.vertex(16, 16).x, 2.0, 1e-12);
    EXPECT_NEAR(beam.vertex(16, 16).y, 3.2, 1e-12);
    // The middle of the foot row lies on the curve between the two middle points (y -0.9 + 0.85).
    beam.build(1.5);
    EXPECT_NEAR(beam.vertex(8, 0).x, 0.0, 1e-12);
    EXPECT_NEAR(beam.vertex(8, 0).y, 0.1 + 0.75 * (-0.15), 1e-12);
}

TEST(LightBeamTest, ItsColourRunsFromTheBeginAtTheFootToTheEndAtTheFarEnd)
{
    LightBeam beam;
    const double begin[4] { 1.0, 0.8, 0.6, 0.4 }, end[4] { 0.0, 0.2, 0.4, 0.0 };
    beam.setColours(begin, end);
    const struct {
        double u, v;
        const double* colour;
    } cases[] = { { 0.0, 0.0, begin }, { 1.0, 0.0, begin }, { 0.3, 1.0, end }, { 1.0, 1.0, end } };
    for (const auto& c : cases) {
        const auto got = beam.colourAt(c.u, c.v);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.colour[k], 1e-12) << c.u << ", " << c.v << " component " << k;
    }
    const auto middle = beam.colourAt(0.5, 0.5);
    EXPECT_NEAR(middle[0], 0.5, 1e-12);
    EXPECT_NEAR(middle[3], 0.2, 1e-12);
}

TEST(LightBeamTest, ItSwingsBetweenItsAnglesEasingAtBothEnds)
{
    EXPECT_DOUBLE_EQ(LightBeam::ease(0.0), 0.0);
    EXPECT_DOUBLE_EQ(LightBeam::ease(0.25), 0.125);
    EXPECT_DOUBLE_EQ(LightBeam::ease(0.5), 0.5);
    EXPECT_DOUBLE_EQ(LightBeam::ease(0.75), 0.875);
    EXPECT_DOUBLE_EQ(LightBeam::ease(1.0), 1.0);

    LightBeam beam;
    beam.setAngles(165.0, 195.0);
    EXPECT_DOUBLE_EQ(beam.angle(), 195.0);   // s = 0: the end angle
    beam.setSwing(1.0, 1);
    EXPECT_DOUBLE_EQ(beam.angle(), 165.0);
    // A speed of 0.01 a hundredth at 100 frames a second: s runs up to 1, turns there, runs
    // back down to 0 and turns again, never more than a step outside 0..1.
    beam.setSwing(0.0, 1);
    beam.setSpeed(0.01);
    std::vector<double> seen;
    for (int i = 0; i < 250; ++i) {
        beam.swing(100.0);
        seen.push_back(beam.swingValue());
    }
    EXPECT_NEAR(seen[49], 0.5, 1e-9);
    const size_t top = size_t(std::max_element(seen.begin(), seen.begin() + 150) - seen.begin());
    EXPECT_NEAR(seen[top], 1.0, 0.0101);
    EXPECT_NEAR(double(top), 99.0, 1.0);
    const size_t bottom = size_t(std::min_element(seen.begin() + top, seen.end()) - seen.begin());
    EXPECT_NEAR(seen[bottom], 0.0, 0.0101);
    EXPECT_NEAR(double(bottom), 199.0, 2.0);
    EXPECT_GT(seen.back(), seen[bottom]);   // on its way up again
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(std::abs(seen[i] - seen[i - 1]), 0.0101) << i;
        EXPECT_GE(seen[i], -0.0101);
        EXPECT_LE(seen[i], 1.0101);
    }
}

TEST(WaveLineTest, PointsRunEdgeToEdgeAroundTheirPosition)
{
    WaveLine wave;
    const double colour[4] { 1, 1, 1, 0.5 };
    wave.set(std::numbers::pi, colour, false, 0.25, 0.1, 1.5, 0.01, false);
    const auto across = wave.points(800, 600);
    EXPECT_FLOAT_EQ(across.front().x, -1.0f);
    EXPECT_FLOAT_EQ(across.back().x, 800.0f);
    EXPECT_FLOAT_EQ(across.front().y, 150.0f);          // sin 0: on its position
    EXPECT_NEAR(across.back().y, 150.0f, 1e-3);         // sin pi
    EXPECT_NEAR(across[24].y, 150.0 + 60.0 * std::sin(24.0 / 49.0 * std::numbers::pi), 1e-3);
    // Vertical: the same along y.
    wave.set(std::numbers::pi, colour, true, 0.25, 0.1, 1.5, 0.01, false);
    const auto down = wave.points(800, 600);
    EXPECT_FLOAT_EQ(down.front().y, -1.0f);
    EXPECT_FLOAT_EQ(down.back().y, 600.0f);
    EXPECT_FLOAT_EQ(down.front().x, 200.0f);
    // A swinging line's amplitude follows the phase: at phase 0 it lies flat.
    wave.set(std::numbers::pi, colour, false, 0.25, 0.1, 1.5, 0.01, true);
    for (const auto& p : wave.points(800, 600))
        EXPECT_FLOAT_EQ(p.y, 150.0f);
    // The phase runs on by speed x 100 / f and wraps at 2 pi.
    wave.setPhase(6.28);
    wave.advance(100.0);
    EXPECT_NEAR(wave.phase(), 6.29 - 2.0 * std::numbers::pi, 1e-12);
}

TEST(RingBandTest, WeightRisesHoldsAndFallsWithinItsDuration)
{
    struct Case {
        double t, start, duration, fade, cycle, weight;
    } cases[] = {
        { 50, 0, 0, 100, 1000, 1.0 },     // no duration
        { 50, 0, 400, 0, 1000, 1.0 },     // no fade
        { 50, 0, 400, 100, 1000, 0.5 },
        { 200, 0, 400, 100, 1000, 1.0 },
        { 350, 0, 400, 100, 1000, 0.5 },
        { 450, 0, 400, 100, 1000, 0.0 },
        { 100, 900, 400, 100, 1000, 1.0 },   // started before the cycle's end: l = 200
        { 950, 900, 400, 100, 1000, 0.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " S " << c.start);
        EXPECT_NEAR(RingBand::weight(c.t, c.start, c.duration, c.fade, c.cycle), c.weight, 1e-12);
    }
}

TEST(RingBandTest, SidesGiveCirclesAndPolygonsStandingTheRightWay)
{
    struct Case {
        int value, sides;
        double angle;
    } cases[] = {
        { 0, 64, 0.0 }, { 3, 3, 30.0 }, { 4, 4, 45.0 }, { 6, 6, 0.0 },
        { 1, 3, 30.0 }, { -5, 3, 30.0 },            // no shape: a triangle
        { 2000000000, RingBand::kMaxSides, 0.0 },   // a file's millions: bounded
    };
    for (const Case& c : cases) {
        RingBand band;
        band.setSides(c.value);
        EXPECT_EQ(band.sides, c.sides) << c.value;
        EXPECT_DOUBLE_EQ(band.startAngle, c.angle) << c.value;
    }
}

TEST(SceneBackgroundTest, TheTypeChoosesTheBackground)
{
    const struct {
        int32_t type;
        const char* kind;
    } cases[] = { { 1, "layered" }, { 2, "layered" }, { 4, "ring" }, { 3, "none" }, { 0, "none" }, { 5, "none" }, { -2, "none" } };
    for (const auto& c : cases) {
        GlobalParam::setDefaults();
        chooseSceneBackground(c.type);
        SceneBackground* b = currentSceneBackground().get();
        const char* kind = dynamic_cast<LayeredBackground*>(b) ? "layered" : dynamic_cast<RingBackground*>(b) ? "ring" : b ? "other" : "none";
        EXPECT_STREQ(kind, c.kind) << c.type;
    }
    currentSceneBackground().reset();
}

TEST(SceneBackgroundTest, LayeredListsStopAtTheirEndAndAtFortyNine)
{
    BackTable table;
    table.type = 2;
    table.cycle_time = 6000;
    for (int i = 0; i < BackTable::kLayers; ++i) {
        table.layers[i].bitmap = "/pack/layer" + std::to_string(i) + ".png";
        table.lines[i].freq = 40 + i;
        table.reflectors[i].bitmap = "/pack/beam.png";
        table.reflectors[i].size_x = 150;
    }
    table.layerCount = table.lineCount = table.reflectorCount = BackTable::kLayers;
    LayeredBackground full;
    full.loadFrom(table);
    EXPECT_EQ(full.layers().size(), 49u);
    EXPECT_EQ(full.waves().size(), 49u);
    EXPECT_EQ(full.beams().size(), 49u);
    // A list ends at its first empty entry, whatever its count says.
    table.layers[3].bitmap.clear();
    table.lines[0].freq = 0;
    table.reflectors[1].bitmap.clear();
    LayeredBackground cut;
    cut.loadFrom(table);
    EXPECT_EQ(cut.layers().size(), 3u);
    EXPECT_EQ(cut.waves().size(), 0u);
    EXPECT_EQ(cut.beams().size(), 1u);
    EXPECT_EQ(cut.layers()[2].file(), "/pack/layer2.png");
    // A negative count is no list.
    table.layerCount = -7;
    LayeredBackground none;
    none.loadFrom(table);
    EXPECT_TRUE(none.layers().empty());
}

TEST(SceneBackgroundTest, ABeamTakesBothSizesFromItsXSize)
{
    BackTable table;
    table.reflectors[0].bitmap = "/pack/beam.png";
    table.reflectors[0].size_x = 150;
    table.reflectors[0].size_y = 50;
    table.reflectorCount = 1;
    LayeredBackground b;
    b.loadFrom(table);
    ASSERT_EQ(b.beams().size(), 1u);
    // Factors 1.5 / 1.5 on both axes: the far corner stays at the base patch's (1, 0.75 + 0.85).
    EXPECT_NEAR(b.beams()[0].vertex(16, 16).x, 1.0, 1e-12);
    EXPECT_NEAR(b.beams()[0].vertex(16, 16).y, 1.6, 1e-12);
}

TEST(SceneBackgroundTest, RingsStopAtANoughtRadiusOrColourCountAndKeepThreeColours)
{
    BackTable table;
    table.type = 4;
    table.pictures[0] = "/pack/water.png";
    table.circles[0].v[0] = 1600;   // cycle
    table.circles[0].v[1] = 220;    // fade
    table.circles[0].v[2] = 1;      // fade type
    for (int i = 1; i < BackTable::kCircles; ++i) {
        table.circles[i].v[0] = 10;      // radius
        table.circles[i].v[1] = 3;       // colours
        table.circles[i].v[4] = 4;       // sides
    }
    table.colors[3 * 2 + 1][0] = 255;
    table.colors[3 * 2 + 2][2] = 300;   // out of range: full
    table.pairs[2] = { 40, 60, 0 };
    RingBackground all;
    all.loadFrom(table);
    ASSERT_EQ(all.bands().size(), 49u);
    EXPECT_DOUBLE_EQ(all.cycle(), 1600.0);
    EXPECT_DOUBLE_EQ(all.fade(), 220.0);
    EXPECT_EQ(all.fadeType(), 1);
    const RingBand& second = all.bands()[1];
    EXPECT_EQ(second.colourCount, 3);
    EXPECT_DOUBLE_EQ(second.colours[1][0], 1.0);
    EXPECT_DOUBLE_EQ(second.colours[2][2], 1.0);
    EXPECT_DOUBLE_EQ(second.radius, 0.1);
    EXPECT_DOUBLE_EQ(second.x, 0.4);
    EXPECT_DOUBLE_EQ(second.y, 0.6);
    EXPECT_EQ(second.sides, 4);
    EXPECT_DOUBLE_EQ(second.startAngle, 45.0);

    table.circles[5].v[1] = 0;   // no colours: the list ends before ring 5
    table.circles[2].v[1] = 9;   // more colours than a ring holds
    RingBackground cut;
    cut.loadFrom(table);
    EXPECT_EQ(cut.bands().size(), 4u);
    EXPECT_EQ(cut.bands()[1].colourCount, 3);
    table.circles[3].v[0] = 0;   // radius 0 ends it too
    RingBackground shorter;
    shorter.loadFrom(table);
    EXPECT_EQ(shorter.bands().size(), 2u);
}

TEST(SceneBackgroundTest, TimelinesRunInHundredthsAndWrapAtTheirCycle)
{
    BackTable table;
    table.cycle_time = 100;   // one second
    LayeredBackground layered;
    layered.loadFrom(table);
    for (int i = 0; i < 70; ++i)
        layered.update(100.0);   // 70 frames of 10 ms
    EXPECT_NEAR(layered.time(), 70.0, 1e-9);
    for (int i = 0; i < 40; ++i)
        layered.update(100.0);
    EXPECT_NEAR(layered.time(), 10.0, 1e-9);
    // Without a cycle it never wraps.
    table.cycle_time = 0;
    layered.loadFrom(table);
    for (int i = 0; i < 150; ++i)
        layered.update(100.0);
    EXPECT_NEAR(layered.time(), 150.0, 1e-9);
    // A frame factor of 0 or less moves nothing.
    layered.update(0.0);
    layered.update(-5.0);
    EXPECT_NEAR(layered.time(), 150.0, 1e-9);

    table.circles[0].v[0] = 100;
    RingBackground ring;
    ring.loadFrom(table);
    for (int i = 0; i < 130; ++i)
        ring.update(100.0);
    EXPECT_NEAR(ring.time(), 30.0, 1e-9);
}

TEST_F(SceneTest, TheLoaderMakesThePacksBackgroundAndTheSceneMovesItOn)
{
    globalParam.backTable.type = 2;
    globalParam.backTable.cycle_time = 6000;
    make(10);
    auto* layered = dynamic_cast<LayeredBackground*>(currentSceneBackground().get());
    ASSERT_NE(layered, nullptr);
    frame(10);
    // Ten frames of 14 ms: 14 hundredths of a second.
    EXPECT_NEAR(layered->time(), 14.0, 1e-9);
    // Loading again starts it again; a pack without a background drops it.
    scene->load();
    layered = dynamic_cast<LayeredBackground*>(currentSceneBackground().get());
    ASSERT_NE(layered, nullptr);
    EXPECT_DOUBLE_EQ(layered->time(), 0.0);
    globalParam.backTable.type = 3;
    scene->load();
    EXPECT_EQ(currentSceneBackground(), nullptr);
    // The scene releases its background when it goes.
    globalParam.backTable.type = 4;
    scene->load();
    EXPECT_NE(currentSceneBackground(), nullptr);
    scene.reset();
    EXPECT_EQ(currentSceneBackground(), nullptr);
}

TEST_F(SceneTest, TheIntroKeepsTheRecordScenesBackgroundMoving)
{
    globalParam.backTable.type = 2;
    globalParam.backTable.cycle_time = 6000;
    make(10);
    ASSERT_EQ(scene->create(RecordScene::kSceneId, 0, 105), 1);
    auto* layered = dynamic_cast<LayeredBackground*>(currentSceneBackground().get());
    ASSERT_NE(layered, nullptr);
    IntroStore store;
    IntroScene intro(store);
    for (int i = 0; i < 10; ++i) {
        GlobalParam::setFrameFactor(kFrame);
        intro.animate();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
    }
    EXPECT_NEAR(layered->time(), 14.0, 1e-9);
}
