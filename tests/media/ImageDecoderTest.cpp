#include "media/ImageDecoder.h"

#include "tests/media/ImageFixtures.h"
#include "tests/support/Sandbox.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>

using namespace kelvra;

namespace {

using kelvra::test::Px;

const Px R { 255, 0, 0, 255 };
const Px G { 0, 255, 0, 255 };
const Px B { 0, 0, 255, 255 };
const Px W { 255, 255, 255, 255 };
const Px K { 0, 0, 0, 255 };
const Px Y { 255, 255, 0, 255 };

// Top row: red green blue; bottom row: white black yellow.
const std::vector<Px> kSix { R, G, B, W, K, Y };

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct Format {
    const char* name;
    std::string bytes;
};

std::vector<Format> sixPixelFiles()
{
    return {
        { "png", kelvra::test::pngBytes(3, 2, kSix) },
        { "gif", kelvra::test::gifBytes(3, 2, { R, G, B, W, K, Y }, { 0, 1, 2, 3, 4, 5 }, -1) },
        { "bmp24", kelvra::test::bmpBytes(3, 2, 24, kSix) },
        { "bmp32-top-down", kelvra::test::bmpBytes(3, -2, 32, kSix) },
        { "bmp8", kelvra::test::bmpBytes(3, 2, 8, {}, { R, G, B, W, K, Y }, { 0, 1, 2, 3, 4, 5 }) },
        { "bmp4", kelvra::test::bmpBytes(3, 2, 4, {}, { R, G, B, W, K, Y }, { 0, 1, 2, 3, 4, 5 }) },
    };
}

void expectBgra(const uint8_t* p, Px c, const std::string& where)
{
    EXPECT_EQ(p[0], c.b) << where;
    EXPECT_EQ(p[1], c.g) << where;
    EXPECT_EQ(p[2], c.r) << where;
    EXPECT_EQ(p[3], c.a) << where;
}

TEST(ImageDecoder, EveryFormatGivesBottomRowFirstInBgraOrder)
{
    for (const Format& f : sixPixelFiles()) {
        int w = 0, h = 0;
        PixelBuffer px = decodeImageMemoryARGB(bytesOf(f.bytes), f.bytes.size(), w, h);
        ASSERT_TRUE(px) << f.name;
        ASSERT_EQ(w, 3) << f.name;
        ASSERT_EQ(h, 2) << f.name;
        // Row 0 is the picture's bottom row.
        expectBgra(px.get() + 0, W, f.name);
        expectBgra(px.get() + 4, K, f.name);
        expectBgra(px.get() + 8, Y, f.name);
        expectBgra(px.get() + 12, R, f.name);
        expectBgra(px.get() + 16, G, f.name);
        expectBgra(px.get() + 20, B, f.name);
    }
}

TEST(ImageDecoder, RgbRowsOfThreePixelsArePaddedToTwelveBytes)
{
    const std::string png = kelvra::test::pngBytes(3, 2, kSix);
    int w = 0, h = 0;
    PixelBuffer px = decodeImageMemoryRGB(bytesOf(png), png.size(), w, h);
    ASSERT_TRUE(px);
    EXPECT_EQ(rgbStride(3), 12);
    // Bottom row: white black yellow, then three bytes of fill.
    const uint8_t row0[12] = { 255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0 };
    const uint8_t row1[9] = { 0, 0, 255, 0, 255, 0, 255, 0, 0 };
    EXPECT_EQ(std::memcmp(px.get(), row0, 12), 0);
    EXPECT_EQ(std::memcmp(px.get() + 12, row1, 9), 0);
}

TEST(ImageDecoder, JpegFromFileKeepsBlockColoursAndRowOrder)
{
    // 16 x 16: top half red, bottom half blue, in whole 8 x 8 blocks so the colours survive.
    std::vector<Px> pixels(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[size_t(y) * 16 + size_t(x)] = y < 8 ? R : B;
    const std::string path = kelvra::test::Sandbox::current()->path("p.jpg");
    kelvra::test::writeFile(path, kelvra::test::jpegBytes(16, 16, pixels));
    int w = 0, h = 0;
    PixelBuffer px = decodeImageRGB(path, w, h);
    ASSERT_TRUE(px);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    const uint8_t* bottom = px.get() + rgbStride(16) * 2 + 3 * 3;
    const uint8_t* top = px.get() + rgbStride(16) * 13 + 3 * 12;
    EXPECT_GT(bottom[0], 240);
    EXPECT_LT(bottom[2], 15);
    EXPECT_GT(top[2], 240);
    EXPECT_LT(top[0], 15);
}

TEST(ImageDecoder, GifTransparentIndexAndInterlacedRowsDecode)
{
    // 1 x 10 column, interlaced; index 2 transparent.
    std::vector<uint8_t> idx { 0, 1, 2, 0, 1, 2, 0, 1, 2, 0 };
    const std::string gif = kelvra::test::gifBytes(1, 10, { R, G, B }, idx, 2, true);
    int w = 0, h = 0;
    PixelBuffer px = decodeImageMemoryARGB(bytesOf(gif), gif.size(), w, h);
    ASSERT_TRUE(px);
    ASSERT_EQ(h, 10);
    for (int y = 0; y < 10; ++y) {
        const uint8_t* p = px.get() + (9 - y) * 4;
        const int i = idx[size_t(y)];
        if (i == 2) {
            EXPECT_EQ(p[3], 0) << y;
        } else {
            expectBgra(p, i == 0 ? R : G, "row " + std::to_string(y));
        }
    }
}

// The picture of a GIF is its first frame: the logical screen a header claims around it costs
// nothing, whatever its size.
TEST(ImageDecoder, GifPictureIsItsFrameNotTheScreen)
{
    std::string gif = kelvra::test::gifBytes(3, 2, { R, G, B, W, K, Y }, { 0, 1, 2, 3, 4, 5 }, -1);
    gif[6] = gif[7] = gif[8] = gif[9] = char(0xFF);
    gif[38] = 100; // the frame's left edge, inside the screen
    int w = 0, h = 0;
    PixelBuffer px = decodeImageMemoryARGB(bytesOf(gif), gif.size(), w, h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    expectBgra(px.get() + 4 * 3, R, "top left");
    expectBgra(px.get() + 4 * 2, Y, "bottom right");
}

} // namespace

// The largest single allocation while a test watches, through the sanitizer's allocation hook
// (absent in a build without sanitizers).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*))
    __attribute__((weak));

namespace {

std::atomic<bool> g_watching { false };
std::atomic<size_t> g_largestAllocation { 0 };

void noteAllocation(const volatile void*, size_t size)
{
    if (g_watching && size > g_largestAllocation)
        g_largestAllocation = size;
}

void noteFree(const volatile void*) { }

// 34 bytes: an 8192 x 8192 screen and frame with one byte of image data. Refused at once,
// without allocating the 256 MiB its size would take, and so is the frame alone.
TEST(ImageDecoder, TinyGifClaimingAHugeFrameAllocatesNothingLarge)
{
    // The hooks cannot be taken out again: installed once, they only count while g_watching.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree);
    if (!hooked)
        GTEST_SKIP() << "needs the sanitizer build's allocation hook";
    const std::string bomb = std::string("GIF89a") + std::string("\x00\x20\x00\x20\x80\x00\x00", 7) + std::string("\x00\x00\x00\xFF\xFF\xFF", 6)
        + std::string(",\x00\x00\x00\x00\x00\x20\x00\x20\x00", 10) + std::string("\x02\x01\x44\x00;", 5);
    ASSERT_EQ(bomb.size(), 34u);
    std::string smallScreen = bomb;
    smallScreen[7] = smallScreen[9] = 0; // a 1 x 1 screen around the same frame
    for (const std::string& bytes : { bomb, smallScreen }) {
        g_largestAllocation = 0;
        g_watching = true;
        int w = -1, h = -1;
        PixelBuffer px = decodeImageMemoryARGB(bytesOf(bytes), bytes.size(), w, h);
        g_watching = false;
        EXPECT_FALSE(px);
        EXPECT_EQ(w, 0);
        EXPECT_LT(g_largestAllocation.load(), size_t(1) << 20);
    }
}

TEST(ImageDecoder, TransparentPixelsTakeTheColourOfOpaqueNeighbours)
{
    // red opaque | transparent green | transparent blue | transparent blue
    const std::vector<Px> pixels { R, { 0, 255, 0, 0 }, { 0, 0, 255, 0 }, { 0, 0, 255, 0 } };
    const std::string path = kelvra::test::Sandbox::current()->path("edge.png");
    kelvra::test::writeFile(path, kelvra::test::pngBytes(4, 1, pixels));
    int w = 0, h = 0;
    PixelBuffer px = decodeImageARGB(path, w, h);
    ASSERT_TRUE(px);
    expectBgra(px.get() + 4, { 255, 0, 0, 0 }, "next to red");
    // No neighbour with alpha: keeps what the file gave. (libpng may clear colour under alpha 0.)
    EXPECT_EQ(px.get()[8 + 3], 0);
    EXPECT_EQ(px.get()[12 + 2], 0);
    // The memory decoder skips the pass.
    const std::string png = kelvra::test::pngBytes(4, 1, pixels);
    PixelBuffer raw = decodeImageMemoryARGB(bytesOf(png), png.size(), w, h);
    ASSERT_TRUE(raw);
    EXPECT_NE(raw.get()[4 + 2], 255);
}

TEST(ImageDecoder, MissingUnknownAndEmptyInputsAnswerNull)
{
    int w = 7, h = 7;
    EXPECT_FALSE(decodeImageRGB(kelvra::test::Sandbox::current()->path("none.png"), w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const std::string path = kelvra::test::Sandbox::current()->path("text.png");
    kelvra::test::writeFile(path, "this is not a picture at all");
    EXPECT_FALSE(decodeImageARGB(path, w, h));
    EXPECT_FALSE(decodeImageMemoryARGB(nullptr, 0, w, h));
}

TEST(ImageDecoder, TruncatedFilesAreRefused)
{
    std::vector<Format> files = sixPixelFiles();
    std::vector<Px> big(64 * 64, R);
    files.push_back({ "jpeg", kelvra::test::jpegBytes(64, 64, big) });
    for (const Format& f : files) {
        // Every cut that loses pixel data; the header alone must not pass for a picture.
        for (size_t cut = 0; cut + 1 < f.bytes.size(); ++cut) {
            int w = 0, h = 0;
            PixelBuffer px = decodeImageMemoryARGB(bytesOf(f.bytes), cut, w, h);
            if (px) {
                // Only trailing bytes that hold no pixels (GIF and PNG end markers) may go.
                EXPECT_GT(cut, f.bytes.size() - 16) << f.name << " cut at " << cut;
                EXPECT_EQ(w, f.name == std::string("jpeg") ? 64 : 3);
            }
        }
    }
}

void setLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

void setBe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (8 * (3 - i))) & 0xFF);
}

TEST(ImageDecoder, AbsurdDimensionsAreRefusedBeforeAllocating)
{
    std::vector<std::string> cases;
    // BMP: 100000 x 100000, and a width whose stride overflows 32 bits.
    std::string bmp = kelvra::test::bmpBytes(3, 2, 24, kSix);
    setLe32(bmp, 18, 100000);
    setLe32(bmp, 22, 100000);
    cases.push_back(bmp);
    setLe32(bmp, 18, 0x7FFFFFFF);
    setLe32(bmp, 22, 0x80000000u); // the most negative height
    cases.push_back(bmp);
    // PNG: IHDR of 20000 x 20000 with a correct CRC.
    std::string png = kelvra::test::pngBytes(3, 2, kSix);
    setBe32(png, 16, 20000);
    setBe32(png, 20, 20000);
    setBe32(png, 29, uint32_t(crc32(crc32(0, nullptr, 0), bytesOf(png) + 12, 17)));
    cases.push_back(png);
    // GIF: a 65535 x 65535 frame (the image descriptor follows the 8-colour table at 37).
    std::string gif = kelvra::test::gifBytes(3, 2, { R, G, B, W, K, Y }, { 0, 1, 2, 3, 4, 5 }, -1);
    EXPECT_EQ(gif[37], ',');
    gif[42] = gif[43] = gif[44] = gif[45] = char(0xFF);
    cases.push_back(gif);
    // JPEG: a frame header of 65000 x 65000.
    std::string jpg = kelvra::test::jpegBytes(8, 8, std::vector<Px>(64, R));
    for (size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (uint8_t(jpg[i]) == 0xFF && uint8_t(jpg[i + 1]) == 0xC0) {
            jpg[i + 5] = jpg[i + 7] = char(0xFD);
            jpg[i + 6] = jpg[i + 8] = char(0xE8);
            break;
        }
    }
    cases.push_back(jpg);
    for (size_t i = 0; i < cases.size(); ++i) {
        int w = 0, h = 0;
        EXPECT_FALSE(decodeImageMemoryARGB(bytesOf(cases[i]), cases[i].size(), w, h)) << "case " << i;
        EXPECT_EQ(w, 0);
    }
}

TEST(ImageDecoder, RandomMutationsNeverCrashOrPassOversizedPictures)
{
    std::mt19937 rng(20261217);
    std::vector<Format> files = sixPixelFiles();
    files.push_back({ "jpeg", kelvra::test::jpegBytes(16, 16, std::vector<Px>(256, G)) });
    for (const Format& f : files) {
        for (int round = 0; round < 300; ++round) {
            std::string bytes = f.bytes;
            const int flips = 1 + int(rng() % 6);
            for (int i = 0; i < flips; ++i)
                bytes[rng() % bytes.size()] = char(rng() & 0xFF);
            if (rng() % 4 == 0)
                bytes.resize(rng() % bytes.size() + 1);
            int w = 0, h = 0;
            PixelBuffer px = decodeImageMemoryARGB(bytesOf(bytes), bytes.size(), w, h);
            if (px) {
                EXPECT_GT(w, 0);
                EXPECT_LE(int64_t(w) * h, kMaxImagePixels);
                // Touch the last byte: the buffer must really be that large.
                volatile uint8_t last = px[size_t(w) * size_t(h) * 4 - 1];
                (void)last;
            } else {
                EXPECT_EQ(w, 0);
            }
        }
    }
}

} // namespace
