// scene_viewer --screenshot: the real program draws the record scene with the real services and
// a shipped pack (each with its own background), saves the frame and exits 0; without a scene
// pack it says so and exits 1. The packs' frames are kept in the build tree's screenshots folder.
#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include "platform/Spawn.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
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

// The viewer's frame of a pack, 20 s into its background's timeline; kept in the build tree's
// screenshots folder for a person to look at.
void viewerShot(const std::string& pack, Picture& p)
{
    std::filesystem::create_directories(KELVRA_SCREENSHOT_DIR);
    const std::string shot = std::string(KELVRA_SCREENSHOT_DIR) + "/scene_viewer_" + pack + ".png";
    std::string error;
    ASSERT_EQ(platform::spawnAndWaitFor({ KELVRA_SCENE_VIEWER, "--pack", pack, "--background-time", "20", "--screenshot",
                                          shot },
                                        120'000, &error),
              0)
        << error;
    ASSERT_TRUE(readPng(shot, p));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);
}

} // namespace

TEST(SceneViewerScreenshot, ShowsTheDefaultPacksCardsAndThePageBar)
{
    std::string why;
    if (!haveDisplay(why))
        KELVRA_NO_DISPLAY(why);
    Picture p;
    viewerShot("Default", p);
    if (HasFatalFailure())
        return;
    // The Default pack's room behind the cards: a light blue-grey above them (the glow in the
    // middle, the clouds at the side), deeper blue-grey in front of the table.
    for (const auto& [x, y] : { std::pair { 400, 5 }, std::pair { 780, 30 } }) {
        const Px c = p.at(x, y);
        EXPECT_TRUE(std::min({ c.r, c.g, c.b }) > 150 && c.b >= c.r) << x << ", " << y << ": " << c;
    }
    const Px front = p.at(790, 590);
    EXPECT_TRUE(front.b > front.r + 10 && front.r > 80 && front.r < 200) << front;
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
    // The page bar at the left edge, half the window high and centred: its light grey track in
    // the middle, the light room above it, the table (brown) below it.
    const Px bar = p.at(20, 300);
    EXPECT_TRUE(bar.r > 200 && std::max({ bar.r, bar.g, bar.b }) - std::min({ bar.r, bar.g, bar.b }) < 12) << bar;
    const Px above = p.at(20, 100);
    EXPECT_TRUE(above.b >= above.r && above.r > 150) << above;
    const Px below = p.at(20, 500);
    EXPECT_TRUE(below.r > below.b + 25) << below;
}

TEST(SceneViewerScreenshot, EveryShippedPackShowsItsOwnBackground)
{
    std::string why;
    if (!haveDisplay(why))
        KELVRA_NO_DISPLAY(why);
    // Evening: an indigo sky above the cards, the dark violet room in front of the table.
    Picture evening;
    viewerShot("Evening", evening);
    if (HasFatalFailure())
        return;
    const Px sky = evening.at(400, 5);
    EXPECT_TRUE(sky.b > sky.g + 20 && sky.r + sky.g + sky.b < 330) << sky;
    EXPECT_EQ(evening.at(790, 590), (Px { 64, 50, 78, 255 }));
    // Pond: teal water all round, above the cards and in front of the table.
    Picture pond;
    viewerShot("Pond", pond);
    if (HasFatalFailure())
        return;
    for (const auto& [x, y] : { std::pair { 400, 5 }, std::pair { 790, 590 }, std::pair { 400, 560 } }) {
        const Px c = pond.at(x, y);
        EXPECT_TRUE(c.g > c.r + 30 && c.b > c.r + 30) << x << ", " << y << ": " << c;
    }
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
