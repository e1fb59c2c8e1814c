// The scene effects drawn for real, and the card burst's clock and its one deletion request.
#include "frame/CardBurstEffect.h"
#include "frame/ClickRippleEffect.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "core/GlobalParam.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;
using kelvra::test::Rgba;

// A scene of kind 1 that the burst tests create under a known id. The burst is handed a pose and a
// record number but no scene, so finding that id in its message shows that it looked the scene up
// itself.
class RecordSceneStandIn : public Scene {
public:
    RecordSceneStandIn() { setKind(1); }
};

// Catches what the effects send to the application and puts the shared settings back after each
// test, since handler, message queue, environment and frame factor outlive the fixture.
class SceneEffectsGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A skip in the base set-up returns here and not out of the test, so the rest has to be
        // left out by hand.
        if (IsSkipped())
            return;
        ::setenv("KELVRA_DATA_DIR", (kelvra::test::sourceDir() + "/assets").c_str(), 1);
        setAppMessageHandler([this](const Message& m) {
            messages.push_back(m);
            return 0;
        });
        cameraTransform() = CameraTransform {};
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, which is destroyed after the test. TearDown
        // also runs after a skipped set-up.
        setAppMessageHandler(nullptr);
        // A message still queued would otherwise be delivered in a later test.
        WindowManager::clearPosted();
        ::unsetenv("KELVRA_DATA_DIR");
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        GlTest::TearDown();
    }

    // Updates the burst (delivering what it posts) until it finishes; the number of updates.
    int runBurst(CardBurstEffect& burst)
    {
        // Counts from the burst's present state, so a burst already under way gives the updates it
        // had left. The limit ends the loop if the burst never finishes.
        int n = 0;
        while (!burst.isFinished() && n < 100000) {
            burst.update();
            WindowManager::deliverPosted();
            ++n;
        }
        return n;
    }

    std::vector<Message> messages;
};

} // namespace

TEST_F(SceneEffectsGl, RippleAtHalfItsLifeIsAHalfBrightRingOfHalfItsRadius)
{
    GlobalParam::setFrameFactor(100.0);
    ClickRippleEffect ripple(160, 120, 2.0);
    // At factor 100, 25 updates are half the life: alpha falls to 0.5 and the radius reaches 17.5.
    for (int i = 0; i < 25; ++i)
        ripple.update();
    ASSERT_NEAR(ripple.alpha(), 0.5, 1e-9);
    ASSERT_NEAR(ripple.radius(), 17.5, 1e-9);
    // Switched on beforehand so that the ring has state to restore; blending starts off and must
    // end off.
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    ripple.drawRing();
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE) << "the ring puts the scene's state back";
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    glDisable(GL_LIGHTING);

    std::vector<Rgba> frame = gl().frame();
    auto at = [&](int x, int y) { return frame[size_t(y) * kWidth + size_t(x)]; };
    // The ring's right edge lies near x = 160 + 17.5 = 177.5. Taking the brightest pixel from 170
    // to 185 spares the test from knowing exactly where the line lands; 0.5 * 255 gives about 128.
    int brightest = 0;
    for (int x = 170; x <= 185; ++x)
        brightest = std::max(brightest, int(at(x, 120).r));
    EXPECT_NEAR(brightest, 128, 3) << "white at alpha 0.5 over black";
    EXPECT_EQ(at(160, 120).r, 0) << "a ring, not a disc";
    // Lit pixels in the whole frame less those in a box reaching about 20 around the centre: zero
    // means that none lies outside the box.
    EXPECT_EQ(countPixels(frame, 0, 0, kWidth, kHeight, [](const Rgba& c) { return c.r > 0; })
                  - countPixels(frame, 140, 100, 181, 141, [](const Rgba& c) { return c.r > 0; }),
              0)
        << "nothing lit farther out than the radius";
}

TEST_F(SceneEffectsGl, BurstAsksOnceForTheRecordItWasStartedFor)
{
    RecordSceneStandIn scene;
    ASSERT_EQ(scene.create(401, 0), 1);
    struct Case {
        double factor;
        int minUpdates, maxUpdates;
    } cases[] = { { 1000.0 / 14.0, 145, 150 }, { 100.0, 204, 208 }, { 20.0, 41, 44 } };
    // The expected updates grow with the factor, roughly two for each unit (about 205 at 100,
    // about 42 at 20), because each update moves the clock on by less. The burst thus ends just
    // past time 20 at any of these rates.
    for (const Case& c : cases) {
        messages.clear();
        GlobalParam::setFrameFactor(c.factor);
        CardBurstEffect burst(SlotPose { 0, 0, -5, 0, 0, 0 }, 7);
        const int updates = runBurst(burst);
        EXPECT_GE(updates, c.minUpdates) << c.factor;
        EXPECT_LE(updates, c.maxUpdates) << c.factor;
        EXPECT_GT(burst.time(), 20.0);
        ASSERT_EQ(messages.size(), 1u) << c.factor;
        EXPECT_EQ(messages[0].category, msg::Notify);
        EXPECT_EQ(messages[0].p1, 401);
        EXPECT_EQ(messages[0].p2, CardBurstEffect::kDeleteAction);
        EXPECT_EQ(messages[0].p3, 7) << "the record it was started for, whatever is selected now";
        // Every particle ran its course.
        EXPECT_EQ(burst.shardCount(), CardBurstEffect::kShards);
        for (int r = 0; r < CardBurstEffect::kRings; ++r)
            EXPECT_EQ(burst.ringCount(r), CardBurstEffect::kRingParticles) << r;
    }
}

TEST_F(SceneEffectsGl, BurstWithoutItsPicturesStillRunsAndAsksForTheDeletion)
{
    ::setenv("KELVRA_DATA_DIR", kelvra::test::Sandbox::current()->path("empty").c_str(), 1);
    RecordSceneStandIn scene;
    ASSERT_EQ(scene.create(402, 0), 1);
    GlobalParam::setFrameFactor(100.0);
    CardBurstEffect burst(SlotPose { 0, 0, -5, 0, 0, 0 }, 3);
    // Sixty updates are less than a third of the run at this factor, yet the request must already
    // have come.
    for (int i = 0; i < 60; ++i) {
        burst.update();
        burst.draw();
        WindowManager::deliverPosted();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].p3, 3);
    // A count above zero proves that the burst was still running after its request; the size check
    // then shows that finishing sends no second one.
    EXPECT_EQ(runBurst(burst) > 0, true);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SceneEffectsGl, BurstGlowsAtTheCardAndLeavesTheStateAsItWas)
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(kWidth) / kHeight, 0.1, 100.0);
    // With an identity model view the card at z = -8 lies straight ahead and projects to the
    // middle of the frame.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    gl().clear();

    GlobalParam::setFrameFactor(100.0);
    CardBurstEffect burst(SlotPose { 0, 0, -8, 0, 0, 0 }, 1);
    while (burst.time() < 1.0)
        burst.update();
    burst.draw();
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    GLdouble model[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    // Element 14 is the z translation of the column-major matrix; a matrix left behind by the
    // burst would show up here.
    EXPECT_DOUBLE_EQ(model[14], 0.0);

    const Rgba centre = gl().pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 100) << centre;
    EXPECT_GE(centre.r, centre.b) << "a warm glow";
    EXPECT_LT(gl().pixel(2, 2).r, 20) << "the corners stay dark";
}
