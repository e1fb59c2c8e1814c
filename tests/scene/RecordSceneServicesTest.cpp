// The record scene's real services without GL: the shipped Default pack names every model and
// sound the scene loads, a pack that lacks one leaves that entry empty and says which file
// failed, the card painter's choice of model and frame, and the camera wiring to the scene.
#include "tests/scene/SceneFixture.h"
#include "tests/support/Sandbox.h"

#include "core/DebugLog.h"
#include "core/IniFile.h"
#include "frame/SceneState.h"
#include "media/ObjectNDescription.h"
#include "media/SoundRegistry.h"
#include "media/WaveFile.h"
#include "scene/BoxModelCardPainter.h"
#include "scene/BoxSceneModel.h"
#include "scene/RecordSceneServices.h"
#include "scene/SoundEffectVoice.h"

#include <GL/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('/') + 1);
}

class ServicesTest : public SceneTest {
protected:
    void TearDown() override
    {
        SceneTest::TearDown();
        setSlotPoseSource(nullptr);
        ::unsetenv("KELVRA_DATA_DIR");
    }
    // The factory's services with a recording page bar (the toolkit bar needs a window table)
    // and no music.
    RecordScene& makeWithServices(bool sounds, int32_t total = 12)
    {
        RecordSceneServiceOptions options;
        options.sounds = sounds;
        options.music = false;
        RecordScene::Services s = makeRecordSceneServices(options);
        s.pageBar = std::make_unique<FakePageBar>(&bar);
        scene = std::make_unique<RecordScene>(std::move(s));
        scene->create(RecordScene::kSceneId, 0, 105);
        scene->load();
        scene->setRecordCount(total);
        return *scene;
    }
};

} // namespace

TEST_F(ServicesTest, TheShippedDefaultPackNamesEveryModelAndSoundTheSceneLoads)
{
    ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
    GlobalParam::readAll(nullptr);
    ASSERT_GE(globalParam.object_count, 1);
    ASSERT_GE(globalParam.table_count, 1);
    auto checkModel = [](const std::string& file, const char* section) {
        SCOPED_TRACE(file + " [" + section + "]");
        std::vector<ObjectNCubeSpec> cubes;
        ASSERT_EQ(objectn::readDescription(file, section, cubes), objectn::ReadResult::Ok);
        ASSERT_FALSE(cubes.empty());
        for (const ObjectNCubeSpec& cube : cubes)
            for (const std::string& face : cube.faceFiles)
                EXPECT_TRUE(fileExists(folderOf(file) + face)) << face;
    };
    for (int i = 0; i < globalParam.object_count; ++i) {
        checkModel(globalParam.object_file[i], "Object");
        checkModel(globalParam.object_file[i], "ObjectFrame");
    }
    for (int i = 0; i < globalParam.table_count; ++i) {
        checkModel(globalParam.table_file[i], "Object");
        std::string shadow;
        ASSERT_EQ(readIniString(globalParam.table_file[i], "Shadow", "Bmp", shadow), 1);
        EXPECT_TRUE(fileExists(folderOf(globalParam.table_file[i]) + shadow)) << shadow;
    }
    const std::string* sounds[] = { &globalParam.szWav_add,      &globalParam.szWav_del,        &globalParam.szWav_edit,
                                    &globalParam.szWav_zoomin,   &globalParam.szWav_zoomout,    &globalParam.szWav_scrollup,
                                    &globalParam.szWav_scrolldn, &globalParam.szWav_emptyclick, &globalParam.szWav_sliderrelease,
                                    &globalParam.szWav_click };
    for (const std::string* sound : sounds) {
        WaveSound wave;
        EXPECT_EQ(readWaveFile(*sound, wave), WaveError::None) << *sound;
        EXPECT_FALSE(wave.data.empty()) << *sound;
    }
}

TEST_F(ServicesTest, AMissingOrDamagedModelLeavesItsEntryEmptyAndNamesTheFile)
{
    Sandbox* box = Sandbox::current();
    ASSERT_EQ(::chdir(box->root().c_str()), 0);
    writeFile(box->path("pack/no_count.ini"), "[Object]\nCubeName=Card\n");
    writeFile(box->path("pack/bad_corner.ini"),
              "[Object]\nNmCube=1\nCubeName=Card\n[Card1]\nTransparent=0\nSphere=0\nTop=a.png\nLeft=a.png\n"
              "Back=a.png\nRight=a.png\nFront=a.png\nBottom=a.png\nv1=1, 2\nv2=0,0,0\nv3=0,0,0\nv4=0,0,0\n"
              "v5=0,0,0\nv6=0,0,0\nv7=0,0,0\nv8=0,0,0\n");
    globalParam.object_count = 3;
    globalParam.object_file[0] = box->path("pack/missing.ini");
    globalParam.object_file[1] = box->path("pack/no_count.ini");
    globalParam.object_file[2] = box->path("pack/bad_corner.ini");
    globalParam.table_count = 1;
    globalParam.table_file[0] = box->path("pack/missing_table.ini");
    ASSERT_GE(consoleOpen(), 0);
    RecordScene& s = makeWithServices(false, 5);
    consoleClose();
    for (int i = 0; i < RecordScene::kModelTable; ++i) {
        EXPECT_EQ(s.recordModel(i), nullptr) << i;
        EXPECT_EQ(s.frameModel(i), nullptr) << i;
        EXPECT_EQ(s.tableModel(i), nullptr) << i;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.tablePlane()[k], 0.0f);
    // The scene still pages without its models.
    EXPECT_EQ(s.visibleCount(), 5);
    const std::string log = readFile(box->path("console.txt"));
    for (const std::string& file : { globalParam.object_file[0], globalParam.object_file[1], globalParam.table_file[0] })
        EXPECT_NE(log.find("Error: ObjectN-->Load [" + file + "]"), std::string::npos) << file << "\nin:\n" << log;
}

TEST_F(ServicesTest, AMissingOrDamagedSoundStaysSilent)
{
    // OpenAL Soft's silent output: the sounds load and play for real, nobody hears them.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    SoundRegistry::init();
    Sandbox* box = Sandbox::current();
    writeFile(box->path("pack/damaged.wav"), std::string("RIFF\x10\0\0\0WAVEjunk", 16));
    globalParam.szWav_del = box->path("pack/missing.wav");
    globalParam.szWav_click = box->path("pack/damaged.wav");
    globalParam.szWav_sliderrelease = sourceDir() + "/assets/Graphics/UI_Share/sliderrelease.wav";
    RecordScene& s = makeWithServices(true);
    for (int i : { 1, 9 }) {
        SCOPED_TRACE(i);
        auto* voice = dynamic_cast<SoundEffectVoice*>(s.sound(i)->voice());
        ASSERT_NE(voice, nullptr);
        EXPECT_FALSE(voice->sound().isLoaded());
        EXPECT_EQ(s.sound(i)->play(0), 0);
        s.sound(i)->update();
    }
    // The sounds that are there play beside them: a page jump plays the slider release.
    auto* release = dynamic_cast<SoundEffectVoice*>(s.sound(8)->voice());
    ASSERT_NE(release, nullptr);
    EXPECT_TRUE(release->sound().isLoaded());
    s.setFirstVisible(5, 1);
    EXPECT_TRUE(release->sound().isPlaying());
    frameUntilRest();
    EXPECT_EQ(s.firstVisible(), 5);
    scene.reset();
    SoundRegistry::freeAll();
    ::unsetenv("ALSOFT_DRIVERS");
}

namespace {

// A model of another kind than the box models: the painter has nothing to draw it with.
class OtherModel : public SceneModel {
public:
    int cubeCount() const override { return 0; }
    int vertices(int, double*) const override { return 0; }
};

} // namespace

TEST_F(ServicesTest, ThePainterDrawsTheChosenModelAndOnlyTheSelectedCardsFrame)
{
    globalParam.object_count = 3;
    globalParam.object_file[0] = "card.ini";
    globalParam.object_file[1] = "missing.ini";
    globalParam.object_file[2] = "other.ini";
    RecordScene::Services s;
    s.pageBar = std::make_unique<FakePageBar>(&bar);
    // Empty box models: the choice needs no GL.
    s.modelLoader = [](const std::string& file, const char*) -> std::unique_ptr<SceneModel> {
        if (file == "card.ini")
            return std::make_unique<BoxSceneModel>();
        if (file == "other.ini")
            return std::make_unique<OtherModel>();
        return nullptr;
    };
    scene = std::make_unique<RecordScene>(std::move(s));
    scene->create(RecordScene::kSceneId, 0, 105);
    scene->load();
    scene->setRecordCount(12);
    scene->selectRecord(3, 0);
    ASSERT_EQ(scene->selected(), 3);
    ObjectN* card = &dynamic_cast<BoxSceneModel*>(scene->recordModel(0))->model();
    ObjectN* frame = &dynamic_cast<BoxSceneModel*>(scene->frameModel(0))->model();
    ASSERT_NE(card, frame);

    struct Case {
        int record;
        int model;
        int32_t renderMode;
        ObjectN* card;
        ObjectN* frame;
    } cases[] = {
        { 1, 0, GL_RENDER, card, nullptr },      // a card that is not selected: no frame
        { 3, 0, GL_RENDER, card, frame },        // the selected one: its frame around it
        { 3, 0, GL_SELECT, card, nullptr },      // picking draws no frame
        { 3, 1, GL_RENDER, nullptr, nullptr },   // its model failed to load
        { 3, 2, GL_RENDER, nullptr, nullptr },   // a model of another kind
        { 3, -1, GL_RENDER, nullptr, nullptr },  // indexes the tables do not hold
        { 3, RecordScene::kModelTable, GL_RENDER, nullptr, nullptr },
        { 3, 99, GL_RENDER, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " model " << c.model << " mode " << c.renderMode);
        SceneManager::state().renderMode = c.renderMode;
        const BoxModelCardPainter::Choice choice = BoxModelCardPainter::choose(scene.get(), c.record, c.model);
        EXPECT_EQ(choice.card, c.card);
        EXPECT_EQ(choice.frame, c.frame);
    }
    SceneManager::state().renderMode = GL_RENDER;
    const BoxModelCardPainter::Choice none = BoxModelCardPainter::choose(nullptr, 3, 0);
    EXPECT_EQ(none.card, nullptr);
    // The factory's painter finds the registered scene's models; a painter without a scene
    // draws nothing (and touches no GL).
    BoxModelCardPainter lost([]() -> const RecordScene* { return nullptr; });
    lost.drawCard(3, 0, 0.0);
    EXPECT_EQ(registeredRecordScene(), scene.get());
}

TEST_F(ServicesTest, TheCameraViewsFlyToTheRegisteredScenesCards)
{
    RecordScene& s = makeWithServices(false);
    // The frame's slot poses are the scene's, for the slots of a page only.
    SlotPose pose;
    ASSERT_EQ(slotPose(2, pose), 1);
    EXPECT_EQ(pose.x, s.slot(2).x);
    EXPECT_EQ(pose.y, s.slot(2).y);
    EXPECT_EQ(pose.z, s.slot(2).z);
    EXPECT_EQ(slotPose(s.perPage(), pose), 0);
    EXPECT_EQ(slotPose(-1, pose), 0);

    // A fly-to ends with the camera before the card (the card view places it there) and the
    // arrival reported once.
    SceneManager::activate(RecordScene::kSceneId, 0);
    ASSERT_EQ(s.flyToRecord(2), 1);
    for (int i = 0; i < 400 && countActions(RecordScene::kArrived) == 0; ++i)
        frame();
    ASSERT_EQ(countActions(RecordScene::kArrived), 1);
    EXPECT_DOUBLE_EQ(cameraTransform().x, -s.slot(2).x);
    EXPECT_DOUBLE_EQ(cameraTransform().y, -s.slot(2).y);

    // Once the scene is gone the poses are refused.
    scene.reset();
    EXPECT_EQ(slotPose(2, pose), 0);
}

TEST_F(ServicesTest, TraceCirclesFollowTheMovingCardsOnlyWhileTheSettingIsOn)
{
    for (int trace : { 0, 1 }) {
        SCOPED_TRACE(trace);
        globalParam.graphicOptions.object_skroll_trace = trace;
        RecordScene& s = makeWithServices(false);
        EffectRegistry::clear();
        EffectRegistry::init();
        s.setFirstVisible(5, 1);
        ASSERT_EQ(s.pagingState(), 1);
        // The page's fade is the only other effect.
        const int before = EffectRegistry::count();
        frame();
        // Two circles under each of the five moving cards, each frame.
        EXPECT_EQ(EffectRegistry::count() - before, trace ? 10 : 0);
        frameUntilRest();
        frame(40);
        EXPECT_EQ(EffectRegistry::count(), 0);
        scene.reset();
    }
}
