/*
 * Draws picture buttons into a recording painter and compares the recorded rectangles, colours and
 * call order with the toolkit's look. A picture must be added to the painter under the path the
 * button resolves to before the button draws. Hover comes from a window manager frame run with the
 * cursor over the button; no mouse-move message is sent. The flat-button test skips window state
 * and passes the look straight to drawFlat.
 */
#include "ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "platform/Clock.h"
#include "widgets/ToolkitLook.h"
#include "widgets/controls/PictureButton.h"

using namespace kelvra;

namespace {

class PictureButtonTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        parent.create(nullptr, -1, nullptr, windowKind::Form, 0, 0, 0, 500, 400);
    }
    void TearDown() override
    {
        // The flag is a static pointer that one test aims at its own local variable. That local is
        // gone by now, so the pointer is reset before another button can read through it.
        PictureButton::setMouseLookFlag(nullptr);
        ToolkitTest::TearDown();
    }
    // Pictures are expected fully opaque, so only the alpha of the look's colour is replaced.
    static Rgba tintOf(Rgba c) { return Rgba { c.r, c.g, c.b, 255 }; }
    // Expects the button at 100..160 by 20..44, which contains the point 110,30. A failed ASSERT
    // here leaves only this helper, and the calling test goes on.
    void hover(PictureButton& b)
    {
        settablePlatform().setCursorPos(110, 30);
        platform::advanceFakeMonotonicMs(34);
        WindowManager::onFrame();
        ASSERT_EQ(b.state(), 1);
    }
    SpyWindow parent;
};

TEST_F(PictureButtonTest, PictureComesFromTheSharedFolderAndSitsFourPixelsIn)
{
    std::string path = "full_screen.png";
    // Rewrites path in place, so the painter below knows the picture by the same full path the
    // button is expected to hold.
    GlobalParam::uiSharePath(path);
    paint.addPicture(path, 16, 16);
    PictureButton b("full_screen.png");
    EXPECT_EQ(b.imagePath(), path);
    ASSERT_NE(b.createPicture(&parent, 107, "Full screen"), 0);
    b.move(100, 20, 60, 24);
    paint.clear();
    b.draw();
    auto pictures = paint.callsNamed("picture");
    ASSERT_EQ(pictures.size(), 1u);
    // The button spans x 100..160, y 20..44: the picture sits 4 in from its left and on the
    // 16-pixel row centred in its height, one pixel down.
    EXPECT_EQ(pictures[0].rect, (Rect { 104, 120, 25, 41 }));
    EXPECT_EQ(pictures[0].color, tintOf(toolkitLook().w2d_color_os_menu_font));
    // Prepared once, not on every frame.
    b.draw();
    // The record was cleared after createPicture, so this single load was made by one of the two
    // draws.
    EXPECT_EQ(paint.callsNamed("loadPicture").size(), 1u);
}

TEST_F(PictureButtonTest, HoverFillsTheClientRectThenDrawsTheHeadlineTint)
{
    std::string path = "close.png";
    GlobalParam::uiSharePath(path);
    paint.addPicture(path, 12, 10);
    PictureButton b("close.png");
    b.createPicture(&parent, 108, "Close");
    b.move(100, 20, 60, 24);
    hover(b);
    paint.clear();
    b.draw();
    auto fills = paint.callsNamed("fillRect");
    auto pictures = paint.callsNamed("picture");
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(pictures.size(), 1u);
    Rect client;
    b.getClientRect(client);
    // The painter records main-window coordinates, so the client rectangle has to be converted
    // before the comparison.
    b.clientToScreenRect(&b, client);
    EXPECT_EQ(fills[0].rect, client);
    // Unlike the picture's tint, the fill keeps an alpha of -1.
    EXPECT_EQ(fills[0].color, (Rgba { toolkitLook().w2d_color_hedline_text_back.r,
                                  toolkitLook().w2d_color_hedline_text_back.g,
                                  toolkitLook().w2d_color_hedline_text_back.b, -1 }));
    // A 12 by 10 picture still starts at 25, the top of the 16-pixel row plus one. It is not
    // centred by its own height, which would put it at 27 or 28.
    EXPECT_EQ(pictures[0].rect, (Rect { 104, 116, 25, 35 }));
    EXPECT_EQ(pictures[0].color, tintOf(toolkitLook().w2d_color_hedline_text_font));
    // The fill comes first, so the picture lies on it.
    size_t fillAt = 0, pictureAt = 0;
    for (size_t i = 0; i < paint.calls().size(); ++i) {
        if (paint.calls()[i].op == "fillRect")
            fillAt = i;
        if (paint.calls()[i].op == "picture")
            pictureAt = i;
    }
    EXPECT_LT(fillAt, pictureAt);
}

TEST_F(PictureButtonTest, NothingIsDrawnWhileMouseLookIsHeld)
{
    std::string path = "close.png";
    GlobalParam::uiSharePath(path);
    paint.addPicture(path, 12, 10);
    int32_t mouseLook = 1;
    // The button code keeps the address, so later writes to mouseLook take effect without another
    // call.
    PictureButton::setMouseLookFlag(&mouseLook);
    PictureButton b("close.png");
    b.createPicture(&parent, 108, "Close");
    b.move(100, 20, 60, 24);
    paint.clear();
    b.draw();
    // The state still becomes 1 while the flag is set; only the drawing is held back.
    hover(b);
    b.draw();
    EXPECT_TRUE(paint.callsNamed("picture").empty());
    EXPECT_TRUE(paint.callsNamed("fillRect").empty());
    mouseLook = 0;
    b.draw();
    // The record was not cleared between the draws, so the one picture belongs to the draw made
    // after the flag dropped.
    EXPECT_EQ(paint.callsNamed("picture").size(), 1u);
}

TEST_F(PictureButtonTest, MissingPictureShowsNothingAndStillClicks)
{
    PictureButton b("no_such_picture.png");
    b.createPicture(&parent, 107, "Full screen");
    b.move(100, 20, 60, 24);
    paint.clear();
    b.draw();
    hover(b);
    b.draw();
    EXPECT_TRUE(paint.callsNamed("picture").empty());
    settablePlatform().setCursorPos(110, 30);
    WindowManager::onLButtonDown({ 0, 110, 30 });
    WindowManager::onLButtonUp({ 0, 110, 30 });
    int clicks = 0;
    // The click is looked for without running a timer pass, so the notification must reach the
    // parent during the button-up call.
    for (const Message& m : parent.messages)
        clicks += m.category == msg::Notify && m.p1 == 107 && m.p2 == msg::Clicked;
    EXPECT_EQ(clicks, 1);
}

TEST_F(PictureButtonTest, FlatButtonPictureFollowsTheLook)
{
    paint.addPicture("/pics/flat.png", 8, 8);
    Button b;
    b.createButton(&parent, 5, "", 0, 10, 10, 40, 30);
    b.setPicture("/pics/flat.png");
    struct Case {
        int look;
        int tint;
        int alpha;
        Rgba outline;
        double shift;
    };
    // Columns are look, grey tint, picture alpha, outline colour and the shift right and down in
    // pixels. Only look 2 moves the picture, and only look 3 makes it translucent.
    const Case cases[] = {
        { 0, 255, 255, { 180, 180, 180, -1 }, 0 },
        { 1, 247, 255, { 0, 0, 0, -1 }, 0 },
        { 2, 247, 255, { 0, 0, 0, -1 }, 2 },
        { 3, 204, 100, { 150, 150, 150, -1 }, 0 },
    };
    Rect c;
    b.getClientRect(c);
    for (const Case& k : cases) {
        paint.clear();
        b.drawFlat(c, Rgba { 0, 0, 0, -1 }, k.look);
        auto frames = paint.callsNamed("frame");
        auto pictures = paint.callsNamed("picture");
        ASSERT_EQ(frames.size(), 1u) << k.look;
        ASSERT_EQ(pictures.size(), 1u) << k.look;
        EXPECT_EQ(frames[0].color, k.outline) << k.look;
        EXPECT_EQ(pictures[0].color, (Rgba { k.tint, k.tint, k.tint, k.alpha })) << k.look;
        // The 8 by 8 picture is stretched over the client rectangle less one pixel at the left and
        // top. With a client of 0..40 by 0..30, look 2 gives 3..42 by 3..32.
        Rect inner { c.left + 1 + k.shift, c.right + k.shift, c.top + 1 + k.shift, c.bottom + k.shift };
        b.clientToScreenRect(&b, inner);
        EXPECT_EQ(pictures[0].rect, inner) << k.look;
    }
}

} // namespace
