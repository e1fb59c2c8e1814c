/*
 * Icon files are assembled in memory byte by byte and handed to the decoder, so the offsets that
 * the tests damage are known. iconBitmap makes one picture, icoBytes puts a directory in front of
 * one or more of them, and decode passes the result on. The tests check which picture is chosen,
 * where alpha comes from, and that damaged input gives no buffer and a width of 0. Pixels go in
 * top row first but come back bottom row first.
 */
#include "media/ImageDecoder.h"

#include "tests/media/ImageFixtures.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

using kelvra::test::Px;
using kelvra::test::putLe;

// One picture of an icon: the bitmap without file header, colour rows then the 1-bit mask, both
// bottom-up. pixels and mask are top row first; mask true = transparent.
std::string iconBitmap(int w, int h, int bpp, const std::vector<Px>& pixels, const std::vector<bool>& mask)
{
    std::string s;
    putLe(s, 40, 4);
    putLe(s, uint32_t(w), 4);
    // The header's height counts the colour rows and the mask rows together, so a 2-row picture
    // stores 4.
    putLe(s, uint32_t(h * 2), 4);
    putLe(s, 1, 2);
    putLe(s, uint32_t(bpp), 2);
    for (int i = 0; i < 6; ++i)
        putLe(s, 0, 4);
    // Rows are padded to whole 32-bit words: 2 pixels at 24 bits are 48 bits, giving 79 / 32 * 4 =
    // 8 bytes for 6 of colour.
    const size_t stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
    for (int row = h - 1; row >= 0; --row) {
        std::string line(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const Px& p = pixels[size_t(row) * size_t(w) + size_t(x)];
            const size_t o = size_t(x) * size_t(bpp / 8);
            line[o] = char(p.b);
            line[o + 1] = char(p.g);
            line[o + 2] = char(p.r);
            if (bpp == 32)
                line[o + 3] = char(p.a);
        }
        s += line;
    }
    const size_t maskStride = (size_t(w) + 31) / 32 * 4;
    for (int row = h - 1; row >= 0; --row) {
        std::string line(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 0 sets 0x80, x = 3 sets 0x10.
            if (mask[size_t(row) * size_t(w) + size_t(x)])
                line[size_t(x) / 8] = char(uint8_t(line[size_t(x) / 8]) | (0x80 >> (x % 8)));
        }
        s += line;
    }
    return s;
}

struct IconEntry {
    int w, h, bpp;
    std::string bytes;
};

std::string icoBytes(const std::vector<IconEntry>& entries)
{
    std::string s;
    putLe(s, 0, 2);
    putLe(s, 1, 2);
    putLe(s, uint32_t(entries.size()), 2);
    // Picture data starts after the 6-byte header and 16 bytes per entry. With two entries the
    // first offset is 38; a 2 x 2 picture at 24 bits takes 40 + 16 + 8 = 64 bytes, so the second
    // is 102.
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        s.push_back(char(e.w & 0xFF));
        s.push_back(char(e.h & 0xFF));
        s.push_back(0);
        s.push_back(0);
        putLe(s, 1, 2);
        putLe(s, uint32_t(e.bpp), 2);
        putLe(s, uint32_t(e.bytes.size()), 4);
        putLe(s, offset, 4);
        offset += uint32_t(e.bytes.size());
    }
    for (const IconEntry& e : entries)
        s += e.bytes;
    return s;
}

PixelBuffer decode(const std::string& bytes, int& w, int& h)
{
    // A heap block of the input's own length lets a memory checker notice a read past the end.
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    return decodeImageMemoryARGB(block.data(), block.size(), w, h);
}

const Px R { 255, 0, 0, 255 };
const Px G { 0, 255, 0, 255 };
const Px B { 0, 0, 255, 255 };
const Px W { 255, 255, 255, 255 };

TEST(IcoDecoder, TheLargestPictureIsDecodedWithItsMask)
{
    const std::vector<Px> small(4, W);
    const std::vector<Px> large { R, G, B, W, R, G, B, W, R, G, B, W };
    const std::vector<bool> mask { true, false, false, false, false, false, false, false, false, false, false, true };
    // The small picture comes first, so a decoder that just took the first entry would answer 2 x
    // 2.
    const std::string ico = icoBytes({ { 2, 2, 24, iconBitmap(2, 2, 24, small, std::vector<bool>(4, false)) },
        { 4, 3, 24, iconBitmap(4, 3, 24, large, mask) } });
    int w = 0, h = 0;
    PixelBuffer px = decode(ico, w, h);
    ASSERT_TRUE(px);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    // Bottom row first, B, G, R, A.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const size_t top = size_t(2 - y) * 4 + size_t(x);
            const uint8_t* p = px.get() + (size_t(y) * 4 + size_t(x)) * 4;
            EXPECT_EQ(p[3], mask[top] ? 0 : 255) << x << "," << y;
            if (!mask[top]) {
                EXPECT_EQ(p[2], large[top].r);
                EXPECT_EQ(p[1], large[top].g);
                EXPECT_EQ(p[0], large[top].b);
            }
        }
    }
}

TEST(IcoDecoder, ThirtyTwoBitPicturesKeepTheirAlphaAndPngPicturesDecode)
{
    const std::vector<Px> pixels { { 255, 0, 0, 10 }, { 0, 255, 0, 200 } };
    int w = 0, h = 0;
    // Both mask bits say transparent, yet the alphas 10 and 200 must survive: at 32 bits the
    // stored alpha outranks the mask.
    PixelBuffer px = decode(icoBytes({ { 2, 1, 32, iconBitmap(2, 1, 32, pixels, { true, true }) } }), w, h);
    ASSERT_TRUE(px);
    EXPECT_EQ(px[3], 10);
    EXPECT_EQ(px[7], 200);

    px = decode(icoBytes({ { 2, 1, 32, kelvra::test::pngBytes(2, 1, pixels) } }), w, h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(px[7], 200);
}

TEST(IcoDecoder, DamagedIconsAreRefused)
{
    const std::vector<Px> pixels(4, R);
    const std::string good = icoBytes({ { 2, 2, 24, iconBitmap(2, 2, 24, pixels, std::vector<bool>(4, false)) } });
    auto with32 = [&](size_t at, uint32_t v) {
        std::string s = good;
        for (int i = 0; i < 4; ++i)
            s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string noPictures = good;
    noPictures[4] = 0;
    std::string manyPictures = good;
    manyPictures[4] = char(200);
    // The directory entry starts at 6, with its size at 6 + 8 and its offset at 6 + 12; the bitmap
    // starts at 22. The file's last byte is mask padding, but losing it must still be refused.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "picture offset past the end", with32(6 + 12, 100000) },
        { "picture size past the end", with32(6 + 8, 100000) },
        { "no pictures", noPictures },
        { "more directory entries than bytes", manyPictures },
        { "mask cut off", good.substr(0, good.size() - 1) },
        { "odd bitmap height", with32(22 + 8, 3) },
        { "huge bitmap", with32(22 + 4, 0x7FFFFFFF) },
        { "compressed bitmap", with32(22 + 16, 1) },
        { "directory only", good.substr(0, 22) },
    };
    for (const auto& c : cases) {
        // Starting from 7 shows that the decoder itself resets the width on failure.
        int w = 7, h = 7;
        EXPECT_FALSE(decode(c.bytes, w, h)) << c.what;
        EXPECT_EQ(w, 0) << c.what;
    }
    // The undamaged icon must decode, or the refusals above would prove nothing.
    int w = 0, h = 0;
    EXPECT_TRUE(decode(good, w, h));
}

} // namespace
