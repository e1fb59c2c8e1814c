/*
 * Checks the sharing of textures by file name, their loading on demand, and the picture sets and
 * single pictures that draw them. GLSmartTexture::get returns an entry without decoding anything,
 * and load or loadAlpha decodes it later. TextureImage and its view hold such entries by index,
 * while decode counts and a progress hook reveal when work is shared. Drawing is judged by reading
 * pixels back from the GL fixture. The decode counter and the progress hook are shared by the
 * whole process, so tests compare differences and clear the hook after use.
 */
#include "media/GLSmartTexture.h"
#include "media/TextureImage.h"

#include "tests/media/ImageFixtures.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

using kelvra::test::GlTest;
using kelvra::test::Px;

const Px R { 255, 0, 0, 255 };
const Px G { 0, 255, 0, 255 };
const Px B { 0, 0, 255, 255 };
const Px W { 255, 255, 255, 255 };

// Needs a current Sandbox, and returns the path so that a call can be passed straight to a loader.
std::string writePicture(const std::string& name, const std::string& bytes)
{
    const std::string path = kelvra::test::Sandbox::current()->path(name);
    kelvra::test::writeFile(path, bytes);
    return path;
}

// 4 x 4 in quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
std::string quadrantsPng()
{
    std::vector<Px> px(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px[size_t(y) * 4 + size_t(x)] = y < 2 ? (x < 2 ? R : G) : (x < 2 ? B : W);
    return kelvra::test::pngBytes(4, 4, px);
}

// Leaves the texture bound, as the level query works on the current binding.
GLint internalFormat(const GLSmartTexture& t)
{
    t.bind();
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

// GL may report the old component count 4, the plain format or a sized one, depending on how the
// texture was created and on the driver.
bool hasAlpha(GLint format) { return format == 4 || format == GL_RGBA || format == GL_RGBA8; }

using TextureTest = GlTest;

TEST_F(TextureTest, SameNameGivesSameTextureAndLetterCaseMatters)
{
    // No such files exist. Entries are made from the name alone, which is why they start unloaded
    // with width 0.
    auto a = GLSmartTexture::get("/x/pic.png");
    auto b = GLSmartTexture::get("/x/pic.png");
    auto c = GLSmartTexture::get("/x/PIC.png");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_NE(a->name(), c->name());
    EXPECT_FALSE(a->loaded());
    EXPECT_EQ(a->width(), 0);
}

TEST_F(TextureTest, CacheHoldsNoReferenceOfItsOwn)
{
    // Watches the texture without owning it. Once both references leave the inner block it must
    // expire, which it couldn't do if the cache held a reference too.
    std::weak_ptr<GLSmartTexture> weak;
    {
        auto a = GLSmartTexture::get("/x/gone.png");
        auto b = GLSmartTexture::get("/x/gone.png");
        weak = a;
        EXPECT_TRUE(GLSmartTexture::cached("/x/gone.png"));
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(GLSmartTexture::cached("/x/gone.png"));
    auto again = GLSmartTexture::get("/x/gone.png");
    EXPECT_TRUE(GLSmartTexture::cached("/x/gone.png"));
    EXPECT_FALSE(again->loaded());
}

TEST_F(TextureTest, LoadDecodesOnceAndRetriesAMissingFile)
{
    const std::string path = kelvra::test::Sandbox::current()->path("late.png");
    // The entry is created before its file exists. The first load fails but isn't remembered as
    // final, so the same object loads once the file has been written.
    auto t = GLSmartTexture::get(path);
    t->load();
    EXPECT_FALSE(t->loaded());
    EXPECT_FALSE(GLSmartTexture::bindIfLoaded(t));
    writePicture("late.png", quadrantsPng());
    // The counter runs on across tests, so only the difference counts: three calls to load add one
    // decode.
    const int64_t before = GLSmartTexture::decodeCount();
    for (int i = 0; i < 3; ++i)
        t->load();
    EXPECT_EQ(GLSmartTexture::decodeCount() - before, 1);
    EXPECT_TRUE(t->loaded());
    EXPECT_EQ(t->width(), 4);
    EXPECT_TRUE(GLSmartTexture::bindIfLoaded(t));
    // The first decode decides the depth.
    t->loadAlpha();
    EXPECT_FALSE(hasAlpha(internalFormat(*t)));
    // The reverse order of calls: loadAlpha comes first here, so the later load leaves the alpha
    // channel in place.
    auto other = GLSmartTexture::get(writePicture("alpha.png", quadrantsPng()));
    other->loadAlpha();
    other->load();
    EXPECT_TRUE(hasAlpha(internalFormat(*other)));
}

TEST_F(TextureTest, BindIfLoadedOnAnEmptyReferenceBindsNothing)
{
    // Starting from binding 0 makes any bind visible in the query below.
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_FALSE(GLSmartTexture::bindIfLoaded(nullptr));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(TextureTest, LoadFilesCountsOnlyDecodedPicturesAndKeepsMissingEntries)
{
    TextureImage set;
    const std::string good = writePicture("a.PNG", quadrantsPng());
    EXPECT_EQ(set.loadFiles({ good, kelvra::test::Sandbox::current()->path("missing.png") }), 1);
    EXPECT_TRUE(set.isLoaded(0));
    EXPECT_FALSE(set.isLoaded(1));
    int w = -1, h = -1;
    // A missing file keeps its index, so size answers true with 0 x 0. Index 2 is past the end and
    // answers false.
    EXPECT_TRUE(set.size(1, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(set.size(2, w, h));
    EXPECT_FALSE(set.isLoaded(-1));
    // Capital ".PNG" decodes with alpha; a JPEG without.
    EXPECT_TRUE(hasAlpha(internalFormat(*set.texture(0))));
    TextureImage jpeg;
    EXPECT_EQ(jpeg.loadFiles({ writePicture("b.jpg", kelvra::test::jpegBytes(8, 8, std::vector<Px>(64, G))) }), 1);
    EXPECT_FALSE(hasAlpha(internalFormat(*jpeg.texture(0))));
}

TEST_F(TextureTest, SameFileInTwoSetsDecodesOnceWithOneProgressStep)
{
    int steps = 0;
    // The hook holds a reference to the local steps, so it must be cleared before the test
    // returns. Only EXPECT checks stand in between, so that line is reached even after a failure.
    TextureImage::setProgressHook([&] { ++steps; });
    const std::string path = writePicture("shared.png", quadrantsPng());
    TextureImageView first, second;
    const int64_t before = GLSmartTexture::decodeCount();
    EXPECT_EQ(first.loadFiles({ path }), 1);
    EXPECT_EQ(second.loadFiles({ path }), 1);
    EXPECT_EQ(GLSmartTexture::decodeCount() - before, 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(first.texture(0).get(), second.texture(0).get());
    TextureImage::setProgressHook(nullptr);
}

TEST_F(TextureTest, ViewDrawPutsPictureColoursAtComputedPixels)
{
    gl().clear();
    gl().set2D();
    TextureImageView view;
    view.setWrap(float(GL_CLAMP_TO_EDGE));
    ASSERT_EQ(view.loadFiles({ writePicture("q.png", quadrantsPng()) }), 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Each quadrant covers 20 x 20 screen pixels, 10 to 29 and 30 to 49 each way. The samples at
    // 15 and 44 lie well inside, where filtering between colours doesn't reach, and y grows
    // downwards.
    view.draw(10, 10, 50, 50, 0, 1, 1, 1);
    EXPECT_EQ(gl().pixel(15, 15), (kelvra::test::Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(gl().pixel(44, 15), (kelvra::test::Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(gl().pixel(15, 44), (kelvra::test::Rgba { 0, 0, 255, 255 }));
    EXPECT_EQ(gl().pixel(44, 44), (kelvra::test::Rgba { 255, 255, 255, 255 }));
    EXPECT_EQ(gl().pixel(5, 5), (kelvra::test::Rgba { 0, 0, 0, 255 }));
    // Tinted: the colour multiplies the picture.
    view.drawAt(100, 100, 0, 0.5, 0.5, 0.5);
    // Drawn at its natural 4 x 4, the picture has its blue quadrant at the bottom left, so (100,
    // 103) is blue. 255 x 0.5 is 127.5, hence the tolerance.
    const auto tinted = gl().pixel(100, 103);
    EXPECT_NEAR(tinted.b, 128, 2);
    EXPECT_EQ(tinted.r, 0);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
}

TEST_F(TextureTest, PictureImageFillsNaturalWidthAndDrawsNothingWhenHidden)
{
    gl().clear();
    gl().set2D();
    glDisable(GL_DEPTH_TEST);
    PictureImage picture;
    ASSERT_EQ(picture.load(writePicture("p.png", quadrantsPng())), 1);
    // The right edge of -1 selects the natural width, while the height still stretches from 20 to
    // 60. Red thus fills rows 20 to 39, and row 58 is in the white quadrant at x 23.
    picture.draw(20, 20, -1, 60, 1, 1, 1, 1);
    // Natural width 4: x 20..23 drawn, 24 not.
    EXPECT_EQ(gl().pixel(20, 25).r, 255);
    EXPECT_EQ(gl().pixel(23, 58).b, 255);
    EXPECT_EQ(gl().pixel(24, 25), (kelvra::test::Rgba { 0, 0, 0, 255 }));
    picture.hide(0, 0, 0, 0, 0);
    // An unusual colour is set first, so reading its 0.5 back shows that hidden draws leave the
    // current colour alone too.
    glColor4d(0.25, 0.5, 0.75, 1);
    picture.draw(100, 100, 140, 140, 1, 1, 1, 1);
    picture.drawFaded(100, 100, 140, 140);
    EXPECT_EQ(gl().pixel(110, 110), (kelvra::test::Rgba { 0, 0, 0, 255 }));
    GLdouble colour[4] {};
    glGetDoublev(GL_CURRENT_COLOR, colour);
    EXPECT_DOUBLE_EQ(colour[1], 0.5);
}

TEST_F(TextureTest, MemoryAndPixelLoadersMakeUncachedTextures)
{
    const std::string png = quadrantsPng();
    TextureImage set;
    EXPECT_EQ(set.loadFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size()), 1);
    EXPECT_TRUE(set.isLoaded(0));
    EXPECT_TRUE(set.texture(0)->fileName().empty());
    // The first 20 bytes don't make a complete PNG. The failed load still replaces the earlier
    // picture, leaving one entry that isn't loaded.
    EXPECT_EQ(set.loadFromMemory(reinterpret_cast<const uint8_t*>(png.data()), 20), 0);
    EXPECT_EQ(set.count(), 1);
    EXPECT_FALSE(set.isLoaded(0));
    // One pixel takes 3 bytes and each row is padded to 4, so two rows need 8 bytes.
    const uint8_t pixels[8] = { 0, 0, 255, 0, 0, 0, 0, 0 }; // 1 x 2, padded rows
    EXPECT_EQ(set.create(pixels, 1, 2), 1);
    // Null pixels give 0, yet the size is recorded: firstImageSize then reports width 5.
    EXPECT_EQ(set.create(nullptr, 5, 6), 0);
    int w = 0, h = 0;
    EXPECT_TRUE(set.firstImageSize(w, h));
    EXPECT_EQ(w, 5);
}

} // namespace

namespace {

// A texture held by a static that outlives the cache: released at exit after the cache is gone,
// without touching it. No GL context here, so the GL calls are no-ops.
TEST(TextureCacheTeardown, TextureReleasedAfterTheCacheIsGoneLeavesItAlone)
{
    // Runs in a child process, so std::exit ends only that one. The holder's destructor is
    // registered before get runs, and statics are destroyed in reverse order, so anything static
    // that get first constructs goes before it. Code 0 needs the entry to be cached and the
    // shutdown to finish normally.
    EXPECT_EXIT(
        {
            static std::shared_ptr<GLSmartTexture> heldPastTheCache;
            heldPastTheCache = GLSmartTexture::get("/x/late-release.png");
            std::exit(GLSmartTexture::cached("/x/late-release.png") ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
