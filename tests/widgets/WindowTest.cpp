/*
 * Checks a single window's behaviour: coordinates and placement, bounded texts, frame and text
 * drawing, and the opening animations. Windows are created on the stack, and the fixture's paint
 * recorder keeps each drawing call with its rectangle, colour and text, so the tests compare exact
 * pixels instead of a picture. Look settings such as border size and caption colour are set just
 * before the call that reads them. Two smaller groups at the end cover text drawn straight on the
 * screen and the UTF-8 helpers that the text limits rely on.
 */
#include "ToolkitFixture.h"

#include "core/Utf8.h"
#include "platform/gui/FrameDemand.h"
#include "widgets/GroupBox.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace kelvra;

namespace {

class WindowTest : public ToolkitTest { };

TEST_F(WindowTest, ScreenToClientAddsBorderAndCaptionLikeToScreen)
{
    // Callers rely on this exact form: the conversion adds B and C, it does not subtract them.
    Window w;
    w.create(nullptr, 1, "w", windowKind::Plain, windowStyle::Caption, 100, 50, 200, 100);
    double x = 100 + 5;
    double y = 50 + 25;
    // The caption is 20 high. The point lies 25 below the window's top, and adding the caption
    // gives 45, while toScreen() turns 5 into 50 + 20 + 5 = 75.
    w.screenToClient(&w, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 45);
    double sx = 5;
    double sy = 5;
    w.toScreen(&w, sx, sy);
    EXPECT_EQ(sx, 105);
    EXPECT_EQ(sy, 75);

    toolkitLook().w2d_border_size = 3;
    w.setStyle(windowStyle::Caption | windowStyle::Border);
    x = 110.7;
    y = 60.9;
    // Fractions are dropped: 110.7 lies 10 whole pixels inside the left edge, and the border of 3
    // makes it 13.
    w.screenToClient(&w, x, y);
    EXPECT_EQ(x, 10 + 3);
    EXPECT_EQ(y, 10 + 3 + 20);
    // Inverse only without border and caption.
    w.setStyle(0);
    x = 130;
    y = 70;
    w.screenToClient(&w, x, y);
    w.toScreen(&w, x, y);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 70);
}

TEST_F(WindowTest, ChildPlacementFollowsTheParentsFrame)
{
    struct Case {
        int border;
        uint32_t childStyle;
        double left, top;
    };
    // A child's position counts from inside the parent's border and below its 20 pixel caption: 50
    // + 20 + 10 = 80 without a border. The parent's border of 2 shifts it by 2, and a border on
    // the child itself by another 2. Its size stays as asked for.
    const Case cases[] = {
        { 0, 0, 100 + 10, 50 + 30 },
        { 2, 0, 100 + 12, 50 + 32 },
        { 2, windowStyle::Border, 100 + 14, 50 + 34 },
    };
    for (const Case& c : cases) {
        toolkitLook().w2d_border_size = c.border;
        Window dialog;
        dialog.create(nullptr, -1, "d", windowKind::Form, windowStyle::Border | windowStyle::Caption, 100, 50, 400, 200);
        Window child;
        child.create(&dialog, 1, nullptr, windowKind::Plain, c.childStyle, 10, 10, 80, 20);
        EXPECT_EQ(child.rect().left, c.left) << c.border;
        EXPECT_EQ(child.rect().top, c.top) << c.border;
        EXPECT_EQ(child.rect().width(), 80);
        EXPECT_EQ(child.rect().height(), 20);
    }
}

TEST_F(WindowTest, ChildWithoutSizeKeepsMainWindowCoordinates)
{
    Window dialog;
    dialog.create(nullptr, -1, "d", windowKind::Form, windowStyle::Caption, 100, 50, 400, 200);
    Window child;
    // A width of 0 switches the placement off: 10, 10 is taken as it stands, with neither the
    // parent's position nor its caption added.
    child.create(&dialog, 1, nullptr, windowKind::Plain, 0, 10, 10, 0, 20);
    EXPECT_EQ(child.rect(), (Rect { 10, 10, 10, 30 }));
}

TEST_F(WindowTest, ClientRectStartsInsideTheBorder)
{
    Window w;
    w.create(nullptr, -1, "d", windowKind::Form, windowStyle::Border | windowStyle::Caption, 100, 50, 400, 200);
    Rect c;
    w.getClientRect(c);
    // Coordinates start below the caption, so the 20 pixels come off the height and not the top:
    // 200 - 20 = 180. A border of 2 then takes 2 from each side.
    EXPECT_EQ(c, (Rect { 0, 400, 0, 180 }));
    toolkitLook().w2d_border_size = 2;
    w.getClientRect(c);
    EXPECT_EQ(c, (Rect { 2, 398, 2, 178 }));
}

TEST_F(WindowTest, MoveAsksForTheCursorWhenItLiesInside)
{
    SpyWindow w;
    w.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 10, 10);
    settablePlatform().setCursorPos(25, 25);
    // The return value depends on the new rectangle: 20 to 30 holds the cursor at 25, 25, while
    // 100 to 110 does not and gives 0.
    EXPECT_EQ(w.move(20, 20, 10, 10), 1002);
    EXPECT_EQ(w.move(100, 100, 10, 10), 0);
}

TEST_F(WindowTest, MoveOfAWindowWithChildrenAsksForANewLayout)
{
    Window p;
    p.create(nullptr, 1, nullptr, windowKind::Plain, 0, 0, 0, 100, 100);
    // Marked as done by hand, so that a later 0 means the layout has been asked for again. Without
    // children the mark survives a move.
    p.setLayoutDone(1);
    p.move(5, 5, 100, 100);
    EXPECT_EQ(p.layoutDone(), 1);
    Window c;
    c.create(&p, 2, nullptr, windowKind::Plain, 0, 1, 1, 10, 10);
    p.move(6, 6, 100, 100);
    EXPECT_EQ(p.layoutDone(), 0);
}

TEST_F(WindowTest, ShowAndEnableReachDirectChildrenOnly)
{
    Window dialog;
    dialog.create(nullptr, -1, "d", windowKind::Form, 0, 0, 0, 400, 200);
    Window group;
    group.create(&dialog, 1, nullptr, windowKind::Plain, 0, 10, 10, 100, 100);
    Window inner;
    inner.create(&group, 2, nullptr, windowKind::Plain, 0, 1, 1, 10, 10);
    dialog.show(0);
    dialog.enable(0);
    EXPECT_EQ(dialog.isVisible(), 0);
    EXPECT_EQ(group.isVisible(), 0);
    EXPECT_EQ(group.isEnabled(), 0);
    // The inner window keeps its own flags although its parent is hidden and disabled. isVisible()
    // tells a window's own state, not whether it can be seen.
    EXPECT_EQ(inner.isVisible(), 1);
    EXPECT_EQ(inner.isEnabled(), 1);
}

TEST_F(WindowTest, CaptionAndTipAreCutOnCharacterBoundaries)
{
    Window w;
    std::string longCaption(253, 'x');
    longCaption += "\xC2\xA3\xC2\xA3"; // two pound signs, the first straddling byte 254
    w.setCaption(longCaption.c_str());
    // The cap of 254 bytes would take half of the first pound sign, so the cut falls back to 253.
    EXPECT_EQ(std::string(w.caption()), std::string(253, 'x'));
    w.setCaption(std::string(300, 'y').c_str());
    EXPECT_EQ(std::string(w.caption()).size(), 254u);
    // A null caption or tip clears the text, and the getter gives an empty string, not null.
    w.setCaption(nullptr);
    EXPECT_STREQ(w.caption(), "");
    w.setTipText(std::string(2000, 't').c_str());
    EXPECT_EQ(std::string(w.tipText()).size(), 1023u);
    w.setTipText(nullptr);
    EXPECT_STREQ(w.tipText(), "");
}

// Every bounded text of a window at its cap stays whole, one byte past it is cut to the cap,
// and a character that would straddle the cap is left out whole.
TEST_F(WindowTest, BoundedTextsKeepTheirCapAndCutOnePast)
{
    Window w;
    GroupBox box;
    // Each entry sets a text through its own setter and reads it back, so the same three lengths
    // can be tried on all of them. The group box is attached to no window, as its text does not
    // need one.
    const struct {
        const char* what;
        size_t cap;
        std::function<std::string(const std::string&)> roundTrip;
    } texts[] = {
        { "caption", Window::CaptionMax, [&](const std::string& t) { w.setCaption(t.c_str()); return std::string(w.caption()); } },
        { "tip", Window::TipTextMax, [&](const std::string& t) { w.setTipText(t.c_str()); return std::string(w.tipText()); } },
        { "group box", GroupBox::TextMax, [&](const std::string& t) { box.attach(nullptr, t.c_str(), 0); return box.text(); } },
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(t.roundTrip(std::string(t.cap, 'a')), std::string(t.cap, 'a'));
        EXPECT_EQ(t.roundTrip(std::string(t.cap + 1, 'b')), std::string(t.cap, 'b'));
        // One byte below the cap plus a two-byte character is one byte too many. The whole
        // character goes, leaving cap - 1 bytes: 253 for a caption.
        EXPECT_EQ(t.roundTrip(std::string(t.cap - 1, 'c') + "\xC2\xA3"), std::string(t.cap - 1, 'c'));
    }
    EXPECT_EQ(Window::CaptionMax, 254u);
    EXPECT_EQ(Window::TipTextMax, 1023u);
    EXPECT_EQ(GroupBox::TextMax, 1023u);
}

TEST_F(WindowTest, PlacementTable)
{
    settablePlatform().setClientSize(1000, 800);
    settablePlatform().setCursorPos(100, 100);
    struct Case {
        uint32_t bits;
        Rect start;
        Rect expected;
    };
    // Centring sets the middle of the window on the middle of the area: 1000 / 2 - 400 / 2 = 300.
    // On the cursor at 100, a width of 400 would start at -100 and is pushed to 0, while a width
    // of 40 starts at 80. Pushing back inside works on both axes, so the row that centres x alone
    // also moves its top from 790 to 700.
    const Case cases[] = {
        { placement::Centered, Rect { 0, 400, 0, 200 }, Rect { 300, 700, 300, 500 } },
        // Centre on the left half: x = 250.
        { placement::LeftHalf, Rect { 0, 100, 7, 17 }, Rect { 200, 300, 7, 17 } },
        { placement::RightHalf, Rect { 0, 100, 7, 17 }, Rect { 700, 800, 7, 17 } },
        { placement::UpperHalf, Rect { 5, 15, 0, 100 }, Rect { 5, 15, 150, 250 } },
        { placement::LowerHalf, Rect { 5, 15, 0, 100 }, Rect { 5, 15, 550, 650 } },
        // On the cursor, then pushed back inside.
        { placement::OnCursor, Rect { 0, 400, 0, 200 }, Rect { 0, 400, 0, 200 } },
        { placement::OnCursor, Rect { 0, 40, 0, 20 }, Rect { 80, 120, 90, 110 } },
        // Larger than the client area: clamped, then held at 0.
        { placement::Centered, Rect { 0, 1200, 0, 900 }, Rect { 0, 1200, 0, 900 } },
        { placement::CenterX, Rect { 0, 100, 790, 890 }, Rect { 450, 550, 700, 800 } },
    };
    for (const Case& c : cases) {
        Window w;
        w.create(nullptr, 0, nullptr, windowKind::Plain, 0, c.start.left, c.start.top, c.start.width(), c.start.height());
        w.setPlacement(c.bits);
        w.applyPlacement();
        EXPECT_EQ(w.rect(), c.expected) << std::hex << c.bits;
        // Applying a placement uses it up, so a second applyPlacement() does not pull back a
        // window that has been moved since.
        EXPECT_EQ(w.placementBits(), 0u);
    }
}

TEST_F(WindowTest, DrawingConvertsWindowCoordinates)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, windowStyle::Caption, 100, 50, 200, 100);
    w.fillRect(Rect { 0, 10, 0, 5 }, 1, 2, 3, 4);
    w.drawLine(1, 2, 3, 4, 9, 9, 9, -1);
    w.frameRaised(Rect { 0, 1, 0, 1 });
    auto fills = paint.callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    // The window's origin lies at 100 across and 50 + 20 down, below the caption. A fill from 0 to
    // 5 thus lands at 70 to 75.
    EXPECT_EQ(fills[0].rect, (Rect { 100, 110, 70, 75 }));
    EXPECT_EQ(fills[0].color, (Rgba { 1, 2, 3, 4 }));
    auto lines = paint.callsNamed("line");
    ASSERT_EQ(lines.size(), 1u);
    // drawLine() takes x1, y1, x2, y2, while the recorded Rect lists both x values before both y
    // values.
    EXPECT_EQ(lines[0].rect, (Rect { 101, 103, 72, 74 }));
    auto frames = paint.callsNamed("frame3D");
    ASSERT_EQ(frames.size(), 1u);
    // A raised frame has the light colour first and the dark one second; swapping them would make
    // it look sunken.
    EXPECT_EQ(frames[0].color, (Rgba { 255, 255, 255, -1 }));
    EXPECT_EQ(frames[0].color2, (Rgba { 128, 128, 128, -1 }));
}

TEST_F(WindowTest, ShadowIsSevenFallingLinesDownTheRightAndNineAlongTheBottom)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, windowStyle::Shadow, 10.6, 20, 100, 50);
    w.drawFrame();
    auto lines = paint.callsNamed("line");
    ASSERT_EQ(lines.size(), 16u);
    for (int i = 0; i < 7; ++i) {
        // The lines start just past the edges: the right edge at 110.6 gives 111, and the bottom
        // edge at 70 gives 71. They begin 12 below the window's top, and each reaches one pixel
        // further down than the last so that the corner fills.
        EXPECT_EQ(lines[size_t(i)].rect, (Rect { 111.0 + i, 111.0 + i, 32, 70.0 + i })) << i;
        EXPECT_EQ(lines[size_t(i)].color, (Rgba { 0, 0, 0, 60 - 7 * i }));
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(lines[size_t(7 + i)].rect, (Rect { 20, 111.0 + i, 71.0 + i, 71.0 + i })) << i;
        // The alpha falls by 7 a line, from 60 to 4 on the ninth.
        EXPECT_EQ(lines[size_t(7 + i)].color.a, 60 - 7 * i);
    }
    // Buttons cast no shadow.
    paint.clear();
    Window b;
    b.create(nullptr, 0, nullptr, windowKind::Button, windowStyle::Shadow, 0, 0, 10, 10);
    b.drawFrame();
    EXPECT_TRUE(paint.calls().empty());
}

TEST_F(WindowTest, CaptionTextIsDrawnAsItStandsOverTheStrip)
{
    toolkitLook().w2d_color_caption = Rgba { 200, 150, 100, -1 };
    Window w;
    // The percent signs are there to show that a caption is not taken as a format string.
    w.create(nullptr, 0, "100% of %s", windowKind::Plain, windowStyle::Caption, 0, 0, 200, 100);
    w.drawFrame();
    ASSERT_EQ(paint.calls().size(), 3u);
    // The strip first, so the title's smoothed edges blend with it.
    EXPECT_EQ(paint.calls()[0].rect, (Rect { 0, 200, 10, 20 }));
    EXPECT_EQ(paint.calls()[1].rect, (Rect { 0, 200, 0, 10 }));
    EXPECT_EQ(paint.calls()[0].color, (Rgba { 200, 150, 100, -1 }));
    EXPECT_EQ(paint.calls()[1].color, (Rgba { 210, 160, 110, -1 }));
    const auto& text = paint.calls()[2];
    EXPECT_EQ(text.op, "text");
    EXPECT_EQ(text.text, "100% of %s");
    EXPECT_EQ(text.textDepth, TextDepth::Overlay);
    EXPECT_EQ(text.rect.left, 5);
    EXPECT_EQ(text.rect.top, std::trunc(20 / 1.5));
    // The caption font is selected for the text and the previous one given back.
    EXPECT_EQ(toolkitFonts().weight(), 400);
}

TEST_F(WindowTest, BrightCaptionDrawsOnlyItsLowerHalf)
{
    // The upper half would need 250 + 10 = 260, which no channel can hold, so it is left out. At
    // 245 the sum is exactly 255 and both halves are drawn.
    toolkitLook().w2d_color_caption = Rgba { 250, 100, 100, -1 };
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, windowStyle::Caption, 0, 0, 200, 100);
    w.drawCaption();
    auto fills = paint.callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect { 0, 200, 10, 20 }));
    toolkitLook().w2d_color_caption = Rgba { 245, 100, 100, -1 };
    paint.clear();
    w.drawCaption();
    fills = paint.callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].color, (Rgba { 255, 110, 110, -1 }));
}

TEST_F(WindowTest, TextClipSkipsCharactersButKeepsAdvancing)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, 0, 100, 50, 200, 100);
    // 7 pixels a glyph, 14 high. Text starts at x + 1 = 1: glyphs at 1, 8, 15, 22, 29.
    w.drawText(Rect { 0, 20, 0, 30 }, "abcde", -1, textAlign::Left | textAlign::Top);
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 1u);
    // A glyph is kept or skipped by where it starts: "c" at 15 is drawn though it ends at 22, past
    // the clip at 20, and "d" at 22 is left out.
    EXPECT_EQ(texts[0].text, "abc");
    EXPECT_EQ(texts[0].textDepth, TextDepth::Overlay);
    EXPECT_EQ(texts[0].rect.left, 101);
    EXPECT_EQ(texts[0].rect.top, 64);
    Rect tr;
    w.getTextRect(tr);
    // The measured right end counts all five glyphs, the two skipped ones included: 5 times 7 is
    // 35.
    EXPECT_EQ(tr.right, 101 + 35);
    EXPECT_EQ(tr.left, 0);
    EXPECT_EQ(tr.bottom, 16);
    // The clip held for that one call only.
    paint.clear();
    w.drawTextAt(0, 0, "abcde");
    EXPECT_EQ(paint.callsNamed("text")[0].text, "abcde");
}

TEST_F(WindowTest, TextLengthNeverSplitsACharacter)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, 0, 0, 0, 200, 100);
    // The length counts bytes. Two bytes would take "a" and half the pound sign, so "a" alone is
    // drawn.
    w.drawTextAt(0, 0, "a\xC2\xA3z", 2);
    EXPECT_EQ(paint.callsNamed("text")[0].text, "a");
    paint.clear();
    w.drawTextF(0, 0, "%d%%", 50);
    EXPECT_EQ(paint.callsNamed("text")[0].text, "50%");
}

TEST_F(WindowTest, TextAlignment)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, 0, 0, 0, 500, 500);
    struct Case {
        uint32_t align;
        double x, y;
    };
    // "abcd" is 28 wide, 'a' 14 high; rectangle 0..100 x 0..50.
    const Case cases[] = {
        { textAlign::Center, 50 - 14, 25 - 7 - 3.5 },
        { textAlign::CenterX | textAlign::Top, 36, 0 },
        { textAlign::Right | textAlign::Bottom, 72, 36 },
        { textAlign::Left | textAlign::CenterY, 0, 14.5 },
        { 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // The text is placed by its own size: right aligned, 100 - 28 = 72; at the bottom, 50 - 14
        // = 36. Vertical centring sets it 3.5 above the true middle, at 14.5 instead of 18.
        // Without flags it starts at the corner.
        w.drawText(Rect { 0, 100, 0, 50 }, "abcd", -1, c.align);
        Rect tr;
        w.getTextRect(tr);
        EXPECT_EQ(tr.left, c.x) << c.align;
        EXPECT_EQ(tr.top, c.y) << c.align;
    }
}

TEST_F(WindowTest, AnimationKindsEndWhenTheirTargetIsReached)
{
    settablePlatform().setFrameFactor(100);
    for (int kind = 1; kind <= 7; ++kind) {
        Window w;
        w.create(nullptr, 0, nullptr, windowKind::Plain, windowStyle::Caption, 100, 100, 200, 120);
        w.startAnimation(kind, 10);
        int frames = 0;
        // The limit of 1000 frames turns an animation that does not end into a failed check
        // instead of a hang.
        while (w.isAnimating() && frames < 1000) {
            w.drawAnimation();
            ++frames;
        }
        EXPECT_EQ(w.isAnimating(), 0) << kind;
        // Speed 10 at factor 100: a tenth of the size per frame.
        if (kind == 7) {
            // Kind 7 fades, so its end shows in the two alpha values. The other kinds grow a
            // rectangle to the area below the caption, which is why its top is 120 and not 100.
            EXPECT_EQ(w.animationFillAlpha(), 200);
            EXPECT_EQ(w.animationLineAlpha(), 255);
        } else {
            EXPECT_EQ(w.animationRect(), (Rect { 100, 300, 120, 220 })) << kind;
        }
        // Growing from one side takes about ten steps of a tenth, and growing both ways from the
        // centre about five; one more is allowed for rounding.
        EXPECT_LE(frames, 11) << kind;
        EXPECT_GE(frames, 5) << kind;
    }
}

TEST_F(WindowTest, TheEndOfTheOpeningAnimationAsksForTheFrameThatDrawsTheWindow)
{
    settablePlatform().setFrameFactor(100);
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, windowStyle::Caption, 100, 100, 200, 120);
    w.startAnimation(1, 10);
    int frames = 0;
    while (w.isAnimating() && frames < 1000) {
        // Marking the frame as drawn before each step leaves the last drawAnimation() as the
        // source of any request still pending after the loop.
        frameDemand::drawn();
        w.drawAnimation();
        ++frames;
    }
    ASSERT_EQ(w.isAnimating(), 0);
    // Once the animation stops, nothing moves: without this request the window would stay
    // undrawn (and unlaid out) until the next input.
    EXPECT_TRUE(frameDemand::pending());
}

TEST_F(WindowTest, UnknownAnimationKindStopsAtTheFirstDraw)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, 0, 0, 0, 200, 100);
    w.startAnimation(9, -1);
    // startAnimation() takes any kind number. An unknown one is noticed when drawing, where it
    // ends the animation without painting, so the window does not stay stuck.
    EXPECT_EQ(w.isAnimating(), 1);
    w.drawAnimation();
    EXPECT_EQ(w.isAnimating(), 0);
    EXPECT_TRUE(paint.calls().empty());
}

TEST_F(WindowTest, AnimationOfAnEmptyWindowEnds)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, 0, 0, 0, 0, 0);
    w.startAnimation(7, -1);
    // A size of 0 by 0 gives the animation nothing to grow or fade over, and one draw has to end
    // it.
    w.drawAnimation();
    EXPECT_EQ(w.isAnimating(), 0);
}

TEST_F(WindowTest, AnimationTakesTheFocusAndItsConfiguredSpeed)
{
    Window w;
    w.create(nullptr, 0, nullptr, windowKind::Plain, windowStyle::Focusable, 0, 0, 300, 300);
    // Creating the focusable window already gave it the focus. It is taken away first so that the
    // check below shows what startAnimation() does.
    WindowManager::setFocus(nullptr);
    w.startAnimation(1, -1);
    EXPECT_EQ(WindowManager::focus(), &w);
    // Centre speed 3 at factor 100: 3 % of the size each way per frame.
    w.drawAnimation();
    // Three percent of 300 is 9, so the rectangle spans 150 - 9 to 150 + 9. The frame is drawn
    // around it, 2 further out at the left and top and 1 at the right and bottom.
    EXPECT_EQ(w.animationRect(), (Rect { 141, 159, 141, 159 }));
    auto frames = paint.callsNamed("frame");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, (Rect { 139, 160, 139, 160 }));
}

} // namespace

namespace {

class ScreenTextTest : public ToolkitTest { };

TEST_F(ScreenTextTest, DrawTextScreenPrintsAtItsOwnDepthAndGivesTheProjectionBack)
{
    drawTextScreen(Rect { 0, 100, 0, 50 }, "50% done", 0, textAlign::CenterX | textAlign::Bottom, 0.5);
    // The three calls are the 2D setup, the text and the return to the scene's projection. Without
    // the last one, whatever is drawn next would still be in 2D.
    ASSERT_EQ(paint.calls().size(), 3u);
    EXPECT_EQ(paint.calls()[0].op, "begin2D");
    EXPECT_EQ(paint.calls()[1].text, "50% done");
    EXPECT_EQ(paint.calls()[1].textDepth, TextDepth::Printed);
    EXPECT_DOUBLE_EQ(paint.calls()[1].depth, 0.5);
    // Eight glyphs of 7 pixels are 56 wide, so half of that, 28, goes to the left of the middle.
    // The percent sign is printed as it stands.
    EXPECT_EQ(paint.calls()[1].rect.left, 50 - 28);
    EXPECT_EQ(paint.calls()[1].rect.top, 36);
    EXPECT_EQ(paint.calls()[2].op, "sceneProjection");
    Rect client;
    getAppClientRect(client);
    EXPECT_EQ(client, (Rect { 0, 1000, 0, 800 }));
}

} // namespace

TEST(Utf8, CutsAndCompletesOnCharacterBoundaries)
{
    const std::string t = "a\xC2\xA3\xE2\x82\xAC"; // a, pound, euro
    // The characters begin at bytes 0, 1 and 3, and the text is 6 bytes long. cutLength() gives
    // the longest whole-character length within a limit, so a limit of 2 gives 1 and a limit of 5
    // gives 3.
    EXPECT_EQ(utf8::cutLength(t, 2), 1u);
    EXPECT_EQ(utf8::cutLength(t, 3), 3u);
    EXPECT_EQ(utf8::cutLength(t, 5), 3u);
    EXPECT_EQ(utf8::cutLength(t, 6), 6u);
    EXPECT_EQ(utf8::completeLength(t), 6u);
    // completeLength() leaves out a last character whose bytes have not all arrived: with 5 of 6
    // bytes the euro sign is unfinished and 3 remain.
    EXPECT_EQ(utf8::completeLength(t.substr(0, 5)), 3u);
    EXPECT_EQ(utf8::completeLength(t.substr(0, 2)), 1u);
    size_t i = 1;
    EXPECT_EQ(utf8::decode(t, i), 0xA3u);
    EXPECT_EQ(i, 3u);
    // A stray continuation byte or a cut sequence counts as one replacement character.
    const std::string bad = "\x80z\xE2\x82";
    i = 0;
    EXPECT_EQ(utf8::decode(bad, i), 0xFFFDu);
    EXPECT_EQ(i, 1u);
    i = 2;
    // decode() moves the index past what it read, and on bad input by one byte. Here it goes from
    // 2 to 3, leaving the byte 0x82 for the next call, so a decoding loop keeps moving forward.
    EXPECT_EQ(utf8::decode(bad, i), 0xFFFDu);
    EXPECT_EQ(i, 3u);
}
