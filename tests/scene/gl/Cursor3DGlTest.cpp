// The selection cursor drawn for real (llvmpipe under Xvfb): without the trail a small bright
// sphere shows where it is and no sparkles come; with the trail the sphere is gone and a sparkle
// follows every trailInterval frames; the scene's light moves with it; its glow picture loads and
// shows around it only while it is visible.
#include "tests/scene/SceneFixture.h"
#include "tests/support/Display.h"
#include "tests/support/gl/GlContext.h"

#include "media/GLDraw.h"
#include "media/GLSmartTexture.h"
#include "scene/Cursor3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

class CursorGlTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            KELVRA_NO_DISPLAY(m_gl->error());
        GLDraw::init();
        // The glow the scene draws around the cursor has a test of its own below; the others
        // look at the cursor's own sphere and sparkles.
        globalParam.graphicOptions.cursor_flare = 0;
        make(0);
        frame();   // the cursor takes its rest place
        // Looking straight ahead, so the resting cursor is in view.
        cameraTransform() = CameraPose(0.0, 0.0, 0.0, 0.0, 0.0, 0.0).toTransform();
    }
    void TearDown() override
    {
        scene.reset();
        GLDraw::shutdown();
        m_gl.reset();
        SceneTest::TearDown();
    }
    void draw()
    {
        m_gl->clear(0, 0, 0);
        glEnable(GL_DEPTH_TEST);
        scene->setProjection();
        scene->render();
        glFinish();
    }
    // Where the cursor shows (y from the top), with the scene's matrices.
    void cursorOnScreen(int& x, int& y)
    {
        scene->setProjection();
        glPushMatrix();
        cameraTransform().translate();
        cameraTransform().rotate();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        glPopMatrix();
        const Cursor3D& c = scene->cursor();
        GLdouble wx, wy, wz;
        gluProject(c.x(), c.y(), c.z(), model, proj, view, &wx, &wy, &wz);
        x = int(std::lround(wx));
        y = kH - 1 - int(std::lround(wy));
    }
    static Rgba rgb(Rgba c)
    {
        c.a = 0;
        return c;
    }

    std::unique_ptr<GlContext> m_gl;
};

} // namespace

TEST_F(CursorGlTest, WithoutTheTrailASphereShowsAndNoSparklesCome)
{
    globalParam.graphicOptions.cursor_trace = 0;
    const int before = EffectRegistry::count();
    draw();
    draw();
    int x, y;
    cursorOnScreen(x, y);
    ASSERT_GT(x, 0);
    ASSERT_LT(x, kW);
    ASSERT_GT(y, 0);
    ASSERT_LT(y, kH);
    EXPECT_EQ(rgb(m_gl->pixel(x, y)), (Rgba { 230, 230, 230, 0 }));
    // The sphere is small: 30 pixels away the background shows.
    EXPECT_EQ(rgb(m_gl->pixel(x + 30, y)), (Rgba { 0, 0, 0, 0 }));
    EXPECT_EQ(EffectRegistry::count(), before);
}

TEST_F(CursorGlTest, WithTheTrailOnlySparklesShowItOneEveryIntervalOfFrames)
{
    globalParam.graphicOptions.cursor_trace = 1;
    ASSERT_EQ(scene->cursor().trailInterval(), 1);
    const int before = EffectRegistry::count();
    draw();
    int x, y;
    cursorOnScreen(x, y);
    EXPECT_EQ(rgb(m_gl->pixel(x, y)), (Rgba { 0, 0, 0, 0 }));
    EXPECT_EQ(EffectRegistry::count(), before);   // the first frame counts up to the interval
    // As in the frame step, the cursor moves before each frame is drawn.
    auto moveAndDraw = [&] {
        scene->cursor().animate();
        draw();
    };
    for (int i = 0; i < 4; ++i)
        moveAndDraw();
    EXPECT_EQ(EffectRegistry::count(), before + 4);
    // A cursor standing still leaves no trail: its sparks die out and the frames can stop.
    for (int i = 0; i < 3; ++i)
        draw();
    EXPECT_EQ(EffectRegistry::count(), before + 4);
    // While it flies every frame leaves one.
    scene->setRecordCount(5);
    scene->cursor().command(Cursor3D::kCmdFlyTo, 1, 0);
    ASSERT_EQ(scene->cursor().trailInterval(), 0);
    const int flying = EffectRegistry::count();
    for (int i = 0; i < 3; ++i)
        moveAndDraw();
    EXPECT_EQ(EffectRegistry::count(), flying + 3);
    // With the trail switched off on the cursor itself, none.
    scene->cursor().setTrail(0);
    moveAndDraw();
    EXPECT_EQ(EffectRegistry::count(), flying + 3);
    // Nor anything at all while it is hidden, nor during a pick.
    scene->cursor().setTrail(1);
    scene->pick(kW / 2, kH / 2);
    EXPECT_EQ(EffectRegistry::count(), flying + 3);
    scene->cursor().setVisible(0);
    moveAndDraw();
    EXPECT_EQ(EffectRegistry::count(), flying + 3);
}

TEST_F(CursorGlTest, TheLightMovesWithTheCursorHalfAUnitInFront)
{
    globalParam.cursor_as_light = 1;
    ASSERT_TRUE(scene->cursor().carriesLight());
    draw();
    // GL keeps the light's position in eye coordinates: the cursor's place through the camera
    // and the view, moved 0.5 along the cursor's z.
    scene->setProjection();
    glPushMatrix();
    cameraTransform().translate();
    cameraTransform().rotate();
    const Cursor3D& c = scene->cursor();
    glTranslated(c.x(), c.y(), c.z() + 0.5);
    GLdouble model[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    GLfloat light[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);
    EXPECT_NEAR(light[0], model[12], 1e-4);
    EXPECT_NEAR(light[1], model[13], 1e-4);
    EXPECT_NEAR(light[2], model[14], 1e-4);
    EXPECT_FLOAT_EQ(light[3], 1.0f);
    GLfloat ambient[4];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(ambient[i], globalParam.ambientColor[i]);
    globalParam.cursor_as_light = 0;
    EXPECT_FALSE(scene->cursor().carriesLight());
}

TEST_F(CursorGlTest, TheGlowPictureLoadsWithTheScene)
{
    scene->load();
    const auto& texture = scene->cursor().texture();
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->loaded());
    EXPECT_EQ(texture->width(), 64);
    texture->bind();
    GLint wrap = 0, minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(CursorGlTest, TheGlowShowsAroundTheCursorOnlyWhileItShows)
{
    scene->load();
    ASSERT_TRUE(scene->cursor().texture());
    globalParam.graphicOptions.cursor_trace = 1;   // no sphere: what brightens is the glow
    int x, y;
    cursorOnScreen(x, y);
    ASSERT_GT(x, 10);
    ASSERT_LT(x, kW - 10);
    draw();
    const Rgba without = rgb(m_gl->pixel(x + 4, y));
    EXPECT_EQ(without, (Rgba { 0, 0, 0, 0 }));
    globalParam.graphicOptions.cursor_flare = 1;
    draw();
    const Rgba with = rgb(m_gl->pixel(x + 4, y));
    EXPECT_GT(int(with.r) + with.g + with.b, 60) << with;
    // A hidden cursor has no glow either.
    scene->cursor().setVisible(0);
    draw();
    EXPECT_EQ(rgb(m_gl->pixel(x + 4, y)), (Rgba { 0, 0, 0, 0 }));
}
