/*
 * Tests the basic drawing helpers by what they leave behind in a real GL context. Most tests draw
 * at known places and read single pixels back, while tests of exact geometry run the call in GL
 * feedback mode and inspect the vertices it sends. Others set GL state first and query it
 * afterwards, since a helper must put back what it changes. The fixture calls GLDraw::init once
 * the context is up and GLDraw::shutdown before it goes. In the 2D view y runs down, but the
 * feedback helper and the textured square test set projections with y up.
 */
#include "media/GLDraw.h"

#include "tests/support/gl/GlContext.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;
using kelvra::test::Rgba;

// Comparing with these includes alpha, so an untouched background pixel has to read back with
// alpha 255.
const Rgba kBlack { 0, 0, 0, 255 };
const Rgba kRed { 255, 0, 0, 255 };

bool isBackground(const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

class GLDrawTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (!IsSkipped())
            GLDraw::init();
    }
    void TearDown() override
    {
        // One test calls shutdown itself, and skipped tests never reach init, so this call must
        // cope with having nothing left to release.
        GLDraw::shutdown();
        GlTest::TearDown();
    }

    // Vertices a drawing call sends, read back in feedback mode with window coordinates equal
    // to object coordinates (y up, no offset).
    template <typename Draw>
    std::vector<GLfloat> feedback(Draw draw)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel here, so a vertex sent at (60, 50) is read back as 60 and 50. The
        // projection is not put back, so a test that goes on to draw pixels needs set2D again.
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        std::vector<GLfloat> buffer(4096);
        // GL needs the buffer before feedback mode starts and writes into it until the mode ends,
        // so the vector must not be resized in between.
        glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode returns the number of values written, or a negative number if the
        // buffer was too small. An overflow therefore comes back as an empty result.
        const GLint count = glRenderMode(GL_RENDER);
        buffer.resize(count > 0 ? size_t(count) : 0);
        return buffer;
    }
};

TEST(ColorByteToFloat, MapsBytesOntoZeroToOne)
{
    EXPECT_EQ(colorByteToFloat(255), 1.0);
    EXPECT_EQ(colorByteToFloat(0), 0.0);
    // 51 / 255 is one fifth, which shows that the divisor is 255 and not 256.
    EXPECT_DOUBLE_EQ(colorByteToFloat(51), 0.2);
}

// Entry i stands for the angle i * 360 / 25 degrees, so entry 5 lies at 72 degrees and entry 24,
// the last, at 345.6. The tables are read here without a context or init.
TEST(GLDrawTables, HoldTwentyFiveCirclePoints)
{
    EXPECT_DOUBLE_EQ(GLDraw::cosTable()[0], 1.0);
    EXPECT_DOUBLE_EQ(GLDraw::sinTable()[0], 0.0);
    EXPECT_NEAR(GLDraw::cosTable()[5], std::cos(2 * M_PI / 5), 1e-12);
    EXPECT_NEAR(GLDraw::sinTable()[24], std::sin(24 * 2 * M_PI / 25), 1e-12);
}

TEST(GLDrawRect, MirrorExchangesLeftAndRight)
{
    // Rect lists left, right, top, bottom, so only the first two values change places.
    const Rect r = GLDraw::mirrorRect(Rect { 1, 2, 3, 4 });
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.bottom, 4);
}

TEST_F(GLDrawTest, FillRectCoversExactlyItsPixels)
{
    // The right and bottom edges are exclusive: columns 10 to 49 and rows 20 to 39 are filled, and
    // the pixels just outside stay black.
    GLDraw::fillRect(Rect { 10, 50, 20, 40 }, 255, 0, 0, -1);
    EXPECT_EQ(gl().pixel(10, 20), kRed);
    EXPECT_EQ(gl().pixel(49, 39), kRed);
    EXPECT_EQ(gl().pixel(30, 30), kRed);
    EXPECT_EQ(gl().pixel(9, 30), kBlack);
    EXPECT_EQ(gl().pixel(50, 30), kBlack);
    EXPECT_EQ(gl().pixel(30, 19), kBlack);
    EXPECT_EQ(gl().pixel(30, 40), kBlack);
}

TEST_F(GLDrawTest, FillRectTruncatesFractionalEdges)
{
    // Cutting the fractions gives 10 to 20, so the last column is 19. Rounding would give 11 to
    // 21, leaving pixel 10 black and lighting pixel 20.
    GLDraw::fillRect(Rect { 10.9, 20.9, 10.9, 20.9 }, 0, 255, 0, -1);
    EXPECT_EQ(gl().pixel(10, 10), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(gl().pixel(20, 15), kBlack);
}

// The 2D view turns y upside down, which also reverses the winding of a shape, so a fill could be
// culled as a back face.
TEST_F(GLDrawTest, FillRectSurvivesBackFaceCulling)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    GLDraw::fillRect(Rect { 10, 50, 20, 40 }, 255, 0, 0, -1);
    // fillRectF takes colours from 0 to 1 instead of bytes, so a blue of 1 reads back as 255.
    GLDraw::fillRectF(Rect { 60, 80, 20, 40 }, 0, 0, 1, -1);
    EXPECT_EQ(gl().pixel(30, 30), kRed);
    EXPECT_EQ(gl().pixel(70, 30), (Rgba { 0, 0, 255, 255 }));
    glDisable(GL_CULL_FACE);
}

TEST_F(GLDrawTest, AlphaBlendsOverTheBackgroundAndPutsBlendStateBack)
{
    struct Case {
        bool blendBefore;
        int alpha;
    };
    // An alpha of -1 asks for an opaque fill. Each kind of fill is tried with blending off and on
    // beforehand.
    for (const Case c : { Case { false, -1 }, Case { true, -1 }, Case { false, 128 }, Case { true, 128 } }) {
        SCOPED_TRACE(testing::Message() << "blend before " << c.blendBefore << ", alpha " << c.alpha);
        gl().clear();
        gl().set2D();
        // Under this blend function the source simply replaces the background. A translucent fill
        // that kept it would read 255, so 128 proves that the call sets its own function and then
        // restores this one.
        glBlendFunc(GL_ONE, GL_ZERO);
        c.blendBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        GLDraw::fillRect(Rect { 0, 20, 0, 20 }, 255, 0, 0, c.alpha);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blendBefore ? GL_TRUE : GL_FALSE);
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(src, GL_ONE);
        EXPECT_EQ(dst, GL_ZERO);
        // At alpha 128, red over black gives 255 * 128 / 255 = 128.
        EXPECT_EQ(gl().pixel(5, 5).r, c.alpha == -1 ? 255 : 128);
    }
    glDisable(GL_BLEND);
}

TEST_F(GLDrawTest, TexturingIsOffWhileDrawingAndPutBackAfter)
{
    // A bound texture of pure blue would tint the fill if texturing stayed on.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte blue[4] = { 0, 0, 255, 255 };
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue);
    // GL's default filter expects mipmaps. With only level 0 the texture would be incomplete and
    // have no effect, so the test could not notice texturing left on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    for (const bool before : { true, false }) {
        before ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        GLDraw::fillRect(Rect { 0, 10, 0, 10 }, 255, 255, 255, -1);
        GLDraw::line(0, 20, 10, 20, 255, 255, 255, -1);
        GLDraw::circle(50, 50, 10, true, 255, 255, 255, -1);
        GLDraw::roundRect(Rect { 100, 140, 100, 140 }, 5, true, 255, 255, 255, -1);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), before ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(gl().pixel(5, 5), (Rgba { 255, 255, 255, 255 }));
        EXPECT_EQ(gl().pixel(50, 50), (Rgba { 255, 255, 255, 255 }));
    }
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}

// By GL's own rules a line normally leaves out its last pixel, so the helper has to light that one
// as well without running past either end.
TEST_F(GLDrawTest, LineLightsBothEndPixels)
{
    GLDraw::line(10, 10, 40, 10, 255, 0, 0, -1);
    GLDraw::line(10, 30, 40, 50, 255, 0, 0, -1);
    EXPECT_EQ(gl().pixel(10, 10), kRed);
    EXPECT_EQ(gl().pixel(25, 10), kRed);
    EXPECT_EQ(gl().pixel(40, 10), kRed);
    EXPECT_EQ(gl().pixel(41, 10), kBlack);
    EXPECT_EQ(gl().pixel(9, 10), kBlack);
    EXPECT_EQ(gl().pixel(10, 30), kRed);
    EXPECT_EQ(gl().pixel(40, 50), kRed);
    EXPECT_EQ(gl().pixel(25, 11), kBlack);
}

TEST_F(GLDrawTest, PointLightsOnePixel)
{
    GLDraw::point(5.9, 7.2, 255, 0, 0, -1);
    EXPECT_EQ(gl().pixel(5, 7), kRed);
    const auto frame = gl().frame();
    // The count shows that the point did not spill into a neighbour, although 5.9 lies close to
    // the next column.
    EXPECT_EQ(countPixels(frame, 0, 0, kWidth, kHeight, [](const Rgba& c) { return !isBackground(c); }), 1);
}

// Here the right and bottom edges are inclusive, unlike in fillRect: column 60 and row 70 are lit.
// The corners are checked too, as separate lines can leave gaps there.
TEST_F(GLDrawTest, FrameDrawsTheOutlineOnly)
{
    GLDraw::frame(Rect { 20, 60, 30, 70 }, 255, 0, 0, -1);
    for (auto [x, y] : { std::pair { 20, 30 }, { 60, 30 }, { 20, 70 }, { 60, 70 }, { 40, 30 }, { 60, 50 }, { 40, 70 },
             { 20, 50 } })
        EXPECT_EQ(gl().pixel(x, y), kRed) << x << "," << y;
    EXPECT_EQ(gl().pixel(40, 50), kBlack);
    EXPECT_EQ(gl().pixel(21, 31), kBlack);
    EXPECT_EQ(gl().pixel(61, 50), kBlack);
}

TEST_F(GLDrawTest, Frame3DIsLightTopLeftAndDarkBottomRight)
{
    GLDraw::frame3D(Rect { 20, 60, 30, 70 }, 250, 250, 250, 80, 80, 80);
    const Rgba light { 250, 250, 250, 255 };
    const Rgba dark { 80, 80, 80, 255 };
    // Each side is sampled near its middle. Which colour wins at the two corners where light meets
    // dark is left open.
    EXPECT_EQ(gl().pixel(40, 30), light);
    EXPECT_EQ(gl().pixel(20, 50), light);
    EXPECT_EQ(gl().pixel(60, 50), dark);
    EXPECT_EQ(gl().pixel(40, 70), dark);
    EXPECT_EQ(gl().pixel(40, 50), kBlack);
}

TEST_F(GLDrawTest, CircleFillsItsDiscAndOutlinesItsRim)
{
    // Culling stays on to show that a circle survives it and leaves the switch as it was.
    glEnable(GL_CULL_FACE);
    GLDraw::circle(60, 60, 20, true, 255, 0, 0, -1);
    GLDraw::circle(160, 60, 20, false, 255, 0, 0, -1);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(gl().pixel(60, 60), kRed);
    // 17 and 23 keep three pixels away from the radius of 20, so the result does not hang on how
    // the rim is rasterised.
    EXPECT_EQ(gl().pixel(60 + 17, 60), kRed);
    EXPECT_EQ(gl().pixel(60 + 23, 60), kBlack);
    EXPECT_EQ(gl().pixel(60, 60 + 23), kBlack);
    EXPECT_EQ(gl().pixel(160, 60), kBlack);
    EXPECT_EQ(gl().pixel(180, 60), kRed); // the first corner lies at angle 0
    EXPECT_EQ(gl().pixel(160 + 10, 60), kBlack);
}

TEST_F(GLDrawTest, RoundRectCutsItsCornersAndIgnoresEdgeOrder)
{
    GLDraw::roundRect(Rect { 20, 100, 20, 80 }, 10, true, 255, 0, 0, -1);
    const auto straight = gl().frame();
    EXPECT_EQ(gl().pixel(60, 50), kRed);
    EXPECT_EQ(gl().pixel(30, 20), kRed); // top edge past the corner arc
    // The corner arc has its centre at (30, 30) and a radius of 10. The middle of this pixel is
    // about 12 away from it, so it lies outside.
    EXPECT_EQ(gl().pixel(21, 21), kBlack); // the cut corner
    EXPECT_EQ(gl().pixel(99, 79), kBlack);
    EXPECT_EQ(gl().pixel(101, 50), kBlack);

    gl().clear();
    gl().set2D();
    // Left and right as well as top and bottom are exchanged, and the picture must not change by a
    // single pixel.
    GLDraw::roundRect(Rect { 100, 20, 80, 20 }, 10, true, 255, 0, 0, -1);
    EXPECT_TRUE(gl().frame() == straight);
}

TEST_F(GLDrawTest, RoundRectOutlineLeavesTheInsideEmpty)
{
    GLDraw::roundRect(Rect { 20, 100, 20, 80 }, 6, false, 255, 0, 0, 100);
    EXPECT_EQ(gl().pixel(60, 50), kBlack);
    // With alpha 100 the outline is a dim red, so the test asks only for some red and not for the
    // full colour.
    EXPECT_GT(gl().pixel(60, 20).r, 0);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
}

TEST_F(GLDrawTest, GradientRunsFromTopColourToBottomColourAndRestoresShading)
{
    // A gradient needs smooth shading, since flat shading gives each primitive one colour. The
    // call has to choose it and then restore whichever model was set.
    for (const GLenum shading : { GL_FLAT, GL_SMOOTH }) {
        glShadeModel(shading);
        GLDraw::gradientRect(Rect { 0, 100, 0, 101 }, 255, 0, 0, 0, 0, 255);
        GLint now = 0;
        glGetIntegerv(GL_SHADE_MODEL, &now);
        EXPECT_EQ(GLenum(now), shading);
    }
    const Rgba top = gl().pixel(50, 0);
    // With 101 rows, row 50 is the exact middle, where both colours are at half strength, 127.5.
    const Rgba middle = gl().pixel(50, 50);
    const Rgba bottom = gl().pixel(50, 100);
    EXPECT_GE(top.r, 250);
    EXPECT_LE(top.b, 5);
    EXPECT_GE(bottom.b, 250);
    EXPECT_LE(bottom.r, 5);
    EXPECT_NEAR(middle.r, 128, 4);
    EXPECT_NEAR(middle.b, 128, 4);
}

TEST_F(GLDrawTest, RingEmitsAClosedStripOfTriangles)
{
    // Four segments need five pairs of inner and outer points, because the first pair is repeated
    // to close the ring.
    const auto buffer = feedback([] { GLDraw::ring(100, 100, 1, 2, 4, 1, 0); });
    // Ten strip vertices become eight triangles.
    std::vector<std::pair<float, float>> vertices;
    int triangles = 0;
    // Each polygon is stored as a token, its vertex count and then x and y for each vertex, so one
    // triangle takes 2 + 2 * 3 = 8 values.
    for (size_t i = 0; i < buffer.size();) {
        ASSERT_EQ(GLint(buffer[i]), GL_POLYGON_TOKEN);
        const int n = int(buffer[i + 1]);
        ASSERT_EQ(n, 3);
        for (int k = 0; k < n; ++k)
            vertices.emplace_back(buffer[i + 2 + 2 * size_t(k)], buffer[i + 3 + 2 * size_t(k)]);
        i += 2 + 2 * size_t(n);
        ++triangles;
    }
    EXPECT_EQ(triangles, 8);
    // Every vertex lies on the inner or the outer circle at a multiple of 90 degrees.
    for (auto [x, y] : vertices) {
        const double r = std::hypot(x - 100, y - 100);
        EXPECT_TRUE(std::abs(r - 1) < 1e-4 || std::abs(r - 2) < 1e-4) << x << "," << y;
    }
}

TEST_F(GLDrawTest, RingBandNarrowsAboutItsMiddle)
{
    glColor3ub(255, 255, 255);
    GLDraw::ring(100, 100, 20, 40, 32, 0.5f, 0);
    // Middle radius 30, the band 25..35 instead of 20..40.
    EXPECT_NE(gl().pixel(130, 100), kBlack);
    // The half width of 10 is scaled by 0.5 to 5. Columns 122 and 138 lie within the full ring but
    // outside the narrowed one, so they tell the two apart.
    EXPECT_EQ(gl().pixel(122, 100), kBlack);
    EXPECT_EQ(gl().pixel(138, 100), kBlack);
    EXPECT_EQ(gl().pixel(100, 100), kBlack);
}

TEST_F(GLDrawTest, ArcPointsRunFromStartToEndAngle)
{
    const auto buffer = feedback([] {
        // arcPoints only sends vertices, so the caller has to open and close the primitive.
        glBegin(GL_POINTS);
        GLDraw::arcPoints(50, 50, 10, 0, 90);
        glEnd();
    });
    // The nine points include both ends, which makes the step 90 / 8 = 11.25 degrees. In this mode
    // each point takes three values, a token, x and y, so the last point has its x at index 25.
    ASSERT_EQ(buffer.size(), 9u * 3u);
    EXPECT_EQ(buffer[1], 60.0f);
    EXPECT_EQ(buffer[2], 50.0f);
    EXPECT_EQ(buffer[25], 50.0f);
    EXPECT_EQ(buffer[26], 60.0f);
}

TEST_F(GLDrawTest, CornerRectPathIsTheSameWhicheverWayTheEdgesRun)
{
    const auto a = feedback([] {
        glBegin(GL_POINTS);
        GLDraw::cornerRectPath(Rect { 10, 90, 20, 60 }, 8);
        glEnd();
    });
    const auto b = feedback([] {
        glBegin(GL_POINTS);
        GLDraw::cornerRectPath(Rect { 90, 10, 60, 20 }, 8);
        glEnd();
    });
    // Four edges with two points each and four corner arcs with nine each make 44 points, or 132
    // values.
    EXPECT_EQ(a.size(), (4u * 2u + 4u * 9u) * 3u);
    // The values are compared one by one, so the points must also come in the same order.
    EXPECT_EQ(a, b);
}

TEST_F(GLDrawTest, SphereDrawsOnlyBetweenInitAndShutdown)
{
    const auto drawn = feedback([] { GLDraw::sphere(50, 8, 8); });
    // The sphere reaches far beyond the depth range of -1 to 1 and gets clipped, so the test only
    // asks that something was sent.
    EXPECT_GT(drawn.size(), 0u);
    GLDraw::shutdown();
    EXPECT_FALSE(GLDraw::hasQuadric());
    // Without its quadric the call must draw nothing.
    const auto none = feedback([] { GLDraw::sphere(50, 8, 8); });
    EXPECT_EQ(none.size(), 0u);
}

TEST_F(GLDrawTest, TexturedSquareMapsTheWholeTextureOntoItsSquare)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Row 0 holds red and green, row 1 blue and white. Four different colours reveal any flip or
    // swap of the axes.
    const GLubyte texels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Nearest sampling keeps the four colours from blending across the enlarged square.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    // The texture is multiplied by the current colour by default, so white leaves the texels
    // unchanged.
    glColor3ub(255, 255, 255);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLDraw::texturedSquare(2.0f);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
    // The square spans the middle half of the view; texture row 0 is at the bottom (y up).
    const int x0 = kWidth / 4 + 4, x1 = 3 * kWidth / 4 - 4;
    // Pixels are read with y down, so the bottom of the square has the larger y. The inset of 4
    // keeps the samples clear of the edges.
    const int yTop = kHeight / 4 + 4, yBottom = 3 * kHeight / 4 - 4;
    EXPECT_EQ(gl().pixel(x0, yBottom), kRed);
    EXPECT_EQ(gl().pixel(x1, yBottom), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(gl().pixel(x0, yTop), (Rgba { 0, 0, 255, 255 }));
    EXPECT_EQ(gl().pixel(x1, yTop), (Rgba { 255, 255, 255, 255 }));
    EXPECT_EQ(gl().pixel(kWidth / 4 - 4, kHeight / 2), kBlack);
}

} // namespace
