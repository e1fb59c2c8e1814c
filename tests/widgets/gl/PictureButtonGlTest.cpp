// The picture button drawn for real: the shipped close picture from the interface-picture folder,
// tinted, at its place on the button.

#include "ToolkitGlFixture.h"

#include "tests/support/Sandbox.h"
#include "widgets/Form.h"
#include "widgets/controls/PictureButton.h"

#include <cstdlib>

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

using PictureButtonGlTest = ToolkitGlTest;

TEST_F(PictureButtonGlTest, ClosePictureShowsTintedAtItsPlace)
{
    // A data folder of the test's own that holds the shipped picture.
    const std::string data = kelvra::test::Sandbox::current()->path("data");
    kelvra::test::writeFile(data + "/Graphics/UI_Share/close.png",
        kelvra::test::readFile(kelvra::test::sourceDir() + "/assets/Graphics/UI_Share/close.png"));
    ::setenv("KELVRA_DATA_DIR", data.c_str(), 1);
    toolkitLook().w2d_color_os_menu_font = ::Rgba { 255, 0, 0, -1 };

    auto form = std::make_unique<Form>();
    ASSERT_EQ(form->createForm(nullptr, -1, "Pictures", 0x8a, 100, 100, 300, 200), 1);
    auto button = std::make_unique<PictureButton>("close.png");
    ASSERT_NE(button->createPicture(form.get(), 108, "Close"), 0);
    button->move(40, 40, 60, 24);
    drawFrame();
    drawFrame();
    ::unsetenv("KELVRA_DATA_DIR");

    Rect c;
    button->getClientRect(c);
    const double x = c.left + 4;
    const double y = c.top + ((c.bottom - c.top) / 2 - 8) + 1;
    Rect r { x, x + 16, y, y + 16 };
    button->clientToScreenRect(button.get(), r);
    const int px = int(r.left), py = int(r.top);
    // The cross's diagonals are lit (red after the tint); between its arms the form shows.
    EXPECT_TRUE(near(gl().pixel(px + 7, py + 7), Px { 255, 0, 0, 255 })) << gl().pixel(px + 7, py + 7);
    EXPECT_TRUE(near(gl().pixel(px + 3, py + 3), Px { 255, 0, 0, 255 })) << gl().pixel(px + 3, py + 3);
    EXPECT_TRUE(near(gl().pixel(px + 12, py + 3), Px { 255, 0, 0, 255 })) << gl().pixel(px + 12, py + 3);
    const Px between = gl().pixel(px + 7, py + 2);
    EXPECT_FALSE(near(between, Px { 255, 0, 0, 255 }, 60)) << between;
    keepFrame("picture_button");
    button.reset();
    form.reset();
}

} // namespace
