// The icon tool bar: its row of at most 50 buttons, their geometry, faces and the click that
// reaches the parent only when pressed and released over the same button.

#include "ToolkitFixture.h"

#include "widgets/Form.h"
#include "widgets/controls/IconToolBar.h"

#include <string>

using namespace kelvra;

namespace {

// Holds a 200 x 40 bar inside a spy parent, with three 16 x 16 pictures whose handles tell which
// face of a button was drawn. A test sends mouse events to WindowManager in main-window
// coordinates, then reads the bar's indices, the recorded pictures or the clicks that arrived at
// the parent.
class IconToolBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_EQ(parent.create(nullptr, 1, "", windowKind::Plain, 0, 0, 0, 400, 300), 1);
        ASSERT_EQ(bar.create(&parent, windowStyle::Focusable, 0, 0, 200, 40), 1);
        normal = paint.addPicture("/p/normal.png", 16, 16);
        hover = paint.addPicture("/p/hover.png", 16, 16);
        disabled = paint.addPicture("/p/disabled.png", 16, 16);
    }
    // Pictures drawn in the last pass, by handle.
    std::vector<RecordingPainter::Call> pictures()
    {
        // Clearing first limits the answer to this one pass; its other calls stay in the log,
        // which the separator check relies on.
        paint.clear();
        WindowManager::drawAll();
        return paint.callsNamed("picture");
    }
    std::vector<intptr_t> clicks()
    {
        // The bar's notification is posted, so it reaches the parent's messages when the queue is
        // delivered here. Emptying them afterwards lets the next call report new clicks alone.
        WindowManager::deliverPosted();
        std::vector<intptr_t> ids;
        for (const Message& m : parent.messages)
            if (m.category == msg::Notify)
                ids.push_back(m.p1);
        parent.messages.clear();
        return ids;
    }
    // The centre of a place in main-window coordinates.
    void centre(int32_t id, int& x, int& y)
    {
        Rect r;
        // ASSERT_TRUE needs a function returning void, hence the results by reference; on failure
        // x and y stay as they were.
        ASSERT_TRUE(bar.buttonRect(id, r));
        bar.clientToScreenRect(&bar, r);
        x = int((r.left + r.right) / 2);
        y = int((r.top + r.bottom) / 2);
    }
    // Declared before bar, so the bar is destroyed first, while its parent still exists.
    SpyWindow parent;
    IconToolBar bar;
    PictureHandle normal { 0 };
    PictureHandle hover { 0 };
    PictureHandle disabled { 0 };
};

TEST_F(IconToolBarTest, FiftyButtonsAtMostAndAnIdAddedAgainMovesToTheEnd)
{
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(bar.addButton(i, "/p/normal.png", nullptr, 0, nullptr, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(bar.addButton(50, "/p/normal.png", nullptr, 0, nullptr, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(bar.count(), 50);
    EXPECT_EQ(bar.removeButton(7), 1);
    EXPECT_EQ(bar.removeButton(7), 0);
    // With 7 gone there are 49 buttons. Adding id 3 again takes it from place 3 to the last place,
    // 48, so id 4 moves up into place 3; getButton() goes by place, removeButton() by id.
    EXPECT_EQ(bar.addButton(3, "/p/hover.png", nullptr, 0, nullptr, 0, 0, nullptr, nullptr), 1);
    IconButton b;
    ASSERT_TRUE(bar.getButton(48, b));
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(b.normalPicture, "/p/hover.png");
    ASSERT_TRUE(bar.getButton(3, b));
    EXPECT_EQ(b.id, 4);
    EXPECT_EQ(bar.getButton(49, b), 0);
    // A long label and fly text are cut, never overrun.
    const std::string longText(600, 'x');
    EXPECT_EQ(bar.addButton(3, "/p/normal.png", nullptr, 0, nullptr, 0, 0, longText.c_str(), longText.c_str()), 1);
    ASSERT_TRUE(bar.getButton(48, b));
    EXPECT_EQ(b.label.size(), IconToolBar::TextMax);
    EXPECT_EQ(b.flyText.size(), IconToolBar::TextMax);
}

TEST_F(IconToolBarTest, RowIsCentredWithoutGaps)
{
    for (int i = 0; i < 6; ++i)
        bar.addButton(i, "/p/normal.png", nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    Rect r;
    ASSERT_TRUE(bar.buttonRect(0, r));
    // Six buttons of 16 take 96 of the bar's 200 pixels, so the row starts at (200 - 96) / 2 = 52
    // and the next button at 52 + 16 = 68. width() is one less than the 96, and an id that was not
    // added gives 0.
    EXPECT_DOUBLE_EQ(r.left, 52);
    EXPECT_DOUBLE_EQ(r.top, 20 - 8 + 5);
    ASSERT_TRUE(bar.buttonRect(1, r));
    EXPECT_DOUBLE_EQ(r.left, 68);
    EXPECT_DOUBLE_EQ(bar.width(), 95);
    EXPECT_EQ(bar.buttonRect(99, r), 0);
}

TEST_F(IconToolBarTest, PressMoveOffAndBackBeforeTheRelease)
{
    bar.addButton(31, "/p/normal.png", "/p/hover.png", 0, nullptr, 0, 0, nullptr, nullptr);
    int x, y;
    centre(31, x, y);
    WindowManager::onLButtonDown({ 0, x, y });
    EXPECT_EQ(bar.pressedOverIndex(), 0);
    // A hundred pixels aside is clear of the 16-pixel button: the press is no longer over it, and
    // a release there sends nothing.
    WindowManager::onMouseMove({ 0, x + 100, y });
    EXPECT_EQ(bar.pressedOverIndex(), -1);
    WindowManager::onLButtonUp({ 0, x + 100, y });
    EXPECT_TRUE(clicks().empty());

    WindowManager::onLButtonDown({ 0, x, y });
    WindowManager::onMouseMove({ 0, x + 100, y });
    WindowManager::onMouseMove({ 0, x, y });
    auto drawn = pictures();
    ASSERT_EQ(drawn.size(), 1u);
    // Pressed with a hover picture: that picture moved one pixel right and down.
    EXPECT_EQ(int(drawn[0].value), hover);
    Rect r;
    bar.buttonRect(31, r);
    EXPECT_DOUBLE_EQ(drawn[0].rect.left, r.left + 1);
    WindowManager::onLButtonUp({ 0, x, y });
    // The click carries the button's id 31, not its place 0.
    EXPECT_EQ(clicks(), std::vector<intptr_t> { 31 });
}

TEST_F(IconToolBarTest, DisabledButtonShowsItsPictureAndIgnoresPresses)
{
    bar.addButton(5, "/p/normal.png", "/p/hover.png", 0, "/p/disabled.png", 0, 1, nullptr, nullptr);
    bar.disableButton(5);
    int x, y;
    centre(5, x, y);
    WindowManager::onMouseMove({ 0, x, y });
    EXPECT_EQ(bar.hoverIndex(), -1);
    WindowManager::onLButtonDown({ 0, x, y });
    WindowManager::onLButtonUp({ 0, x, y });
    EXPECT_TRUE(clicks().empty());
    auto drawn = pictures();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(int(drawn[0].value), disabled);
    // The separator: short dashes on the right edge.
    EXPECT_FALSE(paint.callsNamed("line").empty());
}

TEST_F(IconToolBarTest, HoverGrowsThePictureButNotWhileAFormIsOpen)
{
    bar.addButton(1, "/p/normal.png", nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    int x, y;
    centre(1, x, y);
    WindowManager::onMouseMove({ 0, x, y });
    EXPECT_EQ(bar.hoverIndex(), 0);
    auto drawn = pictures();
    ASSERT_EQ(drawn.size(), 1u);
    Rect r;
    bar.buttonRect(1, r);
    // Without a hover picture the normal one is drawn larger, starting three pixels further left.
    EXPECT_DOUBLE_EQ(drawn[0].rect.left, r.left - 3);

    Form form;
    // The form lies at 500, 500, away from the bar, so it is its being open that ends the hover,
    // once the mouse moves again.
    ASSERT_EQ(form.createForm(nullptr, -1, "", 0x8a, 500, 500, 100, 100), 1);
    WindowManager::onMouseMove({ 0, x, y });
    EXPECT_EQ(bar.hoverIndex(), -1);
}

TEST_F(IconToolBarTest, ReaddedButtonsKeepNoStalePictures)
{
    bar.addButton(1, "/p/normal.png", "/p/hover.png", 0, "/p/disabled.png", 0, 0, nullptr, nullptr);
    bar.addButton(2, "/p/normal.png", "/p/hover.png", 0, "/p/disabled.png", 0, 0, nullptr, nullptr);
    bar.removeButton(1);
    bar.removeButton(2);
    // Id 2 comes back with a normal picture alone; what its earlier entry or the removed neighbour
    // held must not show up in the place it now takes.
    bar.addButton(2, "/p/normal.png", nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    IconButton b;
    ASSERT_TRUE(bar.getButton(0, b));
    EXPECT_TRUE(b.hoverPicture.empty());
    EXPECT_TRUE(b.disabledPicture.empty());
    // The application's form of addButton and its switches.
    EXPECT_EQ(bar.addButton(9, "/p/normal.png", "/p/hover.png", "/p/disabled.png", 9987, nullptr, "Tip"), 1);
    bar.setShowIcons(0);
    EXPECT_TRUE(pictures().empty());
}

} // namespace
