// Box models: their description files (good and damaged, refused cleanly), and drawn for real
// with textured and translucent faces.
#include "media/ObjectN.h"
#include "media/ObjectNDescription.h"

#include "core/DebugLog.h"
#include "core/IniStore.h"

#include "tests/media/ImageFixtures.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;
using kelvra::test::Px;

// The sandbox pointer is dereferenced unchecked, so a sandbox must be current whenever a test or
// helper asks for a path.
std::string sandboxPath(const std::string& name)
{
    return kelvra::test::Sandbox::current()->path(name);
}

// One cube section; `corners` overrides keys v1..v8 (an empty string leaves the key out).
std::string cubeText(const std::string& name, const std::string& extra = "", std::vector<std::string> corners = {},
                     const std::string& faces = "face.png")
{
    // The default is a cube from -1 to 1 on each axis. v1 to v4 go round the top (y = 1) starting
    // at the front left, and v5 to v8 repeat that round at the bottom, so v7 lies straight below
    // v3.
    if (corners.empty())
        corners = { "-1, 1, 1", "1, 1, 1", "1, 1, -1", "-1, 1, -1", "-1, -1, 1", "1, -1, 1", "1, -1, -1", "-1, -1, -1" };
    std::string text = "[" + name + "]\n";
    // A default is written only when `extra` does not name the key, so no key appears twice in a
    // section. To test a missing value, a case passes "Transparent=\n", which holds back the
    // default and leaves the key with nothing after it.
    if (extra.find("Transparent=") == std::string::npos)
        text += "Transparent=0\n";
    if (extra.find("Sphere=") == std::string::npos)
        text += "Sphere=0\n";
    text += extra;
    for (const char* key : { "Top", "Left", "Back", "Right", "Front", "Bottom" })
        text += std::string(key) + "=" + faces + "\n";
    // Keys count from 1 while the vector counts from 0: corners[7] becomes v8. A vector shorter
    // than eight leaves the last keys out, just as empty strings do.
    for (size_t i = 0; i < corners.size(); ++i)
        if (!corners[i].empty())
            text += "v" + std::to_string(i + 1) + "=" + corners[i] + "\n";
    return text;
}

// The count is text, so that a case can pass "many" or a number past 32 bits. CubeName is only the
// stem of the section names: with "Box", the cubes are read from [Box1], [Box2] and so on, which
// the cubeText calls must match.
std::string header(const std::string& count, const std::string& name = "Box")
{
    return "[Object]\nNmCube=" + count + "\nCubeName=" + name + "\n";
}

// Each call overwrites the same model.ini, so results must be taken from `cubes` and the return
// value before the next call.
objectn::ReadResult readText(const std::string& text, std::vector<ObjectNCubeSpec>& cubes,
                             const std::string& section = "Object")
{
    const std::string path = sandboxPath("model.ini");
    kelvra::test::writeFile(path, text);
    ini::clearCache();   // rewrites of one size within a clock tick look the same to the cache
    return objectn::readDescription(path, section, cubes);
}

} // namespace

TEST(ObjectNDescription, TableOfGoodAndDamagedFiles)
{
    using R = objectn::ReadResult;
    // The damage is in v2, which has two numbers where a corner needs three.
    const std::vector<std::string> twoNumbers = { "-1, 1, 1", "1,2", "1, 1, -1", "-1, 1, -1", "-1, -1, 1", "1, -1, 1",
                                                  "1, -1, -1", "-1, -1, -1" };
    const std::vector<std::string> noEighth = { "-1, 1, 1", "1, 1, 1", "1, 1, -1", "-1, 1, -1", "-1, -1, 1",
                                                "1, -1, 1", "1, -1, -1", "" };
    const std::vector<std::string> compact = { "-1,1,1", "1,1,1", "1,1,-1", "-1,1,-1", "-1,-1,1", "1,-1,1", "1,-1,-1",
                                               "-1,-1,-1" };
    // "nan" is a value the C number parsers accept, so a reader that asks only whether parsing
    // worked would let this v4 through.
    std::vector<std::string> notANumber = compact;
    notANumber[3] = "nan, 0, 0";
    // 1e40 fits a double but not a float, whose largest value is about 3.4e38. It would become
    // infinity if the corner were narrowed unchecked.
    std::vector<std::string> tooLarge = compact;
    tooLarge[0] = "1e40, 0, 0";
    // Reading is all or nothing: each refusal expects 0 cubes, even where the first section is
    // good and only the second lacks its v8. The binary case gives its length, 22, because the
    // text starts with a zero byte and would otherwise be an empty string; its section is also not
    // named exactly "Object", so no count is found.
    struct Case {
        const char* what;
        std::string text;
        R result;
        size_t cubes;
    } cases[] = {
        { "two good cubes", header("2") + cubeText("Box1") + cubeText("Box2"), R::Ok, 2 },
        { "no cubes at all", header("0"), R::Ok, 0 },
        { "corners without blanks", header("1") + cubeText("Box1", "", compact), R::Ok, 1 },
        { "NmCube missing", "[Object]\nCubeName=Box\n" + cubeText("Box1"), R::NoCount, 0 },
        { "NmCube negative", header("-1") + cubeText("Box1"), R::NoCount, 0 },
        { "NmCube beyond the limit", header("4097") + cubeText("Box1"), R::NoCount, 0 },
        { "NmCube past 32 bits", header("99999999999") + cubeText("Box1"), R::NoCount, 0 },
        { "NmCube not a number", header("many") + cubeText("Box1"), R::NoCount, 0 },
        { "CubeName missing", "[Object]\nNmCube=1\n" + cubeText("Box1"), R::NoCubeName, 0 },
        { "CubeName too long", header("1", std::string(255, 'B')) + cubeText(std::string(255, 'B') + "1"),
          R::NoCubeName, 0 },
        { "more cubes than sections", header("3") + cubeText("Box1") + cubeText("Box2"), R::BadCube, 0 },
        { "a corner of two numbers", header("1") + cubeText("Box1", "", twoNumbers), R::BadCube, 0 },
        { "second cube without v8", header("2") + cubeText("Box1") + cubeText("Box2", "", noEighth), R::BadCube, 0 },
        { "a corner that is not a number", header("1") + cubeText("Box1", "", notANumber), R::BadCube, 0 },
        { "a corner beyond float range", header("1") + cubeText("Box1", "", tooLarge), R::BadCube, 0 },
        { "an empty face name", header("1") + cubeText("Box1", "", {}, ""), R::BadCube, 0 },
        { "Transparent missing", header("1") + cubeText("Box1", "Transparent=\n"), R::BadCube, 0 },
        { "binary junk", std::string("\x00\xff[Object\x01]\nNmCube=\x80\x80\n", 22), R::NoCount, 0 },
    };
    for (const Case& c : cases) {
        // A new vector for each case keeps the cubes of one file from being counted in the next.
        std::vector<ObjectNCubeSpec> cubes;
        EXPECT_EQ(readText(c.text, cubes), c.result) << c.what;
        EXPECT_EQ(cubes.size(), c.cubes) << c.what;
    }
}

// Flags out of range do not refuse the file, unlike bad corners or face names. They are not
// clamped to the nearest limit either: 300 becomes 0, which is opaque, and not 255.
TEST(ObjectNDescription, OutOfRangeFlagsBecomeZeroAndCornersAreKept)
{
    std::vector<ObjectNCubeSpec> cubes;
    const std::string text = header("3") + cubeText("Box1", "Transparent=300\nSphere=2\n")
        + cubeText("Box2", "Transparent=-4\nSphere=1\n") + cubeText("Box3", "Transparent=128\nSphere=0\n");
    ASSERT_EQ(readText(text, cubes), objectn::ReadResult::Ok);
    ASSERT_EQ(cubes.size(), 3u);
    EXPECT_EQ(cubes[0].transparency, 0);
    EXPECT_EQ(cubes[0].sphereMap, 0);
    EXPECT_EQ(cubes[1].transparency, 0);
    EXPECT_EQ(cubes[1].sphereMap, 1);
    EXPECT_EQ(cubes[2].transparency, 128);
    // corners[6] is v7, (1, -1, -1) in the default cube, so its x and z have different signs and a
    // swap of the two would show.
    EXPECT_FLOAT_EQ(cubes[0].corners[6][0], 1.0f);
    EXPECT_FLOAT_EQ(cubes[0].corners[6][2], -1.0f);
    // Index 4 is Front in the order Top, Left, Back, Right, Front, Bottom. The description keeps
    // the name as it was written, with no folder put before it.
    EXPECT_EQ(cubes[0].faceFiles[4], "face.png");
}

namespace {

// A model of axis-aligned cubes in front of an orthographic camera looking down -z.
class ObjectNDraw : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it makes GL calls.
        if (IsSkipped())
            return;
        // 2 x 2 pictures of one colour each: red for the front faces, green for the others.
        kelvra::test::writeFile(sandboxPath("red.png"), kelvra::test::pngBytes(2, 2, std::vector<Px>(4, { 255, 0, 0, 255 })));
        kelvra::test::writeFile(sandboxPath("green.png"),
                                kelvra::test::pngBytes(2, 2, std::vector<Px>(4, { 0, 255, 0, 255 })));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The view is 8 units wide and 6 high, which at() relies on. With near at -10 and far at
        // 10 and no model transform, z from 10 down to -10 is visible, and a larger z is closer to
        // the viewer.
        glOrtho(-4, 4, -3, 3, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);   // as the scene draws: a translucent cube shows no inside
        glDisable(GL_LIGHTING);
        // White leaves the texture colours as they are when they are multiplied by the current
        // colour, so the probes can expect pure red.
        glColor4f(1, 1, 1, 1);
    }

    // A cube from (x0, y0, z0) to (x1, y1, z1) in the models' corner order (front is +z).
    static std::string cube(const std::string& name, float x0, float x1, float y0, float y1, float z0, float z1,
                            const std::string& extra = "")
    {
        auto v = [](float x, float y, float z) {
            return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z);
        };
        std::string text = "[" + name + "]\n";
        text += extra.find("Transparent") == std::string::npos ? "Transparent=0\n" : "";
        text += extra.find("Sphere") == std::string::npos ? "Sphere=0\n" : "";
        text += extra;
        // Front is left out here and written below with the red picture. A red pixel therefore
        // proves that the front face was drawn with its own texture, and a green one that some
        // other face is seen.
        for (const char* key : { "Top", "Left", "Back", "Right", "Bottom" })
            text += std::string(key) + "=" + sandboxPath("green.png") + "\n";
        text += "Front=" + sandboxPath("red.png") + "\n";
        // This is the order of cubeText's default corners: the top four from the front left, then
        // the bottom four below them. The normals and the face pictures depend on it, so the
        // arguments must keep x0 < x1, y0 < y1 and z0 < z1.
        const std::string corners[8] = { v(x0, y1, z1), v(x1, y1, z1), v(x1, y1, z0), v(x0, y1, z0),
                                         v(x0, y0, z1), v(x1, y0, z1), v(x1, y0, z0), v(x0, y0, z0) };
        for (int i = 0; i < 8; ++i)
            text += "v" + std::to_string(i + 1) + "=" + corners[i] + "\n";
        return text;
    }

    // Gives back Load's result, 1 for a loaded model and 0 for a refused one. The last argument is
    // the pack mode, 0 here; the shipped models are loaded with 1 and 2.
    int load(ObjectN& model, const std::string& text)
    {
        const std::string path = sandboxPath("draw.ini");
        kelvra::test::writeFile(path, text);
        return model.Load(path, "Object", 0);
    }

    // The pixel at model coordinates (x, y) of the orthographic view.
    kelvra::test::Rgba at(double x, double y)
    {
        // Maps the range of glOrtho to pixels, with y turned over because row 0 is the top. (0, 0)
        // is the middle of the window, and x = 2.5 is 6.5 / 8 of the way across. x = 4 or y = -3
        // would give a pixel one past the edge, so probes stay inside.
        int px = int((x + 4.0) / 8.0 * kWidth);
        int py = int((3.0 - y) / 6.0 * kHeight);
        return gl().pixel(px, py);
    }
};

} // namespace

TEST_F(ObjectNDraw, TexturedBoxShowsItsFrontPictureWithOutwardNormals)
{
    ObjectN model;
    ASSERT_EQ(load(model, header("1") + cube("Box1", -1, 1, -1, 1, -1, 1)), 1);
    ASSERT_EQ(model.count(), 1);
    int n = 0;
    const ObjectNCube* cubes = model.cubes(n);
    ASSERT_EQ(n, 1);
    for (int f = 0; f < ObjectN::kFaceCount; ++f)
        EXPECT_EQ(cubes[0].faces[f].textured, 1) << f;
    // Top, Left, Back, Right, Front, Bottom point up, left, back, right, towards the viewer, down.
    const float expected[6][3] = { { 0, 1, 0 }, { -1, 0, 0 }, { 0, 0, -1 }, { 1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } };
    // The cube is aligned to the axes, so each normal is exactly one unit along one axis. A wrong
    // winding of the corners would turn the sign.
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(cubes[0].faces[f].normal[k], expected[f][k]) << "face " << f << " axis " << k;

    // Key -1 picks no single cube, and the model's only cube is drawn. The second probe, at x =
    // 2.5, lies beyond the cube's edge at 1 and must still show the black background.
    model.draw(-1, 1, 1);
    EXPECT_EQ(at(0, 0), (kelvra::test::Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(2.5, 0), (kelvra::test::Rgba { 0, 0, 0, 255 }));
}

TEST_F(ObjectNDraw, EachCubeCompilesItsListOnceAndAKeyDrawsOnlyThatCube)
{
    ObjectN model;
    ASSERT_EQ(load(model, header("2") + cube("Box1", -3, -1, -1, 1, -1, 1) + cube("Box2", 1, 3, -1, 1, -1, 1)), 1);
    model.draw(1, 1, 1);
    EXPECT_EQ(at(-2, 0), (kelvra::test::Rgba { 0, 0, 0, 255 })) << "cube 0 is not drawn";
    EXPECT_EQ(at(2, 0), (kelvra::test::Rgba { 255, 0, 0, 255 }));

    int n = 0;
    const ObjectNCube* cubes = model.cubes(n);
    // Lists are compiled at the first draw of a cube and not at load, so the cube that was not
    // drawn still has the name 0.
    EXPECT_EQ(cubes[0].list.name(), 0u);
    // The name is copied because it is needed after clear(), when `cubes` must not be used any
    // more.
    const GLuint list = cubes[1].list.name();
    ASSERT_NE(list, 0u);
    EXPECT_EQ(glIsList(list), GL_TRUE);
    model.draw(1, 1, 1);
    EXPECT_EQ(cubes[1].list.name(), list) << "the second draw calls the same list";

    model.clear();
    EXPECT_EQ(glIsList(list), GL_FALSE) << "clearing the model deletes its lists";
    EXPECT_EQ(model.count(), 0);
}

TEST_F(ObjectNDraw, TranslucentFaceBlendsOverTheOneBehindAndStateComesBack)
{
    ObjectN model;
    // Cube 0 far back, cube 1 in front at transparency 128.
    ASSERT_EQ(load(model, header("2") + cube("Box1", -2, 2, -2, 2, -5, -4) + cube("Box2", -1, 1, -1, 1, 0, 1,
                                                                                      "Transparent=128\n")),
              1);
    // The query answers yes or no, not the value: 128 gives 1. Index 2 is past the last cube and
    // gives 0.
    EXPECT_EQ(model.isTransparent(0), 0);
    EXPECT_EQ(model.isTransparent(1), 1);
    EXPECT_EQ(model.isTransparent(2), 0);

    // The back cube goes first because blending mixes with what the frame buffer already holds.
    model.draw(0, 1, 1);
    model.draw(1, 1, 1);
    // Red over red stays red; at the edge of the front cube its green sides are seen edge-on,
    // so probe the middle (red at alpha 128 over red) and beside it (the back cube alone).
    EXPECT_EQ(at(0, 0).r, 255);
    // (1.5, 1.5) is outside the front cube, which ends at 1, and inside the back one, which ends
    // at 2.
    EXPECT_EQ(at(1.5, 1.5), (kelvra::test::Rgba { 255, 0, 0, 255 }));
    // The translucent draw has to turn blending on for itself, so finding it off here shows that
    // the caller's state was put back.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);

    // Over a black background the front cube shows at about half its colour.
    gl().clear();
    // Red at alpha 128 over black gives 255 * 128 / 255 = 128. The tolerance of 2 allows for
    // rounding in the frame buffer.
    model.draw(1, 1, 1);
    const int red = at(0, 0).r;
    EXPECT_NEAR(red, 128, 2);

    // With blending already on, the cube's transparency lowers the caller's alpha, and the
    // caller's colour comes back afterwards.
    gl().clear();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 0.75f);
    model.draw(1, 1, 1);
    // What the caller's alpha lacks to 1 is subtracted, not multiplied in: 128 / 255 - (1 - 0.75)
    // is about 0.252, so red comes out near 64. Multiplying the two would give about 96, well
    // outside the tolerance.
    EXPECT_NEAR(at(0, 0).r, int(255 * (128 / 255.0 - 0.25) + 0.5), 2);
    GLfloat colour[4] {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[3], 0.75f);
    // Blending was on before the draw, so it has to be on after it. Together with the check above,
    // this shows that the earlier state is restored rather than always switched off.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    glDisable(GL_BLEND);
}

TEST_F(ObjectNDraw, QueriesRefuseIndicesOutsideTheModel)
{
    ObjectN model;
    ASSERT_EQ(load(model, header("2") + cube("Box1", -3, -1, -1, 1, -1, 1) + cube("Box2", 1, 3, -1, 1, -1, 1,
                                                                                      "Transparent=300\n")),
              1);
    // Holds one cube: eight corners of x, y and z, so that corner c has its x at 3 * c.
    double v[ObjectN::kVertexValues] {};
    EXPECT_EQ(model.vertices(2, v), 0);
    EXPECT_EQ(model.vertices(-1, v), 0);
    ASSERT_EQ(model.vertices(1, v), 1);
    EXPECT_DOUBLE_EQ(v[0], 1.0);   // corner 0 of cube 1: (1, 1, 1)
    EXPECT_DOUBLE_EQ(v[3 * 6 + 0], 3.0);   // corner 6: (3, -1, -1)
    EXPECT_DOUBLE_EQ(v[3 * 6 + 2], -1.0);
    EXPECT_EQ(model.isTransparent(1), 0) << "Transparent 300 loads as opaque";
    EXPECT_EQ(model.isSphereMapped(7), 0);
    EXPECT_EQ(model.vertexValueCount(), 48);
    std::vector<double> all(size_t(model.vertexValueCount()));
    EXPECT_EQ(model.allVertices(all.data()), 48);
    // Cubes follow one another, 24 values each, so index 24 is the x of cube 1's first corner.
    EXPECT_DOUBLE_EQ(all[24], 1.0);

    // A failed load leaves the model empty.
    EXPECT_EQ(load(model, header("2") + cube("Box1", -3, -1, -1, 1, -1, 1)), 0);
    // The file announced two cubes and held one. The two cubes of the earlier load are gone as
    // well, so a failed load does not fall back to the old model.
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.vertices(0, v), 0);
}

TEST_F(ObjectNDraw, MissingFacePicturesLeaveFacesUntexturedButTheModelLoads)
{
    ObjectN model;
    std::string text = header("1") + cube("Box1", -1, 1, -1, 1, -1, 1);
    // The loop ends because the new path does not contain the old one; a replacement that did
    // would be found again for ever.
    for (size_t at; (at = text.find(sandboxPath("red.png"))) != std::string::npos;)
        text.replace(at, sandboxPath("red.png").size(), sandboxPath("missing.png"));
    ASSERT_EQ(load(model, text), 1);
    int n = 0;
    const ObjectNCube* cubes = model.cubes(n);
    // Face 4 is Front, whose picture is missing. Face 0, Top, shows that one missing picture does
    // not cost the other faces theirs.
    EXPECT_EQ(cubes[0].faces[4].textured, 0);
    EXPECT_EQ(cubes[0].faces[0].textured, 1);
}

TEST(ObjectNDescription, EveryTruncationAndByteDamageIsReadOrRefusedCleanly)
{
    // The shipped card model, cut at every length and with bytes overwritten all along it: each
    // variant either reads (with cubes whose flags are in range) or is refused with nothing kept.
    const std::string good = kelvra::test::readFile(kelvra::test::sourceDir() + "/assets/Graphics/Default/card.ini");
    // With an empty file both loops below would make no variants, and the test would pass without
    // having read anything.
    ASSERT_FALSE(good.empty());
    std::vector<std::string> variants;
    // Cuts come every 7 bytes, starting with an empty file.
    for (size_t n = 0; n < good.size(); n += 7)
        variants.push_back(good.substr(0, n));
    const char damage[] = { '\0', '\n', '=', '[', '-', '9', '\xff', ',' };
    for (size_t at = 0; at < good.size(); at += 13) {
        std::string v = good;
        // The eight damage bytes take turns: offset 0 gets the zero byte, 13 the line break, 26
        // the equals sign, and at 104 the round starts again. They are mostly characters that
        // matter to the file's syntax or its numbers.
        v[at] = damage[(at / 13) % sizeof damage];
        variants.push_back(v);
    }
    for (const char* section : { "Object", "ObjectFrame" }) {
        for (const std::string& v : variants) {
            std::vector<ObjectNCubeSpec> cubes;
            // Both outcomes are fine for a damaged file. What is checked is that a refusal keeps
            // no cubes and that a success never lets a flag out of its range.
            if (readText(v, cubes, section) != objectn::ReadResult::Ok) {
                EXPECT_TRUE(cubes.empty());
                continue;
            }
            for (const ObjectNCubeSpec& c : cubes) {
                EXPECT_TRUE(c.transparency >= 0 && c.transparency <= 255);
                EXPECT_TRUE(c.sphereMap == 0 || c.sphereMap == 1);
            }
        }
    }
}

TEST_F(ObjectNDraw, EachLoadReportsOneLineToTheDebugConsole)
{
    kelvra::test::Sandbox* box = kelvra::test::Sandbox::current();
    // The console writes console.txt to the working directory, so the change of directory must
    // come before consoleOpen() for the log to land in the sandbox.
    ASSERT_EQ(::chdir(box->root().c_str()), 0);
    ASSERT_GE(consoleOpen(), 0);
    ObjectN model;
    const std::string path = sandboxPath("draw.ini");
    // The three loads fail for want of a count, fail for want of a second section, and succeed.
    // The expected lines below are in the same order.
    EXPECT_EQ(load(model, "[Object]\nCubeName=Box\n"), 0);
    EXPECT_EQ(load(model, header("2") + cube("Box1", -1, 1, -1, 1, -1, 1)), 0);
    EXPECT_EQ(load(model, header("1") + cube("Box1", -1, 1, -1, 1, -1, 1)), 1);
    // The log is closed before it is read, so that the lines are in the file by then.
    consoleClose();
    const std::string log = kelvra::test::readFile(box->path("console.txt"));
    const std::string lines[] = { "Error: ObjectN-->Load [" + path + "]", "Error: ObjectN-->Load:",
                                  "ObjectN-->Load [" + path + "] = sucess" };
    // Each search starts after the line found before it, so the order is checked too. A line that
    // is not found leaves the start where it was, and the ones after it are still looked for. The
    // spelling must match the program's output exactly.
    size_t from = 0;
    for (const std::string& line : lines) {
        size_t at = log.find(line, from);
        EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << log;
        if (at != std::string::npos)
            from = at + line.size();
    }
}

TEST_F(ObjectNDraw, SphereMappingIsOnlyForTheCubesThatAskAndOnlyWhileTheyDraw)
{
    ObjectN model;
    ASSERT_EQ(load(model, header("2") + cube("Box1", -3, -1, -1, 1, -1, 1, "Sphere=1\n")
                              + cube("Box2", 1, 3, -1, 1, -1, 1)),
              1);
    EXPECT_EQ(model.isSphereMapped(0), 1);
    EXPECT_EQ(model.isSphereMapped(1), 0);
    // The mode is set for a sphere-mapped cube drawn with the flag, and generation is off again
    // afterwards.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    // Object-linear was set beforehand as a mark: if the draw did not set the mode, the mark would
    // still be there. The mode itself stays at sphere mapping afterwards; only the enabling of
    // generation is undone.
    model.draw(0, 1, 1);
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), GL_FALSE);
    // Without the flag the cube's own setting is ignored.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    // Cube 0 was drawn with mapping just before. If its compiled list contained the mode change,
    // calling it again would set the mode here despite the flag of 0.
    model.draw(0, 1, 0);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_OBJECT_LINEAR);
    // The other way round: the flag is given, but this cube has Sphere=0, so the mark is left
    // alone. Both the flag and the cube's setting are needed.
    model.draw(1, 1, 1);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_OBJECT_LINEAR);
}

TEST_F(ObjectNDraw, ShippedModelsLoadWithEveryFaceTexturedInBothPackModes)
{
    ::setenv("KELVRA_DATA_DIR", (kelvra::test::sourceDir() + "/assets").c_str(), 1);
    const std::string folder = kelvra::test::sourceDir() + "/assets/Graphics/Default/";
    // One file can hold several models, each under its own section: card.ini has the card with 1
    // cube and its frame with 4.
    struct Case {
        const char* file;
        const char* section;
        int cubes;
    } cases[] = { { "card.ini", "Object", 1 }, { "card.ini", "ObjectFrame", 4 }, { "table.ini", "Object", 3 } };
    for (int mode : { 1, 2 }) {
        for (const Case& c : cases) {
            ObjectN model;
            ASSERT_EQ(model.Load(folder + c.file, c.section, mode), 1) << c.file << " " << c.section;
            int n = 0;
            const ObjectNCube* cubes = model.cubes(n);
            // This stops the test on a wrong count, because the loops below go by n and would
            // otherwise check fewer or other cubes than expected.
            ASSERT_EQ(n, c.cubes) << c.file << " " << c.section;
            for (int i = 0; i < n; ++i)
                for (int f = 0; f < ObjectN::kFaceCount; ++f)
                    EXPECT_EQ(cubes[i].faces[f].textured, 1) << c.file << " cube " << i << " face " << f << ": "
                                                             << cubes[i].faces[f].fileName;
        }
    }
    ::unsetenv("KELVRA_DATA_DIR");
}
