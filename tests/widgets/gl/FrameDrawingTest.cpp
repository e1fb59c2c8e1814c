// The standard frame of a dialog drawn for real: caption halves and caption text, border edges,
// the drop shadow's alpha steps over the scene, the translucent background, and a button's
// normal and pressed faces.

#include "ToolkitGlFixture.h"

#include "widgets/Form.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/controls/Button.h"

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

// A captioned dialog at (200, 150), 400 x 250, with one push button.
class FrameDrawingTest : public ToolkitGlTest {
protected:
    static constexpr int L = 200;
    static constexpr int T = 150;
    static constexpr int R = 600;
    static constexpr int B = 400;

    void SetUp() override
    {
        ToolkitGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A caption colour that leaves room for the brightened upper half.
        toolkitLook().w2d_color_caption = ::Rgba { 60, 90, 160, -1 };
        form = std::make_unique<Form>();
        ASSERT_EQ(form->createForm(nullptr, -1, "Caption", 0x8a, L, T, R - L, B - T), 1);
        button = std::make_unique<Button>();
        ASSERT_EQ(button->createButton(form.get(), 77, "Press", buttonStyle::Push, 150, 100, 100, 30), 1);
    }
    void TearDown() override
    {
        button.reset();
        form.reset();
        ToolkitGlTest::TearDown();
    }
    // Background of the dialog (white at alpha 200) over the scene at row y.
    static Px backgroundAt(int y)
    {
        const Px s = sceneAt(y);
        const auto over = [](int c) { return uint8_t((255 * 200 + c * 55) / 255.0 + 0.5); };
        return Px { over(s.r), over(s.g), over(s.b), 255 };
    }
    static Px shaded(Px s, int alpha)
    {
        const auto dim = [alpha](int c) { return uint8_t(c * (255 - alpha) / 255.0 + 0.5); };
        return Px { dim(s.r), dim(s.g), dim(s.b), 255 };
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<Button> button;
};

TEST_F(FrameDrawingTest, CaptionHalvesBorderShadowAndBackgroundLandWhereTheyBelong)
{
    drawFrame();
    drawFrame();
    const auto f = gl().frame();
    const auto at = [&f](int x, int y) { return f[size_t(y) * kWidth + size_t(x)]; };

    // Caption strip: rows T..T+9 brightened by 10, rows T+10..T+19 in the caption colour.
    EXPECT_TRUE(near(at(500, T + 4), Px { 70, 100, 170, 255 })) << at(500, T + 4);
    EXPECT_TRUE(near(at(500, T + 15), Px { 60, 90, 160, 255 })) << at(500, T + 15);
    // Border: light left edge, dark right and bottom edges.
    EXPECT_TRUE(near(at(L, 300), Px { 255, 255, 255, 255 })) << at(L, 300);
    EXPECT_TRUE(near(at(R, 300), Px { 90, 90, 90, 255 })) << at(R, 300);
    EXPECT_TRUE(near(at(400, B), Px { 90, 90, 90, 255 })) << at(400, B);
    // Translucent white background over the scene inside.
    EXPECT_TRUE(near(at(500, 350), backgroundAt(350), 3)) << at(500, 350) << " vs " << backgroundAt(350);
    // Shadow: alpha 60 falling by 7 a line, right of and below the dialog; the scene past it.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(near(at(R + 1 + i, 300), shaded(sceneAt(300), 60 - 7 * i), 3)) << "right line " << i << at(R + 1 + i, 300);
        EXPECT_TRUE(near(at(400, B + 1 + i), shaded(sceneAt(B + 1 + i), 60 - 7 * i), 3)) << "bottom line " << i << at(400, B + 1 + i);
    }
    EXPECT_TRUE(near(at(R + 9, 300), sceneAt(300), 2)) << at(R + 9, 300);
    // The shadow starts 12 rows below the top and 10 columns right of the left edge.
    EXPECT_TRUE(near(at(R + 1, T + 5), sceneAt(T + 5), 2)) << at(R + 1, T + 5);
    EXPECT_TRUE(near(at(L + 5, B + 1), sceneAt(B + 1), 2)) << at(L + 5, B + 1);
    if (HasFailure())
        keepFrame("frame");
}

TEST_F(FrameDrawingTest, CaptionTextStandsOnTheStripWithoutARing)
{
    drawFrame();
    drawFrame();
    const auto f = gl().frame();
    const Px strip[2] = { Px { 70, 100, 170, 255 }, Px { 60, 90, 160, 255 } };
    // Dark (ink) pixels where the caption is drawn: from x = L + 5, baseline at T + 13.
    toolkitFonts().select(toolkitLook().CAPRION_FS, toolkitLook().CAPRION_FW);
    const int textRight = L + 5 + int(textWidth("Caption")) + 1;
    int inkUpper = 0;
    int inkLower = 0;
    int brighter = 0;
    // Row T is the border's top edge.
    for (int y = T + 1; y < T + 20; ++y) {
        const Px s = strip[y >= T + 10 ? 1 : 0];
        for (int x = L + 1; x < R; ++x) {
            const Px c = f[size_t(y) * kWidth + size_t(x)];
            const bool dark = c.r < 40 && c.g < 60 && c.b < 110;
            if (x >= textRight) {
                // Nothing but the strip right of the text.
                EXPECT_TRUE(near(c, s)) << x << "," << y << c;
                continue;
            }
            if (dark)
                ++(y >= T + 10 ? inkLower : inkUpper);
            // The black title's smoothed edges blend with the strip only: no pixel is lighter
            // than the strip, as one blended with the white background under it would be.
            if (c.r > s.r + 3 || c.g > s.g + 3 || c.b > s.b + 3)
                ++brighter;
        }
    }
    EXPECT_GT(inkUpper, 30);
    EXPECT_GT(inkLower, 10);
    EXPECT_EQ(brighter, 0);
    if (HasFailure())
        keepFrame("caption");
}

TEST_F(FrameDrawingTest, ButtonFaceIsTwoToneWhenNormalAndFlatWhenPressed)
{
    drawFrame();
    drawFrame();
    const Rect r = button->rect();
    const int x = int(r.left) + 8;
    const int upper = int(r.top) + 5;
    const int lower = int(r.bottom) - 5;
    const Px face { 57, 147, 17, 255 };
    const Px light { 77, 167, 37, 255 };
    EXPECT_TRUE(near(gl().pixel(x, upper), light)) << gl().pixel(x, upper);
    EXPECT_TRUE(near(gl().pixel(x, lower), face)) << gl().pixel(x, lower);

    const int cx = int((r.left + r.right) / 2);
    const int cy = int((r.top + r.bottom) / 2);
    settablePlatform().setCursorPos(cx, cy);
    WindowManager::onMouseMove({ 0, cx, cy });
    WindowManager::onLButtonDown({ 1, cx, cy });
    drawFrame();
    EXPECT_TRUE(near(gl().pixel(x, upper), face)) << gl().pixel(x, upper);
    EXPECT_TRUE(near(gl().pixel(x, lower), face)) << gl().pixel(x, lower);

    WindowManager::onLButtonUp({ 0, cx, cy });
    settablePlatform().setCursorPos(-1000, -1000);
    WindowManager::onMouseMove({ 0, -1000, -1000 });
    drawFrame();
    EXPECT_TRUE(near(gl().pixel(x, upper), light)) << gl().pixel(x, upper);
    if (HasFailure())
        keepFrame("button");
}

} // namespace
