/*
 * Tests 2D text from choosing a font, through measuring and finding font files, to the pixels that
 * reach the frame. Font2D keeps its selection and its metrics source as static state shared by all
 * tests, so tests select the font they need and the fixtures withdraw fake metrics afterwards.
 * Font2DMetrics works without GL, while Font2DTest creates real fonts from pinned files in a GL
 * context and deletes them before that context is torn down. Drawing tests print, read the frame
 * back and judge it by single pixels, by the bounds of the ink or against a second frame. Between
 * two drawings that are compared, the frame is cleared and the 2D view set again.
 */
#include "media/Font2D.h"

#include "media/FontFace.h"
#include "media/FontFaceChain.h"
#include "media/FontLocator.h"
#include "media/FrameRateReadout.h"
#include "media/GLDraw.h"
#include "media/GlyphAtlas.h"
#include "media/Text3D.h"
#include "core/Utf8.h"
#include "tests/support/ScriptNames.h"
#include "tests/support/gl/GlContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace kelvra;

namespace {

using kelvra::test::dejaVuSans;
using kelvra::test::dejaVuSansBold;
using kelvra::test::GlTest;
using kelvra::test::Rgba;

// The literal is split before the d because a hex escape swallows every hex digit after it: \xB3d
// would be one escape, too large for a char. The bytes are 2 + 2 + 1 + 2 = 7 for four characters.
const char* const kLodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA"; // Łódź

// Naming all four files ties widths and shapes to known faces instead of to a lookup by face name.
// Sizes stay at the FontSettings defaults.
FontSettings pinnedFonts()
{
    FontSettings settings;
    settings.file2DNormal = dejaVuSans();
    settings.file2DBold = dejaVuSansBold();
    settings.file3DNormal = dejaVuSans();
    settings.file3DBold = dejaVuSansBold();
    return settings;
}

// Any nonzero channel counts, so the faintest antialiased edge pixel is ink too. Alpha is ignored.
// This only works on a black background; the frame rate test clears to white and counts dark
// pixels instead.
bool inked(const Rgba& c) { return c.r != 0 || c.g != 0 || c.b != 0; }

struct Box {
    // The edges start inverted so that the first inked pixel sets all four. With no ink they stay
    // inverted, so check count before using them.
    int x0 { INT_MAX }, y0 { INT_MAX }, x1 { INT_MIN }, y1 { INT_MIN }; // inclusive
    int count { 0 };
};

// Expects width * height pixels, row by row from the top, so a smaller y is higher on the screen.
Box inkBox(const std::vector<Rgba>& frame, int width, int height)
{
    Box box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!inked(frame[size_t(y) * size_t(width) + size_t(x)]))
                continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
            ++box.count;
        }
    }
    return box;
}

// Metrics and selection without GL: the seam the toolkit's logic tests use.
class Font2DMetrics : public testing::Test {
protected:
    void TearDown() override
    {
        // Tests pass the address of a metrics object on their own stack, which is gone once the
        // test body returns, so the pointer is withdrawn before the next test.
        Font2D::useMetrics(nullptr);
        Font2D::select(1, 400);
    }
};

// For these cases the font is 2 + 2 * class, plus 1 for any weight other than 400, and the list
// base is (font + 1) * 1000. Class 2 at weight 700 gives 2 + 4 + 1 = 7 and base 8000.
TEST_F(Font2DMetrics, SelectMapsSizeClassAndWeightOntoAFont)
{
    struct Case {
        int sizeClass, weight, base, font;
    };
    // Classes outside 0 to 3 fall to the largest one: 7 and -1 both act as 3. Weight 300 picks the
    // bold font just as 500 and 700 do.
    const Case cases[] = {
        { 0, 400, 3000, 2 }, { 0, 700, 4000, 3 }, { 1, 400, 5000, 4 }, { 2, 700, 8000, 7 }, { 3, 400, 9000, 8 },
        { 7, 500, 10000, 9 }, { -1, 400, 9000, 8 }, { 1, 300, 6000, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeClass << "/" << c.weight);
        Font2D::select(c.sizeClass, c.weight);
        EXPECT_EQ(Font2D::listBase(), c.base);
        EXPECT_EQ(Font2D::currentFont(), c.font);
        // current() hands back the arguments as they were given, not the class and weight they
        // were mapped to: -1 stays -1 and 500 stays 500.
        int sizeClass = 0, weight = 0;
        Font2D::current(sizeClass, weight);
        EXPECT_EQ(sizeClass, c.sizeClass);
        EXPECT_EQ(weight, c.weight);
    }
}

// The selection lives as long as the process, so a process of its own shows the start: the
// "threadsafe" style runs the check in a new run of this program, where no other test has
// selected a font yet.
TEST_F(Font2DMetrics, NothingMeasuresBeforeTheFirstSelect)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process can report only through its exit code, so each stage has its own bit: 1
    // means something measured before the first select, 2 means wrong sizes after it, 3 means
    // both. The metrics go in before the first measurement, so a zero there comes from the missing
    // selection and not from missing metrics.
    EXPECT_EXIT(
        {
            FixedFontMetrics fixed(7, 13);
            Font2D::useMetrics(&fixed);
            int failed = 0;
            if (Font2D::charWidth('W') != 0 || Font2D::charHeight('W') != 0)
                failed |= 1;
            Font2D::select(1, 400);
            if (Font2D::charWidth('W') != 7 || Font2D::charHeight('W') != 13)
                failed |= 2;
            std::exit(failed);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Font2DMetrics, FakeMetricsMeasureByCodePoint)
{
    // Three layers of fake sizes: 6 by 12 for everything, 10 by 20 for bold class 2, and a width
    // of 9 for one character of normal class 1. A wrong font or a wrong character therefore shows
    // up as a different number.
    FixedFontMetrics fixed(6, 12);
    fixed.setFont(FontMetrics::font2D(2, true), 10, 20);
    fixed.setCharWidth(FontMetrics::font2D(1, false), U'\u0141', 9);
    Font2D::useMetrics(&fixed);
    Font2D::select(1, 400);
    // Only the first letter has the special width, so the sum is 27. Counting the seven bytes at 6
    // each would give 42.
    EXPECT_EQ(Font2D::textWidth(kLodz), 9 + 6 + 6 + 6);
    EXPECT_EQ(Font2D::textWidth(""), 0);
    EXPECT_EQ(Font2D::charWidth('\n'), Font2D::charWidth(' '));
    EXPECT_EQ(Font2D::charWidth(U'\t'), 0);
    EXPECT_EQ(Font2D::charWidth(0x85), 0); // a C1 control
    Font2D::select(2, 700);
    EXPECT_EQ(Font2D::charWidth('a'), 10);
    EXPECT_EQ(Font2D::charHeight('a'), 20);
    Font2D::useMetrics(nullptr);
    EXPECT_EQ(Font2D::charWidth('a'), 0); // no real fonts in this test
}

TEST(Font2DPrintable, AcceptsTextCharactersAndTheNewline)
{
    for (char32_t cp : { U' ', U'A', U'~', U'\u00A3', U'\u00A5', U'\u0141', U'\u20AC', U'\n' })
        EXPECT_TRUE(Font2D::isPrintable(cp)) << uint32_t(cp);
    // Unlike the newline, tab and carriage return are refused. The last two values are no
    // characters at all: 0xD800 is a surrogate and 0x110000 is the first value past the Unicode
    // range.
    for (char32_t cp : { char32_t(0), U'\t', U'\r', char32_t(0x7F), char32_t(0x9F), char32_t(0xD800), char32_t(0x110000) })
        EXPECT_FALSE(Font2D::isPrintable(cp)) << uint32_t(cp);
}

// The paths must match exactly, so this test depends on the installed fonts: the locator has to
// settle on DejaVu Sans for both face names, and on its bold file at weight 700.
TEST(FontLocator, WindowsFacesResolveToDejaVuSans)
{
    EXPECT_EQ(findFontFile("Verdana", 400).path, dejaVuSans());
    EXPECT_EQ(findFontFile("Verdana", 700).path, dejaVuSansBold());
    EXPECT_EQ(findFontFile("Tahoma", 400).path, dejaVuSans());
}

TEST(FontLocator, FallbackFilesHaveTheCharacterTheFaceLacks)
{
    auto own = FontFace::open(dejaVuSans(), 0, 24);
    ASSERT_TRUE(own);
    for (const auto& name : kelvra::test::allScriptNames()) {
        SCOPED_TRACE(name.script);
        for (char32_t cp : utf8::toCodePoints(name.utf8)) {
            for (int weight : { 400, 700 }) {
                const FontFileRef ref = findFallbackFile("Verdana", weight, cp);
                ASSERT_FALSE(ref.path.empty()) << "no installed font has U+" << std::hex << uint32_t(cp);
                // One font file may hold several faces, so the index has to travel with the path.
                // Opening the face proves that it has the glyph, which a path alone would not.
                auto face = FontFace::open(ref.path, ref.index, 24);
                ASSERT_TRUE(face) << ref.path;
                EXPECT_TRUE(face->hasGlyph(cp)) << ref.path;
                // A character the own face has comes from the own face first.
                if (own->hasGlyph(cp) && weight == 400) {
                    // Only weight 400 is compared, because own was opened from the regular file;
                    // at 700 the bold file may be the right answer.
                    EXPECT_EQ(ref.path, dejaVuSans());
                }
            }
        }
    }
    // An empty path is how the lookup reports that no installed font has the character.
    EXPECT_TRUE(findFallbackFile("Verdana", 400, kelvra::test::kUncoveredCodePoint).path.empty());
}

class Font2DTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // GlTest::SetUp can mark the test as skipped, but that does not leave this function.
        // Without the check, fonts would be created with no GL context to hold them.
        if (IsSkipped())
            return;
        ASSERT_TRUE(Font2D::createAll(pinnedFonts()));
    }
    // googletest runs this for skipped tests and after a failed SetUp as well, so deleteAll is
    // also reached when no fonts were created. The fonts own GL objects such as display lists, so
    // they go before the base class tears down the context.
    void TearDown() override
    {
        Font2D::deleteAll();
        Font2D::useMetrics(nullptr);
        GlTest::TearDown();
    }
};

TEST_F(Font2DTest, RealMetricsFollowTheGlyphs)
{
    Font2D::select(1, 400);
    EXPECT_GT(Font2D::charWidth('W'), Font2D::charWidth('i'));
    EXPECT_GT(Font2D::charWidth('i'), 0);
    EXPECT_EQ(Font2D::charWidth('\n'), Font2D::charWidth(' '));
    EXPECT_EQ(Font2D::charWidth(U'\t'), 0);
    EXPECT_GT(Font2D::charWidth(U'\u00A3'), 0); // £ measures like any other character
    EXPECT_EQ(Font2D::textWidth(""), 0);
    // Every character of a font has the cell height; larger classes are taller.
    EXPECT_EQ(Font2D::charHeight('a'), Font2D::charHeight('W'));
    EXPECT_EQ(Font2D::charHeight('a'), Font2D::charHeight(U'\u0141'));
    // Starting from 0 makes the smallest class prove a positive height, and each later class must
    // be strictly taller than the one before.
    int previous = 0;
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        Font2D::select(sizeClass, 400);
        EXPECT_GT(Font2D::charHeight('a'), previous);
        previous = Font2D::charHeight('a');
        const int normalW = Font2D::charWidth('W');
        Font2D::select(sizeClass, 700);
        // Widths are whole pixels, so at a small size the bold W may round to the same width as
        // the normal one. That is why equality passes.
        EXPECT_GE(Font2D::charWidth('W'), normalW);
    }
}

TEST_F(Font2DTest, MultiByteTextMeasuresByCodePoint)
{
    Font2D::select(2, 400);
    // The text width must be exactly the sum of the single widths, so no kerning between letters
    // may enter the measurement.
    const int expected = Font2D::charWidth(U'\u0141') + Font2D::charWidth(U'\u00F3') + Font2D::charWidth('d')
        + Font2D::charWidth(U'\u017A');
    EXPECT_EQ(Font2D::textWidth(kLodz), expected);
    for (char32_t cp : { U'\u0141', U'\u00F3', U'\u017A' })
        EXPECT_GT(Font2D::charWidth(cp), 0);
    // Seven bytes, four characters: measured bytewise it would not come out the same.
    EXPECT_NE(Font2D::textWidth(kLodz), Font2D::textWidth("LLLLLLL"));
}

TEST_F(Font2DTest, GlyphInkStaysInsideItsAdvanceBoxAndCell)
{
    // Glyphs whose outlines lie inside their advance (DejaVu's Ł overhangs it by design).
    const char* const samples[] = { "W", "i", "M", "H", "\xC5\xBA", "\xC3\xB3", "d", "@", "0" };
    for (const char* text : samples) {
        SCOPED_TRACE(text);
        gl().clear();
        gl().set2D();
        Font2D::select(3, 400);
        glColor3ub(255, 255, 255);
        const double x = 40, baseline = 100;
        const double end = Font2D::printText(x, baseline, text);
        // printText returns the pen position after the text, and it must agree with textWidth.
        // Callers can then lay out text before drawing it.
        EXPECT_EQ(end, x + Font2D::textWidth(text));
        const Box box = inkBox(gl().frame(), kWidth, kHeight);
        ASSERT_GT(box.count, 0);
        // y grows downwards, so the cell starts at baseline - ascent and reaches down by the cell
        // height.
        const int ascent = Font2D::face(Font2D::currentFont())->ascent();
        EXPECT_GE(box.x0, int(x));
        // box.x1 is the last inked column, while end is the first one past the advance, so they
        // may not be equal.
        EXPECT_LT(box.x1, int(end));
        EXPECT_GE(box.y0, int(baseline) - ascent);
        EXPECT_LT(box.y1, int(baseline) - ascent + Font2D::charHeight('a'));
    }
}

TEST_F(Font2DTest, TextIsDrawnInTheCurrentColourAtThePen)
{
    Font2D::select(3, 700);
    glColor3ub(255, 0, 0);
    Font2D::printText(20, 60, "WW");
    const auto frame = gl().frame();
    const Box box = inkBox(frame, kWidth, kHeight);
    ASSERT_GT(box.count, 0);
    // Fully covered pixels of the stems show the colour exactly; no other hue appears.
    EXPECT_GT(countPixels(frame, 0, 0, kWidth, kHeight, [](const Rgba& c) { return c == Rgba { 255, 0, 0, 255 }; }), 10);
    // Antialiased edges mix red with the black background. That gives darker reds but leaves green
    // and blue at 0.
    EXPECT_EQ(countPixels(frame, 0, 0, kWidth, kHeight, [](const Rgba& c) { return c.g != 0 || c.b != 0; }), 0);
    // Everything lies right of the pen and left of the second glyph's end.
    EXPECT_GE(box.x0, 20);
    EXPECT_LT(box.x1, 20 + Font2D::textWidth("WW"));
}

TEST_F(Font2DTest, OnlyInkedPixelsWriteDepth)
{
    Font2D::select(3, 700);
    // Find a pixel of 'O' that is fully inked and one inside its hole.
    GlyphBitmap bitmap;
    // The same glyph is rendered straight from the face to learn which pixels to look at. Coverage
    // is stored row by row, from 0 for empty to 255 for full.
    ASSERT_TRUE(Font2D::face(Font2D::currentFont())->render('O', bitmap));
    int inkX = -1, inkY = -1;
    const int holeX = bitmap.width / 2, holeY = bitmap.rows / 2;
    ASSERT_EQ(bitmap.coverage[size_t(holeY) * size_t(bitmap.width) + size_t(holeX)], 0);
    for (int x = 0; x < bitmap.width && inkX < 0; ++x) {
        // Only full coverage will do: a partly covered pixel would blend with the background and
        // miss the exact colours checked below.
        if (bitmap.coverage[size_t(holeY) * size_t(bitmap.width) + size_t(x)] == 255) {
            inkX = x;
            inkY = holeY;
        }
    }
    ASSERT_GE(inkX, 0);
    const int penX = 50, baseline = 100;
    // left is the distance from the pen to the first bitmap column and top is how far the first
    // row lies above the baseline. Together they turn bitmap positions into frame positions.
    const int left = penX + bitmap.left, top = baseline - bitmap.top;

    // GL writes depth only while the depth test is enabled, so it has to be on before the text is
    // drawn.
    glEnable(GL_DEPTH_TEST);
    // GL_LESS rejects a fragment at equal depth, and that is what lets the ink hold out against
    // the later fill.
    glDepthFunc(GL_LESS);
    gl().set2D(0.5f);
    glColor3ub(255, 255, 255);
    Font2D::printText(penX, baseline, "O");
    // The depth of 0.5 passed to set2D comes out as (1 - 0.5) / 2 = 0.25 in the window.
    EXPECT_NEAR(gl().depth(left + inkX, top + inkY), 0.25f, 1e-4);
    // The hole must keep the cleared depth of 1. Blending alone would not do: a fully transparent
    // fragment still writes depth unless it is discarded.
    EXPECT_EQ(gl().depth(left + holeX, top + holeY), 1.0f);

    // A fill at the same depth covers the hole but not the ink.
    GLDraw::fillRect(Rect { 0, double(kWidth), 0, double(kHeight) }, 0, 0, 255, -1);
    EXPECT_EQ(gl().pixel(left + inkX, top + inkY), (Rgba { 255, 255, 255, 255 }));
    EXPECT_EQ(gl().pixel(left + holeX, top + holeY), (Rgba { 0, 0, 255, 255 }));
    glDisable(GL_DEPTH_TEST);
}

TEST_F(Font2DTest, DrawingPutsBackTheStateItChanges)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Both starting states are needed, since drawing code that simply left each switch on, or off,
    // would pass one round.
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on);
        const GLenum caps[] = { GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_LIGHTING, GL_CULL_FACE };
        for (GLenum cap : caps)
            on ? glEnable(cap) : glDisable(cap);
        glBindTexture(GL_TEXTURE_2D, texture);
        // These settings differ from GL's defaults, so drawing code that reset the state to the
        // defaults instead of restoring it would be caught.
        glBlendFunc(GL_ONE, GL_ONE);
        glAlphaFunc(GL_LEQUAL, 0.25f);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        Font2D::select(1, 400);
        Font2D::printText(10, 30, "State \xC5\x81");
        Font2D::drawGlyph(10, 60, 'x');
        for (GLenum cap : caps)
            EXPECT_EQ(glIsEnabled(cap), on ? GL_TRUE : GL_FALSE) << cap;
        GLint value = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(GLuint(value), texture);
        glGetIntegerv(GL_BLEND_SRC, &value);
        EXPECT_EQ(value, GL_ONE);
        glGetIntegerv(GL_BLEND_DST, &value);
        EXPECT_EQ(value, GL_ONE);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
        EXPECT_EQ(value, GL_LEQUAL);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
        EXPECT_EQ(value, GL_REPLACE);
    }
    // The last round leaves all of these switched on, so they are turned off before the context is
    // used further.
    for (GLenum cap : { GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_LIGHTING, GL_CULL_FACE })
        glDisable(cap);
    glDeleteTextures(1, &texture);
}

TEST_F(Font2DTest, PrintAtFormatsNumbersAndPrintTextDrawsTextAsItStands)
{
    Font2D::select(1, 400);
    glColor3ub(255, 255, 255);
    // 12.34 becomes 12.3, which is four characters and so gets no padding from the minimum width
    // of 3. The whole frames can then be compared.
    Font2D::printAt(10, 40, "%3.1f", 12.34);
    const auto formatted = gl().frame();
    gl().clear();
    gl().set2D();
    Font2D::printText(10, 40, "12.3");
    EXPECT_TRUE(gl().frame() == formatted);

    // A format sequence in data is drawn, never interpreted.
    gl().clear();
    gl().set2D();
    const double end = Font2D::printText(10, 40, "%s%n%d");
    EXPECT_EQ(end, 10 + Font2D::textWidth("%s%n%d"));
    EXPECT_GT(inkBox(gl().frame(), kWidth, kHeight).count, 0);
}

TEST_F(Font2DTest, NewlineDrawsAsASpaceAndControlsDrawNothing)
{
    Font2D::select(1, 400);
    glColor3ub(255, 255, 255);
    Font2D::printText(10, 40, "a b");
    const auto spaced = gl().frame();
    gl().clear();
    gl().set2D();
    Font2D::printText(10, 40, "a\nb");
    EXPECT_TRUE(gl().frame() == spaced);
    gl().clear();
    gl().set2D();
    // Tab and 0x01 take no width and leave no ink, so what remains is "a b". The space also ends
    // the hex escape; with the b right behind it, \x01b would be read as one character.
    Font2D::printText(10, 40, "a\t\x01 b");
    EXPECT_TRUE(gl().frame() == spaced);
}

TEST_F(Font2DTest, CreatingAgainReplacesTheFirstSet)
{
    FontSettings bigger = pinnedFonts();
    bigger.sizes2D = { 12, 16, 22, 30 };
    // This selection is not repeated after the second createAll. It has to carry over and pick up
    // the new size of class 3, now 30.
    Font2D::select(3, 400);
    const int before = Font2D::charHeight('a');
    ASSERT_TRUE(Font2D::createAll(bigger));
    EXPECT_GT(Font2D::charHeight('a'), before);
    glColor3ub(255, 255, 255);
    Font2D::printText(10, 60, "Again");
    EXPECT_GT(inkBox(gl().frame(), kWidth, kHeight).count, 0);
    // The 3D lists were rebuilt too.
    EXPECT_GT(Text3D::glyphTriangles(1, 'A'), 0u);
    // The 3D lists are numbered by base plus character code, so this is the list for A.
    EXPECT_TRUE(glIsList(Text3D::kNormalListBase + 'A'));
}

TEST_F(Font2DTest, MissingFontFileCreatesNothing)
{
    // SetUp has already created a full set, so it is removed first. Then isCreated can only report
    // on the failing call.
    Font2D::deleteAll();
    FontSettings settings = pinnedFonts();
    settings.file2DBold = "/nonexistent/font.ttf";
    EXPECT_FALSE(Font2D::createAll(settings));
    EXPECT_FALSE(Font2D::isCreated());
    Font2D::select(1, 400);
    EXPECT_EQ(Font2D::charWidth('W'), 0);
    // With no font the text has no width, so the pen comes back where it started.
    EXPECT_EQ(Font2D::printText(5, 5, "W"), 5.0);
}

// The inked pixels of the whole frame.
std::vector<bool> inkMask(const std::vector<Rgba>& frame)
{
    // Shades are dropped, so two masks compare by shape alone.
    std::vector<bool> mask(frame.size());
    for (size_t i = 0; i < frame.size(); ++i)
        mask[i] = inked(frame[i]);
    return mask;
}

TEST_F(Font2DTest, EveryLetterOfANameInAnyScriptIsDrawnNotAsTheMissingGlyphBox)
{
    const auto all = kelvra::test::allScriptNames();
    const double penX = 40, baseline = 100;
    for (const int weight : { 400, 700 }) {
        Font2D::select(3, weight);
        glColor3ub(255, 255, 255);
        gl().clear();
        gl().set2D();
        // The missing-glyph box is drawn with the same font, weight and pen as the letters below,
        // so any letter that fell back to it would give an identical mask. Each weight gets its
        // own box.
        Font2D::drawGlyph(penX, baseline, kelvra::test::kUncoveredCodePoint);
        const auto box = inkMask(gl().frame());
        ASSERT_GT(std::count(box.begin(), box.end(), true), 0) << "the missing-glyph box shows";
        for (const auto& name : all) {
            for (char32_t cp : utf8::toCodePoints(name.utf8)) {
                // A space leaves no ink and would fail the count below.
                if (cp == ' ')
                    continue;
                SCOPED_TRACE(testing::Message() << name.script << " U+" << std::hex << uint32_t(cp) << " weight " << std::dec << weight);
                gl().clear();
                gl().set2D();
                const int advance = Font2D::drawGlyph(penX, baseline, cp);
                const auto letter = inkMask(gl().frame());
                EXPECT_GT(std::count(letter.begin(), letter.end(), true), 3);
                EXPECT_NE(letter, box);
                // The advance must come from the face that supplied the letter, which may be a
                // fallback face with widths of its own.
                EXPECT_EQ(advance, Font2D::faces(Font2D::currentFont())->faceFor(cp).advance(cp));
            }
        }
    }
}

TEST_F(Font2DTest, ALineOfMixedScriptsKeepsTheLineHeightAndTheMeasuredWidth)
{
    Font2D::select(1, 400);
    const std::string line = std::string("Ann ") + kelvra::test::kScriptNames[0].utf8 + " " + kelvra::test::kScriptNames[3].utf8;
    // The first character needs a fallback face, yet its height must be that of the main font's
    // cell, or lines of mixed scripts would grow.
    EXPECT_EQ(Font2D::charHeight(U'\u5C71'), Font2D::charHeight('A'));
    glColor3ub(255, 255, 255);
    const double end = Font2D::printText(10, 40, line);
    EXPECT_EQ(end, 10 + Font2D::textWidth(line));
    // The Japanese letters are wider than the missing-glyph box they used to be.
    EXPECT_GT(Font2D::charWidth(U'\u5C71'), Font2D::charWidth(kelvra::test::kUncoveredCodePoint));
}

TEST_F(Font2DTest, AFullAtlasStartsOverAndTextStillDrawsRight)
{
    Font2D::select(3, 400);
    glColor3ub(255, 255, 255);
    const std::string probe = std::string("Ab") + kelvra::test::kScriptNames[0].utf8;
    Font2D::printText(10, 60, probe);
    const auto fresh = gl().frame();

    // More CJK glyphs than the atlas pages hold, drawn in one text: the atlas starts over in the
    // middle of it.
    std::u32string flood;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 2400; ++cp)
        flood.push_back(cp);
    gl().clear();
    gl().set2D();
    // The pen starts far to the left so that the flood stays off the frame: 2400 glyphs have
    // 100000 pixels to use up, about 41 each. They still have to pass through the atlas to be
    // drawn.
    Font2D::printText(-100000, 60, utf8::fromCodePoints(flood));
    gl().clear();
    gl().set2D();
    Font2D::printText(10, 60, probe);
    // Equal frames show that no glyph still uses its place from before the restart, where another
    // glyph may now lie.
    EXPECT_TRUE(gl().frame() == fresh);
}

TEST_F(Font2DTest, AtlasStaysWithinItsPagesAndStartsOverWhenFull)
{
    auto face = FontFace::open(dejaVuSans(), 0, 48);
    ASSERT_TRUE(face);
    FontFaceChain faces(std::move(face), "", 400, 48);
    GlyphAtlas atlas(faces, 2);
    for (char32_t cp = 0x100; cp < 0x600; ++cp) {
        atlas.glyph(cp);
        // The limit is checked after each of the 1280 requests, because an extra page could be
        // gone again by the end.
        ASSERT_LE(atlas.pageCount(), 2u);
    }
    EXPECT_GT(atlas.restarts(), 0);
    // After starting over a glyph is rendered again, whole.
    const AtlasGlyph a = atlas.glyph('A');
    // A negative page means that the glyph has no place in the atlas, so A must have landed on a
    // real page.
    EXPECT_GE(a.page, 0);
    EXPECT_GT(a.width, 10);
}

TEST_F(Font2DTest, AtlasAddsPagesAsGlyphsArrive)
{
    auto face = FontFace::open(dejaVuSans(), 0, 48);
    ASSERT_TRUE(face);
    FontFaceChain faces(std::move(face), "", 400, 48);
    GlyphAtlas atlas(faces);
    EXPECT_EQ(atlas.pageCount(), 1u);
    std::vector<AtlasGlyph> glyphs;
    // The places of all 336 glyphs are kept and compared later, so they must stay valid while
    // further pages are added.
    for (char32_t cp = 0x100; cp < 0x250; ++cp)
        glyphs.push_back(atlas.glyph(cp));
    EXPECT_GT(atlas.pageCount(), 1u);
    // No two glyphs on a page overlap.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const AtlasGlyph& a = glyphs[i];
            const AtlasGlyph& b = glyphs[j];
            if (a.page < 0 || a.page != b.page)
                continue;
            // Two rectangles are apart when one ends before the other begins in u or in v.
            // Touching edges count as apart: 0 to 0.25 and 0.25 to 0.5 do not overlap.
            const bool apart = a.u1 <= b.u0 || b.u1 <= a.u0 || a.v1 <= b.v0 || b.v1 <= a.v0;
            ASSERT_TRUE(apart) << uint32_t(0x100 + i) << " and " << uint32_t(0x100 + j);
        }
    }
}

} // namespace

namespace {

TEST(FormatLimited, CutsAtTheLimitWithoutSplittingACharacter)
{
    EXPECT_EQ(formatLimited(20, "%3.1f|%d", 12.34, 7), "12.3|7");
    // The limit counts bytes of text and leaves out the terminator.
    EXPECT_EQ(formatLimited(5, "%s", "abcdefgh"), "abcde");
    // "é" is two bytes: a five-byte limit keeps two of them, never a lone lead byte.
    EXPECT_EQ(formatLimited(5, "%s", "\xC3\xA9\xC3\xA9\xC3\xA9"), "\xC3\xA9\xC3\xA9");
    // The euro sign takes three bytes. None of it fits into two, so the result is empty.
    EXPECT_EQ(formatLimited(2, "%s", "\xE2\x82\xAC"), "");
    const std::string longText(3000, 'x');
    // A long result must still be cut at exactly the limit, with nothing lost earlier to a smaller
    // buffer.
    EXPECT_EQ(formatLimited(2031, "%s", longText.c_str()).size(), 2031u);
}

} // namespace

namespace {

TEST_F(Font2DTest, FrameRateReadoutPrintsOneDecimalInTheBottomLeftCorner)
{
    // The background is white because the readout is drawn in black, which would not show on a
    // black frame.
    gl().clear(255, 255, 255);
    gl().set2D();
    drawFrameRate(59.94, kHeight);
    const auto readout = gl().frame();
    int sizeClass = -1, weight = -1;
    Font2D::current(sizeClass, weight);
    EXPECT_EQ(sizeClass, 0);
    EXPECT_EQ(weight, 400);

    gl().clear(255, 255, 255);
    gl().set2D();
    glColor3ub(0, 0, 0);
    // This relies on the selection that drawFrameRate leaves behind, class 0 at weight 400. 59.94
    // is rounded to 59.9, with the pen at 11 and the baseline 10 above the bottom edge.
    Font2D::printText(11, kHeight - 10, "59.9");
    EXPECT_TRUE(gl().frame() == readout);
    const auto dark = [](const Rgba& c) { return c.r < 128; };
    EXPECT_GT(countPixels(readout, 11, kHeight - 25, 60, kHeight, dark), 10);
    // No dark pixel may lie above the bottom 25 rows, so the readout stays in its corner.
    EXPECT_EQ(countPixels(readout, 0, 0, kWidth, kHeight - 25, dark), 0);
}

} // namespace
