// The intro keyframe editor without GL: its buttons as the developer presses them, on the intro
// store and the camera: Add on an empty path and after it, Insert halfway (angles the short way)
// and at the front, Delete, the time steps, taking and giving the camera's pose, Play from the
// selected keyframe, and Save File writing a file the reader takes back, without pictures.
#include "tests/widgets/ToolkitFixture.h"

#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "platform/Clock.h"
#include "scene/intro/IntroEditor.h"
#include "tests/support/Sandbox.h"

#include <memory>

using namespace kelvra::test;

namespace {

class IntroEditorTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(50'000);
        cameraTransform() = CameraTransform();
        editor = std::make_unique<IntroEditor>(store);
        ASSERT_EQ(editor->open(), 1);
        settle();
    }
    void TearDown() override
    {
        editor.reset();
        SceneManager::state().introPlayerRunning = 0;
        cameraTransform() = CameraTransform();
        platform::useRealClocks();
        ToolkitTest::TearDown();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            WindowManager::onFrame();
            WindowManager::drawAll();
            while (WindowManager::postedCount() > 0)
                WindowManager::deliverPosted();
        }
    }
    void press(IntroEditor::ControlId id)
    {
        Window::sendTo(editor.get(), msg::Notify, id, msg::Clicked);
        settle();
    }
    void camera(double x, double yaw)
    {
        CameraTransform& c = cameraTransform();
        c.x = x;
        c.y = x / 2;
        c.yaw = yaw;
    }
    std::vector<double> times() const
    {
        std::vector<double> out;
        for (const Keyframe& k : store.positions)
            out.push_back(k.time);
        return out;
    }

    IntroStore store;
    std::unique_ptr<IntroEditor> editor;
};

TEST_F(IntroEditorTest, AddPutsKeyframesASecondApartAtTheCamerasPose)
{
    camera(1, 350);
    press(IntroEditor::kAddPos);
    camera(3, 10);
    press(IntroEditor::kAddPos);
    EXPECT_EQ(times(), (std::vector<double> { 0, 1000 }));
    EXPECT_DOUBLE_EQ(store.positions[1].x, 3);
    EXPECT_DOUBLE_EQ(store.positions[1].yaw, 10);
    // The list shows them, the new last row selected.
    ASSERT_EQ(editor->list().getCount(), 2);
    EXPECT_EQ(editor->list().getCurSel(), 1);
    EXPECT_EQ(editor->list().itemText(1), "1000.00; 3.00; 1.50; 0.00; 10.00; 0.00; 0.00");
}

TEST_F(IntroEditorTest, InsertPutsTheHalfwayKeyframeBeforeTheSelectedOne)
{
    store.positions = { Keyframe { 0, 0, 0, 0, 0, 0, 0 }, Keyframe { 2, 0, 0, 350, 10, 0, 1000 },
        Keyframe { 4, 0, 0, 10, 30, 0, 3000 } };
    editor->onLayout();   // each layout fills the list again
    editor->list().setCurSel(2);
    settle();
    press(IntroEditor::kInsertPos);
    ASSERT_EQ(times(), (std::vector<double> { 0, 1000, 2000, 3000 }));
    EXPECT_DOUBLE_EQ(store.positions[2].x, 3);
    EXPECT_DOUBLE_EQ(store.positions[2].yaw, 0) << "350 to 10 the short way";
    EXPECT_DOUBLE_EQ(store.positions[2].pitch, 20);
    EXPECT_EQ(editor->list().getCurSel(), 2);

    // On the first row: a copy of it at time 0 in front.
    store.positions[0].time = 500;
    editor->list().setCurSel(0);
    press(IntroEditor::kInsertPos);
    EXPECT_EQ(times(), (std::vector<double> { 0, 500, 1000, 2000, 3000 }));

    // Without a selected row nothing needs one.
    editor->list().setCurSel(-1);
    for (auto id : { IntroEditor::kInsertPos, IntroEditor::kDeletePos, IntroEditor::kIncTime, IntroEditor::kSavePos })
        press(id);
    EXPECT_EQ(times(), (std::vector<double> { 0, 500, 1000, 2000, 3000 }));
}

TEST_F(IntroEditorTest, TimesStepPosesGoBothWaysAndDeleteRemovesTheRow)
{
    store.positions = { Keyframe { 1, 1, 1, 10, 20, 30, 0 }, Keyframe { 2, 2, 2, 40, 50, 60, 1000 } };
    editor->onLayout();
    editor->list().setCurSel(1);
    press(IntroEditor::kIncTime);
    press(IntroEditor::kIncTime);
    press(IntroEditor::kDecTime);
    EXPECT_DOUBLE_EQ(store.positions[1].time, 1100);

    // A double click on a row puts the camera there; Save Pos takes the camera's pose.
    Window::sendTo(editor.get(), msg::Notify, IntroEditor::kList, 1000);
    EXPECT_DOUBLE_EQ(cameraTransform().yaw, 40);
    EXPECT_DOUBLE_EQ(cameraTransform().z, 2);
    editor->list().setCurSel(0);
    press(IntroEditor::kSavePos);
    EXPECT_DOUBLE_EQ(store.positions[0].yaw, 40);
    EXPECT_DOUBLE_EQ(store.positions[0].time, 0) << "the time stays";

    press(IntroEditor::kDeletePos);
    EXPECT_EQ(times(), (std::vector<double> { 1100 }));
    EXPECT_EQ(editor->list().getCount(), 1);
}

TEST_F(IntroEditorTest, PlayStartsFromTheSelectedKeyframeAndStopEndsIt)
{
    store.positions = { Keyframe {}, Keyframe { 0, 0, 0, 0, 0, 0, 2500 }, Keyframe { 0, 0, 0, 0, 0, 0, 5000 } };
    editor->onLayout();
    editor->list().setCurSel(1);
    press(IntroEditor::kPlay);
    EXPECT_TRUE(store.running());
    EXPECT_EQ(store.elapsed(), 2500u);
    press(IntroEditor::kStop);
    EXPECT_FALSE(store.running());
    EXPECT_EQ(editor->sound(), nullptr);
}

TEST_F(IntroEditorTest, SaveFileWritesWhatTheReaderTakesBackWithoutPictures)
{
    const std::string file = Sandbox::current()->path("intro.txt");
    writeFile(file, "[Intro]\nfade_count=1\nfade_color_0=0.5, 0.5, 0.5\npos_count=1\npos_translation_0=1, 2, 3\n"
                    "bitmap_count=1\nbitmap_name_0=title.png\n");
    ASSERT_EQ(store.load(file), 1);
    ASSERT_EQ(store.bitmaps.size(), 1u);
    camera(5, 90);
    press(IntroEditor::kAddPos);
    editor->setSaveFile(file);
    press(IntroEditor::kSaveFile);
    EXPECT_EQ(editor->lastSave(), 1);
    IntroStore back;
    ASSERT_EQ(back.load(file), 1);
    EXPECT_TRUE(back.bitmaps.empty());
    ASSERT_EQ(back.positions.size(), 2u);
    EXPECT_DOUBLE_EQ(back.positions[0].z, 3);
    EXPECT_DOUBLE_EQ(back.positions[1].time, 1000);
    EXPECT_DOUBLE_EQ(back.positions[1].yaw, 90);
    EXPECT_DOUBLE_EQ(back.fades[0].blue, 0.5);

    // Into a folder that does not exist: refused, and the window says so.
    editor->setSaveFile(Sandbox::current()->path("no/such/intro.txt"));
    press(IntroEditor::kSaveFile);
    EXPECT_EQ(editor->lastSave(), 0);
    EXPECT_NE(std::string(editor->caption()).find("could not be written"), std::string::npos);
}

} // namespace
