// start_dialog_viewer --screenshot: the start dialog drawn by the real viewer over its scene, saved
// as a PNG and kept in the build tree (screenshots/) for a person to look at. The picture holds the
// four push buttons 40 pixels apart in the middle of the centred dialog, the last-file button
// greyed when no last file is known, the rule and the checked intro box near the bottom.

#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include "platform/Spawn.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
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

int brightness(Px c) { return c.r + c.g + c.b; }
bool differ(Px a, Px b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; }

// The brightest pixel of a button's caption band (the face is green, the caption lighter).
int brightestCaption(const Picture& p, int top)
{
    int best = 0;
    for (int y = top + 6; y < top + 20; ++y)
        for (int x = 320; x < 480; ++x)
            best = std::max(best, brightness(p.at(x, y)));
    return best;
}

TEST(StartDialogViewer, ScreenshotShowsTheDialogOverTheScene)
{
    {
        // Only to learn whether a display is there (and to pin the GL driver the child inherits).
        kelvra::test::GlContext probe(16, 16);
        if (!probe.ok())
            KELVRA_NO_DISPLAY(probe.error());
    }
    std::filesystem::create_directories(KELVRA_SCREENSHOT_DIR);
    const std::string shot = std::string(KELVRA_SCREENSHOT_DIR) + "/start_dialog.png";
    std::filesystem::remove(shot);
    std::string error;
    const int rc = platform::spawnAndWaitFor({ KELVRA_START_DIALOG_VIEWER, "--screenshot", shot }, 60'000, &error);
    ASSERT_EQ(rc, 0) << error;
    Picture p;
    ASSERT_TRUE(readPng(shot, p));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);

    // The 320 x 300 dialog is centred: x 240..560, y 150..450. Its background (x 250, left of
    // every control) is not the scene's (x 100).
    const auto background = [&](int y) { return p.at(250, y); };
    EXPECT_TRUE(differ(p.at(100, 300), background(300)));

    // Find the stay button's face below the caption strip, down the column x = 300 (inside
    // the buttons, which run from client x 50 to client width - 50).
    int stayTop = -1;
    for (int y = 175; y < 450 && stayTop < 0; ++y)
        if (differ(p.at(300, y), background(y)))
            stayTop = y;
    ASSERT_GT(stayTop, 170);
    ASSERT_LT(stayTop, 250);
    // Four faces 40 pixels apart, each 25 high with dialog background between them.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int top = stayTop + 40 * i;
        EXPECT_TRUE(differ(p.at(300, top + 12), background(top + 12)));
        EXPECT_TRUE(differ(p.at(500, top + 12), background(top + 12)));
        EXPECT_FALSE(differ(p.at(300, top + 32), background(top + 32)));
        // The faces span the client width less 50 on each side: not at the dialog's edges.
        EXPECT_FALSE(differ(p.at(260, top + 12), background(top + 12)));
        EXPECT_FALSE(differ(p.at(540, top + 12), background(top + 12)));
    }
    // No last file was given: the last-file button's caption is greyed, the others are not.
    const int open = brightestCaption(p, stayTop + 80);
    const int last = brightestCaption(p, stayTop + 120);
    EXPECT_GT(open, 450);
    EXPECT_LT(last, open - 100);
    // The rule across the dialog above the intro box, and the box's check mark near the bottom.
    int rule = -1;
    for (int y = stayTop + 160; y < 450 && rule < 0; ++y)
        if (differ(p.at(400, y), background(y)) && differ(p.at(260, y), background(y)) && differ(p.at(540, y), background(y)))
            rule = y;
    EXPECT_GT(rule, stayTop + 160);
    int mark = 0;
    for (int y = std::max(rule, 0) + 2; y < 450; ++y)
        for (int x = 285; x < 320; ++x)
            mark = std::max(mark, brightness(p.at(x, y)));
    EXPECT_GT(mark, 450);
    std::printf("screenshot kept at %s\n", shot.c_str());
}

// The rows of the pictures down a column of the guide's right strip: (top, height) of each
// run of picture pixels between the caption and the footer.
std::vector<std::pair<int, int>> pictureBands(const Picture& p, int x)
{
    std::vector<std::pair<int, int>> bands;
    int start = -1;
    for (int y = 90; y <= 490; ++y) {
        // The dialog's ground is near black; a picture's darkest ink is still far above it.
        const bool light = y < 490 && brightness(p.at(x, y)) > 150;
        if (light && start < 0)
            start = y;
        if (!light && start >= 0) {
            // The items' rules and a full-width text's letters cross the column too: a band
            // lower than a line of text is no picture.
            if (y - start > 20)
                bands.emplace_back(start, y - start);
            start = -1;
        }
    }
    return bands;
}

// start_dialog_viewer --guide: the guide on the page with the most items shows each item's
// 64 x 48 picture right of its text, one under another, with the dialog's ground left of each;
// the last page has no pictures.
TEST(StartDialogViewer, GuideShowsEachItemsPictureRightOfItsText)
{
    {
        kelvra::test::GlContext probe(16, 16);
        if (!probe.ok())
            KELVRA_NO_DISPLAY(probe.error());
    }
    std::filesystem::create_directories(KELVRA_SCREENSHOT_DIR);
    for (const auto& [page, pictures] : { std::pair { 1, 4 }, std::pair { 3, 0 } }) {
        SCOPED_TRACE(page);
        const std::string shot = std::string(KELVRA_SCREENSHOT_DIR) + "/guide_page" + std::to_string(page) + ".png";
        std::filesystem::remove(shot);
        std::string error;
        const int rc = platform::spawnAndWaitFor(
            { KELVRA_START_DIALOG_VIEWER, "--guide", std::to_string(page), "--screenshot", shot }, 60'000, &error);
        ASSERT_EQ(rc, 0) << error;
        Picture p;
        ASSERT_TRUE(readPng(shot, p));
        ASSERT_EQ(p.width, 800);
        // The 600 x 480 guide is centred: x 100..700. The pictures stand 20 pixels in from its
        // right edge (x 616..680); the texts left of them have no light ground.
        const auto bands = pictureBands(p, 648);
        ASSERT_EQ(int(bands.size()), pictures);
        for (size_t i = 0; i < bands.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bands[i].second, 48);
            if (i > 0) {
                EXPECT_GT(bands[i].first - bands[i - 1].first, 48 + 25);
            }
            EXPECT_GT(brightness(p.at(617, bands[i].first + 24)), 150);
            EXPECT_LT(brightness(p.at(613, bands[i].first + 24)), 150);
        }
        std::printf("screenshot kept at %s\n", shot.c_str());
    }
}

} // namespace
