// scene_viewer --screenshot: the real program draws the record scene with the real services and
// the Default pack, saves the frame and exits 0; without a scene pack it says so and exits 1.
#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include "platform/Spawn.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

struct Picture {
    int width { 0 };
    int height { 0 };
    std::vector<Px> pixels;
    Px at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool readPng(const std::string& path, Picture& out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(size_t(image.width) * image.height);
    const bool ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool haveDisplay(std::string& why)
{
    // Only to learn whether a display is there (and to pin the GL driver the child inherits).
    kelvra::test::GlContext probe(16, 16);
    why = probe.error();
    return probe.ok();
}

} // namespace

TEST(SceneViewerScreenshot, ShowsTheDefaultPacksCardsAndThePageBar)
{
    std::string why;
    if (!haveDisplay(why))
        KELVRA_NO_DISPLAY(why);
    const std::string shot = kelvra::test::Sandbox::current()->path("viewer.png");
    std::string error;
    ASSERT_EQ(platform::spawnAndWaitFor({ KELVRA_SCENE_VIEWER, "--screenshot", shot }, 120'000, &error), 0) << error;
    Picture p;
    ASSERT_TRUE(readPng(shot, p));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);
    // The Default pack's room colour where nothing stands: above the cards, and in the bottom
    // corner on the right, in front of the table.
    EXPECT_EQ(p.at(400, 5), (Px { 196, 205, 215, 255 }));
    EXPECT_EQ(p.at(790, 590), (Px { 196, 205, 215, 255 }));
    // The wooden table under the cards: warm brown, left of the front card and right of the cards.
    for (const auto& [x, y] : { std::pair { 100, 400 }, std::pair { 720, 380 } }) {
        const Px c = p.at(x, y);
        EXPECT_TRUE(c.r > c.b + 25 && c.r < 160) << x << ", " << y << ": " << c;
    }
    // The five cards' light faces fill a good part of the middle of the window.
    int face = 0;
    for (int y = 100; y < 500; ++y) {
        for (int x = 100; x < 750; ++x) {
            const Px c = p.at(x, y);
            const int lo = std::min({ int(c.r), int(c.g), int(c.b) });
            const int hi = std::max({ int(c.r), int(c.g), int(c.b) });
            // Grey paper: nearly neutral, unlike the bluish room.
            face += lo > 120 && hi - lo < 12 ? 1 : 0;
        }
    }
    EXPECT_GT(face, 40000);
    // The page bar at the left edge, half the window high and centred: the room above it, the
    // table (brown, unlike the bar's grey panel) below it.
    EXPECT_NE(p.at(20, 300), p.at(400, 5));
    EXPECT_EQ(p.at(20, 100), p.at(400, 5));
    const Px below = p.at(20, 500);
    EXPECT_TRUE(below.r > below.b + 25) << below;
}

TEST(SceneViewerScreenshot, WithoutAScenePackItSaysSoAndEnds)
{
    std::string why;
    if (!haveDisplay(why))
        KELVRA_NO_DISPLAY(why);
    const std::string empty = kelvra::test::Sandbox::current()->path("no-data");
    kelvra::test::writeFile(empty + "/Resources/strings.txt", "");
    ::setenv("KELVRA_DATA_DIR", empty.c_str(), 1);
    const std::string shot = kelvra::test::Sandbox::current()->path("viewer.png");
    std::string error;
    const int rc = platform::spawnAndWaitFor({ KELVRA_SCENE_VIEWER, "--screenshot", shot }, 60'000, &error);
    ::unsetenv("KELVRA_DATA_DIR");
    EXPECT_EQ(rc, 1) << error;
    EXPECT_FALSE(kelvra::test::fileExists(shot));
}
