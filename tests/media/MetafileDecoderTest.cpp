// The metafile decoders on pictures a real writer made (LibreOffice Draw, by
// tools/make-metafile-samples.sh, kept in tests/media/data), on files damaged from them, and on a
// small EMF written here that uses what those pictures do not (mapping modes, world transforms).
#include "media/MetafileDecoder.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

std::string sample(const std::string& name) { return kelvra::test::readFile(kelvra::test::sourceDir() + "/tests/media/data/" + name); }

// Decodes from an exactly sized heap block, so AddressSanitizer sees any read past its end.
bool decode(const std::string& bytes, RawImage& out)
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() ? bytes.size() : 1]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    if (looksLikeEmf(block.get(), bytes.size()))
        return decodeEmf(block.get(), bytes.size(), out);
    return decodeWmf(block.get(), bytes.size(), out);
}

struct Rgb {
    int r, g, b;
};

Rgb at(const RawImage& image, int x, int y)
{
    const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return { p[0], p[1], p[2] };
}

::testing::AssertionResult near(const RawImage& image, int x, int y, Rgb want, int tolerance = 8)
{
    const Rgb got = at(image, x, y);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << got.r << "," << got.g << "," << got.b
                                         << ") instead of (" << want.r << "," << want.g << "," << want.b << ")";
}

int darkPixelsIn(const RawImage& image, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb p = at(image, x, y);
            n += p.r + p.g + p.b < 200;
        }
    return n;
}

const Rgb kRed { 255, 0, 0 }, kGreen { 0, 192, 0 }, kBlue { 0, 0, 255 }, kWhite { 255, 255, 255 }, kBlack { 0, 0, 0 };

// The drawing of both samples is 400 x 200 pixels with a margin LibreOffice crops: the pictures
// are 376 x 176, the drawing's (20, 20) at about (8, 8).
TEST(MetafileDecoder, PicturesOfARealWriterShowTheirShapesInPlace)
{
    for (const char* name : { "shapes.wmf", "shapes.emf" }) {
        SCOPED_TRACE(name);
        RawImage image;
        ASSERT_TRUE(decode(sample(name), image));
        ASSERT_EQ(image.width, 376);
        ASSERT_EQ(image.height, 176);
        EXPECT_TRUE(near(image, 88, 88, kRed)) << "the square";
        EXPECT_TRUE(near(image, 12, 12, kRed)) << "the square's top left corner";
        EXPECT_TRUE(near(image, 4, 4, kWhite)) << "outside the square";
        EXPECT_TRUE(near(image, 300, 60, kBlue)) << "the ellipse";
        EXPECT_TRUE(near(image, 365, 20, kWhite)) << "outside the ellipse, inside its box";
        EXPECT_TRUE(near(image, 228, 155, kGreen)) << "the triangle";
        EXPECT_TRUE(near(image, 195, 120, kWhite)) << "beside the triangle's point";
        EXPECT_TRUE(near(image, 188, 30, kWhite)) << "between the shapes";
    }
}

TEST(MetafileDecoder, LinesTextAndBitmapsOfARealWriterAreDrawn)
{
    for (const char* name : { "lines-text-bitmap.wmf", "lines-text-bitmap.emf" }) {
        SCOPED_TRACE(name);
        RawImage image;
        ASSERT_TRUE(decode(sample(name), image));
        ASSERT_EQ(image.width, 376);
        EXPECT_TRUE(near(image, 188, 18, kBlack)) << "the thick line";
        EXPECT_TRUE(near(image, 188, 40, kWhite)) << "below the line";
        EXPECT_GT(darkPixelsIn(image, 160, 95, 300, 176), 150) << "the text";
        EXPECT_EQ(darkPixelsIn(image, 160, 40, 300, 90), 0) << "above the text";
        EXPECT_TRUE(near(image, 12, 72, kRed, 40)) << "the bitmap's top left pixel";
    }
    // The EMF reader scales bitmaps without smoothing: each of the 2 x 2 pixels is a square.
    RawImage image;
    ASSERT_TRUE(decode(sample("lines-text-bitmap.emf"), image));
    EXPECT_TRUE(near(image, 33, 92, kRed, 0));
    EXPECT_TRUE(near(image, 83, 92, { 0, 255, 0 }, 0));
    EXPECT_TRUE(near(image, 33, 142, kBlue, 0));
    EXPECT_TRUE(near(image, 83, 142, { 255, 255, 0 }, 0));
}

// ---- EMF records written here ----

void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
}

std::string record(uint32_t type, const std::vector<uint32_t>& words)
{
    std::string s;
    put32(s, type);
    put32(s, uint32_t(8 + words.size() * 4));
    for (uint32_t w : words)
        put32(s, w);
    return s;
}

uint32_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A 96 x 96 pixel picture: a frame of an inch on a reference device of 96 pixels an inch
// (1920 pixels on 508 mm), so one device pixel is one picture pixel.
std::string emf(const std::string& body)
{
    std::string s;
    for (uint32_t v : { 1u, 88u, 0u, 0u, 95u, 95u, 0u, 0u, 2540u, 2540u, 0x464D4520u, 0x10000u,
             0u /* bytes, set below */, 0u, 4u /* handles */, 0u, 0u, 0u, 1920u, 1920u, 508u, 508u })
        put32(s, v);
    s += body;
    s += record(14, { 0, 16, 20 });
    const uint32_t total = uint32_t(s.size());
    std::memcpy(&s[48], &total, 4);
    return s;
}

std::string solidBrush(uint32_t index, uint32_t colourRef) { return record(39, { index, 0, colourRef, 0 }); }
std::string select(uint32_t index) { return record(37, { index }); }
std::string rectangle(int l, int t, int r, int b) { return record(43, { uint32_t(l), uint32_t(t), uint32_t(r), uint32_t(b) }); }
const uint32_t kNullPenStock = 0x80000008;

TEST(MetafileDecoder, EmfMappingModesAndWorldTransformsPlaceShapes)
{
    const std::string brush = solidBrush(1, 0x0000FF) + select(1) + select(kNullPenStock);
    const struct {
        const char* what;
        std::string body;
        int x, y; // a pixel inside the red rectangle
        int outX, outY; // a pixel outside it
    } cases[] = {
        { "device pixels", brush + rectangle(10, 10, 30, 30), 20, 20, 40, 20 },
        { "window origin moved", brush + record(10, { uint32_t(-50), uint32_t(-50) }) + rectangle(10, 10, 30, 30), 70, 70, 20, 20 },
        // Tenths of a millimetre, y up: (0, -500) is 50 mm below the top, off the 26 mm picture;
        // (50, -50)..(150, -150) is 5 to 15 mm, that is 19 to 57 pixels, from the top left.
        { "metric units, y up", brush + record(17, { 2 }) + rectangle(50, -50, 150, -150), 38, 38, 70, 38 },
        { "anisotropic scale", brush + record(17, { 8 }) + record(9, { 10, 10 }) + record(11, { 50, 100 })
                + rectangle(1, 1, 2, 2), 7, 15, 15, 7 },
        { "world scale and offset", brush + record(35, { floatBits(2), 0, 0, floatBits(2), floatBits(50), floatBits(0) })
                + rectangle(5, 5, 15, 15), 70, 20, 20, 20 },
        { "save and restore the transform", brush + record(33, {})
                + record(35, { floatBits(2), 0, 0, floatBits(2), floatBits(50), floatBits(0) }) + record(34, { uint32_t(-1) })
                + rectangle(5, 5, 15, 15), 10, 10, 70, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawImage image;
        ASSERT_TRUE(decode(emf(c.body), image));
        ASSERT_EQ(image.width, 96);
        ASSERT_EQ(image.height, 96);
        EXPECT_TRUE(near(image, c.x, c.y, kRed, 0));
        EXPECT_TRUE(near(image, c.outX, c.outY, kWhite, 0));
    }
}

TEST(MetafileDecoder, EmfHatchedBrushesAndDashedPensAreDrawn)
{
    const std::string body = record(39, { 1, 2, 0x0000FF, 4 }) + select(1) + select(kNullPenStock) // red cross hatch
        + rectangle(0, 0, 96, 40)
        + record(38, { 2, 1, 0, 0, 0xFF0000 }) + select(2) // a blue dashed cosmetic pen
        + record(27, { 0, 70 }) + record(54, { 96, 70 });
    RawImage image;
    ASSERT_TRUE(decode(emf(body), image));
    // The hatch: one red row and one red column in every 8 x 8 pixels, white between.
    EXPECT_TRUE(near(image, 5, 3, kRed, 0));
    EXPECT_TRUE(near(image, 3, 5, kRed, 0));
    EXPECT_TRUE(near(image, 5, 5, kWhite, 0));
    EXPECT_TRUE(near(image, 13, 13, kWhite, 0));
    EXPECT_TRUE(near(image, 13, 11, kRed, 0));
    // The dashes: 18 pixels drawn, 6 left out.
    auto inked = [&](int x) { return at(image, x, 69).r < 200 || at(image, x, 70).r < 200; };
    EXPECT_TRUE(inked(5));
    EXPECT_FALSE(inked(21));
    EXPECT_TRUE(inked(30));
    EXPECT_FALSE(inked(45));
}

TEST(MetafileDecoder, EmfTextPutsEachCharacterAtTheWritersAdvance)
{
    // A 20-pixel font, "HH" at (4, 30) from its top left, the second H 60 pixels after the first.
    std::string font = record(82, { 1, uint32_t(-20), 0, 0, 0, 400, 0, 0 });
    font += std::string(64, '\0');
    const uint32_t fontSize = uint32_t(font.size());
    std::memcpy(&font[4], &fontSize, 4);
    // bounds, graphics mode, scales, reference point, 2 characters, string at 76, options 0,
    // rectangle, advances at 80; then "HH" and the advances 60 and 12.
    std::string text = record(84, { 0, 0, 0, 0, 1, 0, 0, 4, 30, 2, 76, 0, 0, 0, 0, 0, 80, 0x00480048, 60, 12 });
    RawImage image;
    ASSERT_TRUE(decode(emf(font + select(1) + text), image));
    EXPECT_GT(darkPixelsIn(image, 0, 25, 25, 60), 20) << "the first H";
    EXPECT_EQ(darkPixelsIn(image, 25, 25, 60, 60), 0) << "the gap the advance leaves";
    EXPECT_GT(darkPixelsIn(image, 60, 25, 85, 60), 20) << "the second H";
}

TEST(MetafileDecoder, EmfTextOfCharactersCairoRefusesLeavesTheRestDrawn)
{
    // "\uFFFF\uFDD0" (no characters, as cairo sees them) at (4, 30), then a red rectangle.
    const std::string text = record(84, { 0, 0, 0, 0, 1, 0, 0, 4, 30, 2, 76, 0, 0, 0, 0, 0, 0, 0xFDD0FFFF });
    RawImage image;
    ASSERT_TRUE(decode(emf(text + solidBrush(1, 0x0000FF) + select(1) + rectangle(50, 50, 90, 90)), image));
    EXPECT_TRUE(near(image, 70, 70, kRed, 0));
}

TEST(MetafileDecoder, EmfRecordsWeDoNotDrawAreSkippedAndBadObjectsIgnored)
{
    const std::string body = record(70, { 8, 0x2B464D45, 0 }) // a comment (EMF+)
        + record(0x7777, { 1, 2, 3 })                          // no such record
        + select(9)                                            // no such object: the white brush stays
        + solidBrush(99, 0x00FF00)                             // outside the object table: ignored
        + solidBrush(1, 0x0000FF) + select(1) + rectangle(10, 10, 30, 30)
        + record(40, { 1 }) + select(1);                       // deleted: selecting it changes nothing
    RawImage image;
    ASSERT_TRUE(decode(emf(body), image));
    EXPECT_TRUE(near(image, 20, 20, kRed, 0));
    EXPECT_LT(at(image, 9, 20).r, 200) << "the default pen outlines it";
}

TEST(MetafileDecoder, DamagedFilesAreRefused)
{
    const std::string good = sample("shapes.emf");
    RawImage image;
    ASSERT_TRUE(decode(good, image));
    auto with = [&](size_t at, uint32_t value) {
        std::string s = good;
        std::memcpy(&s[at], &value, 4);
        return s;
    };
    // The first record after the header is at 108 (LibreOffice's header size).
    const struct {
        const char* what;
        std::string bytes;
    } emfCases[] = {
        { "cut in half", good.substr(0, good.size() / 2) },
        { "cut before the end record", good.substr(0, good.size() - 20) },
        { "header bytes past the file", with(48, uint32_t(good.size() + 4)) },
        { "header size past the file", with(4, uint32_t(good.size() + 4)) },
        { "a record past the end", with(108 + 4, 0x10000) },
        { "a record size not a multiple of 4", with(108 + 4, 46) },
        { "a record smaller than its own header", with(108 + 4, 4) },
        { "no reference device", with(72, 0) },
        { "a polygon claiming more points than it holds", emf(record(3, { 0, 0, 10, 10, 1000, 1, 1, 5, 5 })) },
        { "a poly-polygon whose counts pass its points", emf(record(8, { 0, 0, 10, 10, 1, 2, 7, 1, 1, 5, 5 })) },
        { "a bitmap whose bits lie outside the record", emf(record(81, { 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0xCC0020, 2, 2 })) },
        { "a region larger than its record", emf(record(75, { 64, 5, 32, 1, 4, 64, 0, 0, 0, 0 })) },
        { "text outside its record", emf(record(84, { 0, 0, 0, 0, 1, 0, 0, 0, 0, 40, 76, 0, 0, 0, 0, 0, 0 })) },
    };
    for (const auto& c : emfCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decode(c.bytes, image));
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.rgba.empty());
    }

    const std::string wmf = sample("shapes.wmf");
    ASSERT_TRUE(decode(wmf, image));
    std::string badVersion = wmf;
    badVersion[22 + 4] = 0x07;
    std::string emptyBounds = wmf;
    std::memset(&emptyBounds[6], 0, 8);
    const struct {
        const char* what;
        std::string bytes;
    } wmfCases[] = {
        { "only the placeable header", wmf.substr(0, 22) },
        { "an unknown version", badVersion },
        { "cut in the header", wmf.substr(0, 30) },
    };
    for (const auto& c : wmfCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decode(c.bytes, image));
        EXPECT_EQ(image.width, 0);
    }
    // Cut short inside the records: whatever libwmf makes of it, nothing is read past the end.
    for (size_t cut : { wmf.size() / 2, wmf.size() - 7 })
        decode(wmf.substr(0, cut), image);
}

// Transforms that squeeze one way and stretch the other: a pen at least a pixel wide across x
// becomes millions of pixels long down y, and dashes sized across x become slivers down y.
// These are drawn within the bounds of the picture, in moments, not refused.
TEST(MetafileDecoder, EmfStretchedPensAndDashesAreDrawnBounded)
{
    const std::string redPen = record(38, { 2, 0, 3, 0, 0x0000FF }) + select(2);
    const std::string dashedPen = record(38, { 2, 1, 0, 0, 0x0000FF }) + select(2);
    const struct {
        const char* what;
        std::string bytes;
        int x, y; // a pixel the pen inks fully
        int outX, outY; // a pixel it leaves white
    } cases[] = {
        // 0 to 10 pixels across; the pen, capped at twice the picture, covers it all the way down.
        { "a pen under x squeezed a hundred million times and y stretched",
            emf(record(35, { floatBits(1e-8f), 0, 0, floatBits(4e5f), floatBits(0), floatBits(0) }) + redPen
                + record(27, { 0, 0 }) + record(54, { 1000000000, 0 })),
            5, 90, 20, 50 },
        // The line down the middle of column 48, drawn solid rather than as a grey of slivers.
        { "dashes along a line squeezed down y",
            emf(record(35, { floatBits(1), 0, 0, floatBits(1e-7f), floatBits(0.5f), floatBits(0) }) + dashedPen
                + record(27, { 48, 0 }) + record(54, { 48, 2000000000 })),
            48, 90, 60, 50 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawImage image;
        ASSERT_TRUE(decode(c.bytes, image));
        ASSERT_EQ(image.width, 96);
        EXPECT_TRUE(near(image, c.x, c.y, kRed, 16));
        EXPECT_TRUE(near(image, c.x, c.y / 3, kRed, 16));
        EXPECT_TRUE(near(image, c.outX, c.outY, kWhite, 0));
    }
    // The fuzzed file that found the stretched pen: it ends with a record it cannot read, and
    // is answered, at once, with a refusal.
    RawImage image;
    EXPECT_FALSE(decode(sample("../../fuzz/corpus/emf_decoder/anisotropic-pen-3aae7177b93b"), image));
}

TEST(MetafileDecoder, SizesAreCappedAndKeepTheirShape)
{
    int w = 0, h = 0;
    metafileDrawingSize(376.4, 176.6, w, h);
    EXPECT_EQ(w, 376);
    EXPECT_EQ(h, 177);
    metafileDrawingSize(100000, 50000, w, h);
    EXPECT_EQ(w, kMaxMetafileSide);
    EXPECT_EQ(h, kMaxMetafileSide / 2);
    metafileDrawingSize(0, 10, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // A frame of a kilometre is drawn at the cap, not at its size.
    std::string big = emf(solidBrush(1, 0xFF) + select(1) + rectangle(0, 0, 50, 50));
    const uint32_t frame = 100000000;
    std::memcpy(&big[32], &frame, 4);
    std::memcpy(&big[36], &frame, 4);
    RawImage image;
    ASSERT_TRUE(decode(big, image));
    EXPECT_EQ(image.width, kMaxMetafileSide);
    EXPECT_EQ(image.height, kMaxMetafileSide);
}

} // namespace
