// The lens flare and its frustum, and the 2D overlay it draws in: frustum planes of a known
// perspective, the chain's geometry, occlusion by what is drawn (and outside the viewport), and
// the overlay leaving the 3D matrices as they were.
#include "media/LensFlare.h"
#include "media/Overlay2D.h"

#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;

class LensFlareTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (IsSkipped())
            return;
        // The shipped glow pictures.
        ::setenv("KELVRA_DATA_DIR", (kelvra::test::sourceDir() + "/assets").c_str(), 1);
        perspective();
    }
    void TearDown() override
    {
        ::unsetenv("KELVRA_DATA_DIR");
        lensFlare().releaseTextures();
        GlTest::TearDown();
    }

    static void perspective()
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(kWidth) / kHeight, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // A grey square across the view's centre at depth z.
    static void wall(double z)
    {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor3ub(40, 40, 40);
        glBegin(GL_QUADS);
        glVertex3d(-50, -50, z);
        glVertex3d(50, -50, z);
        glVertex3d(50, 50, z);
        glVertex3d(-50, 50, z);
        glEnd();
    }

    int litPixels()
    {
        std::vector<kelvra::test::Rgba> frame = gl().frame();
        return countPixels(frame, 0, 0, kWidth, kHeight, [](const kelvra::test::Rgba& c) { return c.r > 60 || c.b > 60; });
    }
};

} // namespace

TEST_F(LensFlareTest, FrustumOfAKnownPerspective)
{
    LensFlare flare;
    flare.updateFrustum();
    struct Case {
        const char* what;
        double x, y, z, radius;
        int point, sphere;
    } cases[] = {
        { "straight ahead", 0, 0, -5, 0.1, 1, 1 },
        { "before the near plane", 0, 0, -0.5, 0.1, 0, 0 },
        { "straddling the near plane", 0, 0, -0.5, 1.0, 0, 1 },
        { "beyond the far plane", 0, 0, -150, 1.0, 0, 0 },
        { "far off to the side", 50, 0, -5, 1.0, 0, 0 },
        { "just outside the top, sphere reaching in", 0, 2.3, -5, 0.5, 0, 1 },
        { "behind the eye", 0, 0, 5, 0.5, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flare.pointInFrustum(c.x, c.y, c.z), c.point) << c.what;
        EXPECT_EQ(flare.sphereInFrustum(c.x, c.y, c.z, c.radius), c.sphere) << c.what;
    }
    EXPECT_EQ(flare.pointInFrustum(Point3(0, 0, -5)), 1);
    // Planes are normalised: the near plane is z = -1 facing into the view.
    const double* near = flare.plane(5);
    EXPECT_NEAR(std::sqrt(near[0] * near[0] + near[1] * near[1] + near[2] * near[2]), 1.0, 1e-9);
    EXPECT_NEAR(near[2], -1.0, 1e-6);
    EXPECT_NEAR(near[3], -1.0, 1e-6);
}

TEST(LensFlareGeometry, ChainLiesOnTheAxisThroughTheCentre)
{
    // A light at the viewport's centre: t = 0, so every element sits on the vertical line
    // through the centre, the k = 1 element 0.42 x hh below it.
    const int w = 320, h = 240;
    for (const LensFlare::Element& e : LensFlare::kChain) {
        double ex = 0, ey = 0;
        LensFlare::elementPosition(e.position, w / 2.0, h / 2.0, w, h, ex, ey);
        EXPECT_DOUBLE_EQ(ex, 0.0);
        EXPECT_NEAR(ey, -0.42 * (h / 2.0) * e.position, 1e-9);
    }
    // Elsewhere the chain runs from the light through a point 0.4 hh above the centre.
    double ex = 0, ey = 0;
    LensFlare::elementPosition(0.0, 40, 30, w, h, ex, ey);
    EXPECT_DOUBLE_EQ(ex, 40 - 160.0);
    EXPECT_DOUBLE_EQ(ey, 30 - 120.0);
    LensFlare::elementPosition(1.0, 40, 30, w, h, ex, ey);
    EXPECT_NEAR(ex, (40 - 160.0) + (160 - 40) * 1.05, 1e-9);
    EXPECT_NEAR(ey, (30 - 120.0) + (120 * 0.6 - 30) * 1.05, 1e-9);
}

TEST_F(LensFlareTest, AttenuationFallsWithDistanceAndNeverPassesOne)
{
    LensFlare flare;
    flare.updateFrustum();
    const double* eye = flare.eyePoint();
    flare.setLightPosition(eye[0], eye[1], eye[2]);
    EXPECT_DOUBLE_EQ(flare.attenuation(), 1.0);
    flare.setLightPosition(eye[0], eye[1], eye[2] + 10.0);
    EXPECT_NEAR(flare.attenuation(), std::pow(1.15, -10.0), 1e-12);
}

TEST_F(LensFlareTest, TexturesLoadOnceHoweverOftenTheLoaderAsks)
{
    LensFlare& flare = lensFlare();
    flare.loadTextures();
    ASSERT_TRUE(flare.texturesLoaded());
    const int64_t decodes = GLSmartTexture::decodeCount();
    for (int i = 0; i < 5; ++i)
        flare.loadTextures();
    EXPECT_EQ(GLSmartTexture::decodeCount(), decodes);
}

TEST_F(LensFlareTest, ChainIsHiddenBehindGeometryAndShownWhenUncovered)
{
    LensFlare& flare = lensFlare();
    flare.loadTextures();
    ASSERT_TRUE(flare.texturesLoaded());

    // The light behind the wall: nothing is drawn.
    gl().clear();
    wall(-5.0);
    flare.updateFrustum();
    flare.setLightPosition(0.0, 0.0, -10.0);
    EXPECT_TRUE(flare.isOccluded(0.0, 0.0, -10.0));
    const int wallOnly = litPixels();
    flare.draw();
    EXPECT_EQ(litPixels(), wallOnly);

    // The light in front of the wall: the glows light up the frame, the most at the light.
    gl().clear();
    wall(-5.0);
    perspective();
    flare.updateFrustum();
    flare.setLightPosition(0.0, 0.0, -3.0);
    EXPECT_FALSE(flare.isOccluded(0.0, 0.0, -3.0));
    flare.draw();
    EXPECT_GT(litPixels(), wallOnly + 1000);
    EXPECT_GT(gl().pixel(kWidth / 2, kHeight / 2).r, 120);

    // The flare leaves the matrices and switches as it found them.
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_NEAR(projection[0], flare.savedView().projection[0], 1e-12);
}

TEST_F(LensFlareTest, LightOutsideTheViewportOrBehindTheEyeCountsAsHidden)
{
    LensFlare flare;
    gl().clear();
    flare.updateFrustum();
    EXPECT_FALSE(flare.isOccluded(0.0, 0.0, -10.0));
    EXPECT_TRUE(flare.isOccluded(100.0, 0.0, -10.0)) << "projects far right of the viewport";
    EXPECT_TRUE(flare.isOccluded(0.0, 0.0, 10.0)) << "behind the eye";
    EXPECT_TRUE(flare.isOccluded(0.0, 0.0, -500.0)) << "beyond the far plane";
}

TEST_F(LensFlareTest, OverlayLeavesThe3DMatricesAsTheyWere)
{
    glMatrixMode(GL_MODELVIEW);
    glTranslated(1.5, -2.0, -7.0);
    glRotated(30.0, 0.3, 1.0, 0.2);
    GLdouble modelBefore[16], projectionBefore[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelBefore);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);

    Overlay2D overlay;
    overlay.begin();
    EXPECT_EQ(overlay.viewportWidth(), kWidth);
    EXPECT_EQ(overlay.viewportHeight(), kHeight);
    // Pixels with y down: a white dot drawn at (10, 20) lands at that pixel.
    glDisable(GL_DEPTH_TEST);
    glColor3ub(255, 255, 255);
    glBegin(GL_POINTS);
    glVertex2d(10.5, 20.5);
    glEnd();
    overlay.end();
    EXPECT_EQ(gl().pixel(10, 20).g, 255);

    GLdouble modelAfter[16], projectionAfter[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelAfter);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(modelAfter[i], modelBefore[i]) << i;
        EXPECT_DOUBLE_EQ(projectionAfter[i], projectionBefore[i]) << i;
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(overlay.modelview[i], modelBefore[i]);
}

TEST(LensFlareGeometry, PointAndVectorArithmetic)
{
    Point3 a(1, 2, 3), b(4, 6, 3);
    Vector3 d = b - a;
    EXPECT_FLOAT_EQ(d.length(), 5.0f);
    EXPECT_FLOAT_EQ(d.len, 5.0f);
    d.normalise();
    EXPECT_FLOAT_EQ(d.x, 0.6f);
    EXPECT_FLOAT_EQ(d.y, 0.8f);
    EXPECT_FLOAT_EQ(d.len, 1.0f);
    Point3 c = a + d * 5.0f;
    EXPECT_FLOAT_EQ(c.x, 4.0f);
    EXPECT_FLOAT_EQ(c.y, 6.0f);
    Vector3 zero;
    zero.normalise();   // a zero length divides nothing
    EXPECT_FLOAT_EQ(zero.x, 0.0f);
    EXPECT_FLOAT_EQ(zero.len, 0.0f);
    c += Point3(1, 1, 1);
    EXPECT_FLOAT_EQ(c.z, 4.0f);
}
