// toolkit_gallery --screenshot: the real program draws its dialog over the scene, saves the frame
// and exits 0; the picture holds the scene, the dialog and its caption text where they belong.

#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include "platform/Spawn.h"
#include "tests/support/Display.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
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

TEST(GalleryScreenshot, ShowsTheDialogWithItsCaptionOverTheScene)
{
    {
        // Only to learn whether a display is there (and to pin the GL driver the child inherits).
        kelvra::test::GlContext probe(16, 16);
        if (!probe.ok())
            KELVRA_NO_DISPLAY(probe.error());
    }
    const std::string shot = kelvra::test::Sandbox::current()->path("gallery.png");
    std::string error;
    const int rc = platform::spawnAndWaitFor({ KELVRA_TOOLKIT_GALLERY, "--screenshot", shot }, 60'000, &error);
    ASSERT_EQ(rc, 0) << error;
    Picture p;
    ASSERT_TRUE(readPng(shot, p));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);

    // Not blank: the scene's gradient, the dialog and its controls make many colours.
    std::set<uint32_t> colours;
    for (const Px& c : p.pixels)
        colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    EXPECT_GT(colours.size(), 200u);
    // The scene: dark blue at the top, light blue at the bottom, outside the dialog.
    EXPECT_LT(p.at(10, 5).b, 140);
    EXPECT_GT(p.at(10, 595).b, 200);
    EXPECT_GT(p.at(10, 595).b, p.at(10, 5).b);

    // The 760 x 500 dialog is centred: left 20, top 50; its caption strip is rows 50..69,
    // with the caption printed from x = 25, and the strip's lower half white right of the text.
    int ink = 0;
    int inkRightOfText = 0;
    for (int y = 51; y < 70; ++y) {
        for (int x = 25; x < 140; ++x) {
            ink += p.at(x, y).r < 60 ? 1 : 0;
            // The strip's upper half lets the dark top of the scene through.
            if (y >= 60)
                inkRightOfText += p.at(x + 300, y).r < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 60);
    EXPECT_EQ(inkRightOfText, 0);
    for (int x = 180; x < 770; x += 10)
        EXPECT_EQ(p.at(x, 65), (Px { 255, 255, 255, 255 })) << x;
    // Buttons' green faces inside the dialog (the close button at its lower right).
    const Px close = p.at(716, 532);
    EXPECT_GT(close.g, close.r + 50) << close;

    // The text edit box of the right-hand column (505..735 x 160..182): its text in dark ink on
    // a light ground, nothing right of the text, and the grey frame of the look around it.
    int editInk = 0;
    int editInkRight = 0;
    for (int y = 163; y < 180; ++y) {
        for (int x = 508; x < 640; ++x)
            editInk += p.at(x, y).r < 80 ? 1 : 0;
        for (int x = 660; x < 730; ++x)
            editInkRight += p.at(x, y).r < 80 ? 1 : 0;
    }
    EXPECT_GT(editInk, 80);
    EXPECT_EQ(editInkRight, 0);
    EXPECT_GT(p.at(700, 171).r, 230);
    bool greyFrame = false;
    for (int y = 157; y < 164; ++y) {
        const Px f = p.at(620, y);
        greyFrame = greyFrame || (f.r > 110 && f.r < 190 && f.r == f.g && f.g == f.b);
    }
    EXPECT_TRUE(greyFrame);

    // The list box below the buttons: its third row ("Cherry", selected) in the look's selection
    // colour, the scroll bar's thumb at the top of its track in the slider colour and the empty
    // track below it; the combo's drop button with the green face of the buttons.
    EXPECT_EQ(p.at(150, 387), (Px { 51, 102, 204, 255 }));
    EXPECT_EQ(p.at(209, 375), (Px { 135, 204, 104, 255 }));
    EXPECT_EQ(p.at(208, 440), (Px { 220, 220, 220, 255 }));
    const Px drop = p.at(373, 357);
    EXPECT_GT(drop.g, drop.r + 50) << drop;
}


// The gallery in the program's dark theme: the same controls, drawn from the theme's colours of
// the configuration instead of the toolkit's own look.
TEST(GalleryScreenshot, DrawsEveryControlInTheDarkTheme)
{
    {
        kelvra::test::GlContext probe(16, 16);
        if (!probe.ok())
            KELVRA_NO_DISPLAY(probe.error());
    }
    const std::string shot = kelvra::test::Sandbox::current()->path("gallery-dark.png");
    std::string error;
    ASSERT_EQ(platform::spawnAndWaitFor({ KELVRA_TOOLKIT_GALLERY, "--screenshot", shot, "--theme", "dark" }, 60'000, &error), 0) << error;
    Picture p;
    ASSERT_TRUE(readPng(shot, p));
    ASSERT_EQ(p.width, 800);

    auto grey = [](Px c) { return c.r == c.g && c.g == c.b; };
    // The text edit box: a dark ground with light ink, nothing right of the text.
    int ink = 0;
    int inkRight = 0;
    for (int y = 163; y < 180; ++y) {
        for (int x = 508; x < 640; ++x)
            ink += p.at(x, y).r > 150 ? 1 : 0;
        for (int x = 660; x < 730; ++x)
            inkRight += p.at(x, y).r > 150 ? 1 : 0;
    }
    EXPECT_GT(ink, 60);
    EXPECT_EQ(inkRight, 0);
    EXPECT_LT(p.at(700, 171).r, 60) << p.at(700, 171);
    // The list's selected row ("Cherry") on the theme's light grey bar, the rows around it dark.
    EXPECT_TRUE(grey(p.at(150, 387)) && p.at(150, 387).r > 190) << p.at(150, 387);
    EXPECT_LT(p.at(150, 420).r, 60) << p.at(150, 420);
    // The memo's ground is dark as well.
    EXPECT_LT(p.at(600, 470).r, 60) << p.at(600, 470);
    // The buttons' faces are the theme's dark grey, not the toolkit's own green.
    const Px close = p.at(716, 532);
    EXPECT_LT(close.g, 90) << close;
    EXPECT_LT(std::abs(close.g - close.r), 30) << close;
    // The list's scroll bar: the thumb in the theme's dark slider colour over a lighter track;
    // the combo's drop button with the same dark face.
    EXPECT_EQ(p.at(209, 375), (Px { 30, 30, 30, 255 }));
    EXPECT_EQ(p.at(208, 440), (Px { 80, 80, 80, 255 }));
    EXPECT_EQ(p.at(373, 357), (Px { 30, 30, 30, 255 }));
    // The caption strip is the theme's grey with light caption text.
    int captionInk = 0;
    for (int y = 51; y < 70; ++y)
        for (int x = 25; x < 140; ++x)
            captionInk += p.at(x, y).r > 150 ? 1 : 0;
    EXPECT_GT(captionInk, 40);
}


// The light theme of the configuration: grey faces and a grey selection bar with white text.
TEST(GalleryScreenshot, DrawsEveryControlInTheLightTheme)
{
    {
        kelvra::test::GlContext probe(16, 16);
        if (!probe.ok())
            KELVRA_NO_DISPLAY(probe.error());
    }
    const std::string shot = kelvra::test::Sandbox::current()->path("gallery-light.png");
    std::string error;
    ASSERT_EQ(platform::spawnAndWaitFor({ KELVRA_TOOLKIT_GALLERY, "--screenshot", shot, "--theme", "light" }, 60'000, &error), 0) << error;
    Picture p;
    ASSERT_TRUE(readPng(shot, p));
    ASSERT_EQ(p.width, 800);

    const Px bar = p.at(150, 387);
    EXPECT_TRUE(bar.r == bar.g && bar.g == bar.b && bar.r > 80 && bar.r < 120) << bar;
    int whiteInk = 0;
    for (int y = 381; y < 394; ++y)
        for (int x = 46; x < 90; ++x)
            whiteInk += p.at(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(whiteInk, 15);
    EXPECT_GT(p.at(700, 171).r, 230) << p.at(700, 171);
    EXPECT_EQ(p.at(209, 375), (Px { 180, 180, 180, 255 }));
    EXPECT_EQ(p.at(208, 440), (Px { 220, 220, 220, 255 }));
    EXPECT_EQ(p.at(373, 357), (Px { 180, 180, 180, 255 }));
    const Px close = p.at(716, 532);
    EXPECT_GT(close.g, 150) << close;
    EXPECT_LT(std::abs(close.g - close.r), 30) << close;
}

} // namespace
