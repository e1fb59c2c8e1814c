// The camera panel in the application: what its reports do to the camera (turning, moving and
// zooming that speed up while held and run down after the release, the bounds), reset view, and
// the panel made at start-up with the scene pack's pad pictures.
#include "AppFixture.h"

#include "app/shell/CameraPanel.h"
#include "scene/SpinBar.h"
#include "widgets/ToolkitPlatform.h"

#include <array>
#include <cmath>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr double kF = 100;

struct PanelRun {
    CameraPanel panel;
    std::array<int, 4> phases {};
    CameraTransform camera { 15, 25, 0, 0, 0.5, 1 };
    CameraPanel::Settings settings { kF, 3, 0.1 };

    int report(int code, int part) { return panel.command(code, part, phases, camera, settings); }
};

} // namespace

TEST(CameraPanelTest, HoldingTheTurnPadAcceleratesToItsLimitAndTheReleaseRunsDown)
{
    PanelRun r;
    r.phases[0] = 1;
    EXPECT_EQ(r.report(100, 2), 0);
    EXPECT_EQ(r.phases[0], 3);
    EXPECT_DOUBLE_EQ(r.camera.yaw, 15.2);
    double last = r.panel.turnSpeed();
    for (int i = 0; i < 2000; ++i) {
        r.report(100, 2);
        EXPECT_GE(r.panel.turnSpeed(), last);
        last = r.panel.turnSpeed();
    }
    EXPECT_DOUBLE_EQ(r.panel.turnSpeed(), 200 / kF);
    EXPECT_GT(r.camera.yaw, 0);
    EXPECT_LE(r.camera.yaw, 360);
    // Released: slower every report, until it falls below 0.01 and stops.
    r.phases[0] = 2;
    int reports = 0;
    while (r.report(100, 2) == 0 && reports < 10000) {
        ++reports;
        EXPECT_LT(r.panel.turnSpeed(), last);
        last = r.panel.turnSpeed();
    }
    EXPECT_LT(reports, 10000);
    EXPECT_EQ(r.phases[0], 0);
    EXPECT_DOUBLE_EQ(r.panel.turnSpeed(), CameraPanel::kTurnRest);
}

TEST(CameraPanelTest, TiltingStopsAtExactlyNinetyAndMovingAtItsBounds)
{
    PanelRun r;
    r.phases[0] = 1;
    for (int i = 0; i < 1000 && r.phases[0] != 0; ++i)
        r.report(100, 4);
    EXPECT_EQ(r.camera.pitch, 90);
    EXPECT_EQ(r.phases[0], 0);

    r.phases[1] = 1;
    for (int i = 0; i < 10000 && r.phases[1] != 0; ++i)
        r.report(101, 2);
    EXPECT_EQ(r.camera.x, 6);
    r.phases[1] = 1;
    for (int i = 0; i < 10000 && r.phases[1] != 0; ++i)
        r.report(101, 3);
    EXPECT_EQ(r.camera.y, 0.95);
    EXPECT_DOUBLE_EQ(r.panel.moveSpeed(), CameraPanel::kMoveRest);
}

TEST(CameraPanelTest, ZoomOutWhileZoomInRunsDownStopsTheZoomFirst)
{
    PanelRun r;
    r.phases[2] = 1;
    r.report(102, 0);
    r.report(102, 0);
    EXPECT_GT(r.camera.z, 1);
    r.phases[2] = 2;   // zoom in released, running down
    r.report(102, 0);
    // Zoom out pressed: the first report stops zoom in and changes nothing.
    r.phases[3] = 1;
    const double z = r.camera.z;
    EXPECT_EQ(r.report(103, 0), 1);
    EXPECT_EQ(r.phases[2], 0);
    EXPECT_EQ(r.phases[3], 1);
    EXPECT_EQ(r.camera.z, z);
    // The next zooms out.
    EXPECT_EQ(r.report(103, 0), 0);
    EXPECT_LT(r.camera.z, z);
    EXPECT_EQ(r.phases[3], 3);
}

TEST(CameraPanelTest, AReleasedZoomStopsWhateverTheSpinSetting)
{
    // A zero or negative "GlobalParam.table_spin" must neither divide by zero nor turn the
    // run-down into a speed-up that drives the camera to its bound.
    for (double spin : { 0.0, -0.1 }) {
        SCOPED_TRACE(spin);
        PanelRun r;
        r.settings.tableSpin = spin;
        r.settings.mouseSpeed = spin;
        r.phases[2] = 1;
        r.report(102, 0);
        r.phases[2] = 2;
        int reports = 0;
        while (r.phases[2] != 0 && reports < 1000) {
            r.report(102, 0);
            ++reports;
        }
        EXPECT_EQ(r.phases[2], 0);
        EXPECT_LT(r.camera.z, 10);
        EXPECT_TRUE(std::isfinite(r.camera.z));
        r.phases[0] = 3;
        r.report(100, 1);
        EXPECT_TRUE(std::isfinite(r.camera.yaw));
        EXPECT_GT(r.panel.turnSpeed(), 0);
    }
}

namespace {

class CameraPanelAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        WindowManager::init();
        setToolkitPlatform(nullptr);
        settablePlatform().setClientSize(1000, 800);
        spinActive() = 0;
    }
    void TearDown() override
    {
        spinActive() = 0;
        AppTest::TearDown();
        WindowManager::shutdown();
    }
};

} // namespace

TEST_F(CameraPanelAppTest, StartUpMakesThePanelWithThePacksPictures)
{
    globalParam.szBmp_circle1_pos_normal = "/pack/c1n.png";
    globalParam.szBmp_circle1_pos_left = "/pack/c1l.png";
    globalParam.szBmp_circle3_pos_mouse_down = "/pack/c3d.png";
    globalParam.szBmp_circle4_mask = "/pack/c4m.png";
    app->onTransition(108, 2);
    SpinBar* panel = app->cameraPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->id(), 101);
    EXPECT_EQ(panel->spinButton(1).picture(1), "/pack/c1n.png");
    EXPECT_EQ(panel->spinButton(1).picture(6), "/pack/c1l.png");
    EXPECT_EQ(panel->spinButton(3).picture(3), "/pack/c3d.png");
    EXPECT_EQ(panel->spinButton(4).pictureName(6), "/pack/c4m.png");
    EXPECT_EQ(panel->spinButton(4).picture(1), globalParam.szBmp_circle4_pos_normal);
    app->destroyCameraPanel();
    EXPECT_EQ(app->cameraPanel(), nullptr);
}

TEST_F(CameraPanelAppTest, AHeldPadTurnsTheCameraAndResetViewFliesBack)
{
    app->createCameraPanel();
    SpinBar& panel = *app->cameraPanel();
    cameraTransform() = defaultCameraPose().toTransform();
    const double yaw = cameraTransform().yaw;
    // A press on the turn pad's left part, then three frames.
    const Rect& pad = panel.spinButton(1).rect();
    const int x = int(pad.left + 3);
    const int y = int((pad.top + pad.bottom) / 2);
    setAppMessageHandler([this](const Message& m) { return app->onMessage(m); });
    WindowManager::onLButtonDown({ 0, x, y });
    for (int i = 0; i < 3; ++i)
        WindowManager::onFrame();
    EXPECT_LT(cameraTransform().yaw, yaw);
    EXPECT_EQ(panel.spinButton(1).phase(), 3) << "held";
    WindowManager::onLButtonUp({ 0, x, y });

    // Reset view: every spin button stops, the camera flies to the start view.
    EXPECT_EQ(spinActive(), 1);
    app->onMessage(notify(101, 107));
    EXPECT_EQ(spinActive(), 0);
    WindowManager::onFrame();
    EXPECT_EQ(panel.spinButton(1).phase(), 0);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kFlyToPose);
}
