// The table arithmetic of the record scene's drawing: the plane through three table corners, the
// shadow matrix that flattens points onto it, the shadows' light, how opaque the table is drawn
// over the cards' reflection, the draw order by the camera's yaw, and the one projection that
// drawing and picking share.
#include "scene/render/SceneProjection.h"
#include "scene/render/TablePlane.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

namespace {

struct Vec4 {
    double x, y, z, w;
};

Vec4 apply(const Matrix4f& m, double x, double y, double z)
{
    const double v[4] { x, y, z, 1.0 };
    double out[4] {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r] += double(m[size_t(c * 4 + r)]) * v[c];
    return { out[0], out[1], out[2], out[3] };
}

double planeValue(const Plane4& p, double x, double y, double z)
{
    return p[0] * x + p[1] * y + p[2] * z + p[3];
}

// A table top below the mirror plane: y = -1.6 from x -7..7, z -6..2.5 (corners 1, 2, 3 of a cube).
const float kTop1[3] { 7.0f, -1.6f, 2.5f };
const float kTop2[3] { 7.0f, -1.6f, -6.0f };
const float kTop3[3] { -7.0f, -1.6f, -6.0f };

} // namespace

TEST(TablePlane, ThreeCornersGiveTheirPlaneUnnormalised)
{
    const Plane4 p = tablePlaneFrom(kTop1, kTop2, kTop3);
    // u = (0, 0, -8.5), w = (-14, 0, -8.5): u x w = (0, 119, 0); d = -119 * -1.6.
    EXPECT_FLOAT_EQ(p[0], 0.0f);
    EXPECT_FLOAT_EQ(p[1], 119.0f);
    EXPECT_FLOAT_EQ(p[2], 0.0f);
    EXPECT_FLOAT_EQ(p[3], 119.0f * 1.6f);
    for (const float* q : { kTop1, kTop2, kTop3 })
        EXPECT_NEAR(planeValue(p, q[0], q[1], q[2]), 0.0, 1e-4);
    // A tilted plane through three arbitrary points holds all three.
    const float a[3] { 1, 2, 3 }, b[3] { -2, 0.5f, 4 }, c[3] { 0.25f, -1, -3 };
    const Plane4 t = tablePlaneFrom(a, b, c);
    for (const float* q : { a, b, c })
        EXPECT_NEAR(planeValue(t, q[0], q[1], q[2]), 0.0, 1e-4);
}

TEST(TablePlane, PointsOnOneLineGiveTheZeroPlane)
{
    const float a[3] { 0, 0, 0 }, b[3] { 1, 1, 1 }, c[3] { 2, 2, 2 };
    const Plane4 p = tablePlaneFrom(a, b, c);
    EXPECT_EQ(p, (Plane4 { 0, 0, 0, 0 }));
}

TEST(ShadowMatrix, LeavesPointsOnThePlaneWhereTheyAre)
{
    const Plane4 p = tablePlaneFrom(kTop1, kTop2, kTop3);
    for (const auto& light : { std::array<float, 4> { 1.8f, 10.5f, 3.5f, 0.5f },
                               std::array<float, 4> { 0.0f, 1.4f, 0.0f, 0.5f },
                               std::array<float, 4> { 0.3f, 1.0f, -0.2f, 0.0f } }) {
        const Matrix4f m = shadowMatrix(p, light.data());
        for (const auto& q : { std::array<double, 3> { 0, -1.6, 0 }, std::array<double, 3> { 5, -1.6, -4 },
                               std::array<double, 3> { -6.5, -1.6, 2 } }) {
            const Vec4 v = apply(m, q[0], q[1], q[2]);
            ASSERT_NE(v.w, 0.0);
            EXPECT_NEAR(v.x / v.w, q[0], 1e-4);
            EXPECT_NEAR(v.y / v.w, q[1], 1e-4);
            EXPECT_NEAR(v.z / v.w, q[2], 1e-4);
        }
    }
}

TEST(ShadowMatrix, ProjectsPointsOntoThePlaneAlongTheLightsRay)
{
    const Plane4 p = tablePlaneFrom(kTop1, kTop2, kTop3);
    const std::array<float, 4> light = shadowLight(1.8, 1.5, 4.0);
    const Matrix4f m = shadowMatrix(p, light.data());
    const double lx = light[0] / light[3], ly = light[1] / light[3], lz = light[2] / light[3];
    for (const auto& q : { std::array<double, 3> { 0, 0, 0 }, std::array<double, 3> { 1.6, 0.65, -3 },
                           std::array<double, 3> { -1.6, -0.65, 3 }, std::array<double, 3> { 2, 1, 2 } }) {
        const Vec4 v = apply(m, q[0], q[1], q[2]);
        ASSERT_NE(v.w, 0.0);
        const double sx = v.x / v.w, sy = v.y / v.w, sz = v.z / v.w;
        EXPECT_NEAR(sy, -1.6, 1e-4);
        // The shadow, the point and the light stand on one line.
        const double ax = q[0] - lx, ay = q[1] - ly, az = q[2] - lz;
        const double bx = sx - lx, by = sy - ly, bz = sz - lz;
        EXPECT_NEAR(ay * bz - az * by, 0.0, 1e-3);
        EXPECT_NEAR(az * bx - ax * bz, 0.0, 1e-3);
        EXPECT_NEAR(ax * by - ay * bx, 0.0, 1e-3);
    }
    // A light at infinity (w = 0) casts along its direction.
    const float sun[4] { 0.0f, 1.0f, 0.0f, 0.0f };
    const Vec4 v = apply(shadowMatrix(p, sun), 1.0, 0.5, -2.0);
    EXPECT_NEAR(v.x / v.w, 1.0, 1e-5);
    EXPECT_NEAR(v.y / v.w, -1.6, 1e-5);
    EXPECT_NEAR(v.z / v.w, -2.0, 1e-5);
}

TEST(ShadowLight, StandsSevenTimesAsHighButNeverBelowOnePointFour)
{
    struct Case {
        double y;
        float expected;
    };
    for (const Case& c : { Case { 0.1, 1.4f }, Case { 0.2, 1.4f }, Case { 0.0, 1.4f }, Case { -1.0, 1.4f },
                           Case { 0.5, 3.5f }, Case { 1.5, 10.5f } }) {
        SCOPED_TRACE(c.y);
        const std::array<float, 4> l = shadowLight(1.0, c.y, 4.0);
        EXPECT_FLOAT_EQ(l[1], c.expected);
        EXPECT_FLOAT_EQ(l[0], 1.0f);
        EXPECT_FLOAT_EQ(l[2], 3.5f);
        EXPECT_FLOAT_EQ(l[3], 0.5f);
    }
}

TEST(TableOverReflection, FactorTable)
{
    struct Case {
        int32_t transparent;
        double reflection;
        bool opaque;
        int32_t over;
    };
    const Case cases[] {
        { 0, 0.01, true, 252 },     // 0 reads as 255: trunc(255 x 0.99)
        { 255, 0.01, true, 252 },
        { 128, 0.01, false, 254 },  // trunc(128 x 1.99)
        { 0, 0.5, true, 127 },      // half transparent: the reflection shows through
        { 128, 0.5, false, 192 },
        { 1, 0.01, false, 1 },
        { 200, 0.01, false, 255 },  // 398 would pass a byte's opacity
        { 0, 0.0, true, 255 },
        { 0, 1.0, true, 0 },
        { 0, 1.5, true, 0 },        // a setting past 1 leaves the table invisible, never negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transparent << " at " << c.reflection);
        const TableOverReflection t = tableOverReflection(c.transparent, c.reflection);
        EXPECT_EQ(t.opaque, c.opaque);
        EXPECT_EQ(t.transparent, c.over);
    }
}

TEST(DrawOrder, LastCardFirstOnlyStrictlyBetweenNinetyAndTwoSeventy)
{
    struct Case {
        double yaw;
        bool lastFirst;
    };
    for (const Case& c : { Case { 0, false }, Case { 15, false }, Case { 90, false }, Case { 90.001, true },
                           Case { 91, true }, Case { 180, true }, Case { 269.9, true }, Case { 270, false },
                           Case { 310, false }, Case { 360, false } }) {
        SCOPED_TRACE(c.yaw);
        EXPECT_EQ(drawsLastCardFirst(c.yaw), c.lastFirst);
    }
}

TEST(SceneProjection, NearPlaneMovesCloserOnlyPastZThree)
{
    EXPECT_EQ(sceneNearPlane(3.0), 0.5);     // drawing and picking agree at exactly 3
    EXPECT_EQ(sceneNearPlane(3.0001), 0.05);
    EXPECT_EQ(sceneNearPlane(5.99), 0.05);
    EXPECT_EQ(sceneNearPlane(-2.0), 0.5);
}
