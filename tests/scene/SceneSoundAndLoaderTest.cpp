// The scene's ten sounds and their positional volume, the loader's bounded lists, and the scene's
// input: keys to the bar, mouse-look start and end, a lost focus during a right drag.
#include "SceneFixture.h"

#include "core/IniFile.h"
#include "tests/frame/FrameTestSupport.h"

using namespace kelvra;
using namespace kelvra::test;

// The values fit offset - (10 - z) * 250 / 3, cut toward zero: z = 1 takes off 9 * 250 / 3 = 750,
// and 1000 at z = -2.5 gives 1000 - 1041.67, so -41. volumeRule may leave the playable range;
// clampedVolume holds the same result between -10000 and 0.
TEST(PositionalSound, VolumeFollowsTheCameraDepth)
{
    struct Case {
        int32_t offset;
        double z;
        int32_t rule;
        int32_t clamped;
    } cases[] = {
        { 0, 1.0, -750, -750 },        // the default pose
        { 0, 10.0, 0, 0 },             // at the front the offset itself
        { -1200, 10.0, -1200, -1200 },
        { -800, 1.0, -1550, -1550 },
        { 1000, 10.0, 1000, 0 },       // louder than full is full
        { 1000, 1.0, 250, 0 },
        { 1000, -2.5, -41, -41 },
        { 0, -50.0, -5000, -5000 },
        { -1200, -500.0, -43700, -10000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " at z " << c.z);
        EXPECT_EQ(PositionalSound::volumeRule(c.offset, c.z), c.rule);
        EXPECT_EQ(PositionalSound::clampedVolume(c.offset, c.z), c.clamped);
    }
}

TEST_F(SceneTest, TheTenSoundsLoadAlsoWithEffectsOffAndStaySilent)
{
    // Set before make, which loads the sounds: the switch must not stop the loading, and the path
    // must show up in the log.
    globalParam.effects_enabled = 0;
    globalParam.szWav_scrollup = "/pack/scrollup.wav";
    RecordScene& s = make(100);
    ASSERT_EQ(sounds.loaded.size(), 10u);
    EXPECT_EQ(sounds.loaded[5], "/pack/scrollup.wav 105");
    // The last two sounds share the id 108, so only their index and their offsets, -800 and 0,
    // tell them apart.
    const int ids[10] { 100, 101, 102, 103, 104, 105, 106, 107, 108, 108 };
    const int offsets[10] { 0, -1200, 0, 0, 0, 1000, 1000, 0, -800, 0 };
    for (int i = 0; i < 10; ++i) {
        // A log entry is the path, a space and the id; cutting after the last space keeps the id
        // even if the path has spaces of its own.
        EXPECT_EQ(sounds.loaded[size_t(i)].substr(sounds.loaded[size_t(i)].rfind(' ') + 1), std::to_string(ids[i]));
        EXPECT_EQ(sounds.enabled[size_t(i)], 0);
        EXPECT_EQ(s.sound(i)->levelOffset(), offsets[i]);
    }
    lineStep(1);
    EXPECT_TRUE(sounds.plays.empty());

    cameraTransform().z = 1.0;
    // The volume is set even for a disabled sound.
    s.sound(1)->update();
    EXPECT_EQ(sounds.volumes[1], -1200 - 750);
}

TEST_F(SceneTest, ReloadingReplacesTheSounds)
{
    RecordScene& s = make(10);
    s.load();
    // The log still holds the ten loads from make, so ten more make twenty.
    EXPECT_EQ(sounds.loaded.size(), 20u);
    EXPECT_NE(s.sound(9), nullptr);
}

namespace {

// A model with known geometry, so that the table's plane can be worked out by hand: cube 0 has its
// top at y = -1, cube 1 at y = 0.
class BoxModel : public SceneModel {
public:
    explicit BoxModel(int cubes) : m_cubes(cubes) { }
    int cubeCount() const override { return m_cubes; }
    int vertices(int cube, double out[24]) const override
    {
        // For an index outside the cubes, 0 is returned and out is left untouched.
        if (cube < 0 || cube >= m_cubes)
            return 0;
        // A flat top at y = -1 + cube: corners 1, 2, 3 span the x-z plane.
        const double y = -1.0 + cube;
        // Corners 1, 2 and 3 must not lie on one line, or they would fix no plane. The edges from
        // corner 1 run along x and z, which puts the normal along y.
        const double corners[8][3] { { 0, y, 0 }, { 0, y, 0 }, { 1, y, 0 }, { 0, y, 1 },
                                     { 1, y, 1 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } };
        // Written as x, y, z per corner without gaps: corner 2 fills out[6] to out[8].
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                out[i * 3 + k] = corners[i][k];
        return 1;
    }

private:
    int m_cubes;
};

} // namespace

TEST_F(SceneTest, TheLoaderReadsAtMostNineModelsAndLeavesFailedOnesEmpty)
{
    globalParam.object_count = GlobalParam::kMaxSceneItems;   // a pack that lists twenty
    for (int i = 0; i < GlobalParam::kMaxSceneItems; ++i)
        globalParam.object_file[i] = "card" + std::to_string(i) + ".txt";
    // Like the object count this is above the limit of nine, so the loader must bound its loops by
    // more than the counts in the pack.
    globalParam.table_count = 1000;
    globalParam.table_file[0] = "table.txt";
    std::vector<std::string> asked;
    RecordScene::Services services;
    services.pageBar = std::make_unique<FakePageBar>(&bar);
    services.modelLoader = [&](const std::string& file, const char* section) -> std::unique_ptr<SceneModel> {
        // Logged before the failure below, so a model that does not load still counts among the
        // 27.
        asked.push_back(file + ":" + section);
        // Only the file name is compared, so card3 fails as a card and again as a frame.
        if (file == "card3.txt")
            return nullptr;   // a model that does not load
        return std::make_unique<BoxModel>(file == "table.txt" ? 1 : 2);
    };
    scene = std::make_unique<RecordScene>(std::move(services));
    scene->load();
    // Nine card models, their nine frames and nine tables at most.
    EXPECT_EQ(asked.size(), 27u);
    // The card models fill entries 0 to 8 and the frames start at 9: all cards are asked for
    // before the first frame.
    EXPECT_EQ(asked[8], "card8.txt:Object");
    EXPECT_EQ(asked[9], "card0.txt:ObjectFrame");
    EXPECT_NE(scene->recordModel(2), nullptr);
    // The failed model leaves a gap at its own index and the others do not move up. Index 9 is
    // past the limit and gives null too.
    EXPECT_EQ(scene->recordModel(3), nullptr);
    EXPECT_EQ(scene->recordModel(9), nullptr);
    ASSERT_NE(scene->tableModel(0), nullptr);
    // One cube: the plane through its corners 1, 2, 3 is y = -1, normal along y.
    const float* plane = scene->tablePlane();
    EXPECT_EQ(plane[0], 0.0f);
    // Only non-zero is required, since the normal may point either way and have any length; the
    // division below cancels both.
    EXPECT_NE(plane[1], 0.0f);
    EXPECT_EQ(plane[2], 0.0f);
    EXPECT_FLOAT_EQ(plane[3] / plane[1], 1.0f);   // y + 1 = 0
    EXPECT_EQ(scene->perPage(), 5);
}

TEST_F(SceneTest, UpAndDownKeysStepTheBarAndControlIsTracked)
{
    RecordScene& s = make(100);
    // The keys are counted by the page bar: 38 as a step up, 40 as a step down.
    s.onKeyDown({ 38, 0 });
    s.onKeyDown({ 40, 0 });
    s.onKeyDown({ 40, 0 });
    EXPECT_EQ(bar.ups, 1);
    EXPECT_EQ(bar.downs, 2);
    s.onKeyDown({ 17, 0 });
    EXPECT_EQ(SceneManager::state().ctrlHeld, 1);
    s.onKeyUp({ 17, 0 });
    EXPECT_EQ(SceneManager::state().ctrlHeld, 0);
}

TEST_F(SceneTest, ARightClickWithoutDraggingPostsOneHundredFive)
{
    RecordScene& s = make(100);
    s.onRButtonDown({ 0, 100, 100, 0 });
    s.onMouseMove({ 0, 101, 100, 0 });
    s.onRButtonUp({ 0, 101, 100, 0 });
    WindowManager::deliverPosted();
    EXPECT_EQ(actionCodes(), std::vector<int32_t>({ 105 }));
    // The codes pile up, so the 105 of the first click has to go before the drag is checked.
    messages.clear();
    s.onRButtonDown({ 0, 100, 100, 0 });
    // Nine calls make it a drag. The first counts as well, although i = 0 only repeats the press
    // position.
    for (int i = 0; i < 9; ++i)
        s.onMouseMove({ 0, 100 + 5 * i, 100, 0 });
    s.onRButtonUp({ 0, 140, 100, 0 });
    // Delivered before the check, because an action still waiting in the queue would go unnoticed.
    WindowManager::deliverPosted();
    EXPECT_TRUE(actionCodes().empty());
}

TEST_F(SceneTest, MouseLookFollowsTheRightDragAndALostFocusEndsIt)
{
    std::vector<bool> relative;
    // Put together by hand instead of through make, so that the switches of the relative mouse can
    // be recorded; load then has to be called here too.
    RecordScene::Services services;
    services.pageBar = std::make_unique<FakePageBar>(&bar);
    services.relativeMouse = [&](bool on) { relative.push_back(on); };
    scene = std::make_unique<RecordScene>(std::move(services));
    scene->load();
    scene->onRButtonDown({ 0, 400, 300, 0 });
    EXPECT_EQ(SceneManager::state().mouseLook, 1);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kMouseLook);
    const double yaw = cameraTransform().yaw;
    scene->onMouseMove({ 0, 420, 300, 0 });   // to the right
    // The turn is looked for after a frame, and only its direction is checked, not its size.
    frame();
    EXPECT_GT(cameraTransform().yaw, yaw);
    // The window loses the focus: no button-up will come.
    scene->onFocusLost();
    EXPECT_EQ(SceneManager::state().mouseLook, 0);
    EXPECT_EQ(CameraController::instance().mode(), CameraController::kIdle);
    EXPECT_EQ(relative, std::vector<bool>({ true, false }));
    // A late button-up changes nothing more.
    scene->onRButtonUp({ 0, 420, 300, 0 });
    EXPECT_EQ(relative.size(), 2u);
    WindowManager::deliverPosted();
    EXPECT_TRUE(actionCodes().empty());
}

TEST_F(SceneTest, TheSceneAsksForTheCaptionAndPausesInTheBackground)
{
    RecordScene& s = make(1);
    EXPECT_TRUE(s.showsCaption());
    EXPECT_TRUE(s.pausesWhenInactive());
    EXPECT_EQ(s.kind(), 1);
    EXPECT_EQ(s.create(RecordScene::kSceneId, 0, 105), 1);
    EXPECT_EQ(SceneManager::activeSceneId(), RecordScene::kSceneId);
}

TEST_F(SceneTest, TheListPanelToggleIsWrittenAndReadBack)
{
    globalParam.w2d_os_scroll_bar_show_state = 1;
    RecordScene& s = make(10);
    Message toggle;
    toggle.setAll(msg::Notify, 100, 0, 104, nullptr);
    s.onEvent(toggle);
    EXPECT_EQ(s.listPanelShown(), 0);
    // Neither of the two states, so a read that wrote nothing could not pass for the stored 0.
    int32_t stored = -1;
    ASSERT_EQ(readSettingInt("Global", "GlobalParam.w2d_os_scroll_bar_show_state", stored), 1);
    EXPECT_EQ(stored, 0);
    // A scene made later starts from the stored choice.
    globalParam.w2d_os_scroll_bar_show_state = 1;
    // Memory now says 1 and the settings say 0, so a 0 in the new scene can only have been read
    // back.
    make(10);
    EXPECT_EQ(scene->listPanelShown(), 0);
}

TEST_F(SceneTest, EachFrameSetsTheSoundsToTheCameraDepth)
{
    make(10);
    // The pose has to be in place before the frame, which works out the volumes from its z.
    cameraTransform() = defaultCameraPose().toTransform();   // z 1
    frame();
    ASSERT_EQ(sounds.volumes.size(), 10u);
    EXPECT_EQ(sounds.volumes[0], -750);
    EXPECT_EQ(sounds.volumes[1], -1200 - 750);
    EXPECT_EQ(sounds.volumes[5], 0);      // +1000 - 750 is above full: full
    EXPECT_EQ(sounds.volumes[8], -800 - 750);
}

TEST_F(SceneTest, ActivationSetsTheFramesClearColourToTheSceneColour)
{
    RecordingApp app;
    globalParam.back_scene_color[0] = 10;
    globalParam.back_scene_color[1] = 20;
    globalParam.back_scene_color[2] = 30;
    RecordScene& s = make(1);
    s.onActivate(0);
    // Each channel is scaled from 0..255 to 0..1, so 10 becomes about 0.039. Dividing by 255.0 and
    // not 255 avoids an integer division, which would give 0.
    EXPECT_DOUBLE_EQ(app.backColor()[0], 10 / 255.0);
    EXPECT_DOUBLE_EQ(app.backColor()[1], 20 / 255.0);
    EXPECT_DOUBLE_EQ(app.backColor()[2], 30 / 255.0);
}
