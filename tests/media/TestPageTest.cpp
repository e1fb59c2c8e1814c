// One page with every primitive and every font on it, saved as media_test_page.png in the
// working folder (the build tree) for a person to look at.
#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "media/Text3D.h"
#include "tests/support/gl/GlContext.h"
#include "tests/support/Display.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kelvra;

namespace {

using kelvra::test::GlContext;

TEST(MediaTestPage, DrawsEveryPrimitiveAndFontAndSavesAScreenshot)
{
    constexpr int kW = 640, kH = 480;
    GlContext gl(kW, kH);
    if (!gl.ok())
        KELVRA_NO_DISPLAY(gl.error());
    FontSettings settings;
    settings.file2DNormal = settings.file3DNormal = kelvra::test::dejaVuSans();
    settings.file2DBold = settings.file3DBold = kelvra::test::dejaVuSansBold();
    ASSERT_TRUE(Font2D::createAll(settings));
    GLDraw::init();

    gl.clear(32, 36, 44);
    gl.set2D();
    GLDraw::gradientRect(Rect { 0, kW, 0, 40 }, 70, 110, 170, 20, 40, 80);
    Font2D::select(2, 700);
    glColor3ub(255, 255, 255);
    Font2D::printText(12, 28, "Kelvra media test page");

    // Fonts: every size class in both weights, with text beyond ASCII.
    double y = 60;
    // Eight lines come out, four size classes in two weights. y moves on by the height of 'a' in
    // the font just selected, before anything is printed, so each step fits the line it makes room
    // for.
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        for (int weight : { 400, 700 }) {
            Font2D::select(sizeClass, weight);
            y += Font2D::charHeight('a');
            glColor3ub(230, 230, 230);
            char label[64];
            std::snprintf(label, sizeof label, "%d/%d ", sizeClass, weight);
            // printText returns the x where the label ended, and the sample goes on from there in
            // a second colour.
            const double x = Font2D::printText(12, y, label);
            glColor3ub(255, 210, 120);
            // The literal is split before the d because a hexadecimal escape takes in every hex
            // digit that follows: \xB3d would be read as one value.
            Font2D::printText(x, y, "The quick brown fox 0123 \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC\xC2\xA3");
        }
    }

    // Primitives.
    GLDraw::frame3D(Rect { 12, 200, 300, 460 }, 240, 240, 240, 90, 90, 90);
    GLDraw::fillRect(Rect { 20, 80, 310, 360 }, 200, 40, 40, -1);
    // Rect values run left, right, top, bottom. This one overlaps the red one over x 50 to 80 and
    // y 330 to 360, where the effect of 128 instead of -1 shows.
    GLDraw::fillRect(Rect { 50, 110, 330, 380 }, 40, 200, 40, 128);
    GLDraw::frame(Rect { 130, 190, 310, 370 }, 255, 255, 0, -1);
    GLDraw::roundRect(Rect { 20, 110, 390, 450 }, 10, true, 60, 120, 220, -1);
    GLDraw::roundRect(Rect { 120, 190, 390, 450 }, 8, false, 255, 255, 255, -1);
    GLDraw::circle(260, 340, 30, true, 230, 120, 40, -1);
    GLDraw::circle(330, 340, 30, false, 230, 230, 230, -1);
    GLDraw::line(230, 400, 380, 450, 120, 255, 200, -1);
    GLDraw::lineF(230, 450, 380, 400, 1.0, 0.4, 0.8, 0.7);
    glColor3ub(180, 140, 255);
    GLDraw::ring(450, 370, 30, 60, 40, 1.0f, 0);
    for (int i = 0; i < 10; ++i)
        GLDraw::point(230 + 4 * i, 465, 255, 255, 255, -1);

    // 3D text in the lower right corner, seen in perspective and lit.
    glViewport(400, 0, 240, 130);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 240.0 / 130.0, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.2, 0.3, 2.6, 0, 0, 0.8, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With lighting on, glColor reaches the material only while this is enabled.
    glEnable(GL_COLOR_MATERIAL);
    // The fourth value 0 makes the light directional. glLightfv transforms it by the current
    // modelview matrix, so it comes after gluLookAt to stay fixed to the scene.
    const GLfloat lightPos[4] = { 1, 2, 4, 0 };
    glLightfv(GL_LIGHT0, GL_POSITION, lightPos);
    glColor3ub(250, 250, 250);
    Text3DStyle style(2, 1, -0.8, 0.45, 0.8, -0.4);
    Text3D::draw(style, "Card text in 3D wraps inside its box: \xC5\x81\xC3\xB3" "d\xC5\xBA", -4);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, kW, kH);

    EXPECT_TRUE(gl.savePng("media_test_page.png"));
    EXPECT_GT(Text3D::lines().size(), 1u);

    GLDraw::shutdown();
    Font2D::deleteAll();
}

} // namespace
