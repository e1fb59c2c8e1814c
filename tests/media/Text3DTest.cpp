/*
 * Checks how text is broken into lines, measured and drawn as triangles in a 3D scene. The layout
 * and metrics tests need no GL context, while the drawing tests render white glyphs and judge them
 * by lit pixels, feedback records or selection hits. Text3D and Font2D keep their font size,
 * metrics and last layout in shared state, so the fixtures set and restore it around each test.
 * Within a drawing test the camera comes first, then draw, and only then are the lines, the
 * style's bottom and the frame read.
 */
#include "media/Text3D.h"

#include "media/Font2D.h"
#include "media/FontFace.h"
#include "core/Utf8.h"
#include "tests/support/ScriptNames.h"
#include "tests/support/gl/GlContext.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <climits>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;
using kelvra::test::Rgba;

// A box that holds `chars` characters of width 1.8 per line and `lines` lines of height 1.
std::vector<std::string> layoutIn(const std::string& text, int mode, int chars, int lines)
{
    // The box runs from 0 to the given size plus a half, which keeps a count that is rounded down
    // from falling one short: 5 lines give a height of 5.5, and 5.5 / 1.0 still holds 5.
    return layoutText3D(text, mode, 0, lines + 0.5, chars + 0.5, 0, 1.8, 1.0);
}

// In mode 2 a text that is cut ends up one character longer than `chars`: 10 gives eight letters
// and three dots, 8 gives six characters and three dots, 1 gives one letter and one dot. In mode 1
// the width is a hard limit: "abc defg" would end inside a word at 8, so the line goes back to
// "abc", the space is dropped and "defgh ij" fills the next line exactly.
TEST(Text3DLayout, BreaksLinesCaseByCase)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        int mode, chars, lines;
        Lines expected;
    };
    // Sixty one-letter lines, to go past the limit on the number of lines.
    const std::string sixty = [] {
        std::string s;
        for (int i = 0; i < 60; ++i)
            s += "a\n";
        return s;
    }();
    const Case cases[] = {
        { "single line cut with dots", "abcdefghijklmnop", 2, 10, 5, { "abcdefgh..." } },
        { "single line that fits", "abc def", 2, 10, 5, { "abc def" } },
        { "single line turns breaks into spaces", "ab\r\ncd", 2, 10, 5, { "ab  cd" } },
        { "single line with room for one", "hello", 2, 1, 5, { "h." } },
        { "single line of an empty text", "", 2, 10, 5, { "" } },
        { "single line counts characters, not bytes", "\xC5\x81\xC3\xB3" "d\xC5\xBA Krak\xC3\xB3w", 2, 8,
            5, { "\xC5\x81\xC3\xB3" "d\xC5\xBA K..." } },
        { "words fill the line with the space after them", "abc def ghijk", 1, 8, 5, { "abc def ", "ghijk" } },
        { "a line ending inside a word breaks at the last space", "abc defgh ij", 1, 8, 5, { "abc", "defgh ij" } },
        { "CR LF gives an extra empty line", "ab\r\ncd", 1, 8, 5, { "ab", "", "cd" } },
        { "a line feed ends a line", "ab\ncd", 1, 8, 5, { "ab", "cd" } },
        { "a word longer than the line is broken at the width", "abcdefghijkl mn", 1, 5, 5,
            { "abcde", "fghij", "kl mn" } },
        { "lines stop at the box", "aa bb cc dd", 1, 2, 2, { "aa", "bb" } },
        { "wrapping counts characters, not bytes", "\xC5\x81\xC3\xB3" "d\xC5\xBA Krak\xC3\xB3w", 1, 6, 5,
            { "\xC5\x81\xC3\xB3" "d\xC5\xBA", "Krak\xC3\xB3w" } },
        { "an empty text has no lines", "", 1, 8, 5, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layoutIn(c.text, c.mode, c.chars, c.lines), c.expected);
    }
    // The box has room for 100 lines, so it is the fixed limit of 50 that stops the layout here
    // and not the box.
    EXPECT_EQ(layoutIn(sixty, 1, 10, 100).size(), 50u);
}

TEST(Text3DLayout, SingleLineNeverPassesTheLineCapacity)
{
    // 300 characters in a line with room for 400: only the fixed capacity can shorten it. 251
    // letters and three dots make the 254.
    const std::string text(300, 'x');
    const auto lines = layoutIn(text, 2, 400, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 254u);
    EXPECT_EQ(lines[0].substr(251), "...");
    EXPECT_EQ(layoutIn(text, 1, 400, 5)[0].size(), 254u);
}

TEST(Text3DLayout, ZeroSizedMetricsLayOutNothingForever)
{
    // A font that measures 0 (infinite or undefined room) must not give an endless layout.
    EXPECT_LE(layoutText3D("some text", 1, 0, 1, 1, 0, 0.0, 0.0).size(), 50u);
    EXPECT_LE(layoutText3D("some text", 1, 0, 1, 1, 0, 1.0, 0.0).size(), 50u);
    // Here the box has no size either, so the room is 0 / 0, which is NaN rather than infinite.
    // Comparisons such as less-than are false for NaN, so a loop may not rely on one to end.
    EXPECT_LE(layoutText3D("some text", 1, 0, 0, 0, 0, 0.0, 0.0).size(), 50u);
    // A single line stays one line even without any room.
    EXPECT_EQ(layoutText3D("some text", 2, 0, 0, 0, 0, 0.0, 0.0).size(), 1u);
}

class Text3DMetrics : public testing::Test {
protected:
    // The metrics object handed to Font2D is a local of the test and is gone by now, so its
    // pointer must not stay in the shared state. 0.75 is the default size that the other tests
    // count on.
    void TearDown() override
    {
        Font2D::useMetrics(nullptr);
        Text3D::setFontSize3D(0.75);
    }
};

TEST_F(Text3DMetrics, ScaleFollowsSizeAndTheConfiguredFontSize)
{
    Text3D::setFontSize3D(0.75);
    EXPECT_NEAR(Text3D::scaleFor(2), 0.13333, 1e-4);
    Text3D::setFontSize3D(1.5);
    // Twice the configured size gives half the scale: 0.13333 at 0.75 becomes 0.066667 at 1.5.
    EXPECT_NEAR(Text3D::scaleFor(2), 0.066667, 1e-5);
    // A setting of 0 or below would divide by zero: the default stands in for it.
    for (double bad : { 0.0, -2.0 }) {
        Text3D::setFontSize3D(bad);
        EXPECT_NEAR(Text3D::scaleFor(2), 0.13333, 1e-4);
    }
}

TEST_F(Text3DMetrics, CharacterWidthAndLineHeightComeFromTheLetterL)
{
    FixedFontMetrics fixed;
    // Four different numbers, so that a mix-up of width with height or of normal with bold shows
    // in the results.
    fixed.setFont(FontMetrics::kOutlineNormal, 3, 11);
    fixed.setFont(FontMetrics::kOutlineBold, 4, 12);
    Font2D::useMetrics(&fixed);
    Text3D::setMetrics(1, 0.3);
    // A thousandth of the letter's measure is added to 0.2: width 3 gives 0.203 and height 11
    // gives 0.211.
    EXPECT_DOUBLE_EQ(Text3D::lineCharWidth(), 0.2 + 0.003);
    EXPECT_DOUBLE_EQ(Text3D::lineHeight(), 0.2 + 0.011);
    EXPECT_EQ(Text3D::charWidth('l'), 3);
    // Font 2 takes the bold metrics, so width 4 gives 0.204.
    Text3D::setMetrics(2, 0.3);
    EXPECT_DOUBLE_EQ(Text3D::lineCharWidth(), 0.2 + 0.004);
    EXPECT_EQ(Text3D::charHeight('l'), 12);
}

class Text3DTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A skip in the base class only leaves that SetUp, so this one has to stop by itself
        // before it makes fonts without a context.
        if (IsSkipped())
            return;
        FontSettings settings;
        settings.file2DNormal = settings.file3DNormal = kelvra::test::dejaVuSans();
        settings.file2DBold = settings.file3DBold = kelvra::test::dejaVuSansBold();
        ASSERT_TRUE(Font2D::createAll(settings));
        Text3D::setFontSize3D(0.75);
    }
    // Undone in the reverse order of SetUp: the fonts go before the GL fixture they were made
    // under.
    void TearDown() override
    {
        Font2D::deleteAll();
        GlTest::TearDown();
    }

    // The eye stands at z = 4, so text at z = 1 is 3 units away. Half of 45 degrees then shows 3 *
    // tan(22.5°), about 1.24, above and below the middle, and boxes from 0.5 to -0.5 fit in.
    void camera() const
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, double(kWidth) / kHeight, 0.1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    }

    // Window position (x, y from the top) of a point in the scene.
    std::pair<double, double> project(double x, double y, double z) const
    {
        // The matrices are read back from GL, so the answer holds for the camera in force at the
        // time of the call.
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        // gluProject counts y from the bottom and the rows of a frame count from the top.
        return { wx, kHeight - wy };
    }
};

TEST_F(Text3DTest, TextLandsInsideItsProjectedBox)
{
    camera();
    glColor3ub(255, 255, 255);
    Text3DStyle style(1, 1, -1.0, 0.5, 1.0, -0.5);
    Text3D::draw(style, "Kelvra", 2);
    ASSERT_EQ(Text3D::lines().size(), 1u);
    // draw writes the bottom of the text it laid out into the style, in place of the -0.5 given.
    EXPECT_DOUBLE_EQ(style.bottom, 0.5 - Text3D::lineHeight());

    // The glyphs stand on the baseline at z = 1 and stay below the top of the box.
    const auto [leftX, topY] = project(-1.0, 0.5, 1);
    const auto [rightX, bottomY] = project(1.0, style.bottom, 1);
    const auto frame = gl().frame();
    // The extremes start reversed, so the first lit pixel sets all four. With no lit pixel they
    // stay that way, and the check on `lit` fails.
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN, lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (frame[size_t(y) * kWidth + size_t(x)].r == 0)
                continue;
            ++lit;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    EXPECT_GT(lit, 100);
    // One pixel of slack on each side covers the rounding of the projected edges.
    EXPECT_GE(x0, int(leftX) - 1);
    EXPECT_LE(x1, int(rightX) + 1);
    EXPECT_GE(y0, int(topY) - 1);
    EXPECT_LE(y1, int(bottomY) + 1);
    // Six letters at this size take a good part of the box's width but not all of it.
    EXPECT_GT(x1 - x0, (rightX - leftX) / 8);
    EXPECT_LT(x1 - x0, rightX - leftX);
}

TEST_F(Text3DTest, GlyphListsHoldTrianglesOnlyAndSurviveFeedback)
{
    for (const int fontId : { 1, 2 }) {
        SCOPED_TRACE(fontId);
        const size_t triangles = Text3D::glyphTriangles(fontId, 'A');
        ASSERT_GT(triangles, 0u);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The view has to hold the whole glyph: a triangle cut at its edge would come back with
        // another number of corners, or not at all.
        glOrtho(-1, 2, -1, 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A triangle takes 11 floats in GL_3D feedback: the token, the corner count and three
        // corners of x, y, z. The 64 extra leave room for a list that emits more than it should.
        std::vector<GLfloat> buffer(triangles * 11 + 64);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(GLuint((fontId == 1 ? Text3D::kNormalListBase : Text3D::kBoldListBase) + 'A'));
        // Leaving feedback mode returns the number of floats written, or a negative number if the
        // buffer overflowed, which the next check also catches.
        const GLint used = glRenderMode(GL_RENDER);
        ASSERT_GT(used, 0);
        size_t seen = 0;
        for (size_t i = 0; i < size_t(used);) {
            ASSERT_EQ(GLint(buffer[i]), GL_POLYGON_TOKEN);
            ASSERT_EQ(GLint(buffer[i + 1]), 3);
            i += 2 + 3 * 3;
            ++seen;
        }
        EXPECT_EQ(seen, triangles);
    }
}

TEST_F(Text3DTest, PickingInSelectModeReportsTheText)
{
    camera();
    glColor3ub(255, 255, 255);
    Text3DStyle style(2, 1, -1.0, 0.5, 1.0, -0.5);
    Text3D::draw(style, "HHH", 2);
    // A lit pixel in the middle of the text, and a corner where nothing is drawn.
    const auto frame = gl().frame();
    int hitX = -1, hitY = -1;
    for (int i = 0; i < kWidth * kHeight && hitX < 0; ++i) {
        // The pixel to the right and the one below must be lit too, so the spot lies within a
        // stroke and not on a lone edge pixel.
        if (frame[size_t(i)].r != 0 && frame[size_t(i) + 1].r != 0 && frame[size_t(i) + kWidth].r != 0) {
            hitX = i % kWidth;
            hitY = i / kWidth;
        }
    }
    ASSERT_GE(hitX, 0);

    // Draws the same text again in select mode, with the view narrowed to 3 x 3 pixels around (x,
    // y), and returns the number of hits and the name of the first.
    auto pick = [&](int x, int y) {
        std::vector<GLuint> buffer(256);
        // GL wants the buffer before select mode is entered, and glPushName works only once in
        // that mode.
        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(42);
        GLint view[4];
        glGetIntegerv(GL_VIEWPORT, view);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The pick matrix has to come before the perspective it narrows. The 0.5 aims at the
        // pixel's centre, and y is turned to count from the bottom.
        gluPickMatrix(x + 0.5, kHeight - y - 0.5, 3, 3, view);
        gluPerspective(45, double(kWidth) / kHeight, 0.1, 100);
        glMatrixMode(GL_MODELVIEW);
        // A fresh style, since the first draw changed the bottom of the other one.
        Text3DStyle again(2, 1, -1.0, 0.5, 1.0, -0.5);
        Text3D::draw(again, "HHH", 2);
        const GLint hits = glRenderMode(GL_RENDER);
        // A hit record holds the number of names, the nearest and farthest depth, then the names,
        // so the first name is at index 3.
        return std::pair { hits, hits > 0 ? buffer[3] : 0u };
    };
    const auto [hits, name] = pick(hitX, hitY);
    // Three letters give one hit because they are all drawn under the same name; a change of the
    // name stack between letters could split them into several records.
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(name, 42u);
    EXPECT_EQ(pick(2, 2).first, 0);
}

TEST_F(Text3DTest, CharactersBeyondLatin1GetListsOfTheirOwn)
{
    camera();
    glColor3ub(255, 255, 255);
    Text3DStyle style(1, 1, -1.0, 0.5, 1.0, -0.5);
    Text3D::draw(style, "\xCE\xA9\xC5\x81", -8); // ΩŁ
    EXPECT_GT(Text3D::glyphTriangles(1, U'\u03A9'), 0u);
    EXPECT_GT(Text3D::glyphTriangles(1, U'\u0141'), 0u);
    const auto frame = gl().frame();
    EXPECT_GT(countPixels(frame, 0, 0, kWidth, kHeight, [](const Rgba& c) { return c.r != 0; }), 50);
}

// One glyph seen straight on, an em filling some 150 pixels: the lit pixels of the frame.
std::vector<bool> drawGlyphAlone(kelvra::test::GlContext& gl, int listBase, char32_t cp)
{
    gl.clear();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.2, 1.4, -0.3, 1.1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(255, 255, 255);
    // drawLine takes the list base and the UTF-8 text directly, with no box, layout or style
    // involved.
    Text3D::drawLine(listBase, utf8::encode(cp));
    const auto frame = gl.frame();
    std::vector<bool> lit(frame.size());
    for (size_t i = 0; i < frame.size(); ++i)
        lit[i] = frame[i].r != 0;
    return lit;
}

TEST_F(Text3DTest, EveryLetterOfANameInAnyScriptIsDrawnNotAsTheMissingGlyphBox)
{
    for (const int base : { Text3D::kNormalListBase, Text3D::kBoldListBase }) {
        // A code point the fonts do not cover gives the reference picture that every letter must
        // differ from.
        const auto box = drawGlyphAlone(gl(), base, kelvra::test::kUncoveredCodePoint);
        ASSERT_GT(std::count(box.begin(), box.end(), true), 0) << "the missing-glyph box shows";
        for (const auto& name : kelvra::test::allScriptNames()) {
            for (char32_t cp : utf8::toCodePoints(name.utf8)) {
                // A space lights no pixels and would fail the count below.
                if (cp == ' ')
                    continue;
                SCOPED_TRACE(testing::Message() << name.script << " U+" << std::hex << uint32_t(cp) << " base " << std::dec << base);
                const auto letter = drawGlyphAlone(gl(), base, cp);
                // An empty picture would differ from the box as well, so a letter must also light
                // more than 50 pixels.
                EXPECT_GT(std::count(letter.begin(), letter.end(), true), 50);
                EXPECT_NE(letter, box);
            }
        }
    }
}

TEST_F(Text3DTest, GlyphListsBeyondTheFixedRangeStayBounded)
{
    const auto before = drawGlyphAlone(gl(), Text3D::kNormalListBase, U'\u0416'); // Ж
    std::u32string many;
    // One hundred more different characters than the limit allows, all above Latin-1, so some
    // lists have to be let go.
    for (char32_t cp = 0x100; many.size() < Text3D::kMaxExtraLists + 100; ++cp)
        many.push_back(cp);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 100, 0); // out of sight: only the lists matter
    Text3D::drawLine(Text3D::kNormalListBase, utf8::fromCodePoints(many));
    EXPECT_LE(Text3D::extraListCount(1), Text3D::kMaxExtraLists);
    EXPECT_GT(Text3D::extraListCount(1), 0u);
    // A glyph whose list was let go is made again and draws as before.
    EXPECT_EQ(drawGlyphAlone(gl(), Text3D::kNormalListBase, U'\u0416'), before);
}

TEST_F(Text3DTest, DrawsInsideADisplayListTheCallerRecords)
{
    camera();
    glColor3ub(255, 255, 255);
    const GLuint list = glGenLists(1);
    // GL_COMPILE only records, so the frame must stay black until glCallList. GL also forbids
    // starting a list inside another, so glyphs first needed here cannot simply be compiled on the
    // spot.
    glNewList(list, GL_COMPILE);
    Text3DStyle style(1, 1, -1.0, 0.5, 1.0, -0.5);
    Text3D::draw(style, "\xD0\x96\xD0\x96", -8); // ЖЖ, not built yet
    glEndList();
    const auto before = gl().frame();
    EXPECT_EQ(countPixels(before, 0, 0, kWidth, kHeight, [](const Rgba& c) { return c.r != 0; }), 0);
    glCallList(list);
    const auto after = gl().frame();
    EXPECT_GT(countPixels(after, 0, 0, kWidth, kHeight, [](const Rgba& c) { return c.r != 0; }), 50);
    glDeleteLists(list, 1);
}

TEST_F(Text3DTest, WrappedTextReportsItsBottom)
{
    camera();
    Text3DStyle style(1, 1, -0.3, 0.5, 0.3, -0.5);
    Text3D::draw(style, "one two three four five six seven", 2);
    const size_t lines = Text3D::lines().size();
    EXPECT_GT(lines, 1u);
    // The bottom follows from the number of lines, so a caller can place something below the text.
    // The other values of the style stay as they were given.
    EXPECT_DOUBLE_EQ(style.bottom, 0.5 - double(lines) * Text3D::lineHeight());
    EXPECT_EQ(style.fontId, 1);
    EXPECT_EQ(style.right, 0.3);
}

} // namespace

namespace {

TEST_F(Text3DTest, FrontFacesSurviveBackFaceCulling)
{
    // Counts the lit pixels with or without culling. A face wound the wrong way would vanish under
    // culling and lower the count, so equal counts show that the visible faces all wind as front
    // faces.
    auto litPixels = [&](bool cull) {
        // Without this the second count would include the pixels of the first.
        gl().clear();
        camera();
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glColor3ub(255, 255, 255);
        Text3DStyle style(1, 1, -1.0, 0.5, 1.0, -0.5);
        Text3D::draw(style, "Bold & @", -8);
        glDisable(GL_CULL_FACE);
        return countPixels(gl().frame(), 0, 0, kWidth, kHeight, [](const Rgba& c) { return c.r != 0; });
    };
    const int all = litPixels(false);
    EXPECT_GT(all, 100);
    EXPECT_EQ(litPixels(true), all);
}

} // namespace

TEST(Text3DOutlines, CurvesAreFlattenedIntoAFewSegmentsEach)
{
    // Against the coarsest flattening (one segment per curve): the 3D text's flattening gives at
    // most four segments per curve, and about one and a half on average.
    const auto face = FontFace::open(kelvra::test::dejaVuSans(), 0, 64);
    ASSERT_TRUE(face);
    size_t fine = 0, coarsest = 0;
    // The printable ASCII characters, without the space at 32, which has no outline to count.
    for (char32_t cp = 33; cp < 127; ++cp) {
        SCOPED_TRACE(static_cast<int>(cp));
        GlyphOutline a, b;
        ASSERT_TRUE(face->outline(cp, Text3D::kOutlineDeviation, a));
        // A permitted deviation this large leaves one segment per curve, which makes nb the
        // baseline.
        ASSERT_TRUE(face->outline(cp, 1e9, b));
        size_t na = 0, nb = 0;
        for (const auto& c : a.contours)
            na += c.size();
        for (const auto& c : b.contours)
            nb += c.size();
        // Checked for each glyph: a baseline of 10 points may grow to 40 at most. The average over
        // all glyphs is held tighter below.
        EXPECT_LE(na, 4 * nb);
        fine += na;
        coarsest += nb;
    }
    EXPECT_LT(double(fine) / double(coarsest), 2.0);
    // A ratio of exactly 1 would mean that no curve was split at all.
    EXPECT_GT(double(fine) / double(coarsest), 1.0);
}
