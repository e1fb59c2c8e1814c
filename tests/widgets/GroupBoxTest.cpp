/*
 * Draws group boxes into a recording painter and compares the logged lines, frames, fills,
 * gradients and pictures with exact coordinates. A box is attached to an owner window, given its
 * rectangle and then drawn, either by its own draw() or by WindowManager, which goes through the
 * owner's list of boxes. That list and the box's owner pointer refer to each other, so the
 * lifetime tests destroy one side before the other and look at what is left. The painter's log
 * grows until clear(), so a count covers everything drawn since then.
 */
#include "ToolkitFixture.h"

#include "widgets/GroupBox.h"

using namespace kelvra;

namespace {

class GroupBoxTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        owner.create(nullptr, -1, nullptr, windowKind::Form, 0, 0, 0, 400, 300);
    }
    Window owner;
};

TEST_F(GroupBoxTest, FrameWithTitleLeavesAGapForIt)
{
    GroupBox box;
    box.attach(&owner, "Name", groupBoxFlag::Frame);
    box.setRect(10, 20, 200, 100);
    box.draw();
    auto lines = paint.callsNamed("line");
    ASSERT_EQ(lines.size(), 5u);
    // Four characters at seven pixels each make the title 28 wide. Rect runs left, right, top,
    // bottom, so the frame's top edge at 20 - 1 = 19 comes in two pieces, 9 to 21 and 24 + 28 + 5
    // = 57 to 10 + 200 = 210, with the text between them.
    const double tw = 4 * 7;
    EXPECT_EQ(lines[0].rect, (Rect { 9, 21, 19, 19 }));
    EXPECT_EQ(lines[1].rect, (Rect { 24 + tw + 5, 210, 19, 19 }));
    auto texts = paint.callsNamed("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Name");
    EXPECT_EQ(texts[0].rect.left, 24 + 1);
}

TEST_F(GroupBoxTest, LineWidthTwoDoublesTheLinesInside)
{
    GroupBox rule;
    rule.attach(&owner, nullptr, groupBoxFlag::Rule);
    rule.setRect(10, 20, 200, 0);
    rule.setLineWidth(5);
    rule.draw();
    auto lines = paint.callsNamed("line");
    ASSERT_EQ(lines.size(), 2u);
    // A width of 5 gives two lines and no more: the second lies one pixel below the first.
    EXPECT_EQ(lines[0].rect, (Rect { 9, 210, 19, 19 }));
    EXPECT_EQ(lines[1].rect, (Rect { 9, 210, 20, 20 }));
    paint.clear();
    GroupBox frame;
    frame.attach(&owner, nullptr, groupBoxFlag::Frame);
    frame.setRect(10, 20, 100, 50);
    frame.setLineWidth(2);
    frame.draw();
    auto frames = paint.callsNamed("frame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].rect, (Rect { 9, 110, 19, 70 }));
    // The second frame lies one pixel inside the first on each side: 9 to 10, 110 to 109, 19 to
    // 20, 70 to 69.
    EXPECT_EQ(frames[1].rect, (Rect { 10, 109, 20, 69 }));
}

TEST_F(GroupBoxTest, PanelsFillOrGradeInEitherDirection)
{
    GroupBox a;
    a.attach(&owner, nullptr, groupBoxFlag::Gradient);
    a.setRect(0, 0, 10, 10);
    GroupBox b;
    b.attach(&owner, nullptr, groupBoxFlag::GradientReversed);
    b.setRect(0, 0, 10, 10);
    GroupBox c;
    c.attach(&owner, nullptr, groupBoxFlag::Fill | groupBoxFlag::Gradient);
    c.setRect(0, 0, 10, 10);
    a.draw();
    b.draw();
    c.draw();
    auto grads = paint.callsNamed("gradientRect");
    // Three panels but two gradients: where Fill and Gradient are both set, Fill wins and c gives
    // the one fillRect.
    ASSERT_EQ(grads.size(), 2u);
    EXPECT_EQ(grads[0].color, grads[1].color2);
    EXPECT_EQ(grads[0].color2, grads[1].color);
    EXPECT_EQ(paint.callsNamed("fillRect").size(), 1u);
}

TEST_F(GroupBoxTest, DrawnWithTheirOwnerOnlyForPlainAndFormKinds)
{
    GroupBox box;
    box.attach(&owner, nullptr, groupBoxFlag::Frame);
    box.setRect(5, 5, 20, 20);
    Window button;
    // NoBackground keeps the button from adding a fillRect of its own, so the count below would
    // show its panel.
    button.create(nullptr, 1, nullptr, windowKind::Button, windowStyle::NoBackground, 0, 0, 50, 50);
    GroupBox ignored;
    ignored.attach(&button, nullptr, groupBoxFlag::Fill);
    WindowManager::drawAll();
    EXPECT_EQ(paint.callsNamed("frame").size(), 1u);
    // The owner's background only: the button's panel is never drawn.
    EXPECT_EQ(paint.callsNamed("fillRect").size(), 1u);
}

TEST_F(GroupBoxTest, OwnerListsAtMostFiveHundred)
{
    std::vector<std::unique_ptr<GroupBox>> boxes;
    for (int i = 0; i < 501; ++i) {
        boxes.push_back(std::make_unique<GroupBox>());
        boxes.back()->attach(&owner, nullptr, 0);
    }
    // Attaching the 501st box leaves the list as it is, and offering that box again is answered
    // with 0.
    EXPECT_EQ(owner.groupBoxes().size(), 500u);
    EXPECT_EQ(owner.addGroupBox(boxes.back().get()), 0);
}

} // namespace

namespace {

TEST_F(GroupBoxTest, EitherSideMayGoFirstWithoutADanglingEntry)
{
    {
        GroupBox box;
        box.attach(&owner, "Gone", groupBoxFlag::Frame);
        EXPECT_EQ(owner.groupBoxes().size(), 1u);
    }
    EXPECT_TRUE(owner.groupBoxes().empty());
    // The draw pass over the owner finds nothing to draw (under ASan a stale entry would fail).
    WindowManager::drawGroupBoxes(&owner);

    GroupBox survivor;
    {
        Window shortLived;
        shortLived.create(nullptr, -1, nullptr, windowKind::Form, 0, 0, 0, 100, 100);
        survivor.attach(&shortLived, "Orphan", groupBoxFlag::Frame);
    }
    EXPECT_EQ(survivor.owner(), nullptr);
    paint.clear();
    // Destroying the owner has cleared the box's pointer, and draw() without an owner records
    // nothing.
    survivor.draw();
    EXPECT_TRUE(paint.calls().empty());

    // Attaching again moves the box to the new owner's list.
    Window second;
    second.create(nullptr, -1, nullptr, windowKind::Form, 0, 0, 0, 100, 100);
    survivor.attach(&owner, "One", groupBoxFlag::Frame);
    survivor.attach(&second, "Two", groupBoxFlag::Frame);
    EXPECT_TRUE(owner.groupBoxes().empty());
    EXPECT_EQ(second.groupBoxes().size(), 1u);
}

TEST_F(GroupBoxTest, PicturesAtTheirOwnSizeOrStretchedOverTheBox)
{
    paint.addPicture("/pictures/logo.png", 32, 16);
    GroupBox own;
    own.attach(&owner, "/pictures/logo.png", groupBoxFlag::Picture | groupBoxFlag::Frame);
    own.setRect(10, 20, 200, 100);
    GroupBox stretched;
    stretched.attach(&owner, "/pictures/logo.png", groupBoxFlag::PictureStretched);
    stretched.setRect(10, 130, 200, 100);
    GroupBox missing;
    missing.attach(&owner, "/pictures/none.png", groupBoxFlag::PictureStretched);
    missing.setRect(10, 240, 50, 50);
    paint.clear();
    own.draw();
    stretched.draw();
    missing.draw();
    const auto pictures = paint.callsNamed("picture");
    ASSERT_EQ(pictures.size(), 2u) << "a picture that did not load draws nothing";
    // The owner's window coordinates in the main window (no border, no caption).
    EXPECT_EQ(pictures[0].rect, (Rect { 10, 42, 20, 36 }));
    // Stretched, the 32 x 16 picture takes the box's size: 10 + 200 = 210 and 130 + 100 = 230. At
    // its own size it ended at 10 + 32 = 42.
    EXPECT_EQ(pictures[1].rect, (Rect { 10, 210, 130, 230 }));
    // In its own colours, drawn as it stands (the picture gives no alpha of its own).
    EXPECT_EQ(pictures[0].color, (Rgba { 255, 255, 255, 0 }));
    // With flag 0x1 the frame goes round it.
    EXPECT_EQ(paint.callsNamed("frame").size(), 1u);
}

} // namespace
