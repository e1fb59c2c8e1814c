// The record scene's side panels without a window: the list's topmost-row rule, a click on a row,
// the panel beside the bar and its widths, the slide-in and the detail panel's growth and the
// phases of its content.

#include "tests/scene/SceneFixture.h"

#include "core/IniFile.h"
#include "scene/DetailPanel.h"
#include "scene/RecordList.h"
#include "scene/RecordListPanel.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The recording bar with a window at the given place.
class PlacedPageBar : public FakePageBar {
public:
    PlacedPageBar(BarLog* log, Rect r) : FakePageBar(log), m_rect(r) { }
    bool windowRect(Rect& out) const override
    {
        out = m_rect;
        return true;
    }
    void setWindowStyle(uint32_t style) override { styles.push_back(style); }
    std::vector<uint32_t> styles;

private:
    Rect m_rect;
};

class SidePanelsTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RecordList::sharedTop() = 0;
        RecordListPanel::currentWidth() = RecordListPanel::kDefaultWidth;
    }

    RecordScene& makePlaced(int32_t total, Rect barRect = Rect { -3, 43, 192, 576 })
    {
        RecordScene::Services s;
        auto placed = std::make_unique<PlacedPageBar>(&bar, barRect);
        placedBar = placed.get();
        s.pageBar = std::move(placed);
        scene = std::make_unique<RecordScene>(std::move(s));
        scene->setPanelCallbacks(
            [this](Window&, intptr_t, int record, int selected, int inPage, int hover, const Rect&) {
                rows.push_back({ record, selected, inPage, hover });
            },
            [this](Window&, intptr_t, int record, Window*, int phase) { phases.push_back({ record, phase }); });
        scene->load();
        scene->setRecordCount(total);
        return *scene;
    }

    // Frames until the panel has slid out.
    int slideOut(double factor)
    {
        int n = 0;
        while (scene->listPanel()->sliding() && n < 10000) {
            GlobalParam::setFrameFactor(factor);
            scene->listPanel()->onFrame();
            ++n;
        }
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        return n;
    }

    struct Row {
        int record, selected, inPage, hover;
        bool operator==(const Row&) const = default;
    };
    struct Phase {
        int record, phase;
        bool operator==(const Phase&) const = default;
    };
    PlacedPageBar* placedBar { nullptr };
    std::vector<Row> rows;
    std::vector<Phase> phases;
};

TEST_F(SidePanelsTest, TopRowKeepsThePageInViewScrollingAsLittleAsPossible)
{
    const struct {
        int32_t T, n, total, first, perPage, want;
    } cases[] {
        { 0, 10, 3, 0, 5, 0 },      // fewer records than rows: from the top
        { 0, 8, 100, 20, 5, 17 },   // the page's last row at the bottom
        { 15, 8, 100, 20, 5, 17 },  // from above, the same
        { 18, 8, 100, 20, 5, 18 },  // the page already in view: no move
        { 30, 8, 100, 20, 5, 20 },  // the page above: its first row at the top
        { 90, 8, 100, 96, 5, 92 },  // near the end: the last rows fill the list
        { 5, -1, 100, 50, 5, 5 },   // rows unknown: stays
        { 50, 8, 30, 0, 5, 22 },    // fewer records than top + rows
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordList::topRowFor(c.T, c.n, c.total, c.first, c.perPage), c.want)
            << c.T << " " << c.n << " " << c.total << " " << c.first;
}

TEST_F(SidePanelsTest, PinnedListOpensBesideTheBarOnTheFirstCountAndSlidesOut)
{
    for (const int32_t right : { 0, 1 }) {
        globalParam.w2d_os_scroll_bar_pos = right;
        const Rect barRect = right ? Rect { 978, 1024, 192, 576 } : Rect { -3, 43, 192, 576 };
        RecordScene& s = makePlaced(100, barRect);
        ASSERT_NE(s.listPanel(), nullptr);
        EXPECT_EQ(placedBar->styles, (std::vector<uint32_t> { 0 })) << "no shadow over the panel";
        // One pixel wide at the bar's side, then out to the full width with an ease-out.
        const Rect start = s.listPanel()->rect();
        EXPECT_EQ(start.width(), 1);
        for (double factor : { 1000.0 / 14.0, 20.0 }) {
            s.listPanel()->slideIn(RecordListPanel::besideBar(barRect, 200, right));
            const int frames = slideOut(factor);
            EXPECT_GT(frames, 1);
            EXPECT_LT(frames, 200);
            const Rect want = right ? Rect { 778, 978, 192, 576 } : Rect { 43, 243, 192, 576 };
            EXPECT_EQ(s.listPanel()->rect(), want) << "bar at the right: " << right;
        }
        scene.reset();
    }
}

TEST_F(SidePanelsTest, ClickOnARowOffThePageSelectsItAndPagesToIt)
{
    RecordScene& s = makePlaced(100);
    s.relayout();
    s.setRecordCount(100);
    RecordListPanel& panel = *s.listPanel();
    panel.setRect(Rect { 43, 243, 0, 700 });
    RecordList& list = panel.list();
    ASSERT_GT(list.visibleRows(), 13);
    Rect row;
    ASSERT_TRUE(list.rowRect(12, row));
    list.onLButtonDown(0, int(row.left) + 10, int((row.top + row.bottom) / 2));
    EXPECT_EQ(list.selected(), 12);
    EXPECT_EQ(s.selected(), 12);
    EXPECT_EQ(s.target(), 8) << "the page ends with the row";
    EXPECT_EQ(bar.position, 8);

    // A row on the page only selects.
    frameUntilRest();
    ASSERT_TRUE(list.rowRect(10, row));
    list.onLButtonDown(0, int(row.left) + 10, int((row.top + row.bottom) / 2));
    EXPECT_EQ(s.selected(), 10);
    EXPECT_EQ(s.pagingState(), 0);

    // Below the last row nothing happens.
    s.setRecordCount(3);
    list.onLButtonDown(0, int(row.left) + 10, 690);
    EXPECT_EQ(list.selected(), -1);
}

TEST_F(SidePanelsTest, RowsAreDrawnWithTheirFlagsFromTheTopRow)
{
    RecordScene& s = makePlaced(20);
    s.relayout();
    s.setRecordCount(20);
    RecordListPanel& panel = *s.listPanel();
    panel.setRect(Rect { 43, 243, 0, 300 });
    s.selectRecord(6, 0);
    rows.clear();
    panel.list().draw();
    const int32_t n = panel.list().visibleRows();
    ASSERT_GT(n, 5);
    // Whole rows, and a last one while half of it fits.
    ASSERT_GE(rows.size(), size_t(n));
    ASSERT_LE(rows.size(), size_t(n) + 1);
    const int32_t top = rows.front().record;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int record = top + int(i);
        EXPECT_EQ(rows[i], (Row { record, record == 6, record >= 5 && record < 10, 0 })) << record;
    }
}

TEST_F(SidePanelsTest, ToggleHidesAndShowsTheListKeepingItsWidthAndResetRestoresTheDefault)
{
    RecordScene& s = makePlaced(50);
    ASSERT_NE(s.listPanel(), nullptr);
    auto barEvent = [&](int32_t code) {
        Message m;
        m.setAll(msg::Notify, 100, 0, code, nullptr);
        s.onEvent(m);
    };
    s.listPanel()->setRect(Rect { 43, 343, 192, 576 });
    barEvent(104);
    EXPECT_EQ(s.listPanel(), nullptr);
    EXPECT_EQ(RecordListPanel::currentWidth(), 300);
    int32_t stored = -1;
    ASSERT_EQ(readSettingInt("Global", "GlobalParam.w2d_os_scroll_bar_show_state", stored), 1);
    EXPECT_EQ(stored, 0);
    barEvent(104);
    ASSERT_NE(s.listPanel(), nullptr);
    slideOut(100);
    EXPECT_EQ(s.listPanel()->rect().width(), 300);
    barEvent(105);
    EXPECT_EQ(s.listPanel()->rect().width(), RecordListPanel::kDefaultWidth);

    // Hidden, the list shows while the thumb is dragged and goes when it is let go.
    barEvent(104);
    bar.dragging = 1;
    Message drag;
    drag.setAll(msg::Notify, 100, 30, 100, nullptr);
    s.onEvent(drag);
    ASSERT_NE(s.listPanel(), nullptr);
    EXPECT_EQ(s.listPanel()->list().pageFirst(), 30);
    drag.p3 = 101;
    s.onEvent(drag);
    EXPECT_EQ(s.listPanel(), nullptr);
}

TEST_F(SidePanelsTest, DetailPanelSitsAwayFromTheBarGrowsAndBuildsEachPreviewOnce)
{
    const Rect client { 0, 1024, 0, 768 };
    EXPECT_EQ(DetailPanel::targetRect(client, true), (Rect { 30, 480, 493, 738 }));
    EXPECT_EQ(DetailPanel::targetRect(client, false), (Rect { 544, 994, 493, 738 }));

    RecordScene& s = makePlaced(20);
    s.relayout();
    s.setFirstVisible(5, 0);
    auto cursor = [&](int32_t code, int32_t slot) {
        Message m;
        m.setAll(msg::Notify, 101, code, slot, nullptr);
        s.onEvent(m);
    };
    cursor(100, 2);
    ASSERT_NE(s.detailPanel(), nullptr);
    EXPECT_EQ(phases, (std::vector<Phase> { { 7, 1 } }));
    // It grows from its centre to its place in a finite number of frames.
    int frames = 0;
    while (s.detailPanel()->growing() && frames < 1000) {
        GlobalParam::setFrameFactor(1000.0 / 14.0);
        s.detailPanel()->onFrame();
        ++frames;
    }
    GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
    EXPECT_LT(frames, 200);
    EXPECT_EQ(s.detailPanel()->rect(), s.detailPanel()->target());
    s.detailPanel()->content().draw();

    cursor(100, 3);
    cursor(101, 3);
    EXPECT_EQ(s.detailPanel(), nullptr);
    cursor(100, 0);
    s.burstRecord(0);
    EXPECT_EQ(s.detailPanel(), nullptr);
    cursor(100, 1);
    scene.reset();
    EXPECT_EQ(phases, (std::vector<Phase> { { 7, 1 }, { 7, 3 }, { 7, 2 }, { 8, 1 }, { 8, 2 }, { 5, 1 }, { 5, 2 }, { 6, 1 }, { 6, 2 } }));

    // Switched off, it does not open.
    RecordScene& again = makePlaced(20);
    again.detailPanelEnabled = 0;
    Message m;
    m.setAll(msg::Notify, 101, 100, 0, nullptr);
    again.onEvent(m);
    EXPECT_EQ(again.detailPanel(), nullptr);
}

} // namespace
