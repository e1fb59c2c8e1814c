/*
 * Pictures are written into the sandbox folder by the saving and masking functions or the
 * fixtures, then read back through the decoder or readBlueChannel. Decoded rows come bottom first
 * and pixels blue first, so an index into px is not the index of the source pixel. Refusals are
 * checked too: the call answers false and, where the tests look, leaves no file behind or the
 * output buffer untouched.
 */
#include "media/ImageDecoder.h"
#include "media/ImageSaving.h"

#include "tests/media/ImageFixtures.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;

namespace {

using kelvra::test::Px;

std::string sandboxPath(const std::string& name) { return kelvra::test::Sandbox::current()->path(name); }

bool exists(const std::string& path)
{
    // stat also fails for a path in a missing folder, so that counts as absent too.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

TEST(ImageSaving, EncoderTableKnowsPngAndJpegOnly)
{
    EXPECT_EQ(findEncoderClsid("image/png"), 0);
    EXPECT_EQ(findEncoderClsid("image/jpeg"), 1);
    EXPECT_EQ(findEncoderClsid("image/gif"), -1);
    // Types are matched by exact case.
    EXPECT_EQ(findEncoderClsid("IMAGE/PNG"), -1);
}

TEST(ImageSaving, GreyPngRoundTripsTopRowFirst)
{
    const uint8_t grey[6] = { 0, 50, 100, 150, 200, 250 }; // 3 x 2
    const std::string path = sandboxPath("grey.png");
    ASSERT_TRUE(saveGreyPng(grey, 3, 2, path));
    int w = 0, h = 0;
    PixelBuffer px = decodeImageARGB(path, w, h);
    ASSERT_TRUE(px);
    ASSERT_EQ(w, 3);
    // Decoder rows are bottom first: the file's second row comes back as row 0.
    EXPECT_EQ(px[0], 150);
    EXPECT_EQ(px[1], 150);
    EXPECT_EQ(px[2], 150);
    EXPECT_EQ(px[3], 255);
    // Row 1 is the picture's top row: 12 bytes of row 0, then two 4-byte pixels, lead to the top
    // right value 100.
    EXPECT_EQ(px[12 + 4 * 2], 100);
    // Refused input writes nothing.
    EXPECT_FALSE(saveGreyPng(nullptr, 3, 2, sandboxPath("none.png")));
    EXPECT_FALSE(saveGreyPng(grey, 0, 2, sandboxPath("none.png")));
    EXPECT_FALSE(exists(sandboxPath("none.png")));
    EXPECT_FALSE(saveGreyPng(grey, 3, 2, sandboxPath("no/such/folder/x.png")));
}

TEST(ImageSaving, BgrJpegKeepsColoursApproximately)
{
    std::vector<uint8_t> bgr(16 * 16 * 3);
    for (size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = 200; // blue
        bgr[i + 1] = 20;
        bgr[i + 2] = 10;
    }
    const std::string path = sandboxPath("c.jpg");
    ASSERT_TRUE(saveBgrJpeg(bgr.data(), 16, 16, path));
    int w = 0, h = 0;
    PixelBuffer px = decodeImageRGB(path, w, h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 16);
    // JPEG is lossy, so each channel may be off by 6; px[0] is blue, as in the input.
    EXPECT_NEAR(px[0], 200, 6);
    EXPECT_NEAR(px[1], 20, 6);
    EXPECT_NEAR(px[2], 10, 6);
}

TEST(ImageSaving, AlphaMaskRampsTheBlueChannelBetweenLowAndHigh)
{
    // Blue values 90, 100, 150, 199, 200, 250 in one row.
    const std::vector<Px> row { { 0, 0, 90, 255 }, { 0, 0, 100, 255 }, { 0, 0, 150, 255 }, { 0, 0, 199, 255 },
        { 0, 0, 200, 255 }, { 0, 0, 250, 255 } };
    const std::string source = sandboxPath("src.png");
    kelvra::test::writeFile(source, kelvra::test::pngBytes(6, 1, row));
    const std::string target = sandboxPath("mask.png");
    ASSERT_TRUE(makeAlphaMask(source, target, 100, 200));
    uint8_t blue[6] = {};
    ASSERT_TRUE(readBlueChannel(target, blue, 6, 1));
    // Expected is (blue - 100) * 255 / 100 without its fraction, held to 0..255: 150 gives 127.5,
    // so 127, and 199 gives 252.45, so 252.
    const uint8_t expected[6] = { 0, 0, 127, 252, 255, 255 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(blue[i], expected[i]) << i;
    // No ramp at all: a hard edge, not a division by zero.
    ASSERT_TRUE(makeAlphaMask(source, target, 150, 150));
    ASSERT_TRUE(readBlueChannel(target, blue, 6, 1));
    // A blue of 150, equal to both limits, counts as low; 199 lies above and goes straight to 255.
    EXPECT_EQ(blue[2], 0);
    EXPECT_EQ(blue[3], 255);
}

TEST(ImageSaving, ReadBlueChannelOfAnotherSizeWritesNothing)
{
    const std::string path = sandboxPath("p.png");
    kelvra::test::writeFile(path, kelvra::test::pngBytes(2, 2, std::vector<Px>(4, Px { 1, 2, 3, 255 })));
    uint8_t out[9];
    // The pattern reveals any write by the two failing calls below.
    std::memset(out, 0xAB, sizeof out);
    EXPECT_FALSE(readBlueChannel(path, out, 3, 3));
    EXPECT_FALSE(readBlueChannel(sandboxPath("missing.png"), out, 2, 2));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xAB);
    EXPECT_TRUE(readBlueChannel(path, out, 2, 2));
    EXPECT_EQ(out[0], 3);
}

TEST(ImageSaving, MaskClearsPixelsWhereItsRedIsSet)
{
    const Px c { 10, 20, 30, 255 };
    const std::string image = sandboxPath("img.bmp");
    kelvra::test::writeFile(image, kelvra::test::bmpBytes(2, 1, 24, { c, c }));
    const std::string mask = sandboxPath("m.png");
    // Only red counts: the green second pixel has red 0, so the image pixel under it stays.
    kelvra::test::writeFile(mask, kelvra::test::pngBytes(2, 1, { { 255, 0, 0, 255 }, { 0, 255, 0, 255 } }));
    ASSERT_TRUE(maskToTransparent(image, mask));
    int w = 0, h = 0;
    // The result goes to a new name, img.bmp.png, next to the source.
    const std::string bytes = kelvra::test::readFile(image + ".png");
    PixelBuffer px = decodeImageMemoryARGB(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h);
    ASSERT_TRUE(px);
    EXPECT_EQ(px[3], 0);
    EXPECT_EQ(px[4], 30);
    EXPECT_EQ(px[7], 255);
}

} // namespace
