/*
 * Checks the drawn effects and the helpers that move or fade them frame by frame. The effect
 * registry is static and owns what it accepts, so its tests start with init and hand effects over
 * through a unique_ptr. Effects that finish are deleted in a later update, not while drawing. The
 * animators, the fading rectangle and the tween take their step from the global frame factor, so
 * the tests set it before counting updates and put it back to 100 after using other values.
 */
#include "frame/Animators.h"
#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "core/GlobalParam.h"
#include "frame/MotionTween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Collects names in drawing order across effects. It outlives a test, so a test that reads it
// clears it first.
std::vector<std::string> g_drawn;

class NamedEffect : public Effect {
public:
    explicit NamedEffect(std::string name) : m_name(std::move(name)) { }
    void update() override { ++updates; }
    // Can finish itself in the middle of the draw pass, the moment at which deleting it at once
    // would pull the object from under the running call.
    void draw() override
    {
        g_drawn.push_back(m_name);
        if (finishWhileDrawn)
            finish();
    }
    int updates { 0 };
    bool finishWhileDrawn { false };

private:
    std::string m_name;
};

// Returns the base pointer type, because add takes a reference to a unique_ptr of Effect and can't
// bind to one of a derived class.
std::unique_ptr<Effect> named(const char* name)
{
    return std::make_unique<NamedEffect>(name);
}

} // namespace

TEST(EffectRegistry, RefusesBadAndDuplicateKeysAndLeavesTheEffectWithTheCaller)
{
    EffectRegistry::init();
    struct Case {
        int32_t key;
        int expected;
    } cases[] = { { 19, 1 }, { 19, 0 }, { 0, 0 }, { -2, 0 }, { -1, 1 }, { -1, 1 }, { 4, 1 } };
    // Key 19 is taken once and refused as a duplicate, 0 and -2 are refused as invalid, and -1 may
    // repeat because it stands for no key. Accepted are 19, -1, -1 and 4, hence the count of 4.
    for (const Case& c : cases) {
        std::unique_ptr<Effect> e = named("x");
        EXPECT_EQ(EffectRegistry::add(c.key, 0, 0, e), c.expected) << c.key;
        EXPECT_EQ(e == nullptr, c.expected == 1) << "a refused effect stays with the caller: " << c.key;
    }
    EXPECT_EQ(EffectRegistry::count(), 4);
    EXPECT_EQ(EffectRegistry::remove(19), 1);
    EXPECT_EQ(EffectRegistry::remove(19), 0);
    EXPECT_EQ(EffectRegistry::find(19), nullptr);
}

TEST(EffectRegistry, FullTableRefusesAndClearDeletesEverything)
{
    EffectRegistry::init();
    int before = Effect::liveCount();
    for (int i = 0; i < EffectRegistry::kCapacity; ++i) {
        std::unique_ptr<Effect> e = std::make_unique<Effect>();
        // The placement alternates between 0 and 1, so the table is filled through both ways of
        // inserting.
        ASSERT_EQ(EffectRegistry::add(-1, 1, i % 2, e), 1);
    }
    std::unique_ptr<Effect> extra = std::make_unique<Effect>();
    // Key 5 is valid and unused, which leaves the full table as the only reason to refuse.
    EXPECT_EQ(EffectRegistry::add(5, 1, 0, extra), 0);
    EXPECT_NE(extra, nullptr);
    // The refused effect still belongs to the test and counts as live, so it must go before the
    // live count is compared.
    extra.reset();
    EffectRegistry::clear();
    EXPECT_EQ(EffectRegistry::count(), 0);
    EXPECT_EQ(Effect::liveCount(), before);
}

TEST(EffectRegistry, PlacementDecidesDrawOrder)
{
    EffectRegistry::init();
    g_drawn.clear();
    // The effect with placement 1 is added first yet drawn last. Those with placement 0 keep the
    // order in which they were added.
    std::unique_ptr<Effect> top = named("top"), first = named("first"), second = named("second");
    EffectRegistry::add(-1, 0, 1, top);
    EffectRegistry::add(-1, 0, 0, first);
    EffectRegistry::add(-1, 0, 0, second);
    EffectRegistry::drawAll();
    EXPECT_EQ(g_drawn, (std::vector<std::string> { "first", "second", "top" }));
}

TEST(EffectRegistry, FinishedDuringDrawIsDrawnThenDeletedAtTheNextUpdate)
{
    EffectRegistry::init();
    g_drawn.clear();
    int before = Effect::liveCount();
    auto effect = std::make_unique<NamedEffect>("burst");
    effect->finishWhileDrawn = true;
    // The raw pointer is for identity only. Ownership goes to the registry, and after the update
    // below the object is gone.
    NamedEffect* raw = effect.get();
    std::unique_ptr<Effect> owned = std::move(effect);
    EffectRegistry::add(7, 0, 0, owned);
    EffectRegistry::drawAll();
    EXPECT_EQ(g_drawn.size(), 1u);
    // Finishing only marks the effect: it can still be found until updateAll removes and deletes
    // it.
    EXPECT_EQ(EffectRegistry::find(7), raw);
    EffectRegistry::updateAll();
    EXPECT_EQ(EffectRegistry::find(7), nullptr);
    EXPECT_EQ(Effect::liveCount(), before);
}

TEST(EffectRegistry, GroupsAndTheRestrictedUpdatePass)
{
    EffectRegistry::init();
    auto a = std::make_unique<NamedEffect>("a");
    auto b = std::make_unique<NamedEffect>("b");
    auto c = std::make_unique<NamedEffect>("c");
    NamedEffect *ra = a.get(), *rc = c.get();
    std::unique_ptr<Effect> oa = std::move(a), ob = std::move(b), oc = std::move(c);
    EffectRegistry::add(4, 2, 0, oa);
    EffectRegistry::add(9, 2, 0, ob);
    EffectRegistry::add(11, 3, 0, oc);
    // This pass reaches the effect with key 4 and leaves the one with key 11 alone.
    EffectRegistry::updateKeys345();
    EXPECT_EQ(ra->updates, 1);
    EXPECT_EQ(rc->updates, 0);
    // Both effects of group 2 are deleted here, so ra must not be used from now on; rc is in group
    // 3 and stays valid.
    EffectRegistry::removeGroup(2);
    EXPECT_EQ(EffectRegistry::count(), 1);
    EXPECT_EQ(EffectRegistry::find(11), rc);
    // A freed key can be used again.
    std::unique_ptr<Effect> again = named("again");
    EXPECT_EQ(EffectRegistry::add(4, 0, 0, again), 1);
}

TEST(Animators, FadeOutEndsAtZeroAndFadeInRestoresTheOriginalValue)
{
    GlobalParam::setFrameFactor(100.0);
    double opacity = 0.5;
    // The fade starts at 1.0 whatever the variable held: 0.7, 0.4, 0.1, then below zero and set to
    // exactly 0. Starting from 0.5 it would need only two updates.
    FadeOutAnimator out(&opacity, 30.0);
    int updates = 0;
    while (!out.isFinished() && updates < 100) {
        out.update();
        ++updates;
    }
    EXPECT_EQ(opacity, 0.0);
    EXPECT_EQ(updates, 4); // 1.0 - 4 x 0.3 < 0

    double partial = 0.8;
    // The animator remembers 0.8 as its goal and starts from 0, so the first update gives 0.3. At
    // the end it writes the remembered value back, which is why the last check can be exact.
    FadeInAnimator in(&partial, 30.0);
    in.update();
    EXPECT_NEAR(partial, 0.3, 1e-12);
    while (!in.isFinished())
        in.update();
    EXPECT_EQ(partial, 0.8);
}

TEST(FadeRectEffect, HoldsTheColourBeforeReportingItsEnd)
{
    GlobalParam::setFrameFactor(1000.0 / 14.0);
    FadeRectEffect fade(0, 0.0, 0.0, 0.0);
    int updates = 0, opaqueAt = -1;
    while (!fade.isDone() && updates < 100) {
        fade.update();
        ++updates;
        if (opaqueAt < 0 && fade.alpha() >= 1.0)
            opaqueAt = updates;
    }
    // Full opacity comes at update 19 but the end only at 26, so the colour is held for seven more
    // updates. Code that waits for alpha instead of isDone would cut that short.
    EXPECT_EQ(opaqueAt, 19);
    EXPECT_EQ(updates, 26);
    FadeRectEffect back(1, 0.0, 0.0, 0.0);
    updates = 0;
    while (!back.isDone() && updates < 100) {
        back.update();
        ++updates;
    }
    EXPECT_EQ(updates, 20);
    GlobalParam::setFrameFactor(100.0);
}

TEST(MotionTween, LinearAxisReachesItsTargetInFactorTimesDurationSteps)
{
    // The expected number of steps is the factor times the duration, rounded up: 1000 / 14 x 0.6 =
    // 42.86 gives 43, and 20 x 0.35 gives 7.
    for (double f : { 100.0, 1000.0 / 14.0, 20.0 }) {
        for (double duration : { 1.0, 0.6, 0.35 }) {
            GlobalParam::setFrameFactor(f);
            MotionTween t;
            t.setAxes(0.0, 5.0, 0.0, 10.0, 5.0, -3.0, 1, 1, 1);
            t.setSpeed(duration);
            int steps = 0;
            while (t.step() && steps < 1000)
                ++steps;
            // The call that arrives returns 0 and ends the loop uncounted, so it is added here.
            // The tolerance of one step allows for rounding in the repeated additions.
            ++steps;
            EXPECT_NEAR(steps, std::ceil(f * duration), 1.0) << f << " " << duration;
            // Exact equality holds because the last step sets the target itself and does not keep
            // the accumulated sum.
            EXPECT_EQ(t.x(), 10.0);
            EXPECT_EQ(t.z(), -3.0);
            EXPECT_EQ(t.y(), 5.0) << "an axis without distance stays put";
            EXPECT_TRUE(t.isDone());
        }
    }
    GlobalParam::setFrameFactor(100.0);
}

TEST(MotionTween, NothingToMoveIsDoneAtTheFirstStep)
{
    MotionTween t;
    t.setAxes(1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 1, 1, 1);
    EXPECT_EQ(t.step(), 0);
    EXPECT_TRUE(t.isDone());
}

TEST(MotionTween, SlowingDeceleratesAndStopsBelowTheMinimumStep)
{
    GlobalParam::setFrameFactor(100.0);
    MotionTween t;
    t.setOneAxis(0.0, 100.0, 1);
    t.setSlowingX(1.0, 50.0, 0.05);
    double last = 0.0, previousStep = 1e9;
    int steps = 0;
    // Each step must be smaller than the one before; the huge starting value lets the first one
    // pass. The limit keeps a tween that never stops from hanging the test.
    while (t.step() && steps < 10000) {
        double step = t.x() - last;
        EXPECT_LT(step, previousStep);
        previousStep = step;
        last = t.x();
        ++steps;
    }
    EXPECT_LT(t.x(), 100.0) << "the minimum step stopped it short of the target";
    EXPECT_TRUE(t.isXDone());
    // The distance is still the full 100 asked for, not the shorter way actually covered.
    EXPECT_EQ(t.distanceX(), 100.0);
}

TEST(MotionTween, MovesDownwardsToo)
{
    GlobalParam::setFrameFactor(100.0);
    MotionTween t;
    // The last argument picks the axis: 1 was x above, and 3 is z here.
    t.setOneAxis(5.0, -5.0, 3);
    int steps = 0;
    while (t.step())
        ++steps;
    EXPECT_EQ(t.z(), -5.0);
    // No speed is set, and the default gives the step count of duration 1: 100 x 1 = 100, with the
    // arriving call added as before.
    EXPECT_NEAR(steps + 1, 100, 1);
}
