// The scene's effects over time (the frame factor is the clock here) and the camera's preset
// views of a card slot.
#include "frame/CameraViews.h"
#include "frame/ClickCircleEffect.h"
#include "frame/ClickRippleEffect.h"
#include "frame/Effect.h"
#include "frame/MotionTween.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "frame/SparkleEffect.h"
#include "core/GlobalParam.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kelvra;

namespace {

// Updates the effect until it reports itself finished; answers how many updates that took.
int updatesUntilFinished(Effect& effect, int limit = 10000)
{
    for (int n = 1; n <= limit; ++n) {
        effect.update();
        if (effect.isFinished())
            return n;
    }
    return -1;
}

class SceneEffects : public testing::Test {
protected:
    void TearDown() override
    {
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        EffectRegistry::clear();
    }
};

} // namespace

TEST_F(SceneEffects, RippleFadesOutInHalfASecondAtSpeedTwo)
{
    struct Case {
        double factor;
        int updates;
    } cases[] = { { 1000.0 / 14.0, 36 }, { 75.0, 38 }, { 23.0, 12 } };
    for (const Case& c : cases) {
        GlobalParam::setFrameFactor(c.factor);
        ClickRippleEffect ripple(100, 80, 2.0);
        EXPECT_EQ(updatesUntilFinished(ripple), c.updates) << c.factor;
        EXPECT_LT(ripple.alpha(), 0.0);
        // Radius and alpha move together: 35 pixels for every unit of alpha.
        EXPECT_NEAR(ripple.radius(), 35.0 * (1.0 - ripple.alpha()), 1e-9);
        EXPECT_NEAR(ripple.radius(), 35.0, 35.0 * 2.0 / c.factor + 1e-9);
    }
}

TEST_F(SceneEffects, SparkleAndClickCircleEndByTheirOwnRules)
{
    GlobalParam::setFrameFactor(100.0);
    // Alpha 0.4 falls by 0.005 an update, size 0.05 by 0.0006: alpha runs out first.
    SparkleEffect sparkle(0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0.05);
    const int sparkleUpdates = updatesUntilFinished(sparkle);
    EXPECT_NEAR(sparkleUpdates, 80, 1);
    EXPECT_LE(sparkle.alpha(), 1e-12);
    EXPECT_GT(sparkle.size(), 0.0);

    // The record scene's click circle lives 25 updates, long before it fades or grows out.
    ClickCircleEffect circle(1, 1, 0.5, 0.5, -3, 0, 0, 0, 25, 1);
    EXPECT_EQ(updatesUntilFinished(circle), 26);
    EXPECT_GT(circle.alpha(), 0.0);
    EXPECT_LT(circle.size(), 0.5);
    // With a long life the size limit ends it: 0.01 + 0.005 n > 0.5 first at n = 99, but alpha
    // (0.25 - 0.007 n) is gone at n = 36.
    ClickCircleEffect longLived(0, 0, 0, 0, 0, 0, 0, 0, 1000);
    EXPECT_EQ(updatesUntilFinished(longLived), 36);
}

TEST_F(SceneEffects, RegistryDeletesAFinishedEffectAtTheNextPass)
{
    GlobalParam::setFrameFactor(1000.0 / 14.0);
    EffectRegistry::init();
    const int live = Effect::liveCount();
    std::unique_ptr<Effect> ripple = std::make_unique<ClickRippleEffect>(10, 10, 2.0);
    ASSERT_EQ(EffectRegistry::add(-1, 0, 0, ripple), 1);
    EXPECT_EQ(Effect::liveCount(), live + 1);
    int passes = 0;
    while (EffectRegistry::count() > 0 && passes < 1000) {
        EffectRegistry::updateAll();
        ++passes;
    }
    EXPECT_EQ(passes, 37) << "36 updates, deleted on the pass after the last";
    EXPECT_EQ(Effect::liveCount(), live);
}

namespace {

class CardScene : public Scene {
public:
    explicit CardScene(int32_t kind) { setKind(kind); }
};

class CameraViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        CameraViews::reset();
        cameraTransform() = CameraTransform {};
        for (int32_t& flag : globalParam.camera_view_flags)
            flag = 1;
        setSlotPoseSource([this](int slot, SlotPose& out) {
            if (slot < 0 || slot >= 6)
                return 0;
            out = pose;
            return 1;
        });
    }
    void TearDown() override
    {
        setSlotPoseSource(nullptr);
        CameraViews::reset();
        GlobalParam::setDefaults();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
    }

    SlotPose pose { 0.5, -0.25, 2.0, 10, 20, 30 };
    MotionTween tween;
};

} // namespace

TEST_F(CameraViewsTest, ViewsComeInTurnSkippingTheOnesSwitchedOff)
{
    CardScene scene(CameraViews::kRecordSceneKind);
    ASSERT_EQ(scene.create(301, 0), 1);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(CameraViews::next(0, tween), 1);
        seen.push_back(CameraViews::viewIndex());
    }
    EXPECT_EQ(seen, (std::vector<int> { 0, 1, 2, 3, 0 }));

    struct Case {
        int32_t flags[4];
        int32_t start;
        int32_t expected;
    } cases[] = {
        { { 1, 0, 1, 1 }, 0, 2 },
        { { 1, 1, 0, 0 }, 1, 0 },
        { { 0, 0, 0, 1 }, 3, 3 },
        { { 0, 0, 0, 0 }, 2, 3 },   // none enabled: the index just moves on
        { { 0, 0, 0, 0 }, 3, 0 },
    };
    for (const Case& c : cases) {
        std::copy(c.flags, c.flags + 4, globalParam.camera_view_flags);
        CameraViews::reset();
        while (CameraViews::viewIndex() != c.start) {
            for (int32_t& flag : globalParam.camera_view_flags)
                flag = 1;
            CameraViews::nextIndex();
        }
        std::copy(c.flags, c.flags + 4, globalParam.camera_view_flags);
        CameraViews::nextIndex();
        EXPECT_EQ(CameraViews::viewIndex(), c.expected) << "from " << c.start;
    }
}

TEST_F(CameraViewsTest, OnlyTheRecordSceneWithAKnownSlotMovesTheCamera)
{
    CardScene intro(0);
    ASSERT_EQ(intro.create(302, 0), 1);
    EXPECT_EQ(CameraViews::next(0, tween), 0);
    EXPECT_EQ(CameraViews::viewIndex(), 4);
    EXPECT_DOUBLE_EQ(cameraTransform().x, 0.0);

    CardScene record(CameraViews::kRecordSceneKind);
    ASSERT_EQ(record.create(303, 0), 1);
    EXPECT_EQ(CameraViews::next(17, tween), 0) << "a slot the scene refuses";
    EXPECT_EQ(CameraViews::viewIndex(), 4);
    EXPECT_EQ(CameraViews::next(1, tween), 1);
    EXPECT_DOUBLE_EQ(cameraTransform().x, -0.5);
    EXPECT_DOUBLE_EQ(cameraTransform().y, 0.25);
    EXPECT_DOUBLE_EQ(cameraTransform().yaw, 20.0);   // view 0 turns onto the card
}

// The slowed glides stop once their step falls below its minimum, a hair before the target:
// within 0.05 of it for the position and a degree for the angles.
TEST_F(CameraViewsTest, GlidesEndFiveUnitsInFrontOfACardAtDepthTwo)
{
    CardScene scene(CameraViews::kRecordSceneKind);
    ASSERT_EQ(scene.create(304, 0), 1);
    for (double factor : { 100.0, 1000.0 / 14.0 }) {
        GlobalParam::setFrameFactor(factor);
        CameraViews::reset();
        for (int view = 0; view < 4; ++view) {
            ASSERT_EQ(CameraViews::next(0, tween), 1);
            ASSERT_EQ(CameraViews::viewIndex(), view);
            int steps = 0;
            while (CameraViews::step(tween) == 1 && steps < 10000)
                ++steps;
            EXPECT_LT(steps, 10000) << "view " << view << " at " << factor;
            const CameraTransform& camera = cameraTransform();
            EXPECT_NEAR(camera.z, 5.0, 0.05) << "view " << view << " at " << factor;
            switch (view) {
            case 0: EXPECT_NEAR(camera.yaw, 0.0, 1.0); break;
            case 1: EXPECT_NEAR(camera.pitch, -pose.y, 1.0); break;
            default: break;
            }
        }
    }
}
