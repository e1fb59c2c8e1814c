/*
 * Encodes small pictures in memory, hands them to TextureFileLoader and compares the GL textures
 * it makes with known pixels. Pictures reach the loader as memory blocks, sandbox files, addresses
 * on a local server and entries in the program's resource table. The helpers at the top write TGA
 * bytes and read textures back, restoring the GL binding they found so that tests can also check
 * what the loader itself leaves bound. Tests using the GL fixture need its context, while the
 * first two exercise static functions only. Expected pixel order depends on the format: TGA rows
 * arrive in file order, the other row-checked formats bottom row first.
 */
#include "media/TextureFileLoader.h"

#include "core/Folders.h"
#include "core/ProgramResources.h"
#include "tests/media/ImageFixtures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;
using kelvra::test::Px;
using kelvra::test::putLe;

const Px R { 255, 0, 0, 255 };
const Px G { 0, 255, 0, 255 };
const Px B { 0, 0, 255, 255 };
const Px W { 255, 255, 255, 255 };
const Px K { 0, 0, 0, 255 };

// A TGA file: pixels in file order; RLE packs runs of equal pixels into repeat packets and the
// rest into literal packets.
std::string tgaBytes(int type, int w, int h, int bits, const std::vector<Px>& pixels, const std::string& id = "")
{
    // The header is 18 bytes: the identification length at 0, the type at 2, width at 12, height
    // at 14, depth at 16 and a zero at 17. The damaged-file test patches bytes by these offsets,
    // so they must not move.
    std::string s;
    s.push_back(char(id.size()));
    s.push_back(0);
    s.push_back(char(type));
    s.append(9, '\0');
    putLe(s, uint32_t(w), 2);
    putLe(s, uint32_t(h), 2);
    s.push_back(char(bits));
    s.push_back(0);
    s += id;
    // TGA stores blue first. Alpha is written only at 32 bits, so a 24-bit file loses whatever
    // alpha the pixel had.
    auto put = [&](const Px& p) {
        s.push_back(char(p.b));
        s.push_back(char(p.g));
        s.push_back(char(p.r));
        if (bits == 32)
            s.push_back(char(p.a));
    };
    // Any type except 10 gets raw pixels, even types the loader refuses. An empty pixel list
    // yields just the header and identification field, which the damaged-file test extends by
    // hand.
    if (type != 10) {
        for (const Px& p : pixels)
            put(p);
        return s;
    }
    // Each pass writes one packet and moves i past the pixels it covers. R, G, B, W, K, K, K and
    // one more colour become a literal packet of 4, a repeat packet of 3 and a literal packet of
    // 1, with the leading bytes 3, 130 and 0.
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        auto same = [&](size_t a, size_t b) {
            return pixels[a].r == pixels[b].r && pixels[a].g == pixels[b].g && pixels[a].b == pixels[b].b
                && pixels[a].a == pixels[b].a;
        };
        // A packet holds at most 128 pixels because its leading byte has seven bits for the count
        // less one. Longer runs go on in the next packet.
        while (i + run < pixels.size() && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            // The high bit marks a repeat packet and the low bits hold run - 1, so a run of 3
            // gives 127 + 3 = 130, or 0x82.
            s.push_back(char(127 + run));
            put(pixels[i]);
            i += run;
            continue;
        }
        size_t literal = 1;
        // The literal packet stops before a pixel that equals its successor, leaving that pair to
        // start a repeat packet on the next pass. The first pixel needs no such check, since run
        // is 1 here.
        while (i + literal < pixels.size() && literal < 128
            && !(i + literal + 1 < pixels.size() && same(i + literal, i + literal + 1)))
            ++literal;
        s.push_back(char(literal - 1));
        for (size_t k = 0; k < literal; ++k)
            put(pixels[i + k]);
        i += literal;
    }
    return s;
}

// Needs a current Sandbox, under whose path the file is written. Returns the full path, ready for
// loadFile.
std::string writePicture(const std::string& name, const std::string& bytes)
{
    const std::string path = kelvra::test::Sandbox::current()->path(name);
    kelvra::test::writeFile(path, bytes);
    return path;
}

// Level `level` of the texture as RGBA rows, first row first.
std::vector<Px> texturePixels(GLuint name, int level = 0)
{
    // The caller's binding is saved here and put back at the end, because a test checks that
    // loading leaves it untouched and this helper must not disturb the result.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0;
    // A level that was never defined reports width and height 0, so the result is empty. The
    // filter test relies on this to see whether level 1 exists.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<Px> out(size_t(w) * size_t(h));
    // Rows of four-byte pixels need no padding at alignment 1 or 4, so the vector's size matches
    // what GL writes. The value is set back to 4, GL's default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!out.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return out;
}

// Like texturePixels, binds the texture just long enough to ask and then rebinds the previous one.
GLint texParameter(GLuint name, GLenum parameter)
{
    GLint previous = 0, value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return value;
}

bool samePx(const Px& a, const Px& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

::testing::AssertionResult pixelsAre(const std::vector<Px>& got, const std::vector<Px>& want)
{
    // Sizes are compared first, so the loop can index both vectors by the same i. Only the first
    // differing pixel is reported.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "size " << got.size() << " instead of " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        if (!samePx(got[i], want[i]))
            return ::testing::AssertionFailure() << "pixel " << i << " is (" << int(got[i].r) << "," << int(got[i].g)
                                                 << "," << int(got[i].b) << "," << int(got[i].a) << ")";
    }
    return ::testing::AssertionSuccess();
}

// Decoding from an exactly sized heap block, so AddressSanitizer sees any read past its end.
int loadExact(TextureFileLoader& loader, const std::string& bytes, LoadedTexture& out, int32_t type)
{
    // Empty input still gets a one-byte block, so the loader receives a real pointer together with
    // size 0.
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    return loader.loadFromMemory(block.get(), bytes.size(), out, type);
}

// Counts direct entries, subfolders included. If the folder can't be opened, the error code
// overload yields an end iterator and the answer is 0, the same as for an empty folder.
int filesIn(const std::string& folder)
{
    int count = 0;
    std::error_code ec;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder, ec))
        ++count;
    return count;
}

using TextureFileLoaderTest = GlTest;

// The exponent is rounded, not the size: log2(90) is about 6.49 and gives 64, log2(96) is about
// 6.58 and gives 128. The border between 128 and 256 is 2^7.5, about 181.02, hence the pair 181
// and 182.
TEST(TextureFileLoaderSizes, PowerOfTwoRoundsInTheLogDomainAndStopsAtTheMaximum)
{
    const struct {
        int n, max, expected;
    } cases[] = {
        { 96, 4096, 128 }, { 90, 4096, 64 }, { 64, 4096, 64 }, { 100, 4096, 128 }, { 1, 4096, 1 },
        { 3, 4096, 4 }, { 5, 4096, 4 }, { 6, 4096, 8 }, { 181, 4096, 128 }, { 182, 4096, 256 },
        { 5000, 4096, 4096 }, { 4096, 4096, 4096 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureFileLoader::powerOfTwo(c.n, c.max), c.expected) << c.n;
}

// Path separators play no part, so a dot in a folder name counts and "dir.x/name" gives "x/name".
// Letter case is kept, and both a missing dot and a final dot give an empty text.
TEST(TextureFileLoaderNames, ExtensionIsTheTextAfterTheLastDot)
{
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        { "a.b.tga", "tga" }, { "noext", "" }, { "dir.x/name", "x/name" }, { "pic.", "" }, { "PIC.JPG", "JPG" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureFileLoader::extensionOf(c.name), c.extension) << c.name;
}

TEST_F(TextureFileLoaderTest, TgaTypesAndDepthsGiveExactPixelsInFileRowOrder)
{
    const Px translucent { 10, 20, 30, 128 };
    // Chosen so that the type 10 file has both packet kinds: four differing pixels, a run of
    // three, then a single one. The last pixel's alpha of 128 shows whether the fourth byte is
    // read.
    const std::vector<Px> pixels { R, G, B, W, K, K, K, translucent };
    for (int type : { 2, 10 }) {
        for (int bits : { 24, 32 }) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << bits << " bits");
            TextureFileLoader loader;
            LoadedTexture out;
            // The "id!" field puts three bytes between header and pixels, so a reader that fails
            // to skip it would shift every colour.
            ASSERT_EQ(loadExact(loader, tgaBytes(type, 4, 2, bits, pixels, "id!"), out, 4), 1);
            EXPECT_EQ(out.type, 4);
            EXPECT_EQ(out.width, 4);
            EXPECT_EQ(out.height, 2);
            EXPECT_EQ(out.bitsPerPixel, bits);
            EXPECT_EQ(out.format, bits == 24 ? GL_RGB : GL_RGBA);
            // A 24-bit file carries no alpha, and GL returns 1.0 for the missing channel, so the
            // last pixel reads back with 255 in place of 128.
            std::vector<Px> want = pixels;
            if (bits == 24)
                want[7].a = 255;
            EXPECT_TRUE(pixelsAre(texturePixels(out.name), want));
            loader.deleteTexture(out);
            EXPECT_EQ(out.name, 0u);
        }
    }
}

TEST_F(TextureFileLoaderTest, DamagedTgaFilesAreRefused)
{
    const std::vector<Px> four { R, G, B, W };
    // 18 header bytes and 4 x 3 pixel bytes, 30 in all. Most cases below change one thing in this
    // picture, so a refusal points to that change.
    const std::string good = tgaBytes(2, 2, 2, 24, four);
    std::string rlePastEnd = tgaBytes(2, 2, 2, 24, {}); // header only
    rlePastEnd[2] = 10;
    rlePastEnd += std::string("\x84\x01\x02\x03", 4); // one pixel repeated 5 times into 4
    std::string literalPastEnd = tgaBytes(2, 2, 2, 24, {});
    literalPastEnd[2] = 10;
    // All 15 bytes of the five pixels are present, so the packet's count is the only thing wrong.
    literalPastEnd.push_back(char(4)); // 5 literal pixels into 4
    literalPastEnd.append(15, '\x11');
    // Four different pixels make one literal packet of 1 + 12 bytes, and dropping the last byte
    // cuts into the fourth pixel.
    std::string rleTruncated = tgaBytes(10, 2, 2, 24, { R, G, B, W });
    rleTruncated.pop_back();
    std::string rleRepeatCut = tgaBytes(2, 2, 2, 24, {});
    rleRepeatCut[2] = 10;
    rleRepeatCut += std::string("\x83\x01\x02", 3); // the repeated pixel is missing a byte
    auto withByte = [&](size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    // Rewrites only the header's little-endian sizes and keeps the 12 pixel bytes. A claim of 2 x
    // 3 therefore needs 18 bytes where 12 exist.
    auto withSize = [&](int w, int h) {
        std::string s = good;
        s[12] = char(w & 0xFF);
        s[13] = char(w >> 8);
        s[14] = char(h & 0xFF);
        s[15] = char(h >> 8);
        return s;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "header cut short", good.substr(0, 17) },
        { "colour-mapped type 1", withByte(2, 1) },
        { "grey type 3", withByte(2, 3) },
        { "RLE colour-mapped type 9", withByte(2, 9) },
        { "16 bits", withByte(16, 16) },
        { "8 bits", withByte(16, 8) },
        { "width 0", withSize(0, 2) },
        { "height 0", withSize(2, 0) },
        { "65535 x 65535", withSize(65535, 65535) },
        { "identification field past the end", withByte(0, char(200)) },
        { "type 2 missing its last byte", good.substr(0, good.size() - 1) },
        { "type 2 claiming more rows", withSize(2, 3) },
        { "RLE repeat packet past the last pixel", rlePastEnd },
        { "RLE literal packet past the last pixel", literalPastEnd },
        { "RLE data ending inside a packet", rleTruncated },
        { "RLE repeat pixel cut", rleRepeatCut },
    };
    for (const auto& c : cases) {
        // A new loader and result for each case keep one refusal from hiding the effects of
        // another.
        TextureFileLoader loader;
        LoadedTexture out;
        EXPECT_EQ(loadExact(loader, c.bytes, out, 4), 0) << c.what;
        EXPECT_EQ(out.name, 0u) << c.what;
    }
    // The same checks hold for files.
    TextureFileLoader loader;
    LoadedTexture out;
    // The refused file and the good one share a result object, which shows that a failed load
    // doesn't spoil the next one.
    EXPECT_EQ(loader.loadFile(writePicture("cut.tga", rleTruncated), out), 0);
    EXPECT_EQ(loader.loadFile(writePicture("good.tga", good), out), 1);
    loader.deleteTexture(out);
}

TEST_F(TextureFileLoaderTest, SizesAreBroughtToPowersOfTwo)
{
    // At full size each side is rounded by itself: 96 becomes 128 and 90 becomes 64. At half size
    // the same picture ends as 64 x 32, 256 x 256 as 128 x 128, but 64 x 64 keeps its size.
    const struct {
        int w, h;
        bool fullSize;
        bool tga;
        int expectW, expectH;
    } cases[] = {
        { 96, 90, true, true, 128, 64 },
        { 64, 100, true, true, 64, 128 },
        { 256, 256, false, false, 128, 128 },
        { 64, 64, false, false, 64, 64 },
        { 96, 90, false, false, 64, 32 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.fullSize ? "" : " at half size"));
        std::vector<Px> pixels(size_t(c.w) * size_t(c.h), G);
        TextureFileLoader loader;
        loader.setFullSize(c.fullSize ? 1 : 0);
        LoadedTexture out;
        // The type passed to the loader must go with the encoder picked here: 4 for TGA and 0 for
        // PNG.
        const std::string bytes = c.tga ? tgaBytes(2, c.w, c.h, 24, pixels) : kelvra::test::pngBytes(c.w, c.h, pixels);
        ASSERT_EQ(loadExact(loader, bytes, out, c.tga ? 4 : 0), 1);
        EXPECT_EQ(out.width, c.expectW);
        EXPECT_EQ(out.height, c.expectH);
        const std::vector<Px> level0 = texturePixels(out.name);
        // An ASSERT, because front() and back() below need a vector that isn't empty.
        ASSERT_EQ(level0.size(), size_t(c.expectW) * size_t(c.expectH));
        // A flat picture stays flat through the rescaling.
        EXPECT_TRUE(samePx(level0.front(), G));
        EXPECT_TRUE(samePx(level0.back(), G));
        loader.deleteTexture(out);
    }
}

TEST_F(TextureFileLoaderTest, ColourKeyClearsExactlyTheKeyColourAndRowsRunBottomUp)
{
    // 4 x 2, top row first.
    const std::vector<Px> picture { K, R, K, G, B, K, W, K };
    const std::string bmp = kelvra::test::bmpBytes(4, 2, 24, picture);
    // With black as key, the bottom row B, K, W, K gives alpha 255, 0, 255, 0 and the top row K,
    // R, K, G gives 0, 255, 0, 255. With red as key, only index 5 is cleared: one pixel into the
    // top row, which follows the four of the bottom row.
    const struct {
        uint8_t mode;
        Px key;
        std::vector<uint8_t> alpha; // texture order: bottom row first
    } cases[] = {
        { 1, K, { 255, 0, 255, 0, 0, 255, 0, 255 } },
        { 1, R, { 255, 255, 255, 255, 255, 0, 255, 255 } },
        { 0, K, { 255, 255, 255, 255, 255, 255, 255, 255 } },
    };
    for (const auto& c : cases) {
        TextureFileLoader loader;
        loader.setColourKey(c.mode, c.key.r, c.key.g, c.key.b);
        LoadedTexture out;
        ASSERT_EQ(loadExact(loader, bmp, out, 1), 1);
        // The texture has an alpha channel in mode 0 too, filled with 255 throughout.
        EXPECT_EQ(out.format, GL_RGBA);
        EXPECT_EQ(out.bitsPerPixel, 32);
        const std::vector<Px> got = texturePixels(out.name);
        ASSERT_EQ(got.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            // Swaps the two rows of four: texture pixel 0 is picture pixel 4, and texture pixel 4
            // is picture pixel 0.
            const Px& want = picture[i < 4 ? i + 4 : i - 4];
            EXPECT_EQ(got[i].a, c.alpha[i]) << "pixel " << i;
            // Alpha was compared separately, so it is set to 255 here. This also shows that a
            // keyed pixel keeps its colour: red stays red and only its alpha drops.
            EXPECT_TRUE(samePx({ got[i].r, got[i].g, got[i].b, 255 }, want)) << "pixel " << i;
        }
        loader.deleteTexture(out);
    }
}

TEST_F(TextureFileLoaderTest, TransparentGifPixelsShowBlackAndTakeABlackKey)
{
    // Index 1 is green in the palette but marked transparent. It comes out black, which matches
    // the loader's initial black key, so its alpha becomes 0 as well.
    const std::string gif = kelvra::test::gifBytes(2, 1, { R, G }, { 0, 1 }, 1);
    TextureFileLoader loader;
    LoadedTexture out;
    ASSERT_EQ(loadExact(loader, gif, out, 5), 1);
    EXPECT_TRUE(pixelsAre(texturePixels(out.name), { R, { 0, 0, 0, 0 } }));
    loader.deleteTexture(out);
}

TEST_F(TextureFileLoaderTest, FilterModesAndTightRowsOfThreeBytePixels)
{
    // 2 x 2 at 3 bytes a pixel: rows of 6 bytes, which GL's default alignment would read as 8.
    const std::vector<Px> pixels { R, G, B, W };
    const std::string tga = tgaBytes(2, 2, 2, 24, pixels);
    // Mode 1 builds further levels only when mipmaps are on, while mode 2 builds them even when
    // they are off.
    const struct {
        int mode;
        bool mipmaps;
        GLint minFilter, magFilter;
        bool hasLevel1;
    } cases[] = {
        { 0, false, GL_NEAREST, GL_NEAREST, false },
        { 1, false, GL_LINEAR, GL_LINEAR, false },
        { 1, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true },
        { 2, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true },
    };
    // A texture of the test's own is bound, so restoring the caller's binding can be told from
    // merely leaving 0 bound.
    GLuint mine = 0;
    glGenTextures(1, &mine);
    glBindTexture(GL_TEXTURE_2D, mine);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.mipmaps ? " with mipmaps" : ""));
        TextureFileLoader loader;
        loader.setFilterMode(c.mode);
        loader.setMipmaps(c.mipmaps ? 1 : 0);
        LoadedTexture out;
        ASSERT_EQ(loadExact(loader, tga, out, 4), 1);
        EXPECT_TRUE(pixelsAre(texturePixels(out.name), pixels));
        EXPECT_EQ(texParameter(out.name, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(texParameter(out.name, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(texParameter(out.name, GL_TEXTURE_WRAP_S), GL_CLAMP);
        EXPECT_EQ(texParameter(out.name, GL_TEXTURE_WRAP_T), GL_CLAMP);
        // Level 1 of a 2 x 2 texture is a single pixel, and an undefined level reads back as none.
        EXPECT_EQ(texturePixels(out.name, 1).size(), c.hasLevel1 ? 1u : 0u);
        // The caller's binding and unpacking are as they were.
        GLint bound = 0, alignment = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(GLuint(bound), mine);
        // 4 is GL's default. Leaving another alignment behind would change how later uploads read
        // their rows.
        EXPECT_EQ(alignment, 4);
        loader.deleteTexture(out);
    }
    glDeleteTextures(1, &mine);
}

TEST_F(TextureFileLoaderTest, FilesPickTheirReaderByExtension)
{
    const std::vector<Px> pixels { R, G, B, W };
    const std::string png = kelvra::test::pngBytes(2, 2, pixels);
    const std::string folder = kelvra::test::Sandbox::current()->root();
    writePicture("p.tga", tgaBytes(2, 2, 2, 24, pixels));
    writePicture("p.BMP", kelvra::test::bmpBytes(2, 2, 24, pixels));
    writePicture("p.JPG", kelvra::test::jpegBytes(8, 8, std::vector<Px>(64, W)));
    writePicture("p.ico", png); // decided by the bytes, the type by the name
    writePicture("noext", png);
    // Damaged metafiles fail like any unreadable picture.
    std::string emf(88, '\0');
    emf[0] = 1;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    writePicture("p.emf", emf);
    writePicture("p.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));

    // The type follows the name, whatever its letter case, and is set even when loading fails:
    // "missing.gif" gives 5 with result 0. A name without an extension gives 0.
    const struct {
        const char* name;
        int result;
        int32_t type;
    } cases[] = {
        { "p.tga", 1, 4 }, { "p.BMP", 1, 1 }, { "p.JPG", 1, 2 }, { "p.ico", 1, 6 }, { "noext", 1, 0 },
        { "p.emf", 0, 7 }, { "p.wmf", 0, 8 }, { "missing.gif", 0, 5 },
    };
    // Relative names resolve against the working directory, which belongs to the whole process.
    // The loop uses EXPECT, not ASSERT, so a failing case still reaches the chdir that restores
    // it.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    for (const auto& c : cases) {
        for (bool absolute : { false, true }) {
            TextureFileLoader loader;
            LoadedTexture out;
            const std::string name = absolute ? folder + "/" + c.name : std::string(c.name);
            EXPECT_EQ(loader.loadFile(name, out), c.result) << name;
            EXPECT_EQ(out.type, c.type) << name;
            EXPECT_EQ(out.name != 0, c.result == 1) << name;
            loader.deleteTexture(out);
        }
    }
    ASSERT_EQ(::chdir(previous), 0);
}

// Metafiles of a real writer (tests/media/data, see MetafileDecoderTest) drawn into textures: the
// 376 x 176 pictures become 512 x 128, bottom row first.
TEST_F(TextureFileLoaderTest, MetafilesOfARealWriterBecomeTextures)
{
    const struct {
        const char* name;
        int32_t type;
    } cases[] = { { "shapes.emf", 7 }, { "shapes.wmf", 8 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureFileLoader loader;
        LoadedTexture out;
        ASSERT_EQ(loader.loadFile(kelvra::test::sourceDir() + "/tests/media/data/" + c.name, out), 1);
        EXPECT_EQ(out.type, c.type);
        // The px helper below multiplies by a fixed row length of 512, so a wrong size has to end
        // the test before any lookup.
        ASSERT_EQ(out.width, 512);
        ASSERT_EQ(out.height, 128);
        EXPECT_EQ(out.format, GL_RGBA);
        const std::vector<Px> pixels = texturePixels(out.name);
        // Coordinates are texture pixels counted from the bottom left. (120, 63) is 64 rows below
        // the top; scaled by 376/512 and 176/128 it falls near (88, 88) in the picture.
        auto px = [&](int x, int yFromBottom) { return pixels[size_t(yFromBottom) * 512 + size_t(x)]; };
        EXPECT_TRUE(samePx(px(120, 63), R)) << "the square";
        EXPECT_TRUE(samePx(px(408, 84), B)) << "the ellipse";
        EXPECT_TRUE(samePx(px(5, 124), W)) << "the top left corner";
        loader.deleteTexture(out);
    }
}

TEST_F(TextureFileLoaderTest, WebAddressesAreFetchedFromALocalServerAndLeaveNoFile)
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    const std::vector<Px> pixels { R, G, B, W };
    const std::string bmp = kelvra::test::bmpBytes(2, 2, 24, pixels);
    const std::string tga = tgaBytes(10, 2, 2, 32, pixels);
    // The handler refers to bmp and tga by reference, so both are declared before the server and
    // outlive it.
    kelvra::test::LocalHttpServer server([&](const std::string& path) {
        if (path == "/pic.bmp")
            return kelvra::test::HttpReply(200, bmp);
        if (path == "/pic.tga")
            return kelvra::test::HttpReply(200, tga);
        if (path == "/big.bmp")
            return kelvra::test::HttpReply(200, kelvra::test::bmpBytes(64, 64, 24, std::vector<Px>(4096, W)));
        return kelvra::test::HttpReply(404);
    });
    ASSERT_TRUE(server.ok());
    std::string temp;
    ASSERT_EQ(getTempFolder(temp), 1);

    TextureFileLoader loader;
    loader.setColourKey(0, 0, 0, 0);
    platform::DownloadLimits limits;
    // The 2 x 2 pictures fit well under this cap. The 64 x 64 one has 64 x 64 x 3 = 12288 bytes of
    // pixels alone and must be refused.
    limits.maxBytes = 4096;
    loader.setDownloadLimits(limits);

    LoadedTexture out;
    ASSERT_EQ(loader.loadFile(server.url("/pic.bmp"), out), 1);
    EXPECT_EQ(out.type, 1);
    EXPECT_TRUE(pixelsAre(texturePixels(out.name), { B, W, R, G })); // bottom row first
    loader.deleteTexture(out);

    ASSERT_EQ(loader.loadFile(server.url("/pic.tga"), out), 1);
    EXPECT_EQ(out.type, 4);
    EXPECT_TRUE(pixelsAre(texturePixels(out.name), pixels)); // file row order
    loader.deleteTexture(out);

    // Past the size cap, and an address the server does not know.
    EXPECT_EQ(loader.loadFile(server.url("/big.bmp"), out), 0);
    EXPECT_EQ(loader.loadFile(server.url("/none.bmp"), out), 0);
    EXPECT_EQ(out.name, 0u);
    // One request for each of the four loads: neither the oversized answer nor the 404 is asked
    // for again.
    EXPECT_EQ(server.requests(), 4);
    // Covers successes and failures alike, since this count comes after all four loads.
    EXPECT_EQ(filesIn(temp), 0);
}

const std::vector<Px> kResourcePixels { R, K, B, W };

TEST_F(TextureFileLoaderTest, ResourcesLoadByIdTypeNameAndType)
{
    // The resource table holds raw pointers into these strings. They are static so that the bytes
    // stay in place for as long as the table refers to them.
    static const std::string tga = tgaBytes(2, 2, 2, 32, kResourcePixels);
    static const std::string gif = kelvra::test::gifBytes(2, 2, { R, K, B, W }, { 0, 1, 2, 3 }, -1);
    // Black through JPEG lands near, not on, the key; a flat black block stays exactly black.
    static const std::string jpeg = kelvra::test::jpegBytes(8, 8, std::vector<Px>(64, K));
    static const ProgramResource table[] = {
        { 10, "TGA", reinterpret_cast<const uint8_t*>(tga.data()), tga.size() },
        { 11, "GIF", reinterpret_cast<const uint8_t*>(gif.data()), gif.size() },
        { 12, "JPG", reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size() },
    };
    setProgramResources(table);

    TextureFileLoader loader; // colour key on, black
    LoadedTexture out;
    // "tga" finds the entry stored as "TGA", so type names match without regard to case. The black
    // pixel keeps alpha 255 although the key is on, as TGA resources aren't keyed.
    ASSERT_EQ(loader.loadFromResource(10, "tga", out, 4), 1);
    EXPECT_TRUE(pixelsAre(texturePixels(out.name), kResourcePixels));
    loader.deleteTexture(out);

    ASSERT_EQ(loader.loadFromResource(11, "Gif", out, 5), 1);
    const std::vector<Px> gifPixels = texturePixels(out.name);
    ASSERT_EQ(gifPixels.size(), 4u);
    // Rows run bottom-up, so the texture holds B, W, R, K. The keyed black is at index 3, and
    // index 2 is red.
    EXPECT_EQ(gifPixels[3].a, 0); // black, keyed
    EXPECT_EQ(gifPixels[2].a, 255);
    loader.deleteTexture(out);

    // JPEG resources are never keyed.
    ASSERT_EQ(loader.loadFromResource(12, "JPG", out, 2), 1);
    const std::vector<Px> jpegPixels = texturePixels(out.name);
    ASSERT_FALSE(jpegPixels.empty());
    EXPECT_EQ(jpegPixels[0].a, 255);
    EXPECT_EQ(jpegPixels[0].r, 0);
    loader.deleteTexture(out);

    const struct {
        uint16_t id;
        const char* typeName;
        int32_t type;
        int32_t storedType;
    } refused[] = {
        { 10, "TGA", 1, 1 },  // BMP resources answer 0, the type stored
        { 10, "TGA", 6, -1 }, // other types answer 0, nothing stored
        { 99, "TGA", 4, 4 },  // no such id
        { 10, "GIF", 4, 4 },  // no such type name
    };
    for (const auto& r : refused) {
        LoadedTexture t;
        // -1 is a value the loader would not store for these types, so it shows whether a refused
        // load wrote the type before giving up.
        t.type = -1;
        EXPECT_EQ(loader.loadFromResource(r.id, r.typeName, t, r.type), 0) << r.id << " " << r.type;
        EXPECT_EQ(t.type, r.storedType);
        EXPECT_EQ(t.name, 0u);
    }
    // Empties the table for the tests that follow. Resource 10 loaded earlier in this test, so its
    // failure now shows that lookups use the current table.
    setProgramResources({});
    EXPECT_EQ(loader.loadFromResource(10, "TGA", out, 4), 0);
}

} // namespace
