// The menu bar drawn for real over the scene: its two-tone background along the top edge, the
// item captions in the menu font and the item under the mouse filled in the headline colour.

#include "ToolkitGlFixture.h"

#include "widgets/controls/MenuBar.h"
#include "widgets/controls/MenuWindow.h"

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

using MenuBarGlTest = ToolkitGlTest;

TEST_F(MenuBarGlTest, BackgroundCaptionsAndTheHotItem)
{
    ToolkitLook& look = toolkitLook();
    look.w2d_color_os_menu_background = ::Rgba { 200, 120, 60, 255 };
    look.w2d_color_os_menu_font = ::Rgba { 0, 0, 0, -1 };
    look.w2d_color_hedline_text_back = ::Rgba { 0, 0, 255, -1 };
    look.w2d_color_hedline_text_font = ::Rgba { 255, 255, 255, -1 };
    MenuWindow file;
    MenuWindow edit;
    MenuBar bar;
    ASSERT_EQ(bar.create(100, menuBarPosition::Top), 1);
    bar.addItem(&file, 1000, "&File");
    bar.addItem(&edit, 1001, "&Edit");
    Rect first;
    Rect second;
    ASSERT_TRUE(bar.itemRect(0, first));
    ASSERT_TRUE(bar.itemRect(1, second));
    bar.clientToScreenRect(&bar, first);
    bar.clientToScreenRect(&bar, second);

    drawFrame();
    keepFrame("menu_bar");
    const int h = int(bar.rect().bottom);
    ASSERT_GE(h, 20);
    // Left of the first item only the bar's background shows: its colour above, 20 darker in the
    // lower half; below the bar the scene.
    const Px upper = gl().pixel(3, 4);
    const Px lower = gl().pixel(3, h - 4);
    EXPECT_TRUE(near(upper, Px { 200, 120, 60, 255 })) << upper;
    EXPECT_TRUE(near(lower, Px { 180, 100, 40, 255 })) << lower;
    EXPECT_TRUE(near(gl().pixel(3, h + 3), sceneAt(h + 3), 3)) << gl().pixel(3, h + 3);
    // The caption is dark ink on the bar; no item is hot yet.
    auto count = [&](const Rect& r, auto match) {
        int n = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x)
                n += match(gl().pixel(x, y));
        return n;
    };
    const auto dark = [](Px p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    const auto blue = [](Px p) { return p.r < 30 && p.g < 30 && p.b > 220; };
    EXPECT_GT(count(first, dark), 15);
    EXPECT_EQ(count(second, blue), 0);

    // The mouse on the second item fills it in the headline colour, with white text.
    settablePlatform().setCursorPos(int((second.left + second.right) / 2), int((second.top + second.bottom) / 2));
    drawFrame();
    keepFrame("menu_bar_hot");
    EXPECT_EQ(bar.hotItem(), 1);
    const int area = int(second.width()) * int(second.height());
    EXPECT_GT(count(second, blue), area / 2);
    EXPECT_GT(count(second, [](Px p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 15);
    EXPECT_EQ(count(first, blue), 0);
}

} // namespace
