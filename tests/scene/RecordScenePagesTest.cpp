// The record scene's pages: where a selection puts the page, how many cards show, the places of
// the four layouts, and the action messages of fly-to, burst and a step during a deletion.
#include "SceneFixture.h"

#include "scene/SceneLayout.h"

using namespace kelvra;
using namespace kelvra::test;

// The page start is a multiple of the 5 places: record 7 lies in 5..9, so the page starts at 5.
// Record 11 would start a page at 10 with two cards on it, so the start moves back to 12 - 5 = 7
// and the record shows in the last place. With 3 records the start stays at 0.
TEST_F(SceneTest, SelectRecordPutsThePageWhereTheRecordShows)
{
    struct Case {
        int32_t total;
        int32_t index;
        int32_t first;
        int32_t selected;
    } cases[] = {
        { 12, 7, 5, 7 },     // the page of 7 starts at 5
        { 12, 11, 7, 11 },   // the last page is pulled back to be full
        { 12, 4, 0, 4 },
        { 3, 2, 0, 2 },      // fewer records than places
        { 12, -1, 0, -1 },   // -1 clears the selection and goes to the first page
        { 12, -5, 0, -1 },   // any other negative index as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total << " index " << c.index);
        RecordScene& s = make(c.total);
        s.selectRecord(c.index, 0);
        EXPECT_EQ(s.firstVisible(), c.first);
        EXPECT_EQ(s.selected(), c.selected);
        EXPECT_EQ(s.pagingState(), 0);   // a jump, not an animation
    }
}

TEST_F(SceneTest, SelectRecordAtOrPastTheEndChangesNothing)
{
    // In an empty scene even index 0 is past the end, so the selection stays at -1.
    RecordScene& s = make(0);
    s.selectRecord(0, 0);
    EXPECT_EQ(s.firstVisible(), 0);
    EXPECT_EQ(s.selected(), -1);
    RecordScene& t = make(12);
    t.selectRecord(7, 0);
    // Index 12 is one past the last record, 11. It is ignored, not clamped: the page and the
    // selection from the call before both stay.
    t.selectRecord(12, 0);
    EXPECT_EQ(t.firstVisible(), 5);
    EXPECT_EQ(t.selected(), 7);
}

TEST_F(SceneTest, SelectRecordBeforeTheFirstLayoutEndsOnTheFirstPage)
{
    // Without load there are no places yet (perPage 0): stepping the page start by 0 never ended.
    RecordScene::Services services;
    services.pageBar = std::make_unique<FakePageBar>(&bar);
    scene = std::make_unique<RecordScene>(std::move(services));
    scene->setRecordCount(12);
    // Guards the precondition: if a scene had places before load, the call below would no longer
    // reach the case of a page length of 0.
    ASSERT_EQ(scene->perPage(), 0);
    // The record is still selected and the call reports 1, although no page can be worked out for
    // it yet.
    EXPECT_EQ(scene->selectRecord(7, 0), 1);
    EXPECT_EQ(scene->firstVisible(), 0);
    EXPECT_EQ(scene->selected(), 7);
}

TEST_F(SceneTest, VisibleCountAndTheBarRange)
{
    RecordScene& s = make(3);
    EXPECT_EQ(s.visibleCount(), 3);
    // The range is the record count plus the places less one, here 7. With 5 visible that leaves 7
    // - 5 = 2 as the furthest start, the index of the last record, so the last card can stand in
    // the first place. With no records it is 0 + 5 - 1 = 4.
    EXPECT_EQ(bar.rangeTotal, 3 + 5 - 1);
    EXPECT_EQ(bar.rangeVisible, 5);
    s.setRecordCount(0);
    EXPECT_EQ(bar.rangeTotal, 4);
    EXPECT_EQ(s.visibleCount(), 0);
    s.setRecordCount(100);
    // Unlike selectRecord, setFirstVisible does not pull the start back to fill the page: from 98
    // only records 98 and 99 show.
    s.setFirstVisible(98, 0);
    EXPECT_EQ(s.visibleCount(), 2);
    EXPECT_EQ(bar.position, 98);
}

TEST_F(SceneTest, SlotPoseAnswersOnlyForThePlacesOfAPage)
{
    RecordScene& s = make(12);
    double pose[6];
    EXPECT_EQ(s.slotPose(-1, pose), 0);
    // The layout has places 5 and 6 too, but they lie outside the page, so slotPose refuses them
    // from 5 on.
    EXPECT_EQ(s.slotPose(5, pose), 0);
    // An assertion, because pose is not initialised and must not be read if the call gave 0. The
    // values are x and z of place 4 in layout type 1.
    ASSERT_EQ(s.slotPose(4, pose), 1);
    EXPECT_DOUBLE_EQ(pose[0], -1.6);
    EXPECT_DOUBLE_EQ(pose[2], 3.0);
}

// Places 0 to 4 make up the page; 5 and 6 lie beyond it on the z axis, at -6 and 6 in both types
// where they are listed. The comparison has a tolerance because thirds and ninths have no exact
// double.
TEST(SceneLayout, PlacesOfTheFourTypes)
{
    struct Case {
        int type;
        int place;
        ScenePlace expected;
    } cases[] = {
        { 1, 0, { 1.6, 0, -3 } }, { 1, 4, { -1.6, 0, 3 } }, { 1, 5, { 0, 0, -6 } }, { 1, 6, { 0, 0, 6 } },
        { 2, 2, { -2.5, 0, 0 } }, { 2, 4, { 0, 0, 3 } }, { 3, 1, { 0, 0, -2 } }, { 3, 3, { 0, 0, 2 } },
        { 4, 0, { 1.1, 1, -4.0 / 3.0 } }, { 4, 2, { -2.2, 2.0 / 9.0, 1 } }, { 4, 3, { 2.2, 2.0 / 9.0, 1 } },
        { 4, 4, { 0, 0, 3 } }, { 4, 5, { 0, 0, -6 } }, { 4, 6, { 0, 0, 6 } },
        { 9, 0, { 1.6, 0, -3 } },   // an unknown type reads as type 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " place " << c.place);
        ScenePlace p = SceneLayout::place(c.type, c.place);
        EXPECT_NEAR(p.x, c.expected.x, 1e-12);
        EXPECT_NEAR(p.y, c.expected.y, 1e-12);
        EXPECT_NEAR(p.z, c.expected.z, 1e-12);
    }
}

TEST_F(SceneTest, RelayoutMakesEveryCardOpaqueAndVisibleAndDropsTheSlotFades)
{
    RecordScene& s = make(100);
    // The burst hides card 2 and the page jump starts a fade, so relayout has both kinds of
    // leftover to undo.
    s.burstRecord(2);
    s.setFirstVisible(20, 1);   // a page jump starts its fade-out under key 22
    ASSERT_NE(EffectRegistry::find(RecordScene::kPageFadeOutKey), nullptr);
    s.relayout();
    EXPECT_EQ(EffectRegistry::find(RecordScene::kPageFadeOutKey), nullptr);
    // All slots are checked, not just the five on the page. An alpha of 0 means opaque here.
    for (int i = 0; i < RecordScene::kSlots; ++i) {
        EXPECT_EQ(s.slot(i).alpha, 0.0);
        EXPECT_EQ(s.slot(i).visible, 1);
    }
    EXPECT_EQ(s.perPage(), 5);
}

// ---- Action messages ----

TEST_F(SceneTest, FlyToPostsOneHundredAtOnceAndOneHundredOneExactlyOnceInBothOrders)
{
    // A flight ends in two parts, the card view's approach and the fade-in. 101 has to wait for
    // whichever finishes later and must come once, so each case lets a different part finish
    // first.
    struct Case {
        const char* name;
        int approachFrames;   // how long the card view's approach runs
    } cases[] = { { "approach ends first", 2 }, { "fade-in ends first", 200 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The controller is a single shared instance, so the flight of the case before has to be
        // cleared away.
        CameraController::instance().resetAll();
        RecordScene& s = make(12);
        int approach = 0;
        // The first hook loads the counter when the approach starts; the second answers 1 while it
        // still runs. An approach of 2 frames gives 1, 1, then 0.
        CameraController::instance().setViewHooks([&](int, MotionTween&) { approach = c.approachFrames; return 1; },
                                                  [&](MotionTween&) { return approach-- > 0 ? 1 : 0; });
        s.flyToRecord(2);
        WindowManager::deliverPosted();
        ASSERT_EQ(actionCodes(), std::vector<int32_t>({ 100 }));
        EXPECT_EQ(messages[0].p3, 2);
        // The limit turns a flight that never ends into a failed check below instead of a hang.
        for (int i = 0; i < 400 && CameraController::instance().mode() != CameraController::kIdle; ++i)
            frame();
        // Some frames past the end, so that a second 101 sent late would show up.
        frame(20);
        EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
        EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 100, 101 }));
        EXPECT_EQ(messages.back().p3, 2);
        EXPECT_EQ(CameraController::instance().currentCard(), 2);
    }
}

TEST_F(SceneTest, FlyToAnEmptyOrMissingSlotPostsNothing)
{
    RecordScene& s = make(3);
    // Three records fill slots 0 to 2. Slots 3 and 4 are places on the page without a card, 5 and
    // 6 lie outside it, and -1 is no slot.
    for (int slot : { -1, 3, 4, 5, 6 })
        s.flyToRecord(slot);
    WindowManager::deliverPosted();
    // The frames give a wrongly started flight time to show itself.
    frame(60);
    EXPECT_TRUE(actionCodes().empty());
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
    EXPECT_EQ(s.selected(), -1);
}

TEST_F(SceneTest, FlyToTheCardTheCameraShowsAnswersArrivedAtOnce)
{
    RecordScene& s = make(12);
    s.flyToRecord(1);
    frame(200);
    ASSERT_EQ(actionCodes(), std::vector<int32_t>({ 100, 101 }));
    // The second call is a special case only if the camera already rests at the card, so the first
    // flight must have fully arrived.
    ASSERT_EQ(CameraController::instance().isAtCard(), 1);
    messages.clear();
    s.flyToRecord(1);
    WindowManager::deliverPosted();
    // No flight starts, so the application, which turns input off on 100 and waits for 101,
    // hears 101 alone.
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 101 }));
    EXPECT_EQ(EffectRegistry::find(CameraController::kFadeToColorKey), nullptr);
}

TEST_F(SceneTest, AFlightWhoseFadesFindNoRoomStillArrives)
{
    RecordScene& s = make(12);
    // Every place in the registry is taken before the flight starts, so its fades cannot be added.
    // Arrival therefore must not depend on a fade reporting its end, or 101 would never come and
    // the mode would never return to idle.
    for (int i = 0; i < EffectRegistry::kCapacity; ++i) {
        std::unique_ptr<Effect> e = std::make_unique<Effect>();
        ASSERT_EQ(EffectRegistry::add(-1, -1, 0, e), 1);
    }
    s.flyToRecord(0);
    for (int i = 0; i < 10; ++i) {
        GlobalParam::setFrameFactor(1000.0 / 14.0);
        scene->animate();
        WindowManager::deliverPosted();
    }
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 100, 101 }));
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
}

TEST_F(SceneTest, BurstPostsOneHundredTwoOnlyForACardOnThePage)
{
    int effects = 0;
    RecordScene::Services services;
    services.pageBar = std::make_unique<FakePageBar>(&bar);
    // The entry in sounds is added before the FakeSound is built, since size() - 1 is the index of
    // that entry.
    services.soundFactory = [this]() -> std::unique_ptr<SceneSound> {
        sounds.enabled.push_back(1);
        sounds.volumes.push_back(0);
        return std::make_unique<FakeSound>(&sounds, sounds.enabled.size() - 1);
    };
    services.burstEffect = [&](const ObjectSlot&) { ++effects; };
    scene = std::make_unique<RecordScene>(std::move(services));
    scene->load();
    scene->setRecordCount(3);
    // With three records, 3 and 4 are empty places and the others are no places of the page. A
    // refused burst leaves no trace: no message, effect, sound or selection.
    for (int slot : { -1, 3, 4, 19, 20 })
        scene->burstRecord(slot);
    WindowManager::deliverPosted();
    EXPECT_TRUE(actionCodes().empty());
    EXPECT_EQ(effects, 0);
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_EQ(scene->selected(), -1);

    scene->burstRecord(1);
    WindowManager::deliverPosted();
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 102 }));
    EXPECT_EQ(messages[0].p3, 1);
    // The card is hidden as soon as it bursts, and burstSlot keeps which one it was.
    EXPECT_EQ(scene->slot(1).visible, 0);
    EXPECT_EQ(scene->burstSlot(), 1);
    EXPECT_EQ(effects, 1);
    // This 101 comes from the list of sounds played and has nothing to do with the action code
    // 101.
    EXPECT_EQ(sounds.plays, std::vector<int>({ 101 }));
}

TEST_F(SceneTest, StepEndedIsSentOnlyAfterASingleStepDuringADeletion)
{
    // Only a move of the page start by one counts, in either direction: 0 to 1 and 4 to 3 send the
    // message, while 0 to 9 and 10 to 2 take several steps and send none, even with a deletion
    // pending.
    struct Case {
        const char* name;
        int32_t first;
        int32_t to;
        int32_t pending;
        int expected;
    } cases[] = {
        { "forward step, deletion pending", 0, 1, 1, 1 },
        { "backward step, deletion pending", 4, 3, 1, 1 },
        { "forward step, no deletion", 0, 1, 0, 0 },
        { "page by steps, deletion pending", 0, 9, 1, 0 },
        { "page back by steps, deletion pending", 10, 2, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        RecordScene& s = make(100);
        s.setFirstVisible(c.first, 0);
        s.deletionPending = c.pending;
        lineStep(c.to);
        frameUntilRest();
        // Sent at once, not posted: it is there before any posted message is delivered.
        EXPECT_EQ(countActions(RecordScene::kStepEnded), c.expected);
        EXPECT_EQ(WindowManager::postedCount(), 0);
    }
}

TEST_F(SceneTest, CardTextOpacityFollowsTheLineColourAndTheCardsFade)
{
    // The cases fit this rule: a card alpha of 0 means opaque and counts as 1, the line colour's
    // alpha is taken off it, and the result does not go below 0. So 1 - 0.7 = 0.3, 0.9 - 0.2 =
    // 0.7, and 0.5 - 0.7 ends at 0. When both alphas are 0 the answer is 0, not 1.
    struct Case {
        double alpha1;
        double alpha2;
        double card;
        double line1;
        double line2;
    } cases[] = {
        { 0.7, 0.8, 0.0, 0.3, 0.2 },   // an opaque card: the colours' own alphas
        { 0.7, 0.8, 0.5, 0.0, 0.0 },   // half faded: nothing left of either line
        { 0.0, 0.2, 0.9, 0.9, 0.7 },
        { 0.0, 0.0, 0.0, 0.0, 0.0 },   // no blending at all: both 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha1 << " " << c.alpha2 << " " << c.card);
        // Index 3 is the alpha of the colour; each line of text has a colour of its own.
        globalParam.text_color_l1[3] = c.alpha1;
        globalParam.text_color_l2[3] = c.alpha2;
        EXPECT_NEAR(RecordScene::textOpacity(1, c.card), c.line1, 1e-12);
        EXPECT_NEAR(RecordScene::textOpacity(2, c.card), c.line2, 1e-12);
    }
}
