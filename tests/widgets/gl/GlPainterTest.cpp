// The painter's contract with the scene around it: a pass leaves the scene's matrices and state
// as it found them, draws on pixel centres at the pass depth, and text either writes depth for its
// inked pixels only (printed) or none at all (overlay).

#include "ToolkitGlFixture.h"

#include <array>

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

using GlPainterTest = ToolkitGlTest;

std::array<float, 16> matrix(GLenum which)
{
    std::array<float, 16> m {};
    glGetFloatv(which, m.data());
    return m;
}

TEST_F(GlPainterTest, PassGivesTheSceneBackItsMatricesAndState)
{
    // A scene's state: perspective-ish matrices, lit, textured, culled, depth test LEQUAL off mask.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, -5);
    glViewport(10, 10, 300, 200);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);

    int sceneHookRuns = 0;
    painter.setSceneProjection([&] { ++sceneHookRuns; });
    painter.setLighting(false);
    painter.begin2D(0.1);
    // Inside: the 2D state the toolkit relies on.
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LESS);
    GLint viewport[4] {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    painter.fillRect(Rect { 10, 20, 10, 20 }, ::Rgba { 255, 0, 0, -1 });
    painter.begin2D(0.2);
    painter.setLighting(true);
    painter.restoreSceneProjection();

    EXPECT_EQ(sceneHookRuns, 1);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LEQUAL);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    GLint stack = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &stack);
    EXPECT_EQ(stack, 1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
    EXPECT_EQ(stack, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlPainterTest, FillsLandOnWholePixelsAndNearerDepthsCoverFartherOnes)
{
    gl().clear();
    painter.begin2D(0.2);
    painter.fillRect(Rect { 100, 110, 50, 60 }, ::Rgba { 0, 255, 0, -1 });
    painter.begin2D(0.1);
    // Farther: hidden where the first fill lies.
    painter.fillRect(Rect { 105, 115, 50, 60 }, ::Rgba { 255, 0, 0, -1 });
    painter.restoreSceneProjection();
    EXPECT_EQ(gl().pixel(100, 50), (Px { 0, 255, 0, 255 }));
    EXPECT_EQ(gl().pixel(109, 59), (Px { 0, 255, 0, 255 }));
    EXPECT_EQ(gl().pixel(110, 55), (Px { 255, 0, 0, 255 }));
    EXPECT_EQ(gl().pixel(99, 55), (Px { 0, 0, 0, 255 }));
    EXPECT_EQ(gl().pixel(105, 60), (Px { 0, 0, 0, 255 }));
}

TEST_F(GlPainterTest, PrintedTextKeepsItsInkUnderALaterFillOverlayTextDoesNot)
{
    fonts.select(3, 700);
    const double width = textWidth("HH");
    ASSERT_GT(width, 10);
    for (const TextDepth depth : { TextDepth::Printed, TextDepth::Overlay }) {
        SCOPED_TRACE(depth == TextDepth::Printed ? "printed" : "overlay");
        gl().clear();
        painter.begin2D(0.3);
        painter.text(100, 100, "HH", ::Rgba { 255, 255, 255, -1 }, depth);
        const auto before = gl().frame();
        painter.fillRect(Rect { 90, 100 + width + 20, 60, 110 }, ::Rgba { 0, 0, 255, -1 });
        painter.restoreSceneProjection();
        const auto after = gl().frame();
        int ink = 0;
        int kept = 0;
        for (int y = 60; y < 110; ++y) {
            for (int x = 90; x < int(100 + width + 20); ++x) {
                const size_t i = size_t(y) * kWidth + size_t(x);
                if (before[i] != Px { 0, 0, 0, 255 } && before[i].r > 0) {
                    // Any inked pixel, edges of partial coverage too.
                    ++ink;
                    kept += after[i] == before[i] ? 1 : 0;
                } else {
                    // The glyph boxes' empty pixels never hold the fill back.
                    EXPECT_EQ(after[i], (Px { 0, 0, 255, 255 })) << x << "," << y;
                }
            }
        }
        EXPECT_GT(ink, 50);
        EXPECT_EQ(kept, depth == TextDepth::Printed ? ink : 0);
    }
}

} // namespace
