// Pictures with transparent pixels, drawn for real: a tool-bar icon and a menu's check mark keep
// the background they stand on where they are transparent, and show their own colour where they
// are opaque. Each picture is half opaque, half clear (written by the test), over a known colour.

#include "ToolkitGlFixture.h"

#include "media/ImageSaving.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "tests/support/Sandbox.h"
#include "widgets/controls/IconToolBar.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

#include <string>
#include <vector>

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

constexpr Px kGround { 200, 40, 160, 255 };

class PictureBlendingTest : public ToolkitGlTest {
protected:
    void SetUp() override
    {
        ToolkitGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Windows stand on an opaque, known colour.
        toolkitLook().w2d_color_background = ::Rgba { kGround.r, kGround.g, kGround.b, -1 };
        picture = kelvra::test::Sandbox::current()->path("half.png");
        // 16 x 16: the left half opaque ink, the right half fully transparent black.
        std::vector<uint8_t> rgba(16 * 16 * 4, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = &rgba[size_t(y * 16 + x) * 4];
                p[0] = 20, p[1] = 200, p[2] = 30, p[3] = 255;
            }
        ASSERT_TRUE(saveRgbaPng(rgba.data(), 16, 16, picture));
    }
    std::string picture;
};

TEST_F(PictureBlendingTest, AToolBarIconKeepsTheBarInItsTransparentPixels)
{
    IconToolBar bar;
    ASSERT_EQ(bar.create(nullptr, 0, 100, 100, 300, 80), 1);
    bar.setButtonSize(32, 32);
    ASSERT_EQ(bar.addButton(7, picture.c_str(), nullptr, 0, nullptr, 0, 0, nullptr, nullptr), 1);
    drawFrame();
    Rect r;
    ASSERT_TRUE(bar.buttonRect(7, r));
    const int top = int(bar.rect().top + r.top);
    const int left = int(bar.rect().left + r.left);
    const Px ink = gl().pixel(left + 6, top + 16);
    const Px clear = gl().pixel(left + 26, top + 16);
    EXPECT_TRUE(near(ink, Px { 20, 200, 30, 255 }, 3)) << ink;
    EXPECT_TRUE(near(clear, kGround, 3)) << clear << " where the icon is transparent";
    if (HasFailure())
        keepFrame("toolbar_icon");
}

TEST_F(PictureBlendingTest, AMenuCheckMarkKeepsTheRowInItsTransparentPixels)
{
    toolkitLook().szBmp_menucheck_normal = picture;
    MenuWindow menu;
    menu.addItem("Checked", 1, 1);
    menu.setItemCheck(1, 1);
    Px ink;
    Px clear;
    ScriptedPump pump;
    pump.addAction([&] {
        drawFrame();
        auto* popup = dynamic_cast<PopupMenu*>(WindowManager::topPopup());
        ASSERT_NE(popup, nullptr);
        Rect row;
        ASSERT_TRUE(popup->itemRect(0, row));
        Rect c;
        popup->getClientRect(c);
        // The check stands at (left + 5, row middle - 8) of the client area, its own size.
        const int x = int(popup->rect().left + c.left + 5);
        const int y = int(popup->rect().top + (row.top + row.bottom) / 2 - 8);
        ink = gl().pixel(x + 3, y + 8);
        clear = gl().pixel(x + 13, y + 8);
        if (!near(clear, kGround, 3))
            keepFrame("menu_check");
        closeAllPopupMenus();
    });
    setModalPump(&pump);
    menu.trackPopup(nullptr, 100, 100);
    setModalPump(nullptr);
    EXPECT_TRUE(near(ink, Px { 20, 200, 30, 255 }, 3)) << ink;
    EXPECT_TRUE(near(clear, kGround, 3)) << clear << " where the check mark is transparent";
}

} // namespace
