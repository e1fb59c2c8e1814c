// The scene backgrounds drawn for real (llvmpipe under Xvfb) from the shipped packs' Back_Table.txt
// and pictures: the Default pack's layered background and the Pond pack's ring background, each at
// two times of its timeline over the pack's room colour, against reference pictures
// (tools/remake-scene-goldens.sh remakes them); the white fill with the Graphics option off and
// the plain clear colour for a pack without a background; rings that appear from the centre out;
// a layered background drawn at a third of the resolution against one drawn straight in; and the
// GL state each draw leaves.
#include "tests/scene/SceneFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"
#include "tests/support/gl/GoldenPicture.h"

#include "core/BackTable.h"
#include "core/SceneList.h"
#include "scene/background/LayeredBackground.h"
#include "scene/background/RingBackground.h"
#include "scene/background/SceneBackground.h"
#include "scene/render/SceneRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr double kFrame = 1000.0 / 14.0;
const Rgba kClear { 255, 0, 255, 255 };

class SceneBackgroundGlTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            GTEST_SKIP() << "no GL display: " << m_gl->error();
        ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
    }
    void TearDown() override
    {
        currentSceneBackground().reset();
        m_gl.reset();
        ::unsetenv("KELVRA_DATA_DIR");
        SceneTest::TearDown();
    }

    // Reads a shipped pack's configuration and makes its background, as the scene loader does.
    void usePack(const std::string& folder)
    {
        std::string sceneFile;
        for (const std::string& f : findScenePacks())
            if (f.find("/" + folder + "/") != std::string::npos)
                sceneFile = f;
        ASSERT_FALSE(sceneFile.empty()) << folder;
        GlobalParam::readAll(sceneFile.c_str());
        chooseSceneBackground(globalParam.backTable.type);
    }
    // The background's timeline run on by whole 14 ms frames.
    static void runSeconds(double seconds)
    {
        for (double ms = 0.0; ms < seconds * 1000.0; ms += 14.0)
            updateSceneBackground(kFrame);
    }
    // The frame's state and clear (in a colour no background has, or as the frame clears, in
    // the pack's room colour), then the render step's background.
    void draw(bool roomColour = false)
    {
        glViewport(0, 0, kW, kH);
        const int32_t* room = globalParam.back_scene_color;
        if (roomColour)
            glClearColor(room[0] / 255.0f, room[1] / 255.0f, room[2] / 255.0f, 1.0f);
        else
            glClearColor(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawSceneBackground();
        glFinish();
        if (const char* dir = std::getenv("KELVRA_SCENE_SHOTS"))
            m_gl->savePng(std::string(dir) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }
    void expectGolden(const std::string& name) { kelvra::test::expectGolden(*m_gl, "tests/scene/golden", name); }

    std::unique_ptr<GlContext> m_gl;
};

} // namespace

TEST_F(SceneBackgroundGlTest, GoldenLayeredBackground)
{
    usePack("Default");
    ASSERT_NE(dynamic_cast<LayeredBackground*>(currentSceneBackground().get()), nullptr);
    // Five seconds in: the room, the clouds and the lines, the beam swinging; the mist not yet.
    runSeconds(5);
    draw(true);
    expectGolden("background-layered-5s");
    // Thirty seconds in: the mist over the middle as well, the clouds and the beam moved on.
    runSeconds(25);
    draw(true);
    expectGolden("background-layered-30s");
}

TEST_F(SceneBackgroundGlTest, GoldenRingBackground)
{
    usePack("Pond");
    ASSERT_NE(dynamic_cast<RingBackground*>(currentSceneBackground().get()), nullptr);
    runSeconds(2);
    draw(true);
    expectGolden("background-ring-2s");
    runSeconds(10);
    draw(true);
    expectGolden("background-ring-12s");
}

TEST_F(SceneBackgroundGlTest, EachPackPaintsItsSkyAndLeavesTheRoomColourBelow)
{
    for (const char* pack : { "Default", "Evening", "Pond" }) {
        SCOPED_TRACE(pack);
        usePack(pack);
        runSeconds(3);
        draw();
        const std::vector<Rgba> frame = m_gl->frame();
        // The upper half is the pack's own picture everywhere.
        int clear = 0;
        for (size_t i = 0; i < size_t(kW * kH / 2); ++i)
            clear += frame[i] == kClear ? 1 : 0;
        EXPECT_EQ(clear, 0);
        // The layered packs' skies fade out into the room colour low in the window; the ring
        // background's water covers it all.
        const bool ring = std::string(pack) == "Pond";
        EXPECT_EQ(m_gl->pixel(400, kH - 5) == kClear, !ring);
        // Where the reduced drawing lay (the bottom-left third), nothing of it is left.
        EXPECT_EQ(m_gl->pixel(100, kH - 10) == kClear, !ring);
    }
}

TEST_F(SceneBackgroundGlTest, AtAThirdOfTheResolutionItLooksAsDrawnStraightIn)
{
    usePack("Default");
    runSeconds(25);
    const int divisor = LayeredBackground::resolutionDivisor();
    ASSERT_EQ(divisor, 3);
    draw(true);
    const std::vector<Rgba> reduced = m_gl->frame();
    LayeredBackground::setResolutionDivisor(1);
    draw(true);
    const std::vector<Rgba> straight = m_gl->frame();
    LayeredBackground::setResolutionDivisor(divisor);
    ASSERT_EQ(reduced.size(), straight.size());
    // Soft light and cloud: on average a level or two apart, nowhere far.
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < reduced.size(); ++i) {
        const int d = std::abs(reduced[i].r - straight[i].r) + std::abs(reduced[i].g - straight[i].g) +
                      std::abs(reduced[i].b - straight[i].b);
        sum += d;
        worst = std::max(worst, d);
    }
    EXPECT_LT(sum / double(reduced.size()), 3.0);
    EXPECT_LT(worst, 60);
}

TEST_F(SceneBackgroundGlTest, TheReducedDrawingIsShownAgainUntilThreeStepsHavePassed)
{
    usePack("Default");
    runSeconds(2);
    // Two steps on: the same picture (the lines aside, which move every frame).
    auto* layered = dynamic_cast<LayeredBackground*>(currentSceneBackground().get());
    ASSERT_NE(layered, nullptr);
    std::vector<WaveLine> waves = layered->waves();
    layered->waves().clear();
    draw(true);
    const std::vector<Rgba> still = m_gl->frame();
    updateSceneBackground(kFrame);
    updateSceneBackground(kFrame);
    draw(true);
    EXPECT_EQ(m_gl->frame(), still);
    // The third step draws it anew: the clouds have drifted.
    updateSceneBackground(kFrame);
    draw(true);
    EXPECT_NE(m_gl->frame(), still);
    layered->waves() = waves;
}

TEST_F(SceneBackgroundGlTest, TheGraphicsSwitchTurnsTheBackgroundOffAndOn)
{
    usePack("Evening");
    ASSERT_EQ(globalParam.graphicOptions.background_table, 1);
    draw();
    const Rgba sky = m_gl->pixel(400, 5);
    EXPECT_TRUE(sky.b > sky.r && sky.r < 120) << sky;
    // Off (the Graphics dialog's box): the window is white wherever the scene draws nothing.
    globalParam.graphicOptions.background_table = 0;
    draw();
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 400, 5 }, std::pair { 799, 599 } })
        EXPECT_EQ(m_gl->pixel(x, y), (Rgba { 255, 255, 255, 255 })) << x << ", " << y;
    // On again: the sky is back as it was.
    globalParam.graphicOptions.background_table = 1;
    draw();
    EXPECT_EQ(m_gl->pixel(400, 5), sky);
}

TEST_F(SceneBackgroundGlTest, APackWithoutABackgroundShowsTheClearColour)
{
    usePack("Default");
    globalParam.backTable.type = 3;   // a type without a background of its own
    chooseSceneBackground(globalParam.backTable.type);
    ASSERT_EQ(currentSceneBackground(), nullptr);
    draw();
    EXPECT_EQ(m_gl->pixel(400, 300), kClear);
    // With the option off the white fill shows all the same.
    globalParam.graphicOptions.background_table = 0;
    draw();
    EXPECT_EQ(m_gl->pixel(400, 300), (Rgba { 255, 255, 255, 255 }));
}

TEST_F(SceneBackgroundGlTest, RingsWithoutFadeTypeAppearFromTheCentreOut)
{
    // One band of three rings in the middle, radius 0.3 of the height (180 pixels): red inside,
    // green, blue outside; no picture.
    BackTable table;
    table.type = 4;
    table.circles[0].v[0] = 1000;   // cycle
    table.circles[0].v[1] = 100;    // fade
    table.circles[0].v[2] = 0;      // fade type 0
    table.circles[1].v[0] = 30;
    table.circles[1].v[1] = 3;
    table.circles[1].v[2] = 0;      // start
    table.circles[1].v[3] = 500;    // duration
    table.pairs[1] = { 50, 50, 0 };
    const int32_t colours[3][4] { { 255, 0, 0, 0 }, { 0, 255, 0, 0 }, { 0, 0, 255, 0 } };
    for (int k = 0; k < 3; ++k)
        std::copy(colours[k], colours[k] + 4, table.colors[3 + k]);
    auto ring = std::make_shared<RingBackground>();
    ring->loadFrom(table);
    currentSceneBackground() = ring;
    auto at = [&](int r) { return m_gl->pixel(400 + r, 300); };
    // A sixth into the band (e = 1/6, m = 0.5): only the inner ring, half clear.
    ring->setTime(100.0 / 6.0);
    draw();
    EXPECT_EQ(at(30).r, 255);
    EXPECT_NEAR(at(30).b, 128, 2);
    EXPECT_EQ(at(90), kClear);
    EXPECT_EQ(at(150), kClear);
    // Half-way into the fade (m = 1.5): the inner ring full, the middle one half, the outer not yet.
    ring->setTime(50.0);
    draw();
    EXPECT_EQ(at(30), (Rgba { 255, 0, 0, 255 }));
    EXPECT_NEAR(at(90).g, 128, 2);
    EXPECT_EQ(at(150), kClear);
    // Fully in: all three, opaque; beyond the band the clear colour.
    ring->setTime(200.0);
    draw();
    EXPECT_EQ(at(30), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(90), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(at(150), (Rgba { 0, 0, 255, 255 }));
    EXPECT_EQ(at(200), kClear);
    // After its duration the band is gone.
    ring->setTime(600.0);
    draw();
    EXPECT_EQ(at(30), kClear);
}

TEST_F(SceneBackgroundGlTest, ASquareBandIsTurnedToStandOnItsSide)
{
    BackTable table;
    table.type = 4;
    table.circles[1].v[0] = 30;
    table.circles[1].v[1] = 1;
    table.circles[1].v[4] = 4;
    table.pairs[1] = { 50, 50, 0 };
    table.colors[3][0] = 255;
    auto ring = std::make_shared<RingBackground>();
    ring->loadFrom(table);
    currentSceneBackground() = ring;
    draw();
    // Corners 180 pixels out on the diagonals: a square with sides 2 x 127 along the axes (a
    // diamond, corners on the axes, would reach 180 along them and leave the diagonal at 120 bare).
    const Rgba red { 255, 0, 0, 255 };
    EXPECT_EQ(m_gl->pixel(400 + 120, 300), red);
    EXPECT_EQ(m_gl->pixel(400 + 135, 300), kClear);
    EXPECT_EQ(m_gl->pixel(400, 300 - 135), kClear);
    EXPECT_EQ(m_gl->pixel(400 + 120, 300 - 120), red);
    EXPECT_EQ(m_gl->pixel(400 - 120, 300 + 120), red);
    EXPECT_EQ(m_gl->pixel(400 + 135, 300 - 135), kClear);
}

TEST_F(SceneBackgroundGlTest, EveryDrawLeavesTheStateAndMatricesAsItFoundThem)
{
    for (const char* pack : { "Default", "Pond" }) {
        SCOPED_TRACE(pack);
        usePack(pack);
        for (int option : { 1, 0 }) {
            globalParam.graphicOptions.background_table = option;
            glViewport(0, 0, kW, kH);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-2, 3, -4, 5, -6, 7);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslated(1, 2, 3);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_LIGHTING);
            glEnable(GL_CULL_FACE);
            glEnable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glShadeModel(GL_FLAT);
            glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            GLdouble before[2][16];
            glGetDoublev(GL_PROJECTION_MATRIX, before[0]);
            glGetDoublev(GL_MODELVIEW_MATRIX, before[1]);

            drawSceneBackground();

            GLdouble after[2][16];
            glGetDoublev(GL_PROJECTION_MATRIX, after[0]);
            glGetDoublev(GL_MODELVIEW_MATRIX, after[1]);
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(after[0][i], before[0][i]);
                EXPECT_EQ(after[1][i], before[1][i]);
            }
            GLint mode = 0, bound = 0, shade = 0;
            GLboolean depthWrites = GL_FALSE;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGetIntegerv(GL_SHADE_MODEL, &shade);
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
            GLfloat colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_EQ(mode, GL_MODELVIEW);
            EXPECT_EQ(GLuint(bound), texture);
            EXPECT_EQ(shade, GL_FLAT);
            EXPECT_EQ(depthWrites, GL_TRUE);
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) && glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_CULL_FACE)
                        && glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
            EXPECT_EQ(colour[1], 0.5f);
            GLdouble textureMatrix[16];
            glMatrixMode(GL_TEXTURE);
            glGetDoublev(GL_TEXTURE_MATRIX, textureMatrix);
            glMatrixMode(GL_MODELVIEW);
            EXPECT_EQ(textureMatrix[12], 0.0);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            glDeleteTextures(1, &texture);
        }
    }
}
